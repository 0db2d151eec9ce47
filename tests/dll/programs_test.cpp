// Program changes, program names and the state chunk, as a host sees them.
#include "host/plugin_host.h"
#include "programs/factory_program_table.h"
#include "tests/dll/host_chunk.h"
#include "tests/dll/window_picture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using host_chunk::Chunk;

// The chunk in a host's bytes, and back into the first 916 of them.
Chunk parsed(const std::vector<unsigned char>& bytes) {
    // Copies the smaller of the two sizes, so a longer input is cut at kSize and a shorter one,
    // such as the empty vector chunk() returns after a failed fetch, is not read past its end.
    Chunk chunk;
    std::memcpy(chunk.bytes.data(), bytes.data(),
                std::min<std::size_t>(bytes.size(), host_chunk::kSize));
    return chunk;
}

// The vector must already hold at least kSize bytes, since it is not resized here. Bytes after
// them stay as they were, which the 1000-byte test uses to keep its filler.
void writeInto(const Chunk& chunk, std::vector<unsigned char>& bytes) {
    std::memcpy(bytes.data(), chunk.bytes.data(), host_chunk::kSize);
}

constexpr int32_t kKeyboardMode = 67;
constexpr float kHighest = 2.0f / 3.0f;
// A nonzero fill byte: where it survives, the plug-in wrote nothing, and a written zero can be
// told from an untouched byte.
constexpr unsigned char kNoise = 0x5A;

// GoogleTest builds a new fixture for each test, so each one starts with its own freshly started
// host on program 0, and no edit carries over from another test.
class Programs : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the host without
    // checking it again.
    void SetUp() override { ASSERT_NE(host.start(), nullptr) << host.error(); }

    void selectProgram(int32_t program) { host.dispatch(effSetProgram, 0, program); }
    int32_t currentProgram() { return static_cast<int32_t>(host.dispatch(effGetProgram)); }

    // The list grows until clearCalls(), so a test clears it just before the step whose
    // notifications it wants to count.
    std::vector<PluginHost::HostCall> automation() const {
        return host.callsOf(audioMasterAutomate);
    }

    // The plug-in hands out a pointer to its own memory, so the bytes are copied at once and a
    // later fetch or change cannot alter a saved result. The checks are EXPECT because ASSERT
    // needs a function returning void; on failure the result is an empty vector.
    std::vector<unsigned char> chunk(PluginHost& from) {
        void* data = nullptr;
        const intptr_t size = from.dispatch(effGetChunk, 0, 0, &data);
        EXPECT_EQ(size, host_chunk::kSize);
        EXPECT_NE(data, nullptr);
        if (!data || size <= 0) return {};
        const auto* bytes = static_cast<const unsigned char*>(data);
        return {bytes, bytes + size};
    }
    std::vector<unsigned char> chunk() { return chunk(host); }

    // The size is passed apart from the vector so that a test can announce fewer bytes than it
    // holds, as with 915 of 916. It must not exceed the vector's length. Taking the bytes by value
    // gives the call a writable buffer and leaves the caller's copy alone.
    intptr_t restore(std::vector<unsigned char> bytes, intptr_t size) {
        return host.dispatch(effSetChunk, 0, size, bytes.data());
    }

    std::vector<float> values() {
        std::vector<float> v;
        for (int32_t i = 0; i < 76; ++i)
            v.push_back(host.getParameter(i));
        return v;
    }

    PluginHost host;
};

// Each setting of a program reaches the host as automation, in order, with
// the value the table holds.
void expectAutomationOf(int32_t program, const std::vector<PluginHost::HostCall>& calls) {
    // Guards the indexing below. A fatal failure leaves this helper but not the test that called
    // it, so the caller goes on with its next check.
    ASSERT_EQ(static_cast<int32_t>(calls.size()), FactoryProgramTable::settingCount(program))
        << program;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(program, i);
        EXPECT_EQ(calls[i].index, s.index) << program << " position " << i;
        EXPECT_EQ(calls[i].opt, s.value) << program << " position " << i;
    }
}

} // namespace

