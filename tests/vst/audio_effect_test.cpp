// The defaults of our VST 2.4 layer, seen through the record's entry points
// as a host sees them, on a minimal plug-in and a recording host callback.
#include "vst/aeff_editor.h"
#include "vst/audio_effect_x.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests drive a plug-in through its AEffect record and check both directions of traffic.
// Requests go in through dispatch or the record's function pointers and reach Probe, whose
// overrides write to a Log; calls to the host land in recordingHost, which appends them to
// hostCalls. The two lists are separate, so they show the order within each direction but not
// between them. The host state is global and shared by the tests, so the Layer fixture clears the
// calls and the time switch before each one.
struct Call {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// These are globals because the callback is a plain function and has no object of its own to
// record into.
std::vector<Call> hostCalls;
VstTimeInfo hostTime{};
bool hostGivesTime = false;

// Every call is recorded before it is answered. The version is 2400, the time request yields the
// address of hostTime once hostGivesTime is set, and everything else gets 0.
intptr_t recordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
    hostCalls.push_back({opcode, index, value, opt});
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime && hostGivesTime) return reinterpret_cast<intptr_t>(&hostTime);
    return 0;
}

// Lives outside the plug-in so that its entries can still be read after effClose has deleted the
// object that wrote them.
struct Log {
    std::vector<std::string> events;
    int destroyed = 0;
};

// Overrides key down alone, so key up and the rectangle request show the base class's behaviour.
// It keeps its own Log reference because it is deleted after Probe's destructor body has run and
// must not reach the log through the effect.
class KeyEditor : public AEffEditor {
public:
    KeyEditor(AudioEffect* effect, Log& log) : AEffEditor(effect), log(log) {}
    ~KeyEditor() override { log.events.push_back("editor deleted"); }
    bool onKeyDown(VstKeyCode& key) override {
        lastKey = key;
        return true;
    }
    VstKeyCode lastKey{};
    Log& log;
};

class Probe : public AudioEffectX {
public:
    Probe(HostCallback host, Log& log, bool withEditor = false)
        : AudioEffectX(host, 4, 3), log(log) {
        // The effect owns the editor from here and deletes it; keys is only a view for the tests
        // and must not be deleted.
        if (withEditor) setEditor(keys = new KeyEditor(this, log));
    }
    ~Probe() override {
        log.events.push_back("deleted");
        ++log.destroyed;
    }
    void processReplacing(float**, float**, int32_t) override {}
    void open() override { log.events.push_back("open"); }
    void close() override { log.events.push_back("close"); }
    // Does not call the base class. Resume is left without an override, so the base version runs
    // and its host call can be observed.
    void suspend() override { log.events.push_back("suspend"); }
    void setProgram(int32_t program) override {
        log.events.push_back("program " + std::to_string(program));
        // The base class stores the number that effGetProgram later reports; without this call the
        // request would be logged but the current program would not change.
        AudioEffectX::setProgram(program);
    }
    // Logs the value without keeping it, so reading a parameter back gives the base class's
    // answer.
    void setParameter(int32_t index, float value) override {
        log.events.push_back("parameter " + std::to_string(index) + " " + std::to_string(value));
    }
    void makeSynth() { isSynth(true); }
    using AudioEffect::callHost;
    Log& log;
    KeyEditor* keys = nullptr;
};

intptr_t dispatch(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

class Layer : public ::testing::Test {
protected:
    void SetUp() override {
        hostCalls.clear();
        hostGivesTime = false;
    }
    Log log;
};

} // namespace

