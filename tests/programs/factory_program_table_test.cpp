/*
 * Checks the table of 229 factory programs against literal expectations: banks and names, which
 * settings a program has and in what order, the values themselves, and their round trip through a
 * ParameterBlock. The tests read the table through two helpers: settingsOf gives a sorted
 * index-to-value map for checks on values, and indicesOf keeps the table's own order for checks on
 * sequence. Floats are compared with ==, so expected steps are built by the division in step() and
 * not typed as rounded decimals. The tests share no mutable state and can run in any order.
 * Program 0, "Default", is a special case throughout: it belongs to no bank and has the longest
 * list of settings.
 */
#include "programs/factory_program_table.h"

#include "params/parameter_block.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Position k of a parameter with n steps, so n + 1 positions from 0 to 1. The division is done in
// float because the results are compared bit for bit: step(1, 3) equals a stored 1.0f / 3.0f,
// while a typed 0.3333f does not. n must not be 0.
float step(int k, int n) {
    return static_cast<float>(k) / static_cast<float>(n);
}

// The settings of a program as index -> value, checking each index is set once.
std::map<int32_t, float> settingsOf(int32_t program) {
    // On a duplicate index the map keeps the first value and the check fails without stopping, so
    // the caller still gets a usable map. A program outside the table has a setting count of 0 and
    // gives an empty map.
    std::map<int32_t, float> values;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(program, i);
        EXPECT_TRUE(values.emplace(s.index, s.value).second)
            << "program " << program << " sets " << s.index << " twice";
    }
    return values;
}

// Keeps the order of the table, which settingsOf loses by sorting; the check of shapes depends on
// that order.
std::vector<int32_t> indicesOf(int32_t program) {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i)
        indices.push_back(FactoryProgramTable::setting(program, i).index);
    return indices;
}

// The sound order: patch keys compared as plain bytes, then four fixed ones.
std::vector<int32_t> soundOrder(bool withKeyboardMode) {
    // These four are left out of the sort and appended in exactly this order, which is neither
    // numeric nor by key.
    const std::vector<int32_t> tail = {21, 26, 70, 43};
    std::vector<int32_t> sorted;
    for (int32_t i = 0; i < 76; ++i) {
        // Indices 1 and 2 appear in program 0 alone. Leaving them and the tail out makes 70 sorted
        // entries, or 69 without 67, and the tail brings the result to 74 or 73.
        if (i == 1 || i == 2 || std::count(tail.begin(), tail.end(), i) > 0) continue;
        if (i == 67 && !withKeyboardMode) continue;
        sorted.push_back(i);
    }
    std::sort(sorted.begin(), sorted.end(), [](int32_t a, int32_t b) {
        return std::string(parameterPatchKey(a)) < std::string(parameterPatchKey(b));
    });
    sorted.insert(sorted.end(), tail.begin(), tail.end());
    return sorted;
}

// 179 is the first program of the last bank, so no upper limit is needed as long as callers stay
// inside the table.
bool inSynthwave(int32_t program) {
    return program >= 179;
}

} // namespace

namespace {

// The bank of a program, by its number.
const FactoryBank* bankOf(int32_t program) {
    // The loop takes each bank by reference so that the address returned is that of the entry and
    // not of a loop copy. The entries behind banks() must therefore outlive this call. Each range
    // is half open: a bank with first 1 and count 28 holds 1 to 28, and 29 falls to the next one.
    for (const FactoryBank& bank : FactoryProgramTable::banks())
        if (program >= bank.first && program < bank.first + bank.count) return &bank;
    return nullptr;
}

} // namespace

