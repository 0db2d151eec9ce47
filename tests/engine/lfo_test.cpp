/*
 * Drives the LFO directly through updateLfo, with no audio rendered, and reads its rate, phase and
 * outputs back from the engine. One call is one sample at 44100 Hz: it works out the rate from the
 * parameters and the modulation buses, then moves the phase by rate / 44100. The tests rely on
 * that order when they set the phase or the held value before the call. Each case builds a fresh
 * fixture, because phase, smoother and noise seed carry over between calls.
 */
#include "voice_fixture.h"

#include <gtest/gtest.h>

namespace {

// With this setting the rate follows tempo and division; with 0 to 2 it is lfo_rate_hz.
constexpr int32_t kSync = 3;

TEST(Lfo, SyncedDivisionsAt120Bpm) {
    // Cycles per beat of each division; at 120 bpm a beat lasts half a second.
    const double cyclesPerBeat[20] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5, 0.25,
                                      1.0 / 3,  0.5,      2.0 / 3, 1.0,     4.0 / 3, 1.5,     2.0,
                                      3.0,      4.0,      6.0,     8.0,     16.0,    32.0};
    // Starting from zero makes the first division prove a positive rate, and the later ones a
    // strictly rising list.
    double previous = 0.0;
    for (int32_t division = 0; division < 20; ++division) {
        VoiceFixture f;
        f.params->lfo_sync = kSync;
        f.params->tempo = 120.0f;
        f.params->lfo_rate_synced = division;
        f.engine->updateLfo();
        EXPECT_NEAR(f.engine->lfo.rateHz, cyclesPerBeat[division] * 2.0, 1e-12) << division;
        EXPECT_GT(f.engine->lfo.rateHz, previous) << division;
        previous = f.engine->lfo.rateHz;
    }
    struct Named {
        int32_t division;
        double hz;
    };
    // These products are exact in binary, so no tolerance is needed: 1/16 cycle per beat at 2
    // beats per second is 0.125 Hz.
    for (const Named& n : {Named{10, 2.0}, Named{0, 0.125}, Named{19, 64.0}}) {
        VoiceFixture f;
        f.params->lfo_sync = kSync;
        f.params->tempo = 120.0f;
        f.params->lfo_rate_synced = n.division;
        f.engine->updateLfo();
        EXPECT_EQ(f.engine->lfo.rateHz, n.hz) << n.division;
    }
}

TEST(Lfo, FreeRateAndOddSyncSettings) {
    struct Case {
        int32_t sync, division;
        float tempo, freeHz;
        // The float literals below are widened to double, so 0.2f is compared with the rate as the
        // float parameter holds it.
        double expected;
    };
    // At 120 bpm a whole note lasts 2 s, hence the 0.5: 0.5 * 128 is 64 Hz, the same as division
    // 19.
    const Case cases[] = {
        {0, 10, 120.0f, 0.2f, 0.2f},   // "Free" ignores the tempo
        {1, 10, 120.0f, 50.0f, 50.0f}, // so do "Gate" and "KB"
        {2, 10, 120.0f, 7.0f, 7.0f},
        {kSync, 25, 120.0f, 7.0f, 0.5 * 128.0}, // past the list: the last division, 1/128
        {kSync, -1, 120.0f, 7.0f, 0.5 * 0.25},  // before it: the first, 16/4
        {kSync, 10, 0.0f, 7.0f, 0.0},           // no tempo, no motion
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        f.params->lfo_sync = c.sync;
        f.params->lfo_rate_synced = c.division;
        f.params->tempo = c.tempo;
        f.params->lfo_rate_hz = c.freeHz;
        // Far enough from 1 that no case wraps: the fastest, 64 Hz, adds about 0.00145.
        f.engine->lfo.phase = 0.3;
        f.engine->updateLfo();
        EXPECT_EQ(f.engine->lfo.rateHz, c.expected) << c.sync << "/" << c.division;
        EXPECT_DOUBLE_EQ(f.engine->lfo.phase, 0.3 + c.expected / 44100.0);
    }
}