TEST_F(Layer, RecordStartsAsAStereoEffectWithReplacing) {
    Probe probe(recordingHost, log);
    const AEffect& e = *probe.getAeffect();
    EXPECT_EQ(e.magic, kEffectMagic);
    // The four characters 'VstP', the first in the highest byte.
    EXPECT_EQ(e.magic, 0x56737450);
    EXPECT_EQ(e.numPrograms, 4);
    EXPECT_EQ(e.numParams, 3);
    EXPECT_EQ(e.numInputs, 1);
    EXPECT_EQ(e.numOutputs, 2);
    // Compared whole, so a stray synth or editor flag would fail here too.
    EXPECT_EQ(e.flags, effFlagsCanReplacing);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.object, &probe);
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(probe.getSampleRate(), 44100.0f);
    EXPECT_EQ(probe.getBlockSize(), 1024);
    EXPECT_EQ(dispatch(probe.getAeffect(), effGetPlugCategory), kPlugCategUnknown);
    probe.makeSynth();
    EXPECT_EQ(dispatch(probe.getAeffect(), effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(fourCharCode('R', 'M', '4', '0'), 0x524D3430);
}

TEST_F(Layer, CloseRunsCloseThenDeletesTheObjectAndItsEditor) {
    // On the heap because effClose deletes the object. After that call both probe and e dangle,
    // and only the log may be read.
    Probe* probe = new Probe(recordingHost, log, true);
    AEffect* e = probe->getAeffect();
    EXPECT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(dispatch(e, effClose), 1);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"close", "deleted", "editor deleted"}));
}

TEST_F(Layer, ProgramRequestsReachSetProgramOnlyInsideTheList) {
    Probe probe(recordingHost, log);
    AEffect* e = probe.getAeffect();
    // With four programs the valid numbers are 0 to 3, so 4, 5 and -1 are dropped without reaching
    // setProgram.
    for (intptr_t program : {4, 5, -1, 3, 0})
        dispatch(e, effSetProgram, 0, program);
    EXPECT_EQ(log.events, (std::vector<std::string>{"program 3", "program 0"}));
    EXPECT_EQ(dispatch(e, effGetProgram), 0);
    dispatch(e, effSetProgram, 0, 2);
    EXPECT_EQ(dispatch(e, effGetProgram), 2);
}

TEST_F(Layer, MainsChangedSuspendsAndResumesAndResumeWantsMidi) {
    Probe probe(recordingHost, log);
    AEffect* e = probe.getAeffect();
    dispatch(e, effMainsChanged, 0, 0);
    dispatch(e, effMainsChanged, 0, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"suspend"}));
    // One call in all: neither construction nor suspending contacts the host.
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(hostCalls[0].value, 1);
}