TEST(FactoryProgramTable, BanksCoverTheProgramsInOrderWithTheirNames) {
    // Where banks start and end: program 1 opens the first, 228 closes the last.
    const std::pair<int32_t, const char*> members[] = {
        {1, "Bass"},          {28, "Bass"},          {29, "Bright Lead"}, {66, "Bright Lead"},
        {67, "Electro Bass"}, {116, "Electro Bass"}, {117, "FX"},         {133, "FX"},
        {134, "Perc Lead"},   {151, "Perc Lead"},    {152, "Soft Lead"},  {178, "Soft Lead"},
        {179, "Synthwave"},   {228, "Synthwave"},
    };
    for (const auto& [program, prefix] : members) {
        const FactoryBank* bank = bankOf(program);
        // Must be fatal, since the next line dereferences the pointer.
        ASSERT_NE(bank, nullptr) << program;
        EXPECT_STREQ(bank->prefix, prefix) << program;
    }
    // Program 0 lies before the first bank, so code that asks for a program's bank has to start at
    // 1 or handle null.
    EXPECT_EQ(bankOf(0), nullptr);
    const auto banks = FactoryProgramTable::banks();
    EXPECT_EQ(banks.size(), 7u);
    // The two banks by a guest author name the author in their submenu.
    for (const FactoryBank& bank : banks) {
        const std::string prefix = bank.prefix;
        const bool guest = prefix == "Electro Bass" || prefix == "Synthwave";
        EXPECT_EQ(std::string(bank.caption), guest ? prefix + " by Lurin" : prefix);
    }
    // Each bank must start where the one before ended, which rules out gaps and overlaps alike.
    // Bass starts at 1 and holds 28, so next becomes 29, the start of Bright Lead; after the last
    // bank next must equal kSize.
    int32_t next = 1;
    size_t longest = 0;
    for (size_t b = 0; b < banks.size(); ++b) {
        EXPECT_EQ(banks[b].first, next);
        next = banks[b].first + banks[b].count;
        for (int32_t p = banks[b].first; p < next; ++p) {
            const std::string name = FactoryProgramTable::name(p);
            const std::string shortName = FactoryProgramTable::shortName(p);
            EXPECT_EQ(name, std::string(banks[b].prefix) + " - " + shortName);
            longest = std::max(longest, name.size());
            const std::string bank = banks[b].prefix;
            if (bank == "Electro Bass" || bank == "Synthwave") {
                EXPECT_TRUE(shortName.ends_with(" LR")) << shortName;
            }
            if (bank == "Synthwave") {
                // Splits the Synthwave bank into three runs: 179 to 198, 199 to 213 and 214 to
                // 228.
                const char* start = p <= 198 ? "BA " : p <= 213 ? "LD " : "SY ";
                EXPECT_TRUE(shortName.starts_with(start)) << shortName;
            }
        }
    }
    EXPECT_EQ(next, FactoryProgramTable::kSize);
    // Length of the longest full name in bytes, without a terminator. "Electro Bass - Yet Another
    // House LR" reaches it: 12 for the prefix, 3 for the separator and 20 for the short name. A
    // longer name added to the table fails here.
    EXPECT_EQ(longest, 35u);
    // Program 0 has no bank prefix, so its full and short names are the same; the loop above
    // starts at 1 and doesn't reach it.
    EXPECT_STREQ(FactoryProgramTable::name(0), "Default");
    EXPECT_STREQ(FactoryProgramTable::shortName(0), "Default");
}

TEST(FactoryProgramTable, NamesOfChosenPrograms) {
    const std::pair<int32_t, const char*> cases[] = {
        {1, "Bass - 80s Bass"},
        {28, "Bass - Upright"},
        {32, "Bright Lead - Broken Trim Pot"},
        {58, "Bright Lead - Super Saw"},
        {84, "Electro Bass - Don't Tell LR"},
        {116, "Electro Bass - Yet Another House LR"},
        {117, "FX - Blast"},
        {127, "FX - Kick"},
        {151, "Perc Lead - Velocity Rez"},
        {177, "Soft Lead - Vibrato Thirds"},
        {178, "Soft Lead - Wind Tunnel"},
        {204, "Synthwave - LD Hard Sync LR"},
        {228, "Synthwave - SY Thin Picker LR"},
    };
    for (const auto& [program, name] : cases)
        EXPECT_STREQ(FactoryProgramTable::name(program), name) << program;
}

