// What a host reads of the plug-in before it plays a note: the record, the
// identity strings, the pins, the capabilities and the MIDI program queries.
#include "host/plugin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the answers a host collects while it inspects a freshly started instance. The fixture
// gives each test a PluginHost of its own, and a failed start in SetUp keeps the test body from
// running, so the bodies use the record without checking it for null. Fixed facts are compared
// directly. Where the plug-in writes into host memory, the memory is first filled with a pattern,
// so the tests see both what was written and where writing stopped.
class Identity : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.start(), nullptr) << host.error(); }
    PluginHost host;
};

// Below 128, so a byte read back as char equals this int whether char is signed or not. It is also
// not zero, so a terminator or zero fill stands out from bytes never written.
constexpr int32_t kNoisePattern = 0x5A;

} // namespace

TEST_F(Identity, RecordDescribesAStereoInstrumentWithoutInputs) {
    const AEffect& e = *host.effect();
    EXPECT_EQ(e.magic, fourCharCode('V', 's', 't', 'P'));
    // The four characters are packed with the first in the highest byte: 0x52, 0x4D, 0x34, 0x30
    // give 0x524D3430. A host may identify saved projects by this number, so it has to stay
    // stable.
    EXPECT_EQ(e.uniqueID, ('R' << 24) | ('M' << 16) | ('4' << 8) | '0');
    // Valid program numbers therefore run from 0 to 228, and parameter indexes from 0 to 75.
    EXPECT_EQ(e.numPrograms, 229);
    EXPECT_EQ(e.numParams, 76);
    EXPECT_EQ(e.numInputs, 0);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(e.realQualities, 0);
    EXPECT_EQ(e.offQualities, 0);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.version, 1);
    EXPECT_NE(e.object, nullptr);
    EXPECT_NE(e.dispatcher, nullptr);
    EXPECT_NE(e.process, nullptr);
    EXPECT_NE(e.setParameter, nullptr);
    EXPECT_NE(e.getParameter, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
    // The pointer is filled in although the flags below do not offer double precision, so a host
    // has to go by the flag, not by the pointer.
    EXPECT_NE(e.processDoubleReplacing, nullptr);
    // An editor, replacing processing, state as a chunk, an instrument; never
    // double precision. The editor answers as the flag says.
    EXPECT_EQ(e.flags,
              effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    // Starts null so that a non-null value afterwards proves the plug-in stored its own
    // rectangle's address here.
    ERect* rect = nullptr;
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_NE(rect, nullptr);
}

TEST_F(Identity, NamesVersionsAndCategory) {
    EXPECT_EQ(host.text(effGetEffectName), "RM-4 Corvel Synthesizer");
    EXPECT_EQ(host.text(effGetVendorString), "Quorvane, Inc.");
    EXPECT_EQ(host.text(effGetProductString), "RM-4 Corvel Synthesizer");
    // The dispatcher's vendor version is a separate number from the record's version field, which
    // is 1. The 2400 below stands for VST 2.4.
    EXPECT_EQ(host.dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(host.dispatch(effGetNumMidiInputChannels), 1);
    EXPECT_EQ(host.dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(host.dispatch(effGetTailSize), 0);
}

TEST_F(Identity, NameRequestsAnswerOneAndTerminateWithinTheirLimits) {
    struct Case {
        int32_t opcode;
        std::size_t limit;
    };
    for (const Case c : {Case{effGetEffectName, 32}, Case{effGetVendorString, 64},
                         Case{effGetProductString, 64}}) {
        // Larger than the highest index examined, 64 + 1 = 65, so the check past the limit stays
        // inside the array.
        char buffer[80];
        std::memset(buffer, kNoisePattern, sizeof buffer);
        EXPECT_EQ(host.dispatch(c.opcode, 0, 0, buffer), 1) << c.opcode;
        // Bounded because the filled buffer holds no zero until the plug-in writes one.
        const std::size_t length = strnlen(buffer, sizeof buffer);
        // Fatal, because the byte checks below only make sense for a text that ended before its
        // limit. The 23-character effect name with limit 32 must leave zeros in bytes 23 to 32 and
        // the pattern in byte 33.
        ASSERT_LT(length, c.limit) << c.opcode;
        // Zero from the end of the text up to and including the limit;
        // nothing written beyond.
        for (std::size_t i = length; i <= c.limit; ++i)
            EXPECT_EQ(buffer[i], 0) << c.opcode << " byte " << i;
        EXPECT_EQ(buffer[c.limit + 1], kNoisePattern) << c.opcode;
    }
}

TEST_F(Identity, OutputPinsAreActiveStereoPairsAndThereAreTwo) {
    struct Case {
        int32_t index;
        intptr_t answer;
        const char* label;
    };
    // Indexes 0 and 1 are the two outputs; 2 is the first one past the end, and -1 catches a check
    // that tests only the upper bound. A null label marks a refused index.
    for (const Case c : {Case{0, 1, "Vstx 1"}, Case{1, 1, "Vstx 2"}, Case{2, 0, nullptr},
                         Case{3, 0, nullptr}, Case{-1, 0, nullptr}}) {
        VstPinProperties pin;
        std::memset(&pin, kNoisePattern, sizeof pin);
        EXPECT_EQ(host.dispatch(effGetOutputProperties, c.index, 0, &pin), c.answer) << c.index;
        VstPinProperties untouched;
        std::memset(&untouched, kNoisePattern, sizeof untouched);
        // A refused request must leave the whole structure alone. Both copies were filled by
        // memset, padding included, so comparing raw bytes is valid.
        if (!c.label) {
            EXPECT_EQ(std::memcmp(&pin, &untouched, sizeof pin), 0) << c.index;
            continue;
        }
        EXPECT_STREQ(pin.label, c.label);
        // The rest of the label field must be zero to its very end: for "Vstx 1", from byte 6 on.
        for (std::size_t i = std::strlen(c.label); i < sizeof pin.label; ++i)
            EXPECT_EQ(pin.label[i], 0) << c.index << " label byte " << i;
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        // Everything after the flags stays as the host left it.
        EXPECT_EQ(std::memcmp(&pin.arrangementType, &untouched.arrangementType,
                              sizeof pin - offsetof(VstPinProperties, arrangementType)),
                  0);
    }
    // With no inputs, even index 0 is refused.
    VstPinProperties pin{};
    EXPECT_EQ(host.dispatch(effGetInputProperties, 0, 0, &pin), 0);
}

TEST_F(Identity, CanDoAnswersOnlyItsThreeCapabilitiesExactly) {
    struct Case {
        const char* text;
        intptr_t answer;
    };
    // The near misses rule out prefix, case-insensitive and trimmed matching. Unknown texts, the
    // empty one included, get -1, a definite no, where 0 would mean "don't know" to a host.
    for (const Case c : {
             Case{"receiveVstEvents", 1},
             Case{"receiveVstMidiEvent", 1},
             Case{"midiProgramNames", 1},
             Case{"receiveVstEvent", -1},      // one letter short
             Case{"receiveVstEventsX", -1},    // one letter more
             Case{"ReceiveVstEvents", -1},     // another case
             Case{"receiveVstMidiEvents", -1}, // plural
             Case{"midiprogramnames", -1},
             Case{" midiProgramNames", -1},
             Case{"sendVstEvents", -1},
             Case{"sendVstMidiEvent", -1},
             Case{"receiveVstTimeInfo", -1},
             Case{"bypass", -1},
             Case{"", -1},
         })
        EXPECT_EQ(host.canDo(c.text), c.answer) << '"' << c.text << '"';
}

// The answer is -1, yet the name field is still written, so a host that ignores the answer would
// show the error text as a name.
TEST_F(Identity, MidiProgramQueriesNameTheirErrorAndAnswerMinusOne) {
    struct Case {
        int32_t opcode;
        const char* name;
    };
    for (const Case c : {Case{effGetMidiProgramName, "QuorError3"},
                         Case{effGetCurrentMidiProgram, "QuorError4"}}) {
        for (int32_t channel : {0, 9, 15}) {
            // Filled anew for every channel, so a name left by the previous request cannot satisfy
            // the checks.
            MidiProgramName record;
            std::memset(&record, kNoisePattern, sizeof record);
            MidiProgramName untouched = record;
            EXPECT_EQ(host.dispatch(c.opcode, channel, 0, &record), -1);
            // The name has 10 characters, so bytes 10 to 24 must be zero and byte 25 is the first
            // that keeps the pattern.
            EXPECT_STREQ(record.name, c.name);
            // Copied with the limit 24: zeros up to byte 24, the rest untouched.
            for (std::size_t i = std::strlen(c.name); i <= 24; ++i)
                EXPECT_EQ(record.name[i], 0) << i;
            EXPECT_EQ(std::memcmp(record.name + 25, untouched.name + 25, sizeof record.name - 25),
                      0);
            // Only the name may change; the numeric fields keep the pattern even though the
            // request was answered.
            EXPECT_EQ(record.thisProgramIndex, untouched.thisProgramIndex);
            EXPECT_EQ(record.midiProgram, untouched.midiProgram);
            EXPECT_EQ(record.parentCategoryIndex, untouched.parentCategoryIndex);
            EXPECT_EQ(record.flags, untouched.flags);
        }
    }
    MidiProgramCategory category;
    std::memset(&category, kNoisePattern, sizeof category);
    // Copied before the request, so it holds the pattern the fields must still have afterwards.
    const MidiProgramCategory untouched = category;
    EXPECT_EQ(host.dispatch(effGetMidiProgramCategory, 0, 0, &category), -1);
    EXPECT_STREQ(category.name, "QuorError5");
    EXPECT_EQ(category.thisCategoryIndex, untouched.thisCategoryIndex);
    EXPECT_EQ(category.flags, untouched.flags);
    EXPECT_EQ(host.dispatch(effHasMidiProgramsChanged), 0);
}