TEST_F(Programs, EachProgramTellsTheHostEverySettingInItsOrder) {
    // Starts at 1 because program 0 is already loaded and selecting the loaded program sends
    // nothing. Program 0 is checked after the loop, when another program is in place and the
    // selection is a real change.
    for (int32_t program = 1; program < FactoryProgramTable::kSize; ++program) {
        host.clearCalls();
        selectProgram(program);
        expectAutomationOf(program, automation());
        EXPECT_EQ(currentProgram(), program);
        // Every value reads back exactly as the program set it.
        for (int32_t i = 0; i < FactoryProgramTable::settingCount(program); ++i) {
            const ProgramSetting s = FactoryProgramTable::setting(program, i);
            EXPECT_EQ(host.getParameter(s.index), s.value) << program << " " << s.index;
        }
    }
    host.clearCalls();
    selectProgram(0);
    expectAutomationOf(0, automation());
}

TEST_F(Programs, NotificationCountsAndOrderOfTheThreeShapes) {
    // Moves away from program 0 first; otherwise selecting it below would be no change and give no
    // calls.
    selectProgram(5);
    host.clearCalls();
    selectProgram(0);
    auto calls = automation();
    ASSERT_EQ(calls.size(), 76u);
    // Program 0 sends its settings in parameter order, 0 to 75. Program 1 below does not: it
    // begins with 40 and ends with 43.
    for (int32_t i = 0; i < 76; ++i)
        EXPECT_EQ(calls[i].index, i);
    EXPECT_EQ(host.getParameter(1), 0.5f);
    EXPECT_EQ(host.getParameter(2), 0.0f);

    host.clearCalls();
    selectProgram(1);
    calls = automation();
    // Two fewer than program 0, which matches the wheels, parameters 1 and 2, that program 1
    // leaves alone. Program 2 sends one fewer still.
    ASSERT_EQ(calls.size(), 74u);
    EXPECT_EQ(calls.front().index, 40); // Cutoff
    EXPECT_EQ(calls.back().index, 43);  // Resonance Compensation

    host.clearCalls();
    selectProgram(2);
    EXPECT_EQ(automation().size(), 73u);
}

TEST_F(Programs, ProgramNumbersOutsideTheTableChangeNothing) {
    selectProgram(7);
    // An edit that differs from the program's own sound, so that a hidden reload of program 7
    // would show up in the values compared below.
    host.setParameter(40, 0.123f);
    const std::vector<float> before = values();
    host.clearCalls();
    // 229 is the first number past the last program, 228; the others lie below zero and far above.
    for (int32_t program : {229, -1, 100000}) {
        selectProgram(program);
        EXPECT_EQ(currentProgram(), 7) << program;
    }
    EXPECT_TRUE(automation().empty());
    EXPECT_EQ(values(), before);
}

TEST_F(Programs, SelectingTheLoadedProgramAgainKeepsTheEditedSound) {
    selectProgram(12);
    host.setParameter(40, 0.321f);
    host.clearCalls();
    selectProgram(12);
    EXPECT_TRUE(automation().empty());
    EXPECT_EQ(host.getParameter(40), 0.321f);
}

TEST_F(Programs, OtherProgramsLeaveTheWheelsWhereTheyAre) {
    // Both values differ from the 0.5 and 0.0 that program 0 sets, so a program that put the
    // wheels back to those would be noticed.
    host.setParameter(1, 0.8f);
    host.setParameter(2, 0.3f);
    for (int32_t program : {1, 117, 228}) {
        selectProgram(program);
        EXPECT_EQ(host.getParameter(1), 0.8f) << program;
        EXPECT_EQ(host.getParameter(2), 0.3f) << program;
    }
}

TEST_F(Programs, KeyboardModeIsSetOnlyByTheProgramsThatCarryIt) {
    struct Case {
        int32_t program;
        float keyboardModeAfter;
    };
    const Case cases[] = {{5, kHighest}, {117, kHighest}, {178, kHighest},
                          {1, 0.0f},     {179, 0.0f},     {228, 0.0f}};
    for (const Case& c : cases) {
        // Set again for each case: otherwise programs 179 and 228 would pass on the 0 that program
        // 1 left behind. A value still at kHighest afterwards means the program did not lower it.
        host.setParameter(kKeyboardMode, kHighest);
        selectProgram(c.program);
        EXPECT_EQ(host.getParameter(kKeyboardMode), c.keyboardModeAfter) << c.program;
    }
}