TEST(FactoryProgramTable, OutsideTheTableThereIsNothing) {
    // -1 and 229 are the nearest numbers on either side of the valid range 0 to 228.
    for (int32_t program : {-1, 229, 100000}) {
        EXPECT_FALSE(FactoryProgramTable::contains(program));
        EXPECT_EQ(FactoryProgramTable::name(program), nullptr);
        EXPECT_EQ(FactoryProgramTable::shortName(program), nullptr);
        EXPECT_EQ(FactoryProgramTable::settingCount(program), 0);
    }
    // An index of -1 marks a position that holds no setting. Positions count from 0, so 76 is the
    // first one past the end of program 0, and 73 the first past the end of program 2, although
    // program 1 with its 74 settings still has a position 73.
    EXPECT_EQ(FactoryProgramTable::setting(0, 76).index, -1);
    EXPECT_EQ(FactoryProgramTable::setting(2, 73).index, -1);
    EXPECT_EQ(FactoryProgramTable::setting(2, -1).index, -1);
}

TEST(FactoryProgramTable, ShapesAndTheirOrders) {
    std::vector<int32_t> full(76);
    for (int32_t i = 0; i < 76; ++i)
        full[i] = i;
    const std::vector<int32_t> sound = soundOrder(true);
    const std::vector<int32_t> withoutKeyboardMode = soundOrder(false);
    // Fatal because fixed positions are read from the list below. 74 is the full 76 without
    // indices 1 and 2; the shorter shape also lacks 67.
    ASSERT_EQ(sound.size(), 74u);
    ASSERT_EQ(withoutKeyboardMode.size(), 73u);
    // The order written out: cutoff first, then drift, ... resonance compensation last.
    EXPECT_EQ(sound.front(), 40);
    EXPECT_EQ(sound[1], 75);
    // Index 67 is the one entry that separates the two sound shapes. In the shorter one, whatever
    // follows position 13 moves up by one.
    EXPECT_EQ(sound[13], 67);

    int64_t total = 0;
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        // Program 0 lists all 76 indices in numeric order. Program 1 and the Synthwave bank use
        // the longer sound shape, and programs 2 to 178 the shorter one.
        const std::vector<int32_t>& expected = p == 0                 ? full
                                               : (p == 1 || p >= 179) ? sound
                                                                      : withoutKeyboardMode;
        EXPECT_EQ(indicesOf(p), expected) << "program " << p;
        total += FactoryProgramTable::settingCount(p);
    }
    // 76 for program 0, 51 programs of 74 settings (3774) and 177 programs of 73 (12921) add up to
    // 16771.
    EXPECT_EQ(total, 16771);
}

TEST(FactoryProgramTable, ConstantsHoldInEveryProgramThatSetsThem) {
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        const auto values = settingsOf(p);
        SCOPED_TRACE(FactoryProgramTable::name(p));
        // at() throws when an index is absent, so these lines check that the setting is there as
        // well as its value.
        EXPECT_EQ(values.at(6), 0.5f);
        EXPECT_EQ(values.at(21), step(7, 14));
        EXPECT_EQ(values.at(26), step(7, 14));
        EXPECT_EQ(values.at(43), 0.25f);
        EXPECT_EQ(values.at(70), 1.0f);
        for (int32_t stretch : {72, 73, 74})
            EXPECT_EQ(values.at(stretch), 0.5f);
        // Index 67 is missing from programs 2 to 178, so its value is read only after count() has
        // found it.
        if (values.count(67)) {
            EXPECT_EQ(values.at(67), 0.0f);
        }
        // Comparing two truth values checks both directions: the setting must be present in the
        // programs named and absent from the others.
        EXPECT_EQ(values.count(67) == 1, p == 0 || p == 1 || p >= 179);
        EXPECT_EQ(values.count(1) == 1, p == 0);
        EXPECT_EQ(values.count(2) == 1, p == 0);
    }
    const auto defaults = settingsOf(0);
    EXPECT_EQ(defaults.at(1), 0.5f);
    EXPECT_EQ(defaults.at(2), 0.0f);
}

