#include "engine/synth_engine.h"

#include "engine_harness.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Drives one accessor as the control step and the pitch step would: a new
// engine sample clears the caches, and the frequency is set before the ask.
struct AccessorDriver {
    EngineHarness h;
    double (SynthEngine::*accessor[3])() = {&SynthEngine::oscillator1, &SynthEngine::oscillator2,
                                            &SynthEngine::oscillator3};

    void newSample() {
        SynthEngine& e = *h.engine;
        e.oscillators.newSample();
        e.buses.newSample();
    }

    std::vector<float> play(int oscillator, double hz, int samples) {
        std::vector<float> out(samples);
        for (float& value : out) {
            newSample();
            h.engine->oscillators.setFrequency(oscillator, hz);
            value = float(((*h.engine).*accessor[oscillator])());
        }
        return out;
    }
};

} // namespace

TEST(OscillatorAccessors, ClampFrequencies) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int oscillator;
        double given;
        double plays;
    } cases[] = {
        {0, 20000.0, 15000.0}, {1, 20000.0, 15000.0}, {2, 20000.0, 15000.0},
        {0, 2.0, 8.0},         {1, 2.0, 8.0},         {2, 2.0, 2.0},
        {0, nan, 8.0},         {2, nan, 8.0},         {0, 8.0, 8.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "oscillator " << c.oscillator + 1 << " given " << c.given);
        AccessorDriver d;
        const int samples = c.plays < 10.0 ? 4 * kEngineRate : kEngineRate;
        const auto out = d.play(c.oscillator, c.given, samples);
        EXPECT_EQ(d.h.engine->oscillators.frequency(c.oscillator), c.plays); // stored back clamped
        EXPECT_EQ(d.h.engine->oscillatorBank->oscFrequency[c.oscillator], float(c.plays));
        EXPECT_NEAR(cents(measuredFrequency(out, kEngineRate, 200), c.plays), 0.0, 1.0);
    }
}

// One bank frame per engine sample however often and by whom the oscillators
// are asked; an oscillator not asked keeps its settings in the bank.
TEST(OscillatorAccessors, OneFramePerSampleAndCachedValues) {
    AccessorDriver d;
    SynthEngine& e = *d.h.engine;
    e.oscillators.setFrequency(0, 300.0);
    e.oscillators.setFrequency(1, 500.0);
    e.oscillators.setFrequency(2, 700.0);
    for (int n = 0; n < 200; ++n) {
        d.newSample();
        const double first = e.oscillator2();
        e.oscillators.setFrequency(1, 900.0); // too late for this sample: the value is cached
        EXPECT_EQ(e.oscillator2(), first);
        EXPECT_EQ(e.oscillator1(), double(e.oscillators.frame().lane[0]));
        e.oscillators.setFrequency(1, 500.0);
    }
    EXPECT_EQ(e.oscillatorBank->refreshCounter, 200 % 64);
    EXPECT_EQ(e.oscillatorBank->oscFrequency[1], 500.0f);
    EXPECT_EQ(e.oscillatorBank->oscFrequency[2], 440.0f); // oscillator 3 never asked
    EXPECT_NE(e.oscillators.frame().lane[0], 0.0f);
}

TEST(OscillatorAccessors, WaveValueTakesTheWaveBuses) {
    const struct {
        int mwDestination;
        double mw;
        int onDestination;
        double on;
        float wave;
        float handed;
    } cases[] = {
        {4, 0.3, 0, 0.9, 0.5f, 0.8f},  // MW bus only
        {0, 0.3, 4, -0.2, 0.5f, 0.3f}, // On bus only
        {4, 0.8, 4, -0.5, 0.5f, 0.5f}, // MW clamps to 1 before the On bus
        {4, -0.9, 4, 0.2, 0.5f, 0.2f}, // MW clamps to 0 before the On bus
        {3, 0.3, 1, 0.3, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mwDestination << " " << c.mw << " " << c.onDestination << " " << c.on);
        AccessorDriver d;
        SynthEngine& e = *d.h.engine;
        d.h.params.mw_destination = c.mwDestination;
        d.h.params.on_destination = c.onDestination;
        d.h.params.osc2_wave_smoothed = c.wave;
        d.newSample();
        e.buses.holdMw(c.mw); // this sample's bus values
        e.buses.holdOn(c.on);
        e.oscillator2();
        EXPECT_FLOAT_EQ(e.oscillatorBank->oscWave[1], c.handed);
        EXPECT_EQ(e.oscillatorBank->oscWave[0], 0.0f);
    }
}

// The whole engine at three host rates: the resampler keeps the pitch.
TEST(OscillatorAccessors, RenderKeepsPitchAtEveryHostRate) {
    double reference = 0.0;
    for (const int rate : {44100, 48000, 96000, 22050}) {
        SCOPED_TRACE(rate);
        EngineHarness h(rate);
        h.params.noise_on = 0;
        h.noteOn(69);
        for (int block = 0; block < rate / 512; ++block)
            h.render(512);
        const double measured = measuredFrequency(h.left, rate, rate / 10);
        if (rate == 44100) reference = measured;
        EXPECT_NEAR(cents(measured, h.engine->oscillators.frequency(0)), 0.0, 1.0);
        EXPECT_NEAR(cents(measured, reference), 0.0, 1.0);
    }
}
