// Loading, creating and closing instances, and the things real hosts do that
// the plug-in must survive.
#include "host/plugin_host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A host answering 0 to the version question predates VST 2.
TEST(Lifecycle, HostAnsweringZeroToTheVersionGetsNoInstance) {
    PluginHost host;
    host.versionAnswer = 0;
    EXPECT_EQ(host.create(), nullptr) << host.error();
    // Nothing was built: the version question was the only call; a built
    // instance would have announced the settings of its first program.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(host.calls[0].effect, nullptr);
    // The same library still serves a host that answers.
    host.versionAnswer = 2400;
    EXPECT_NE(host.create(), nullptr);
}

TEST(Lifecycle, EntryWithoutCallbackGivesNoInstance) {
    PluginHost host;
    ASSERT_TRUE(host.load()) << host.error();
    EXPECT_EQ(host.entry()(nullptr), nullptr);
}

// Older hosts look for "main": the same entry under a second name.
TEST(Lifecycle, EntryIsExportedAlsoAsMain) {
    PluginHost host;
    ASSERT_TRUE(host.load()) << host.error();
    const HMODULE library = static_cast<HMODULE>(host.library());
    const FARPROC main = GetProcAddress(library, "main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(main), reinterpret_cast<void*>(host.entry()));
}

// The instance tells the host about every setting of its first program while
// it is being built, before the host knows its record.
TEST(Lifecycle, ConstructionAnnouncesTheFirstProgramAsAutomation) {
    PluginHost host;
    AEffect* effect = host.create();
    ASSERT_NE(effect, nullptr) << host.error();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0].opcode, audioMasterVersion);
    const std::vector<PluginHost::HostCall> automations = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automations.size(), 76u);
    for (int32_t index = 0; index < 76; ++index) {
        EXPECT_EQ(automations[index].index, index);
        EXPECT_EQ(automations[index].effect, effect);
        EXPECT_EQ(automations[index].opt, host.getParameter(index)) << index;
    }
    // The bend wheel rests in its middle, and the first program is current.
    EXPECT_EQ(host.getParameter(1), 0.5f);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
}

TEST(Lifecycle, SeveralInstancesLiveAndCloseIndependently) {
    std::vector<std::unique_ptr<PluginHost>> hosts;
    for (int i = 0; i < 4; ++i) {
        hosts.push_back(std::make_unique<PluginHost>());
        ASSERT_NE(hosts.back()->start(), nullptr) << hosts.back()->error();
    }
    for (std::size_t i = 0; i < hosts.size(); ++i)
        for (std::size_t j = i + 1; j < hosts.size(); ++j) {
            EXPECT_NE(hosts[i]->effect(), hosts[j]->effect());
            EXPECT_NE(hosts[i]->effect()->object, hosts[j]->effect()->object);
        }
    // One instance's parameters are its own (index 55: a continuous volume).
    const float untouched = hosts[1]->getParameter(55);
    hosts[0]->setParameter(55, 0.125f);
    EXPECT_EQ(hosts[0]->getParameter(55), 0.125f);
    EXPECT_EQ(hosts[1]->getParameter(55), untouched);
    // Close out of creation order; the others keep working.
    hosts[2]->close();
    hosts[0]->close();
    std::vector<float> left, right;
    for (std::size_t i : {1u, 3u}) {
        hosts[i]->process(256, left, right);
        EXPECT_EQ(hosts[i]->text(effGetEffectName), "RM-4 Corvel Synthesizer");
    }
    hosts.clear();
    // And after every instance is gone, a new one starts as the first did.
    PluginHost again;
    EXPECT_NE(again.start(), nullptr);
}