TEST(FactoryProgramTable, ValuesAreExactStepsOrShortDecimalsWithinRange) {
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        SCOPED_TRACE(FactoryProgramTable::name(p));
        // Programs 1 and 117 are given value for value below; the rest keep four
        // decimals, six in the Synthwave bank.
        const double scale = inSynthwave(p) ? 1e6 : 1e4;
        for (const auto& [index, value] : settingsOf(p)) {
            EXPECT_GE(value, 0.0f) << index;
            EXPECT_LE(value, 1.0f) << index;
            const int n = parameterStepCount(index);
            if (n > 0) {
                // Finds the nearest step, then demands exactly that step's float. A stored 0.3333f
                // with n = 3 gives k = 1 but fails against step(1, 3), so a step typed as a short
                // decimal is caught.
                const int k = static_cast<int>(std::lround(value * n));
                EXPECT_EQ(value, step(k, n)) << index;
            } else if (p != 1 && p != 117) {
                // Rounded in double so that the scaling adds no float error of its own; the cast
                // back then gives the float nearest to the short decimal, which is what a literal
                // in the table would hold.
                const double decimal = std::round(static_cast<double>(value) * scale) / scale;
                EXPECT_EQ(value, static_cast<float>(decimal)) << index;
            }
        }
    }
}

TEST(FactoryProgramTable, PropertiesOfEveryProgram) {
    int driftAtCentre = 0;
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        SCOPED_TRACE(FactoryProgramTable::name(p));
        const auto values = settingsOf(p);
        // The values are exact steps, so != and == are reliable here. With two steps the positions
        // are 0, 0.5 and 1, and only the last is ruled out.
        EXPECT_NE(values.at(68), 1.0f) << "Osc 2 Frequency Mode Semitones";
        EXPECT_NE(values.at(69), 1.0f) << "Osc 3 Frequency Mode Semitones";
        EXPECT_TRUE(values.at(66) == 0.0f || values.at(66) == 1.0f) << "Gate Source";
        // Allows positions 0, 1 and 2 out of 0 to 3, so the top one must not occur.
        EXPECT_LE(values.at(63), step(2, 3)) << "High Pass Poles";
        const float circuit = values.at(64);
        // Of the six positions 0 to 5, programs may use 0, 3, 4 and 5, but not 1 or 2.
        EXPECT_TRUE(circuit == 0.0f || circuit == step(3, 5) || circuit == step(4, 5) ||
                    circuit == 1.0f)
            << "Filter Circuit";
        // 64 / 127 is about 0.5039, the step just above one half, since 127 steps have no exact
        // middle. The total is pinned, so a changed value in one program shows up even where its
        // neighbours look alike.
        if (values.at(75) == step(64, 127)) ++driftAtCentre;
    }
    EXPECT_EQ(driftAtCentre, 182);
}

TEST(FactoryProgramTable, EveryLeadAnswersTheModWheel) {
    // Bright and soft leads and the Synthwave "LD" leads: the wheel brings in
    // vibrato, or moves the filter where the program is built around that.
    int32_t amount = -1, destination = -1;
    // The two indices are looked up by patch key instead of being written as numbers; -1 remains
    // if a key is not found, and the fatal checks below then stop the test before at() is called
    // with it.
    for (int32_t i = 0; i < 76; ++i) {
        if (std::string(parameterPatchKey(i)) == "mw_amount") amount = i;
        if (std::string(parameterPatchKey(i)) == "mw_destination") destination = i;
    }
    ASSERT_GE(amount, 0);
    ASSERT_GE(destination, 0);
    int32_t vibrato = 0, leads = 0;
    // Starts at 1 because bankOf(0) is null and the result is dereferenced at once.
    for (int32_t p = 1; p < FactoryProgramTable::kSize; ++p) {
        const std::string bank = bankOf(p)->prefix;
        const std::string shortName = FactoryProgramTable::shortName(p);
        if (bank != "Bright Lead" && bank != "Soft Lead" && !shortName.starts_with("LD ")) continue;
        SCOPED_TRACE(FactoryProgramTable::name(p));
        const auto values = settingsOf(p);
        EXPECT_GT(values.at(amount), 0.0f);
        ++leads;
        if (values.at(destination) == 0.0f) ++vibrato; // "Pitch"
    }
    // The two built on the wheel's filter sweep ("Noise to Signal", "Singing
    // Mod Wheel") are the only ones without vibrato.
    EXPECT_EQ(leads - vibrato, 2);
}

