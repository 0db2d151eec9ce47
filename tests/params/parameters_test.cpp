#include "params/parameters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Where each host parameter lives: the field named by its key, an int32_t
// step field or a float value field (the field's type picks the overload).
struct Field {
    int32_t index;
    int32_t ParameterBlock::*stepField;
    float ParameterBlock::*valueField;
};

Field fieldOf(int32_t index, int32_t ParameterBlock::*field) {
    return {index, field, nullptr};
}

Field fieldOf(int32_t index, float ParameterBlock::*field) {
    return {index, nullptr, field};
}

#define PARAMETER(key, ...) fieldOf(param::key, &ParameterBlock::key),
const Field kFields[] = {
#include "params/parameter_table.h"
};

// The values some continuous parameters write beside their own field.
float ParameterBlock::*secondFieldOf(int32_t index) {
    switch (index) {
    case param::fine_tune:
        return &ParameterBlock::fine_tune_semitones;
    case param::glide_rate:
        return &ParameterBlock::glide_rate_scaled;
    case param::resonance_compensation:
        return &ParameterBlock::resonance_compensation_scaled;
    case param::osc1_stretch:
        return &ParameterBlock::osc1_stretch_factor;
    case param::osc2_stretch:
        return &ParameterBlock::osc2_stretch_factor;
    case param::osc3_stretch:
        return &ParameterBlock::osc3_stretch_factor;
    default:
        return nullptr;
    }
}

bool isSemi(int32_t index) {
    return index == 21 || index == 26;
}

template <class T> std::size_t offsetIn(const ParameterBlock& block, const T& field) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&field) -
                                    reinterpret_cast<const char*>(&block));
}

// Byte offsets where two blocks differ.
std::set<std::size_t> changedBytes(const ParameterBlock& a, const ParameterBlock& b) {
    std::set<std::size_t> changed;
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(ParameterBlock); ++i)
        if (pa[i] != pb[i]) changed.insert(i);
    return changed;
}

std::set<std::size_t> fieldBytes(std::size_t offset) {
    return {offset, offset + 1, offset + 2, offset + 3};
}

} // namespace

// Step counts a wrong table row would break: the lists of counts, the switches,
// the Semi parameters and the choices.
TEST(Parameters, StepCountsOfTheInstrument) {
    const std::pair<int32_t, int32_t> counts[] = {
        {0, 23},   // Pitch Bend Range: 1..24 semitones
        {1, 0},    // Pitch Bend
        {4, 19},   // LFO Rate Synced: 20 divisions
        {5, 3},    // LFO Sync
        {8, 4},    // Mod Wheel Source
        {9, 5},    // Mod Wheel Destination
        {16, 5},   // Osc 1 Octave: 32' .. 1'
        {21, 14},  // Osc 2 Frequency Semi: -7..+7
        {26, 14},  // Osc 3 Frequency Semi
        {40, 0},   // Cutoff
        {43, 0},   // Resonance Compensation
        {56, 14},  // MW PGM Source
        {57, 8},   // MW PGM Destination
        {61, 35},  // On PGM Shaping
        {62, 3},   // Low Pass Poles: 1..4
        {64, 5},   // Filter Circuit
        {65, 2},   // Noise Circuit
        {67, 3},   // Keyboard Mode
        {72, 0},   // Osc 1 Stretch
        {75, 127}, // Drift Amount
    };
    for (const auto& [index, n] : counts)
        EXPECT_EQ(parameterStepCount(index), n) << "parameter " << index;

    int32_t stepped = 0;
    std::vector<int32_t> switches;
    for (int32_t i = 0; i < kNumParameters; ++i) {
        ASSERT_EQ(kFields[i].index, i);
        // Stepped exactly where the field holds a step.
        EXPECT_EQ(parameterStepCount(i) != 0, kFields[i].stepField != nullptr) << "parameter " << i;
        if (parameterStepCount(i) != 0) ++stepped;
        if (parameterStepCount(i) == 1) switches.push_back(i);
        EXPECT_EQ(parameterStepOffset(i), isSemi(i) ? 7 : 0) << "parameter " << i;
    }
    EXPECT_EQ(stepped, 40);
    EXPECT_EQ(switches, (std::vector<int32_t>{18, 29, 30, 31, 33, 35, 37, 39, 45, 70, 71}));
    EXPECT_EQ(parameterStepCount(-1), 0);
    EXPECT_EQ(parameterStepCount(76), 0);
    EXPECT_EQ(parameterStepOffset(-1), 0);
    EXPECT_EQ(parameterStepOffset(76), 0);
}