TEST(Lfo, BusesScaleTheRate) {
    struct Case {
        bool mwOnRate, onOnRate;
        double mw, on, factor;
    };
    // Upward the factor is 1 + 4 * bus, so 0.5 gives 3; full downward gives 0.25. Both buses
    // multiply: 5 * 0.25 = 1.25.
    const Case cases[] = {
        {true, false, 1.0, 0.0, 5.0},   {true, false, -1.0, 0.0, 0.25},
        {true, false, 0.0, 0.0, 1.0},   {false, true, 1.0, 1.0, 5.0},
        {false, true, 0.0, -1.0, 0.25}, {true, false, 3.0, 0.0, 5.0}, // beyond +-1 is held
        {true, false, -7.0, 0.0, 0.25}, {true, false, 0.5, 0.0, 3.0},
        {true, true, 1.0, -1.0, 1.25},  {true, true, 1.0, 1.0, 25.0}, // they compound
        {false, false, 1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        f.params->lfo_rate_hz = 2.0f;
        // Destination 5 hands the bus to the programmer, whose destination 0 is the LFO rate; both
        // must be set.
        if (c.mwOnRate) {
            f.params->mw_destination = 5;
            f.params->mw_pgm_dest = 0;
        }
        if (c.onOnRate) {
            f.params->on_destination = 5;
            f.params->on_pgm_dest = 0;
        }
        f.holdBuses(c.mw, c.on);
        f.engine->updateLfo();
        EXPECT_DOUBLE_EQ(f.engine->lfo.rateHz, 2.0 * c.factor) << c.mw << ", " << c.on;
    }
    // "Programmer" with another PGM destination leaves the rate alone.
    VoiceFixture f;
    f.params->lfo_rate_hz = 2.0f;
    f.params->mw_destination = 5;
    f.params->mw_pgm_dest = 3;
    f.holdBuses(1.0, 1.0);
    f.engine->updateLfo();
    EXPECT_EQ(f.engine->lfo.rateHz, 2.0);
}

TEST(Lfo, SampleAndHoldChangesOncePerCycleFromTheSharedGenerator) {
    VoiceFixture f;
    f.params->lfo_rate_hz = 7.3f;
    int wraps = 0, changes = 0;
    // Read before the first update, so that the local copy can follow the generator draw by draw.
    int32_t seed = f.engine->noiseSource.seed();
    for (int n = 0; n < 44100 * 3; ++n) {
        const double phaseBefore = f.engine->lfo.phase;
        const double heldBefore = f.engine->lfo.sampleHold;
        f.engine->updateLfo();
        const bool wrapped = f.engine->lfo.phase < phaseBefore;
        const bool changed = f.engine->lfo.sampleHold != heldBefore;
        // Comparing values is enough to detect a draw: an even multiplier minus one and an odd
        // constant mean that a seed never repeats its predecessor.
        ASSERT_EQ(wrapped, changed) << n;
        if (wrapped) {
            ++wraps;
            // Unsigned arithmetic wraps modulo 2^32, where a signed overflow would be undefined.
            seed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 1103515245u - 740563387u);
            ASSERT_EQ(f.engine->noiseSource.seed(), seed);
            ASSERT_EQ(f.engine->lfo.sampleHold, seed / 2147483647.0);
        }
        changes += changed;
        // The lowest seed, -2147483648, divided by 2147483647 lies just below -1.
        ASSERT_GE(f.engine->lfo.sampleHold, -1.0000000005);
        ASSERT_LE(f.engine->lfo.sampleHold, 1.0);
    }
    EXPECT_EQ(wraps, 21); // 7.3 Hz for 3 s
    EXPECT_EQ(changes, wraps);
}

TEST(Lfo, SmoothedSampleAndHoldFollowsSlowly) {
    VoiceFixture f;
    f.engine->lfo.sampleHold = 0.8;
    // A cycle lasts 220500 samples, more than the 100000 run here.
    f.params->lfo_rate_hz = 0.2f; // no new value within the test
    f.engine->updateLfo();
    // One update covers 1e-5 of the remaining distance.
    EXPECT_NEAR(f.engine->lfo.sampleHoldSmoothed, 0.8e-5, 1e-15);
    // Starts at 1 because one update has already run.
    for (int n = 1; n < 100000; ++n)
        f.engine->updateLfo();
    // One time constant: 1 - 1/e of the way.
    EXPECT_NEAR(f.engine->lfo.sampleHoldSmoothed, 0.8 * (1.0 - std::exp(-1.0)), 1e-4);
    EXPECT_EQ(f.engine->lfo.sampleHoldSmoothed, f.engine->lfo.sampleHoldSmoother);
}

TEST(Lfo, TriangleAndSquareShapes) {
    struct Case {
        double phaseAfter, triangle, square;
    };
    // The triangle falls as 1 - 4 * phase, then rises as 4 * phase - 3, so 0.95 gives 0.8. The
    // square is not centred on zero, and phase 0.5 already belongs to its low half.
    const Case cases[] = {{0.0, 1.0, 1.225},   {0.25, 0.0, 1.225},  {0.4999, -0.9996, 1.225},
                          {0.5, -1.0, -0.025}, {0.75, 0.0, -0.025}, {0.95, 0.8, -0.025}};
    for (const Case& c : cases) {
        VoiceFixture f;
        f.params->lfo_sync = kSync;
        f.params->tempo = 0.0f; // rate 0: the phase stays where it is put
        f.engine->lfo.phase = c.phaseAfter;
        f.engine->updateLfo();
        EXPECT_NEAR(f.engine->lfo.triangle, c.triangle, 1e-12) << c.phaseAfter;
        EXPECT_EQ(f.engine->lfo.square, c.square) << c.phaseAfter;
    }
}

} // namespace