TEST_F(Layer, SampleRateBlockSizeOpenAndVersions) {
    Probe probe(recordingHost, log);
    AEffect* e = probe.getAeffect();
    // The sample rate travels in opt and the block size in value.
    EXPECT_EQ(dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f), 0);
    EXPECT_EQ(probe.getSampleRate(), 96000.0f);
    EXPECT_EQ(dispatch(e, effSetBlockSize, 0, 64), 0);
    EXPECT_EQ(probe.getBlockSize(), 64);
    EXPECT_EQ(dispatch(e, effOpen), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(dispatch(e, effGetVstVersion), 2400);
    // Zero is the "don't know" answer of canDo, the default for a plug-in that declares nothing.
    EXPECT_EQ(dispatch(e, effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")), 0);
    EXPECT_EQ(dispatch(e, effGetChunk, 0, 0, nullptr), 0);
}

TEST_F(Layer, AutomationAndEditsGoToTheHostWithTheirValues) {
    Probe probe(recordingHost, log);
    probe.setParameterAutomated(2, 0.25f);
    // std::to_string prints six decimals. 0.25 is exact in binary, so the host's copy can be
    // compared with ==.
    EXPECT_EQ(log.events, (std::vector<std::string>{"parameter 2 0.250000"}));
    probe.beginEdit(1);
    probe.endEdit(1);
    ASSERT_EQ(hostCalls.size(), 3u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(hostCalls[0].index, 2);
    EXPECT_EQ(hostCalls[0].opt, 0.25f);
    EXPECT_EQ(hostCalls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(hostCalls[1].index, 1);
    EXPECT_EQ(hostCalls[2].opcode, audioMasterEndEdit);
}

TEST_F(Layer, TimeInfoIsTheHostsRecordOrNull) {
    Probe probe(recordingHost, log);
    // The host answers 0 here, which comes back as a null pointer, so callers must test the result
    // before using it.
    EXPECT_EQ(probe.getTimeInfo(kVstPpqPosValid | kVstTempoValid), nullptr);
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterGetTime);
    // The filter mask is passed on unchanged in value.
    EXPECT_EQ(hostCalls[0].value, kVstPpqPosValid | kVstTempoValid);
    hostGivesTime = true;
    EXPECT_EQ(probe.getTimeInfo(0), &hostTime);
    EXPECT_EQ(probe.getMasterVersion(), 2400);
}

TEST_F(Layer, WithoutAHostCallbackEveryHostOperationIsSkipped) {
    Probe probe(nullptr, log);
    probe.setParameterAutomated(0, 1.0f);
    EXPECT_FALSE(probe.beginEdit(0));
    EXPECT_FALSE(probe.endEdit(0));
    EXPECT_EQ(probe.getTimeInfo(0), nullptr);
    EXPECT_EQ(probe.getMasterVersion(), 0);
    probe.wantEvents();
    dispatch(probe.getAeffect(), effMainsChanged, 0, 1);
    EXPECT_EQ(probe.callHost(audioMasterIdle), 0);
    EXPECT_TRUE(hostCalls.empty());
    // The parameter itself is still set; only the notice to the host is dropped.
    EXPECT_EQ(log.events, (std::vector<std::string>{"parameter 0 1.000000"}));
}

TEST_F(Layer, KeyDownBuildsTheKeyCodeFromIndexValueAndOpt) {
    Probe probe(recordingHost, log, true);
    AEffect* e = probe.getAeffect();
    // The character comes from index, the virtual key from value and the modifiers from opt, where
    // 3.0 becomes 3. The result 1 is the editor's true.
    EXPECT_EQ(dispatch(e, effEditKeyDown, 'x', VKEY_LEFT, nullptr, 3.0f), 1);
    EXPECT_EQ(probe.keys->lastKey.character, 'x');
    EXPECT_EQ(probe.keys->lastKey.virt, VKEY_LEFT);
    EXPECT_EQ(probe.keys->lastKey.modifier, 3);
    EXPECT_EQ(dispatch(e, effEditKeyUp, 'x', 0, nullptr, 0.0f), 0); // the default ignores it
    // Starts non-null and is never dereferenced, so the null below proves that the call wrote to
    // it.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(dispatch(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
}

// The limit counts characters without the terminator: 12345 fits in 5, while 123456 gives "Large".
// A limit of 0 leaves an empty string.
TEST_F(Layer, Int2StringWritesDecimalWithinItsLimit) {
    struct Case {
        int32_t value;
        int32_t maxLen;
        const char* text;
    };
    for (const Case c : {Case{1, 10, "1"}, Case{2, 10, "2"}, Case{0, 10, "0"}, Case{-45, 10, "-45"},
                         Case{2147483647, 10, "2147483647"}, Case{12345, 5, "12345"},
                         Case{123456, 5, "Large"}, Case{7, 0, ""}}) {
        char text[16];
        // Filled with a visible character so that a missing terminator would show up in the
        // comparison.
        std::memset(text, 'z', sizeof text);
        AudioEffect::int2string(c.value, text, c.maxLen);
        EXPECT_STREQ(text, c.text) << c.value << " in " << c.maxLen;
    }
}

TEST_F(Layer, EntryPointsForwardToTheObject) {
    Probe probe(recordingHost, log);
    AEffect* e = probe.getAeffect();
    e->setParameter(e, 1, 0.5f);
    EXPECT_EQ(e->getParameter(e, 1), 0.0f); // the default has no parameters
    EXPECT_EQ(log.events, (std::vector<std::string>{"parameter 1 0.500000"}));
    // An opcode the dispatcher does not know gives 0.
    EXPECT_EQ(dispatch(e, 12345), 0);
}