// Every step k of every stepped parameter: k / N is stored as step k in the
// parameter's own field (the Semi parameters as k - 7), nothing else changes,
// and getParameter gives back k / N exactly.
TEST(Parameters, EveryStepRoundTripsThroughItsOwnField) {
    for (const Field& e : kFields) {
        const int32_t steps = parameterStepCount(e.index);
        if (steps == 0) continue;
        for (int32_t k = 0; k <= steps; ++k) {
            const float sent = static_cast<float>(k) / static_cast<float>(steps);
            ParameterBlock fresh;
            ParameterBlock block;
            applyParameterValue(block, e.index, sent);
            const int32_t expectedField = isSemi(e.index) ? k - 7 : k;
            EXPECT_EQ(block.*e.stepField, expectedField)
                << "parameter " << e.index << " step " << k;
            EXPECT_EQ(parameterValue(block, e.index), sent)
                << "parameter " << e.index << " step " << k;
            EXPECT_EQ(parameterStep(block, e.index), k);
            const std::set<std::size_t> changed = changedBytes(fresh, block);
            for (std::size_t byte : changed)
                EXPECT_TRUE(fieldBytes(offsetIn(block, block.*e.stepField)).count(byte))
                    << "parameter " << e.index << " wrote byte " << byte;
        }
    }
}

// A continuous parameter stores the float bit for bit, in its own field (and
// its second field), and reads back bit for bit, also outside 0..1.
TEST(Parameters, ContinuousValuesComeBackBitForBit) {
    const float values[] = {0.0f,
                            1.0f,
                            0.3137f,
                            std::nextafter(1.0f, 0.0f),
                            1e-30f,
                            -0.25f,
                            1.75f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min()};
    for (const Field& e : kFields) {
        if (parameterStepCount(e.index) != 0) continue;
        for (float v : values) {
            ParameterBlock fresh;
            ParameterBlock block;
            applyParameterValue(block, e.index, v);
            EXPECT_EQ(std::bit_cast<uint32_t>(block.*e.valueField), std::bit_cast<uint32_t>(v))
                << "parameter " << e.index;
            EXPECT_EQ(std::bit_cast<uint32_t>(parameterValue(block, e.index)),
                      std::bit_cast<uint32_t>(v))
                << "parameter " << e.index;
            std::set<std::size_t> allowed = fieldBytes(offsetIn(block, block.*e.valueField));
            if (secondFieldOf(e.index) != nullptr)
                allowed.merge(fieldBytes(offsetIn(block, block.*secondFieldOf(e.index))));
            for (std::size_t byte : changedBytes(fresh, block))
                EXPECT_TRUE(allowed.count(byte))
                    << "parameter " << e.index << " wrote byte " << byte;
        }
    }
}

TEST(Parameters, NearestStepAndUnclampedSteps) {
    struct Case {
        int32_t index;
        float value;
        int32_t field;
        float readBack;
    };
    const Case cases[] = {
        {0, 0.5f, 12, 12.0f / 23.0f}, // trunc(11.5 + 0.5)
        {18, 0.49f, 0, 0.0f},         // a switch turns over at one half
        {18, 0.5f, 1, 1.0f},
        {21, 0.5f, 0, 0.5f}, // Semi: the signed offset
        {21, 0.0f, -7, 0.0f},
        {21, 1.0f, 7, 1.0f},
        {26, 0.0f, -7, 0.0f},
        {75, 1.0f, 127, 1.0f},
        {75, 0.5f, 64, 64.0f / 127.0f}, // trunc(63.5 + 0.5)
        {5, 1.5f, 5, 5.0f / 3.0f},      // values are not clamped
        {5, -0.5f, -1, -1.0f / 3.0f},   // trunc(-1.5 + 0.5)
        {5, -0.2f, 0, 0.0f},            // trunc(-0.1) is 0
        {33, 1e6f, 1000000, 1e6f},
    };
    for (const Case& c : cases) {
        ParameterBlock block;
        applyParameterValue(block, c.index, c.value);
        EXPECT_EQ(block.*kFields[c.index].stepField, c.field)
            << "parameter " << c.index << " value " << c.value;
        EXPECT_EQ(parameterValue(block, c.index), c.readBack)
            << "parameter " << c.index << " value " << c.value;
    }
    EXPECT_FLOAT_EQ(12.0f / 23.0f, 0.5217391f);
}