TEST_F(Programs, BlastSetsItsSwitchesAndProgrammerSource) {
    selectProgram(117);
    for (int32_t index : {29, 30, 31})
        EXPECT_EQ(host.getParameter(index), 1.0f) << index;
    EXPECT_EQ(host.getParameter(45), 1.0f);          // Filter Mode "HP/LP"
    // Compared exactly, so the fraction must be worked out in float. The display text below
    // confirms which source the value stands for.
    EXPECT_EQ(host.getParameter(56), 13.0f / 14.0f); // MW PGM Source "Osc 1"
    EXPECT_EQ(host.text(effGetParamDisplay, 56), "Osc 1");
}

TEST_F(Programs, HostNamesAreCutAtTwentyFourCharacters) {
    struct Case {
        int32_t program;
        const char* name;
    };
    const Case cases[] = {{0, "Default"},
                          {1, "Bass - 80s Bass"},
                          {32, "Bright Lead - Broken Tri"},
                          {116, "Electro Bass - Yet Anoth"},
                          {228, "Synthwave - SY Thin Pick"}};
    for (const Case& c : cases) {
        char buffer[40];
        std::memset(buffer, kNoise, sizeof buffer);
        EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, c.program, 0, buffer), 1);
        EXPECT_STREQ(buffer, c.name);
        // Checks the terminator and the zero padding up to byte 24. "Default" has 7 characters, so
        // bytes 7 to 24 must be zero; a name of 24 characters leaves just byte 24. Byte 25 must
        // still hold the noise, so a name takes 25 bytes of the host's buffer.
        for (size_t i = std::strlen(c.name); i <= 24; ++i)
            EXPECT_EQ(buffer[i], 0) << i;
        EXPECT_EQ(static_cast<unsigned char>(buffer[25]), kNoise);
    }
    for (int32_t program : {229, -1}) {
        char buffer[40];
        std::memset(buffer, kNoise, sizeof buffer);
        EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, program, 0, buffer), 0) << program;
        // A refused number returns 0 and leaves the buffer alone, without even an empty string, so
        // a caller must look at the result before reading the name.
        EXPECT_EQ(static_cast<unsigned char>(buffer[0]), kNoise) << program;
    }
    selectProgram(116);
    EXPECT_EQ(host.text(effGetProgramName), "Electro Bass - Yet Anoth");
}

TEST_F(Programs, TheStoredNameIsTheWholeName) {
    selectProgram(116);
    const Chunk state = parsed(chunk());
    // All 35 characters are in the chunk; the cut at 24 applies to the names given through the
    // name calls.
    EXPECT_EQ(std::string(state.name()), "Electro Bass - Yet Another House LR");
}

TEST_F(Programs, ChunkAfterConstruction) {
    const std::vector<unsigned char> bytes = chunk();
    ASSERT_EQ(bytes.size(), 916u);
    const Chunk state = parsed(bytes);
    EXPECT_EQ(state.program(), 0);
    EXPECT_STREQ(state.name(), "Default");
    // "Default" ends at byte 7, and the rest of the field must be zero too, so that equal states
    // give equal chunks byte for byte.
    for (int32_t i = 7; i < host_chunk::kNameSize; ++i)
        EXPECT_EQ(state.name()[i], 0) << i;
    for (int32_t i = 0; i < FactoryProgramTable::settingCount(0); ++i) {
        const ProgramSetting s = FactoryProgramTable::setting(0, i);
        EXPECT_EQ(state.parameter(s.index), s.value) << s.index;
    }
    // -1 marks a controller with no parameter assigned; 0 could not, being a parameter index
    // itself.
    for (int32_t cc = 0; cc < host_chunk::kControllerCount; ++cc)
        EXPECT_EQ(state.learned(cc), -1) << cc;
}

TEST_F(Programs, AShortChunkIsRefusedAndChangesNothing) {
    selectProgram(40);
    host.setParameter(40, 0.4321f);
    const std::vector<unsigned char> before = chunk();

    // Changes one item of each kind, program, name, value and learned controller, so that even a
    // partly applied chunk would differ from the state saved before.
    Chunk other = parsed(before);
    other.setProgram(3);
    std::strcpy(other.name(), "Something Else");
    other.setParameter(40, 0.9f);
    other.setLearned(7, 40);
    std::vector<unsigned char> bytes(916);
    writeInto(other, bytes);

    host.clearCalls();
    // The buffer really holds 916 bytes and just the announced size is one short, so the refusal
    // rests on that size.
    EXPECT_EQ(restore(bytes, 915), -1);
    EXPECT_EQ(chunk(), before);
    EXPECT_EQ(currentProgram(), 40);
    EXPECT_TRUE(automation().empty());
}