TEST(FactoryProgramTable, NoTwoProgramsAreEqual) {
    // The whole map of settings is the key, so two programs clash only when they set the same
    // indices to identical values. The order of settings in the table plays no part, and a program
    // that sets 67 differs from one that doesn't.
    std::map<std::map<int32_t, float>, int32_t> seen;
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        // On a clash emplace inserts nothing and returns the entry already there, so the message
        // can name the earlier program.
        const auto [where, inserted] = seen.emplace(settingsOf(p), p);
        EXPECT_TRUE(inserted) << p << " equals " << where->second;
    }
}

TEST(FactoryProgramTable, ProgramsGivenInFull) {
    struct Row {
        int32_t index;
        float program0;
        // Empty means that the program must not set this index at all, which is different from
        // setting it to 0. Program 0 sets every index and needs no such case.
        std::optional<float> program1, program117;
    };
    const std::optional<float> none;
    const Row rows[] = {
        {0, step(11, 23), step(11, 23), step(11, 23)},
        {1, 0.5f, none, none},
        {2, 0.0f, none, none},
        {3, 0.25f, 0.5628f, 0.5784f},
        {4, step(6, 19), step(6, 19), step(15, 19)},
        {5, step(0, 3), step(0, 3), step(0, 3)},
        {6, 0.5f, 0.5f, 0.5f},
        {7, 0.0f, 0.0f, 0.0f},
        {8, step(0, 4), step(4, 4), step(0, 4)},
        {9, step(0, 5), step(3, 5), step(5, 5)},
        {10, step(3, 3), step(0, 3), step(3, 3)},
        {11, 0.0f, 1.0f, 1.0f},
        {12, step(0, 4), step(4, 4), step(4, 4)},
        {13, step(0, 5), step(3, 5), step(0, 5)},
        {14, step(3, 3), step(2, 3), step(0, 3)},
        {15, 0.0f, 0.1718f, 1.0f},
        {16, step(2, 5), step(1, 5), step(0, 5)},
        {17, 0.0f, 0.3905f, 0.0f},
        {18, step(0, 1), step(0, 1), step(1, 1)},
        {19, 0.5f, 0.1564f, 0.5587f},
        {20, 0.5f, 0.5475f, 0.4068f},
        {21, step(7, 14), step(7, 14), step(7, 14)},
        {22, step(2, 5), step(1, 5), step(0, 5)},
        {23, 0.0f, 0.6562f, 0.5781f},
        {24, 0.5f, 0.8477f, 1.0f},
        {25, 0.5f, 0.5624f, 0.5781f},
        {26, step(7, 14), step(7, 14), step(7, 14)},
        {27, step(2, 5), step(1, 5), step(3, 5)},
        {28, 0.0f, 0.6094f, 0.8437f},
        {29, step(0, 1), step(0, 1), step(1, 1)},
        {30, step(0, 1), step(0, 1), step(1, 1)},
        {31, step(0, 1), step(0, 1), step(1, 1)},
        {32, 0.75f, 0.9062f, 0.5936f},
        {33, step(1, 1), step(1, 1), step(1, 1)},
        {34, 0.75f, 0.8904f, 0.8594f},
        {35, step(0, 1), step(1, 1), step(1, 1)},
        {36, 0.75f, 0.875f, 0.5626f},
        {37, step(0, 1), step(1, 1), step(1, 1)},
        {38, 0.75f, 0.5157f, 1.0f},
        {39, step(0, 1), step(0, 1), step(0, 1)},
        {40, 0.75f, 0.141f, 0.3121f},
        {41, 0.5f, 0.4533f, 1.0f},
        {42, 0.0f, 0.22491f, 0.0f},
        {43, 0.25f, 0.25f, 0.25f},
        {44, 1.0f, 0.6251f, 0.6563f},
        {45, step(0, 1), step(0, 1), step(1, 1)},
        {46, 0.0f, 0.0f, 0.0f},
        {47, 0.0f, 0.656f, 0.7811f},
        {48, 1.0f, 0.3125f, 0.0f},
        {49, 0.0f, 0.8906f, 0.5782f},
        {50, 0.5f, 1.0f, 1.0f},
        {51, 0.0f, 0.0f, 0.0f},
        {52, 0.0f, 0.6719f, 0.0f},
        {53, 1.0f, 0.8437f, 1.0f},
        {54, 0.0f, 0.6717f, 0.6407f},
        {55, 0.75f, 0.7499f, 0.8127f},
        {56, step(3, 14), step(1, 14), step(13, 14)},
        {57, step(0, 8), step(2, 8), step(3, 8)},
        {58, step(1, 35), step(1, 35), step(1, 35)},
        {59, step(3, 14), step(3, 14), step(3, 14)},
        {60, step(0, 8), step(4, 8), step(3, 8)},
        {61, step(1, 35), step(1, 35), step(1, 35)},
        {62, step(3, 3), step(3, 3), step(3, 3)},
        {63, step(0, 3), step(0, 3), step(0, 3)},
        {64, step(0, 5), step(0, 5), step(0, 5)},
        {65, step(0, 2), step(0, 2), step(0, 2)},
        {66, step(0, 2), step(0, 2), step(0, 2)},
        {67, step(0, 3), step(0, 3), none},
        {68, step(0, 2), step(1, 2), step(0, 2)},
        {69, step(0, 2), step(1, 2), step(0, 2)},
        {70, step(1, 1), step(1, 1), step(1, 1)},
        {71, step(1, 1), step(1, 1), step(1, 1)},
        {72, 0.5f, 0.5f, 0.5f},
        {73, 0.5f, 0.5f, 0.5f},
        {74, 0.5f, 0.5f, 0.5f},
        {75, step(64, 127), step(64, 127), step(64, 127)},
    };
    const auto program0 = settingsOf(0);
    const auto program1 = settingsOf(1);
    const auto program117 = settingsOf(117);
    // Guards against a row lost or added in editing, because an index without a row would go
    // unchecked.
    ASSERT_EQ(std::size(rows), 76u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(program0.at(row.index), row.program0);
        // Checks presence first, in both directions; the value is read only where the row has one,
        // as at() would throw on an index that is rightly absent.
        EXPECT_EQ(program1.count(row.index) == 1, row.program1.has_value());
        if (row.program1) {
            EXPECT_EQ(program1.at(row.index), *row.program1);
        }
        EXPECT_EQ(program117.count(row.index) == 1, row.program117.has_value());
        if (row.program117) {
            EXPECT_EQ(program117.at(row.index), *row.program117);
        }
    }
    // Program 0 in index order; program 1 follows the sound shape's positions.
    EXPECT_EQ(FactoryProgramTable::setting(0, 40).index, 40);
    // Positions passed to setting() count from 0, so 59 is the sixtieth. Program 117 has no index
    // 67, which sits earlier in the order, and so index 0 comes one position sooner there.
    EXPECT_EQ(FactoryProgramTable::setting(1, 59).index, 0);   // position 60
    EXPECT_EQ(FactoryProgramTable::setting(117, 58).index, 0); // one less after 14
}