// Hosts set the rate and block size before effOpen, open twice, switch the
// plug-in on and off without start and stop, process without input buffers,
// and ask for the state right after loading.
TEST(Lifecycle, SurvivesTheOrderRealHostsUse) {
    PluginHost host;
    ASSERT_NE(host.create(), nullptr) << host.error();
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(effSetBlockSize, 0, 4096);
    void* chunk = nullptr;
    EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 916);
    EXPECT_NE(chunk, nullptr);
    host.dispatch(effOpen);
    host.dispatch(effOpen);
    host.clearCalls();
    for (intptr_t on : {1, 0, 1, 1, 0, 1})
        host.dispatch(effMainsChanged, 0, on);
    // Switching on asks for MIDI each time; switching off asks nothing.
    const std::vector<PluginHost::HostCall> wants = host.callsOf(audioMasterWantMidi);
    ASSERT_EQ(wants.size(), 4u);
    for (const PluginHost::HostCall& call : wants)
        EXPECT_EQ(call.value, 1);
    std::vector<float> left, right;
    for (int32_t frames : {0, 1, 512, 4096}) {
        host.process(frames, left, right);
        for (std::size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << frames;
    }
    chunk = nullptr;
    EXPECT_EQ(host.dispatch(effGetChunk, 1, 0, &chunk), 916);
    EXPECT_NE(chunk, nullptr);
    host.dispatch(effMainsChanged, 0, 0);
    host.close();
    EXPECT_EQ(host.effect(), nullptr);
}

TEST(Lifecycle, RequestsWithoutTheirBufferAnswerZero) {
    PluginHost host;
    ASSERT_NE(host.start(), nullptr) << host.error();
    for (int32_t opcode : {effSetProgramName,
                           effGetProgramName,
                           effGetParamLabel,
                           effGetParamDisplay,
                           effGetParamName,
                           effEditGetRect,
                           effEditOpen,
                           effGetChunk,
                           effSetChunk,
                           effProcessEvents,
                           effString2Parameter,
                           effGetProgramNameIndexed,
                           effGetInputProperties,
                           effGetOutputProperties,
                           effGetEffectName,
                           effGetVendorString,
                           effGetProductString,
                           effCanDo,
                           effGetParameterProperties,
                           effGetMidiProgramName,
                           effGetCurrentMidiProgram,
                           effGetMidiProgramCategory})
        EXPECT_EQ(host.dispatch(opcode, 0, 916, nullptr), 0) << opcode;
    EXPECT_EQ(host.text(effGetEffectName), "RM-4 Corvel Synthesizer");
}

TEST(Lifecycle, UnservedRequestsAnswerZeroAndChangeNothing) {
    PluginHost host;
    ASSERT_NE(host.start(), nullptr) << host.error();
    const float before = host.getParameter(40);
    for (int32_t opcode : {9,  16, 17, 18, 20, 21, 22, 28, 30, 31, 32, 36, 37,  38,   39,
                           40, 41, 42, 43, 44, 46, 50, 53, 54, 55, 57, 60, 61,  66,   67,
                           68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 80, 81, 100, 1000, -1}) {
        char scratch[256] = {};
        EXPECT_EQ(host.dispatch(opcode, 40, 1, scratch, 0.5f), 0) << opcode;
    }
    EXPECT_EQ(host.getParameter(40), before);
    // Editor requests without their pointer answer 0 and open nothing.
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

// A record whose object is gone or a null record must not be followed.
TEST(Lifecycle, EntryPointsIgnoreANullRecord) {
    PluginHost host;
    AEffect* effect = host.start();
    ASSERT_NE(effect, nullptr) << host.error();
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->getParameter(nullptr, 0), 0.0f);
    effect->setParameter(nullptr, 0, 1.0f);
    float* outputs[2] = {nullptr, nullptr};
    effect->processReplacing(nullptr, nullptr, outputs, 64);
    EXPECT_EQ(host.dispatch(effGetVendorVersion), 1000);
}

TEST(Lifecycle, ProgramRequestsOutsideTheListAreIgnored) {
    PluginHost host;
    ASSERT_NE(host.start(), nullptr) << host.error();
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    for (intptr_t program : {229, 230, 100000, -1, -229})
        host.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    host.dispatch(effSetProgram, 0, 228);
    EXPECT_EQ(host.dispatch(effGetProgram), 228);
}

} // namespace
