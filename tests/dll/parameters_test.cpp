// The 76 parameters as a host meets them in the real DLL: values through the
// record's setParameter and getParameter, texts through the dispatcher, and
// the automation notifications of the plug-in's own setters.
#include "host/plugin_host.h"
#include "plugin/vst_x_synth.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr char kFill = '#';

// A host's text buffer, prefilled so that untouched bytes show.
struct Buffer {
    std::array<char, 64> bytes;
    Buffer() { bytes.fill(kFill); }
    std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), 64)); }
    bool untouched() const {
        for (char c : bytes)
            if (c != kFill) return false;
        return true;
    }
    // Zeros from the end of the text through byte 24, nothing written beyond.
    bool zeroFilledTo24() const {
        for (std::size_t i = std::strlen(bytes.data()); i <= 24; ++i)
            if (bytes[i] != '\0') return false;
        for (std::size_t i = 25; i < bytes.size(); ++i)
            if (bytes[i] != kFill) return false;
        return true;
    }
};

class HostParameters : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.start(), nullptr) << host.error();
        host.clearCalls();
    }

    Buffer request(int32_t opcode, int32_t index) {
        Buffer buffer;
        host.dispatch(opcode, index, 0, buffer.bytes.data());
        return buffer;
    }

    // No host request reaches the automated setters (the editor, MIDI learn,
    // patch files and programs do); a test calls them on the plug-in object
    // itself, through its virtual table inside the DLL.
    VstXSynth& synth() {
        return *static_cast<VstXSynth*>(static_cast<AudioEffect*>(host.effect()->object));
    }

    PluginHost host;
};

} // namespace

TEST_F(HostParameters, NamesAreZeroFilledToByte24) {
    const std::pair<int32_t, const char*> some[] = {{0, "Pitch Bend Range"},
                                                    {40, "Cutoff"},
                                                    {44, "Keyboard Control Amount"},
                                                    {75, "Drift Amount"}};
    for (const auto& [index, name] : some)
        EXPECT_EQ(request(effGetParamName, index).text(), name);
    for (int32_t index = 0; index < 76; ++index) {
        const Buffer name = request(effGetParamName, index);
        EXPECT_FALSE(name.text().empty()) << "parameter " << index;
        EXPECT_TRUE(name.zeroFilledTo24()) << "parameter " << index;
    }
    EXPECT_TRUE(request(effGetParamName, 76).untouched());
    EXPECT_TRUE(request(effGetParamName, -1).untouched());
}

TEST_F(HostParameters, LabelsOnlyForParametersWithAUnit) {
    const Buffer cutoff = request(effGetParamLabel, 40);
    EXPECT_EQ(cutoff.text(), "Hz");
    EXPECT_TRUE(cutoff.zeroFilledTo24());
    EXPECT_EQ(request(effGetParamLabel, 21).text(), "semitones");
    EXPECT_EQ(request(effGetParamLabel, 54).text(), "s");

    // A host that passes a buffer holding some text gets that text back.
    char label[32] = "previous";
    host.dispatch(effGetParamLabel, 0, 0, label);
    EXPECT_STREQ(label, "previous");
    EXPECT_TRUE(request(effGetParamLabel, 76).untouched());
}

TEST_F(HostParameters, ValueTextsOfTheDefaultProgram) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "12"},     {1, "0.0"},         {3, "0.8"},    {4, "4/4"},       {21, "0"}, {40, "2425"},
        {46, "0.001"}, {10, "Programmer"}, {56, "Noise"}, {58, "Constant"}, {62, "4"}, {55, "7.5"}};
    for (const auto& [index, text] : cases)
        EXPECT_EQ(request(effGetParamDisplay, index).text(), text) << "parameter " << index;

    // A number ends with its zero; the bytes after it stay as they were.
    const Buffer number = request(effGetParamDisplay, 40);
    EXPECT_EQ(number.bytes[4], '\0');
    EXPECT_EQ(number.bytes[5], kFill);
    // An item is zero-filled like a name.
    EXPECT_TRUE(request(effGetParamDisplay, 56).zeroFilledTo24());
}