TEST_F(Programs, ALongerChunkIsReadForItsFirst916Bytes) {
    Chunk state = parsed(chunk());
    state.setProgram(9);
    std::strcpy(state.name(), "My Bass");
    state.setParameter(40, 0.25f);
    state.setParameter(67, kHighest);
    state.setLearned(74, 40);
    // Fills the 84 bytes past the state with 0xFF, which must have no effect on the result.
    std::vector<unsigned char> bytes(1000, 0xFF);
    writeInto(state, bytes);

    host.clearCalls();
    EXPECT_EQ(restore(bytes, 1000), 0);
    EXPECT_TRUE(automation().empty()); // the host gave the state: it is not told
    EXPECT_EQ(currentProgram(), 9);
    EXPECT_EQ(host.getParameter(40), 0.25f);
    EXPECT_EQ(host.getParameter(67), kHighest);
    const std::vector<unsigned char> back = chunk();
    // Compares as many bytes as were fetched, leaving out the filler. An empty fetch would pass
    // here, but chunk() has then already reported a failure.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
}

TEST_F(Programs, AChunkCarriesTheSoundIntoAnotherInstance) {
    selectProgram(116);
    host.setParameter(40, 0.3333f);
    // Parameter 75 is the one the pitch tests set to 0 as kDriftAmount; at its top here, it is
    // part of what both instances must render alike.
    host.setParameter(75, 1.0f);
    // Give the first instance learned controllers too (a restore is the only
    // way in without MIDI).
    Chunk learned = parsed(chunk());
    learned.setLearned(7, 40);
    learned.setLearned(74, 42);
    std::vector<unsigned char> bytes(916);
    writeInto(learned, bytes);
    ASSERT_EQ(restore(bytes, 916), 0);
    // Fetched again after the restore, so that it holds the learned controllers along with the
    // edited sound.
    const std::vector<unsigned char> stored = chunk();
    EXPECT_EQ(parsed(stored).learned(74), 42);

    PluginHost second;
    ASSERT_NE(second.start(), nullptr) << second.error();
    // The call takes a writable pointer, and the stored bytes are still needed for the comparison
    // that follows.
    std::vector<unsigned char> copy = stored;
    EXPECT_EQ(second.dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()), 0);
    EXPECT_EQ(chunk(second), stored);
    EXPECT_EQ(second.dispatch(effGetProgram), 116);
    for (int32_t i = 0; i < 76; ++i)
        EXPECT_EQ(second.getParameter(i), host.getParameter(i)) << i;

    // Both play the same phrase to the same samples.
    std::vector<float> allA, allB;
    std::vector<float> left, right;
    // 24 blocks of 512 make 12288 frames. The note starts at frame 2 * 512 + 10 = 1034 and is
    // released at 14 * 512 = 7168, leaving 5120 frames in which the release is compared too.
    for (int block = 0; block < 24; ++block) {
        if (block == 2) {
            host.sendMidi({{10, 0x90, 40, 100}});
            second.sendMidi({{10, 0x90, 40, 100}});
        }
        if (block == 14) {
            host.sendMidi({{0, 0x80, 40, 0}});
            second.sendMidi({{0, 0x80, 40, 0}});
        }
        host.process(512, left, right);
        allA.insert(allA.end(), left.begin(), left.end());
        allA.insert(allA.end(), right.begin(), right.end());
        second.process(512, left, right);
        allB.insert(allB.end(), left.begin(), left.end());
        allB.insert(allB.end(), right.begin(), right.end());
    }
    EXPECT_EQ(allA, allB);
    float peak = 0.0f;
    for (float x : allA)
        peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f); // a sound was compared, not two silences
}

TEST_F(Programs, TheRestoredProgramCountsAsLoaded) {
    Chunk state = parsed(chunk());
    state.setProgram(5);
    state.setParameter(40, 0.111f);
    std::vector<unsigned char> bytes(916);
    writeInto(state, bytes);
    ASSERT_EQ(restore(bytes, 916), 0);

    host.clearCalls();
    selectProgram(5);
    // No calls and the kept 0.111 show that the restore also set which program is loaded; had
    // program 0 still counted, selecting 5 would have overwritten the sound.
    EXPECT_TRUE(automation().empty());
    EXPECT_EQ(host.getParameter(40), 0.111f);

    selectProgram(6);
    // The list needs no clearing first, as it was just found empty.
    expectAutomationOf(6, automation());
}

