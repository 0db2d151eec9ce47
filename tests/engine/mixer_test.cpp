/*
 * Checks how one sample travels from the oscillators and the noise through the mix, the gain and
 * the pan to the two output channels. The first tests set parameters, hold source values for one
 * sample and call mix() directly. The later ones play a note, render a block and read its
 * per-sample trace, because the gain and pan smoothers carry state from sample to sample. Knobs
 * and routing must be set before the render they should affect, and trace indexes count from the
 * start of the latest render.
 */
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The mixer reads the oscillators through their per-sample caches, so a test
// can hand it any oscillator values for one sample.
struct MixCase {
    // Becomes part of the registered test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int32_t on[3];
    double output[3];
    // Given before cubing: 0.5 counts as 0.125.
    float level[3];
    // The sum of 0.7 x output x level cubed over the oscillators that are on, limited to -5 to 5.
    double expected;
};

// googletest finds this through the namespace of MixCase, so the two must stay together; without
// it a failure would print the struct as raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class Mixer : public testing::TestWithParam<MixCase> {};

TEST_P(Mixer, AddsTheHeardOscillatorsAtTheirCubedLevels) {
    const MixCase& c = GetParam();
    EngineHarness h;
    SynthEngine& e = *h.engine;
    h.params.osc1_on = c.on[0];
    h.params.osc2_on = c.on[1];
    h.params.osc3_on = c.on[2];
    h.params.osc1_mix_smoothed = c.level[0];
    h.params.osc2_mix_smoothed = c.level[1];
    h.params.osc3_mix_smoothed = c.level[2];
    e.oscillators.hold(0, c.output[0]);
    e.oscillators.hold(1, c.output[1]);
    e.oscillators.hold(2, c.output[2]);
    EXPECT_NEAR(e.mix(), c.expected, 1e-12);
}

