// The 76 parameters as a host meets them in the real DLL: values through the
// record's setParameter and getParameter and texts through the dispatcher.
// The plug-in's own notifications are seen where they start: editor gestures
// (editor_window_test), programs (programs_test) and learned controllers
// (dll_registry/midi_test).
#include "host/plugin_host.h"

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