TEST(Parameters, SecondFieldsAreWrittenBesideTheValue) {
    struct Case {
        int32_t index;
        float value;
        float ParameterBlock::*second;
        float expected;
    };
    const Case cases[] = {
        {6, 1.0f, &ParameterBlock::fine_tune_semitones, 3.0f},
        {6, 0.0f, &ParameterBlock::fine_tune_semitones, -3.0f},
        {6, 0.5f, &ParameterBlock::fine_tune_semitones, 0.0f},
        {7, 1.0f, &ParameterBlock::glide_rate_scaled, 10.0f},
        {7, 0.5f, &ParameterBlock::glide_rate_scaled, 5.0f},
        {43, 0.25f, &ParameterBlock::resonance_compensation_scaled, 2.5f},
        {43, 1.0f, &ParameterBlock::resonance_compensation_scaled, 10.0f},
        {72, 0.25f, &ParameterBlock::osc1_stretch_factor, 0.99f},
        {72, 0.0f, &ParameterBlock::osc1_stretch_factor, 0.98f},
        {73, 1.0f, &ParameterBlock::osc2_stretch_factor, 1.02f},
        {74, 0.5f, &ParameterBlock::osc3_stretch_factor, 1.0f},
    };
    for (const Case& c : cases) {
        ParameterBlock block;
        applyParameterValue(block, c.index, c.value);
        EXPECT_EQ(block.*c.second, c.expected) << "parameter " << c.index << " value " << c.value;
        EXPECT_EQ(parameterValue(block, c.index), c.value);
    }
}

// Reading every default back and applying it again changes nothing: the
// defaults are steps and values the conversions reproduce, second fields included.
TEST(Parameters, DefaultsAreFixedPointsOfApply) {
    const ParameterBlock defaults;
    ParameterBlock block;
    for (int32_t i = 0; i < kNumParameters; ++i)
        applyParameterValue(block, i, parameterValue(defaults, i));
    EXPECT_TRUE(changedBytes(defaults, block).empty());
}

TEST(Parameters, IndicesOutsideTheTableDoNothing) {
    const ParameterBlock fresh;
    ParameterBlock block;
    for (int32_t index : {-1, 76, 1000, std::numeric_limits<int32_t>::min()}) {
        applyParameterValue(block, index, 0.3f);
        EXPECT_EQ(parameterValue(block, index), 0.0f);
        EXPECT_EQ(parameterStep(block, index), 0);
        EXPECT_EQ(parameterPatchKey(index), nullptr);
    }
    EXPECT_TRUE(changedBytes(fresh, block).empty());
}

// Converting NaN, an infinity or a huge float to an integer has no meaning;
// such input gives the nearest end of the list (NaN: step 0), and finite values
// whose step fits in 32 bits stay unclamped.
TEST(Parameters, NonFiniteAndHugeInputGiveDefinedSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    struct Case {
        float value;
        int32_t step; // -1 stands for N
    };
    const Case cases[] = {{nan, 0},   {-nan, 0},  {inf, -1},   {-inf, 0},
                          {huge, -1}, {-huge, 0}, {1e10f, -1}, {-1e10f, 0}};
    for (const Field& e : kFields) {
        const int32_t steps = parameterStepCount(e.index);
        if (steps == 0) continue;
        for (const Case& c : cases) {
            ParameterBlock block;
            applyParameterValue(block, e.index, c.value);
            const int64_t step = c.step < 0 ? steps : c.step;
            EXPECT_EQ(parameterStep(block, e.index), step)
                << "parameter " << e.index << " value " << c.value;
            EXPECT_EQ(block.*e.stepField, isSemi(e.index) ? step - 7 : step);
        }
    }
    // The largest product that still fits is stored as it is.
    ParameterBlock block;
    applyParameterValue(block, 75, 1.6e7f);
    EXPECT_GT(block.drift_amount, 2000000000);
}

TEST(Parameters, PatchKeysNameTheFields) {
    EXPECT_STREQ(parameterPatchKey(0), "pitch_range");
    EXPECT_STREQ(parameterPatchKey(21), "osc2_freq_semitones");
    EXPECT_STREQ(parameterPatchKey(45), "mode");
    EXPECT_STREQ(parameterPatchKey(66), "gate");
    EXPECT_STREQ(parameterPatchKey(75), "drift_amount");
    std::set<std::string> keys;
    for (int32_t i = 0; i < kNumParameters; ++i)
        keys.insert(parameterPatchKey(i));
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kNumParameters));
}

TEST(Parameters, EveryIndexCanBeAutomated) {
    for (int32_t index : {-1, 0, 40, 75, 76})
        EXPECT_TRUE(parameterCanBeAutomated(index));
}