// OnlyHeard puts 5.0 on the two oscillators that are off, so any leak shows at once. ClampedHigh
// would add up to 3 x 3.0 x 0.7 = 6.3 and is cut to 5. In NotANumber oscillator 2 alone would give
// 0.7, yet the whole sample has to become 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mixer,
    testing::Values(MixCase{"AllFull", {1, 1, 1}, {1.0, 1.0, 1.0}, {1, 1, 1}, 2.1},
                    MixCase{"OnlyHeard", {0, 1, 0}, {5.0, 1.0, 5.0}, {1, 1, 1}, 0.7},
                    MixCase{"HalfLevel", {1, 0, 0}, {1.0, 0.0, 0.0}, {0.5f, 1, 1}, 0.7 * 0.125},
                    MixCase{"Silent", {1, 1, 1}, {1.0, 1.0, 1.0}, {0, 0, 0}, 0.0},
                    MixCase{"ClampedHigh", {1, 1, 1}, {3.0, 3.0, 3.0}, {1, 1, 1}, 5.0},
                    MixCase{"ClampedLow", {1, 1, 1}, {-3.0, -3.0, -3.0}, {1, 1, 1}, -5.0},
                    MixCase{"NotANumber",
                            {1, 1, 0},
                            {std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0},
                            {1, 1, 1},
                            0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching an oscillator off removes it from the sum only. Oscillator 1 still has to run as the
// sync source and oscillator 3 as the FM source, or the sound of the others would change.
TEST(Mixer, UnheardSyncAndFmSourcesAreStillComputed) {
    EngineHarness h;
    SynthEngine& e = *h.engine;
    h.params.osc1_on = 0;
    h.params.osc2_on = 1;
    h.params.one_two_sync = 1;
    h.params.three_one_fm = 1;
    h.params.osc2_mix_smoothed = 1.0f;
    e.oscillators.hold(1, 0.5);
    const double m = e.mix();
    EXPECT_TRUE(e.oscillators.asked(0));
    EXPECT_TRUE(e.oscillators.asked(2));
    EXPECT_TRUE(e.oscillators.frameRendered());
    EXPECT_EQ(m, 0.5 * 0.7); // only oscillator 2 is heard
}

TEST(Mixer, BusOnAnAmountAddsToTheLevelWithinZeroToOne) {
    EngineHarness h;
    SynthEngine& e = *h.engine;
    h.params.osc1_mix_smoothed = 0.5f;
    h.params.mw_destination = 5; // "Programmer"
    h.params.mw_pgm_dest = 4;    // "Osc 1 Amt"
    e.oscillators.hold(0, 1.0);
    e.buses.holdMw(0.25);
    // The bus is added before the cube: 0.5 + 0.25 = 0.75, cubed and times 0.7 gives about 0.295.
    // The next two values push the sum to 2.5 and -1.5, which count as 1 and 0.
    EXPECT_NEAR(e.mix(), 0.7 * 0.75 * 0.75 * 0.75, 1e-12);
    e.buses.holdMw(2.0);
    EXPECT_NEAR(e.mix(), 0.7, 1e-12);
    e.buses.holdMw(-2.0);
    EXPECT_EQ(e.mix(), 0.0);
}

TEST(Mixer, NoiseAddsAtSixTenthsAndRunsOnlyWhenOn) {
    EngineHarness h;
    SynthEngine& e = *h.engine;
    h.params.osc1_on = 0;
    h.params.noise_circuit = 1;
    h.params.noise_mix_smoothed = 1.0f;
    EXPECT_EQ(e.mix(), 0.0);
    // The untouched seed proves that no random value was drawn while the noise was off.
    EXPECT_EQ(e.noiseSource.seed(), 0);
    h.params.noise_on = 1;
    const double m = e.mix();
    EXPECT_EQ(m, 0.6 * (e.noiseSource.seed() / 2147483647.0));
}

TEST(ControlStep, FullMasterVolumeGivesGainTwoAndAQuarterFromTheFirstAudibleSample) {
    EngineHarness h;
    h.params.noise_on = 1;
    h.setKnob(&ParameterBlock::master_volume, &ParameterBlock::master_volume_smoothed, 1.0f);
    h.noteOn(60);
    h.renderTraced(64);
    const SynthEngine& e = *h.engine;
    int32_t first = 0;
    // The search ends only at an audible sample, so the 64 rendered samples must contain one.
    while (h.trace[first].volumeEnvelope <= SynthEngine::kSilenceThreshold)
        ++first;
    EXPECT_EQ(h.trace[first].gain, 2.25);
    EXPECT_EQ(h.trace[63].gain, 2.25);
    EXPECT_EQ(e.mixer.gainSmoother(), 0.0); // untouched without a bus on the volume
    EXPECT_EQ(h.trace[first].pan, 0.0);

    // The gain follows the cube of the volume.
    h.setKnob(&ParameterBlock::master_volume, &ParameterBlock::master_volume_smoothed, 0.5f);
    h.renderTraced(8);
    // Half volume gives 0.125 x 2.25 = 0.28125, already in full by the eighth sample because no
    // glide is involved.
    EXPECT_EQ(h.trace[7].gain, 0.125 * 2.25);
}

TEST(ControlStep, MixerOutputIsScaledAndPanCentred) {
    EngineHarness h;
    h.params.osc1_on = 0;
    h.params.filter_circuit = 2; // "Bypass"
    h.params.noise_on = 1;
    h.params.noise_circuit = 1;
    h.noteOn(60);
    h.renderTraced(64);
    // Unfiltered, the frame is the mixer's output under the envelope and gain.
    const int32_t i = 50;
    const SynthEngine::VoiceSample& v = h.trace[i];
    const double expected = v.mixer * v.volumeEnvelope * v.gain;
    EXPECT_EQ(h.left[i], static_cast<float>(expected));
    EXPECT_EQ(h.right[i], static_cast<float>(expected));
    // Guards against a silent sample, for which the two comparisons above would hold trivially.
    EXPECT_NE(expected, 0.0);
}

} // namespace

namespace {

// Buses that deliver a constant: source and shaping "Programmer" with PGM
// source "Constant" and PGM shaping "Off" give 1.535 x 0.565 x amount (times
// the wheel on the MW bus).
constexpr double kConstantBus = 1.535 * 0.565;

// Starts from a sounding note with both buses constant at 0.867275 x amount; the wheel is fully up
// so that the MW bus loses nothing. A test then only picks destinations and amounts.
struct BusHarness : EngineHarness {
    BusHarness() {
        params.osc1_on = 0;
        params.noise_on = 1;
        for (int32_t* field : {&params.mw_source, &params.on_source})
            *field = 4;
        for (int32_t* field : {&params.mw_shaping, &params.on_shaping})
            *field = 3;
        for (int32_t* field : {&params.mw_pgm_source, &params.on_pgm_source})
            *field = 1;
        for (int32_t* field : {&params.mw_pgm_shaping, &params.on_pgm_shaping})
            *field = 0;
        setKnob(&ParameterBlock::mod_wheel, &ParameterBlock::mod_wheel_smoothed, 1.0f);
        noteOn(60);
    }
    void routeMw(int32_t pgmDestination, float amount) {
        params.mw_destination = 5;
        params.mw_pgm_dest = pgmDestination;
        setKnob(&ParameterBlock::mw_amount, &ParameterBlock::mw_amount_smoothed, amount);
    }
    void routeOn(int32_t pgmDestination, float amount) {
        params.on_destination = 5;
        params.on_pgm_dest = pgmDestination;
        setKnob(&ParameterBlock::on_amount, &ParameterBlock::on_amount_smoothed, amount);
    }
    // Index into the latest trace of the first sample above the silence threshold. The trace must
    // contain such a sample, since nothing else stops the loop.
    int32_t firstAudible() const {
        int32_t i = 0;
        while (trace[i].volumeEnvelope <= SynthEngine::kSilenceThreshold)
            ++i;
        return i;
    }
};

TEST(ControlStep, BusOnMasterVolumeGlidesThroughItsSmootherFromZero) {
    BusHarness h;
    h.setKnob(&ParameterBlock::master_volume, &ParameterBlock::master_volume_smoothed, 0.25f);
    h.routeOn(8, 0.4f); // "Master Vol"
    h.renderTraced(1000);
    const SynthEngine& e = *h.engine;
    // 0.25 + 0.867275 x 0.4 is about 0.597, which the limit leaves alone; with the amount at 1 the
    // sum of about 1.117 is cut to 1.
    const double target = std::min(1.0, double(0.25f) + kConstantBus * 0.4f);
    const int32_t first = h.firstAudible();
    double smoother = 0.0;
    // Replays the smoother beside the engine, moving 1% of the way per sample. Starting from 0 at
    // the first audible sample also shows that it stood still during the silent ones.
    for (int32_t i = first; i < 1000; ++i) {
        smoother = target * (1.0 - 0.99) + smoother * 0.99;
        ASSERT_NEAR(h.trace[i].gain, smoother * smoother * smoother * 2.25, 1e-12) << i;
    }
    EXPECT_NEAR(h.trace[999].gain, target * target * target * 2.25, 1e-3);

    // The sum is clamped to 1 before smoothing.
    h.routeOn(8, 1.0f);
    h.renderTraced(3000);
    EXPECT_NEAR(e.mixer.gainSmoother(), 1.0, 1e-9);
    EXPECT_LE(e.mixer.gainSmoother(), 1.0);
}

TEST(ControlStep, PanFollowsItsBusesAndGlidesBackToTheCentre) {
    BusHarness h;
    h.params.filter_circuit = 2; // unfiltered, to compare the channels
    h.routeOn(3, 0.5f);          // "Pan"
    h.renderTraced(2000);
    const SynthEngine& e = *h.engine;
    const double target = kConstantBus * 0.5f;
    // One smoothing step from 0 covers 1% of the target: about 0.00434 of 0.4336.
    EXPECT_NEAR(h.trace[h.firstAudible()].pan, target * 0.01, 1e-12);
    EXPECT_NEAR(h.trace[1999].pan, target, 1e-6);
    // Right gets 1 + pan, left 1 - pan.
    EXPECT_NEAR(h.right[1999] / h.left[1999], (1 + target) / (1 - target), 1e-4);

    // Both buses: the sum is clamped only after smoothing.
    h.routeMw(3, 1.0f);
    h.renderTraced(3000);
    EXPECT_EQ(h.trace[2999].pan, 1.0);
    // The smoother itself settles near 1.301, beyond the pan's limit of 1. After the routing is
    // removed the pan therefore stays at 1 for about 26 samples before it starts to move.
    EXPECT_NEAR(e.mixer.panSmoother(), target + kConstantBus, 1e-6);
    EXPECT_EQ(h.left.back(), 0.0f);

    // Routed elsewhere, the pan glides back towards 0.
    h.params.mw_pgm_dest = 0;
    h.params.on_pgm_dest = 0;
    h.renderTraced(1000);
    EXPECT_GT(h.trace[999].pan, 0.0);
    // A fall of 1% per sample from 1.301 leaves about 0.00006 after 1000 samples. The bound of
    // about 0.00018 allows for a larger start and fewer steps.
    EXPECT_LT(h.trace[999].pan, 1.5 * std::pow(0.99, 900));
    EXPECT_LT(h.trace[999].pan, h.trace[500].pan);
}

} // namespace