TEST(FactoryProgramTable, EveryValueReadsBackUnchangedFromTheParameterBlock) {
    for (int32_t p = 0; p < FactoryProgramTable::kSize; ++p) {
        // A fresh block for each program, so that no value left by the one before can hide a
        // setting that was not stored.
        ParameterBlock block;
        for (int32_t i = 0; i < FactoryProgramTable::settingCount(p); ++i) {
            const ProgramSetting s = FactoryProgramTable::setting(p, i);
            applyParameterValue(block, s.index, s.value);
        }
        // Read back only after the whole program has been applied, so a setting that disturbed one
        // written earlier would show up here.
        for (const auto& [index, value] : settingsOf(p))
            EXPECT_EQ(parameterValue(block, index), value) << p << " " << index;
    }
}

TEST(FactoryProgramTable, DefaultPutsEveryParameterBackToItsStartingValue) {
    const ParameterBlock fresh;
    ParameterBlock block;
    // Move every parameter away from its start, then load "Default".
    for (int32_t index = 0; index < kNumParameters; ++index)
        applyParameterValue(block, index, parameterValue(fresh, index) > 0.5f ? 0.0f : 1.0f);
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(0); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(0, i);
        applyParameterValue(block, s.index, s.value);
    }
    // Compares the full range of parameters, not just those the program lists, so it passes only
    // if program 0 restores each index below kNumParameters.
    for (int32_t index = 0; index < kNumParameters; ++index)
        EXPECT_EQ(parameterValue(block, index), parameterValue(fresh, index)) << index;
}
