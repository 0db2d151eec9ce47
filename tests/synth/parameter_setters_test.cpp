// The plug-in object's own parameter setters, which the editor, the patch
// files and the factory programs call and a host never sees by name: the
// overloads store what the float form stores, and the notifying ones tell the
// host the value as received, for any index.
#include "plugin/vst_x_synth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int32_t, float>> automated;

intptr_t recordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterAutomate) automated.emplace_back(index, opt);
    return 0;
}

class Setters : public ::testing::Test {
protected:
    void SetUp() override { automated.clear(); }
    VstXSynth synth{recordingHost};
};

} // namespace

TEST_F(Setters, NotifyingSettersTellTheHostTheValueAsReceived) {
    synth.setParameterAutomated(5, 0.4f);
    synth.setParameterAutomated(76, 0.3f);
    synth.setParameterAutomated(40, 0.25);  // double
    synth.setParameterAutomated(70, 0);     // integer
    synth.setParameterAndNotify(33, 0);     // integer
    synth.setParameterAndNotify(41, 0.125); // double
    synth.setParameterAndNotify(-1, 0.7f);
    const std::vector<std::pair<int32_t, float>> expected = {
        {5, 0.4f}, {76, 0.3f}, {40, 0.25f}, {70, 0.0f}, {33, 0.0f}, {41, 0.125f}, {-1, 0.7f}};
    EXPECT_EQ(automated, expected);
    EXPECT_EQ(synth.getParameter(5), 1.0f / 3.0f) << "stored as its step";
    EXPECT_EQ(synth.getParameter(40), 0.25f);
    EXPECT_EQ(synth.getParameter(70), 0.0f);
    EXPECT_EQ(synth.getParameter(33), 0.0f);
    EXPECT_EQ(synth.getParameter(41), 0.125f);
}

TEST_F(Setters, PlainOverloadsStoreAsTheFloatFormWithoutTellingTheHost) {
    synth.setParameter(75, 1);   // integer
    synth.setParameter(42, 0.5); // double
    synth.setParameter(40, 0.1); // double, rounded to the nearest float
    EXPECT_EQ(synth.getParameter(75), 1.0f);
    EXPECT_EQ(synth.getParameter(42), 0.5f);
    EXPECT_EQ(synth.getParameter(40), 0.1f);
    EXPECT_TRUE(automated.empty());
}