TEST_F(Programs, AStoredProgramNumberOutsideTheTableIsKeptAsItIs) {
    Chunk state = parsed(chunk());
    state.setProgram(300);
    std::vector<unsigned char> bytes(916);
    writeInto(state, bytes);
    ASSERT_EQ(restore(bytes, 916), 0);
    EXPECT_EQ(currentProgram(), 300);
    char buffer[40];
    std::memset(buffer, kNoise, sizeof buffer);
    host.dispatch(effGetProgramName, 0, 0, buffer);
    // With no table entry for 300, the name request leaves the buffer untouched, although the
    // chunk carried a name.
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), kNoise);
    EXPECT_EQ(parsed(chunk()).program(), 300);
}

// A stored name that fills all 96 bytes has no terminator; the name held in
// memory keeps its first 95 characters so that it always ends in one.
TEST_F(Programs, AFullNameFieldIsHeldTerminated) {
    Chunk state = parsed(chunk());
    std::memset(state.name(), 'x', host_chunk::kNameSize);
    std::vector<unsigned char> bytes(916);
    writeInto(state, bytes);
    ASSERT_EQ(restore(bytes, 916), 0);
    const Chunk back = parsed(chunk());
    // Given an explicit length, the string reads exactly 95 characters and does not depend on a
    // terminator being there.
    EXPECT_EQ(std::string(back.name(), 95), std::string(95, 'x'));
    EXPECT_EQ(back.name()[95], 0);
}

// A restored state reaches the editor: the name box takes the stored name and
// the controls the stored values, although the host is not told. Seen in the
// picture: the cutoff knob shows what a host's own setting of the value
// shows, the name box changes, and nothing else does.
TEST_F(Programs, ARestoredChunkRefreshesTheEditor) {
    using namespace window_picture;
    const auto editorWindow = [](PluginHost& of) {
        // Looks up the editor by its title among the children of the window the host supplied, so
        // two open editors are not mixed up.
        return FindWindowExA(static_cast<HWND>(of.editorParent()), nullptr,
                             "RM-4 Corvel Synthesizer", nullptr);
    };
    ASSERT_TRUE(host.openEditor());
    HWND window = editorWindow(host);
    ASSERT_NE(window, nullptr);
    const Picture before = capture(window);

    // The current state with one value and the name changed.
    Chunk state = parsed(chunk());
    std::strcpy(state.name(), "My Bass");
    // If the cutoff already stood at 0.25, the restore would change nothing on the knob and the
    // comparison at the end would prove little.
    ASSERT_NE(state.parameter(40), 0.25f);
    state.setParameter(40, 0.25f); // Cutoff, a knob
    std::vector<unsigned char> bytes(916);
    writeInto(state, bytes);
    host.clearCalls();
    ASSERT_EQ(restore(bytes, 916), 0);
    const Picture after = capture(window);
    EXPECT_TRUE(automation().empty());

    struct Area {
        int x, y, w, h;
        bool contains(int px, int py) const {
            // The right and bottom edges are excluded: the name box covers x from 355 to 547 and y
            // from 33 to 53.
            return px >= x && px < x + w && py >= y && py < y + h;
        }
    };
    const Area nameBox{355, 33, 193, 21};
    const Area cutoffKnob{721, 48, 80, 80};
    EXPECT_TRUE(regionDiffers(before, after, nameBox.x, nameBox.y, nameBox.w, nameBox.h));
    int changedElsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!nameBox.contains(x, y) && !cutoffKnob.contains(x, y) &&
                before.at(x, y) != after.at(x, y))
                ++changedElsewhere;
    EXPECT_EQ(changedElsewhere, 0);

    // A second instance shows what the knob looks like when the host sets the same value through
    // setParameter.
    PluginHost reference;
    ASSERT_NE(reference.start(), nullptr) << reference.error();
    ASSERT_TRUE(reference.openEditor());
    ASSERT_NE(editorWindow(reference), nullptr);
    const Picture unchanged = capture(editorWindow(reference));
    reference.setParameter(40, 0.25f);
    const Picture set = capture(editorWindow(reference));
    // Makes sure the knob's area does react to the value; without this, the match below could come
    // from an area that never changes.
    ASSERT_TRUE(regionDiffers(unchanged, set, cutoffKnob.x, cutoffKnob.y, 80, 80));
    EXPECT_FALSE(regionDiffers(set, after, cutoffKnob.x, cutoffKnob.y, 80, 80));
}
