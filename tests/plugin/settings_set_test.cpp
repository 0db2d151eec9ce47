// Settings applied as one set (a program, a state chunk): gathered on the
// host's thread and applied by the audio thread at a block start, all at
// once, in their order with the writes around them.
#include "core_test_support.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct SettingsSet : ::testing::Test {
    TestCore audio;
    SynthCore& core = audio.core;
    std::vector<float> l, r;

    SettingsSet() { audio.settle(); }
    void block() { audio.block(l, r, 64); }
};

TEST_F(SettingsSet, TheAudioTakesASetWholeAtTheBlockAfterItCloses) {
    const uint32_t exchanges = core.exchanges();
    const float cutoff = core.params().cutoff;
    core.openSettings();
    core.applyParameter(param::cutoff, 0.2f);
    core.applyParameter(param::osc2_on, 1.0f);
    core.applyParameter(param::pitch_range, 0.5f);

    // Read back at once, as the host reads what it was told.
    EXPECT_EQ(core.parameter(param::cutoff), 0.2f);
    EXPECT_EQ(core.parameter(param::osc2_on), 1.0f);
    EXPECT_EQ(core.parameter(param::pitch_range), 12.0f / 23.0f) << "quantized to its step";
    ParameterBlock reference;
    applyParameterValue(reference, param::cutoff, 0.2f);
    char expected[32] = {}, shown[32] = {};
    parameterDisplay(reference, param::cutoff, expected);
    core.parameterText(param::cutoff, shown);
    EXPECT_STREQ(shown, expected);
    block();
    EXPECT_EQ(core.params().cutoff, cutoff) << "an open set stays away from the audio";
    EXPECT_EQ(core.params().osc2_on, 0);
    EXPECT_EQ(core.exchanges(), exchanges);

    core.closeSettings();
    EXPECT_EQ(core.params().cutoff, cutoff) << "taken at a block start";
    block();
    EXPECT_EQ(core.params().cutoff, 0.2f);
    EXPECT_EQ(core.params().osc2_on, 1);
    EXPECT_EQ(core.params().pitch_range, 12);
    EXPECT_EQ(core.exchanges(), exchanges + 1) << "the structural change exchanges as any does";
    EXPECT_EQ(core.parameter(param::cutoff), 0.2f);
}

// Each case: writes of Cutoff around one set that sets it to 0.2; the value
// the audio holds after the next block.
TEST_F(SettingsSet, WritesAroundASetKeepTheirOrder) {
    struct Case {
        const char* name;
        float before, during, afterClose; // < 0: no write there
        bool nested;
        float expected;
    };
    const Case cases[] = {
        {"before the set", 0.1f, -1.0f, -1.0f, false, 0.2f},
        {"inside the set, after its value", -1.0f, 0.6f, -1.0f, false, 0.6f},
        {"after the close, before the audio took it", -1.0f, -1.0f, 0.7f, false, 0.7f},
        {"inside an inner set that closed first", -1.0f, 0.8f, -1.0f, true, 0.8f},
    };
    for (const Case& c : cases) {
        if (c.before >= 0.0f) core.applyParameter(param::cutoff, c.before);
        core.openSettings();
        core.applyParameter(param::cutoff, 0.2f);
        if (c.nested) core.openSettings();
        if (c.during >= 0.0f) core.applyParameter(param::cutoff, c.during);
        if (c.nested) {
            core.closeSettings();
            block();
            EXPECT_NE(core.params().cutoff, c.during) << c.name << ": the outer set is open";
        }
        core.closeSettings();
        if (c.afterClose >= 0.0f) core.applyParameter(param::cutoff, c.afterClose);
        EXPECT_EQ(core.parameter(param::cutoff), c.expected) << c.name;
        block();
        EXPECT_EQ(core.params().cutoff, c.expected) << c.name;
    }

    // Without a set a write goes straight to the current block.
    core.applyParameter(param::cutoff, 0.3f);
    EXPECT_EQ(core.params().cutoff, 0.3f);
}

TEST_F(SettingsSet, ALearnedControllerAfterAPublishedSetLandsAfterIt) {
    int32_t learned[kLearnedCcCount];
    std::fill(std::begin(learned), std::end(learned), -1);
    learned[74] = param::cutoff;
    core.restoreLearnedCcs(learned);
    core.openSettings();
    core.applyParameter(param::cutoff, 0.2f);
    core.closeSettings();
    core.processMidi(0xB0, 74, 127, 0); // the audio thread, before the block
    block();
    EXPECT_EQ(core.params().cutoff, 1.0f);
}

// A writer thread publishes sets in which every value carries the same count
// (three continuous parameters and an oscillator switch that changes the
// structure every time); the audio thread renders as fast as it can and finds
// the block holding one whole set after every block start.
TEST(SettingsSetRace, TheAudioNeverSeesPartOfASet) {
    TestCore audio;
    auto publish = [&](int32_t k) {
        const float value = static_cast<float>(k % 1000) / 1000.0f;
        audio.core.openSettings();
        audio.core.applyParameter(param::cutoff, value);
        audio.core.applyParameter(param::spacing, value);
        audio.core.applyParameter(param::osc2_on, static_cast<float>(k % 2));
        audio.core.applyParameter(param::resonance, value);
        audio.core.closeSettings();
    };
    std::vector<float> l, r;
    audio.noteOn(45, 100);
    publish(0);
    audio.block(l, r, 32);
    // The writer publishes for at least a second and on until a few sets have
    // reached the audio, which a loaded machine may hold back (a copy torn by
    // a publication is taken again at the next block). Yielding after each
    // set leaves the audio gaps between publications, as any real writer does.
    std::atomic<bool> done{false}, reached{false};
    std::thread writer([&] {
        const auto start = std::chrono::steady_clock::now();
        const auto least = start + std::chrono::seconds(1);
        const auto most = start + std::chrono::seconds(30);
        for (int32_t k = 1;; ++k) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= most || (now >= least && reached)) break;
            publish(k);
            std::this_thread::yield();
        }
        done = true;
    });
    int32_t torn = 0, blocks = 0;
    std::string first;
    while (!done) {
        audio.block(l, r, 32);
        ++blocks;
        if (audio.core.exchanges() > 10u) reached = true;
        const ParameterBlock& p = audio.core.params();
        const int32_t k = static_cast<int32_t>(std::lround(p.cutoff * 1000.0f));
        if (p.spacing != p.cutoff || p.resonance != p.cutoff || p.osc2_on != k % 2)
            if (torn++ == 0)
                first = std::to_string(p.cutoff) + " " + std::to_string(p.spacing) + " " +
                        std::to_string(p.resonance) + " " + std::to_string(p.osc2_on);
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << blocks << " blocks, first " << first;
    EXPECT_GT(audio.core.exchanges(), 10u) << "the sets reached the audio";
}

} // namespace