TEST_F(HostParameters, ValueTextsFollowTheStoredValue) {
    host.setParameter(40, 1.0f);
    EXPECT_EQ(request(effGetParamDisplay, 40).text(), "12000");
    host.setParameter(3, 0.0f);
    EXPECT_EQ(request(effGetParamDisplay, 3).text(), "0.2");
    host.setParameter(51, 1.0f);
    EXPECT_EQ(request(effGetParamDisplay, 51).text(), "10.000");
    host.setParameter(21, 0.0f);
    EXPECT_EQ(request(effGetParamDisplay, 21).text(), "-7");
    host.setParameter(64, 0.61f); // nearest step 3 of 0..5
    EXPECT_EQ(request(effGetParamDisplay, 64).text(), "Drive I");
    // A step outside the list, after a value outside 0..1: nothing written.
    host.setParameter(64, 2.0f);
    EXPECT_TRUE(request(effGetParamDisplay, 64).untouched());
}

TEST_F(HostParameters, ParametersWithoutValueTextLeaveTheBufferUntouched) {
    for (int32_t index : {43, 70, 72, 73, 74, 75, 76, -1})
        EXPECT_TRUE(request(effGetParamDisplay, index).untouched()) << "parameter " << index;
}

TEST_F(HostParameters, HostValuesRoundTripAndTheHostIsNotTold) {
    host.setParameter(0, 0.5f);
    EXPECT_EQ(host.getParameter(0), 12.0f / 23.0f);
    host.setParameter(26, 3.0f / 14.0f);
    EXPECT_EQ(host.getParameter(26), 3.0f / 14.0f);
    host.setParameter(55, 0.123456f);
    EXPECT_EQ(host.getParameter(55), 0.123456f);
    host.setParameter(76, 0.3f);
    EXPECT_EQ(host.getParameter(76), 0.0f);
    EXPECT_EQ(host.getParameter(-1), 0.0f);
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
}

TEST_F(HostParameters, EveryIndexCanBeAutomated) {
    for (int32_t index : {0, 40, 75, 76})
        EXPECT_EQ(host.dispatch(effCanBeAutomated, index), 1) << "parameter " << index;
}

// The notification carries the value as received: not quantized to the
// step it stores, and sent for an index outside the table too.
TEST_F(HostParameters, AutomatedSettersTellTheHostTheValueAsReceived) {
    synth().setParameterAutomated(5, 0.4f);
    synth().setParameterAutomated(76, 0.3f);
    synth().setParameterAutomated(40, 0.25); // double
    synth().setParameterAndNotify(33, 0);    // integer
    synth().setParameterAndNotify(-1, 0.7f);
    const auto calls = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(calls.size(), 5u);
    const std::pair<int32_t, float> expected[] = {
        {5, 0.4f}, {76, 0.3f}, {40, 0.25f}, {33, 0.0f}, {-1, 0.7f}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].index, expected[i].first);
        EXPECT_EQ(calls[i].opt, expected[i].second);
        EXPECT_EQ(calls[i].effect, host.effect());
    }
    EXPECT_EQ(host.getParameter(5), 1.0f / 3.0f);
    EXPECT_EQ(host.getParameter(40), 0.25f);
    EXPECT_EQ(host.getParameter(33), 0.0f);
}

TEST_F(HostParameters, PlainSetterOverloadsStoreWithoutTellingTheHost) {
    synth().setParameter(75, 1);   // integer
    synth().setParameter(42, 0.5); // double
    EXPECT_EQ(host.getParameter(75), 1.0f);
    EXPECT_EQ(host.getParameter(42), 0.5f);
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
}

namespace {

// A host that answers every automation notification by setting the parameter
// back at once, as many hosts do.
AEffect* reentrantEffect = nullptr;
int automateCalls = 0;

intptr_t reentrantHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterAutomate && effect) {
        ++automateCalls;
        effect->setParameter(effect, index, opt);
    }
    return 0;
}

} // namespace

// Automation comes back re-entrantly, also while the render lock is held
// (learned controllers notify from inside processEvents): the setters and
// the host's setParameter take no lock.
TEST(HostParametersReentrant, HostSettingTheValueBackInsideTheNotification) {
    PluginHost loader;
    ASSERT_TRUE(loader.load()) << loader.error();
    reentrantEffect = loader.entry()(reentrantHost);
    ASSERT_NE(reentrantEffect, nullptr);
    auto& synth = *static_cast<VstXSynth*>(static_cast<AudioEffect*>(reentrantEffect->object));
    automateCalls = 0;
    {
        std::lock_guard<std::mutex> held(synth.renderLock);
        synth.setParameterAutomated(40, 0.125f);
    }
    EXPECT_EQ(automateCalls, 1);
    EXPECT_EQ(reentrantEffect->getParameter(reentrantEffect, 40), 0.125f);
    reentrantEffect->dispatcher(reentrantEffect, effClose, 0, 0, nullptr, 0.0f);
}
