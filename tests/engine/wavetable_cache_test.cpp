#include "engine/wavetable_cache.h"

#include "engine/wave_frames.h"

#include "stand_in_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kCycle = 2048;

// The amplitude of every harmonic 0..1024 of a 2048-sample cycle.
std::vector<double> harmonicAmplitudes(const float* cycle) {
    kiss_fftr_cfg forward = kiss_fftr_alloc(kCycle, 0, nullptr, nullptr);
    std::vector<kiss_fft_cpx> bins(kCycle / 2 + 1);
    kiss_fftr(forward, cycle, bins.data());
    kiss_fftr_free(forward);
    std::vector<double> amplitude(bins.size());
    for (size_t h = 0; h < bins.size(); ++h)
        amplitude[h] = 2.0 * std::abs(std::complex<double>(bins[h].r, bins[h].i)) / kCycle;
    return amplitude;
}

class WavetableCacheTest : public testing::Test {
protected:
    WavetableCacheTest() : frames(makeStandInFrames()) {
        cache = std::make_unique<WavetableCache>(&params, &display);
        for (auto& source : cache->source)
            source = frames.data();
    }

    const float* acquire(int o, int n, int frame, WaveShape shape = WaveShape::None,
                         int amount = 0) {
        return cache->acquire(o, n, frame, shape, amount, rebuilt);
    }

    ParameterBlock params;
    DisplayBlock display;
    std::vector<float> frames;
    std::unique_ptr<WavetableCache> cache;
    bool rebuilt = false;
};

} // namespace

TEST(WavetableKey, FrameAndHarmonicRules) {
    const struct {
        float wave;
        int frame;
    } frameCases[] = {{0.0f, 0},   {0.49f / 255.0f, 0}, {0.51f / 255.0f, 1}, {0.5f, 128},
                      {1.0f, 255}, {1.5f, 255},         {-0.2f, 0}};
    for (const auto& c : frameCases)
        EXPECT_EQ(WavetableCache::frameFor(c.wave), c.frame) << c.wave;

    const struct {
        float increment;
        int harmonics;
    } harmonicCases[] = {
        {1.0f, 0},
        {0.5000001f, 0},
        {0.5f, 1},
        {0.3f, 1},
        {0.25f, 2},
        {0.125f, 4},
        {0.01f, 50},
        {440.0f / 44100.0f, 50},
        {20.0f / 44100.0f, 1023},
        {1e-6f, 1023},
        {0.0f, 1023}, // a zero increment stays defined
        {-0.01f, 0},
    };
    for (const auto& c : harmonicCases)
        EXPECT_EQ(WavetableCache::harmonicsFor(c.increment), c.harmonics) << c.increment;
}

// Every table keeps the source's harmonics below its count and nothing from
// there to the Nyquist bin, repeats sample 0 at 2048 and has zero mean.
TEST_F(WavetableCacheTest, BandLimitsBelowNyquist) {
    const std::vector<double> source = harmonicAmplitudes(&frames[100 * kCycle]);
    ASSERT_GT(source[1], 0.01);
    ASSERT_GT(source[1023], 1e-5); // the pulse reaches the top harmonics
    for (float increment :
         {1.0f, 0.3f, 0.125f, 0.01f, 1000.0f / 44100.0f, 40.0f / 44100.0f, 1e-5f}) {
        SCOPED_TRACE(increment);
        const int n = WavetableCache::harmonicsFor(increment);
        if (n > 0 && n < 1023) {
            // At most half the rate: an increment of exactly 1 / 2k keeps k harmonics.
            EXPECT_LE(n * double(increment), 0.5);
            EXPECT_GT((n + 1) * double(increment), 0.5);
        }
        const float* table = acquire(0, n, 100);
        EXPECT_EQ(table[kCycle], table[0]);
        EXPECT_NEAR(std::accumulate(table, table + kCycle, 0.0) / kCycle, 0.0, 1e-7);
        const std::vector<double> kept = harmonicAmplitudes(table);
        for (int h = 1; h <= n; ++h)
            ASSERT_NEAR(kept[h], source[h], 1e-5) << "harmonic " << h;
        for (int h = n + 1; h <= 1024; ++h)
            ASSERT_LT(kept[h], 1e-6) << "harmonic " << h;
    }
}

TEST_F(WavetableCacheTest, ZeroHarmonicsIsSilentAndTopCountKeepsBelowNyquist) {
    const float* silent = acquire(0, 0, 100);
    for (int s = 0; s <= kCycle; ++s)
        ASSERT_EQ(silent[s], 0.0f) << s;
    const float* full = acquire(0, 1023, 100);
    const std::vector<double> kept = harmonicAmplitudes(full);
    EXPECT_GT(kept[1023], 1e-5);
    EXPECT_LT(kept[1024], 1e-7);
}

TEST_F(WavetableCacheTest, HitsReturnTheBuiltSlotNearestFirst) {
    const float* a = acquire(0, 10, 5);
    EXPECT_TRUE(rebuilt);
    const float* b = acquire(0, 20, 5);
    const float* c = acquire(0, 30, 6);
    EXPECT_EQ(cache->lastHit[0], 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(acquire(0, 10, 5), a);
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(cache->lastHit[0], 0);
    EXPECT_EQ(acquire(0, 30, 6), c);
    EXPECT_FALSE(rebuilt);

    // Two slots holding one key: the search alternates down and up from the
    // last hit, so the nearer one wins and a tie goes downwards.
    auto plant = [this](int index) {
        cache->keys[1][index] = WavetableKey{7, 9, WaveShape::None, 0, true};
    };
    plant(5);
    plant(9);
    const struct {
        int lastHit;
        int found;
    } cases[] = {{7, 9},    {6, 5},    {8, 9},
                 {1000, 5}, {1023, 5}, {600, 5}}; // from 600 the upward search wraps to 5 first
    for (const auto& k : cases) {
        cache->lastHit[1] = k.lastHit;
        EXPECT_EQ(acquire(1, 7, 9), cache->table(1, k.found)) << k.lastHit;
        EXPECT_FALSE(rebuilt);
        EXPECT_EQ(cache->lastHit[1], k.found);
        EXPECT_EQ(cache->ages[1][k.found], 2);
    }
}

// The forward spectrum is kept per oscillator: a new harmonic count alone
// reuses it (so a changed source goes unnoticed), a new amount does not.
TEST_F(WavetableCacheTest, HarmonicCountChangeReusesForwardSpectrum) {
    const float* before = acquire(0, 40, 50);
    const std::vector<double> original = harmonicAmplitudes(before);
    for (int s = 0; s < kCycle; ++s)
        frames[50 * kCycle + s] *= 2.0f;

    const std::vector<double> reused = harmonicAmplitudes(acquire(0, 60, 50));
    EXPECT_TRUE(rebuilt);
    EXPECT_NEAR(reused[1], original[1], 1e-6);

    const std::vector<double> renewed =
        harmonicAmplitudes(acquire(0, 60, 50, WaveShape::SyncRead, 256));
    EXPECT_NEAR(renewed[1], 2.0 * original[1], 0.05 * original[1]);

    // The other oscillators keep spectra of their own.
    const std::vector<double> other = harmonicAmplitudes(acquire(1, 40, 50));
    EXPECT_NEAR(other[1], 2.0 * original[1], 1e-5);
}

TEST_F(WavetableCacheTest, SameKeyIsBuiltOncePerOscillator) {
    const float* first = acquire(0, 12, 3);
    EXPECT_TRUE(rebuilt);
    const float* second = acquire(2, 12, 3);
    EXPECT_TRUE(rebuilt);
    EXPECT_NE(first, second);
    for (int s = 0; s <= kCycle; ++s)
        ASSERT_EQ(first[s], second[s]);
}

TEST_F(WavetableCacheTest, ReplacementScanTakesAgeZeroOrSlotZero) {
    for (int s = 0; s < WavetableCache::kSlots; ++s)
        cache->ages[0][s] = 0;
    const struct {
        int cursor;
        std::vector<int> busy; // slots with an age above 0
        int chosen;
    } cases[] = {
        {0, {}, 0},
        {1000, {1000, 1001, 1002}, 1003},
        {1000, {0}, 1000},
        {1020, {0, 1020, 1021, 1022}, 1023}, // not yet wrapped: 1023 is free
    };
    int key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        for (int s = 0; s < WavetableCache::kSlots; ++s)
            cache->ages[0][s] = 0;
        for (int s : c.busy)
            cache->ages[0][s] = 2;
        cache->replaceCursor[0] = c.cursor;
        acquire(0, 1, ++key);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(cache->lastHit[0], c.chosen);
        EXPECT_EQ(cache->replaceCursor[0], (c.chosen + 1) % 1024);
    }

    // Every slot from the cursor to the end in use: slot 0 is taken whatever
    // its age, and slots 1..999 are never looked at.
    for (int s = 0; s < WavetableCache::kSlots; ++s)
        cache->ages[0][s] = s >= 1000 || s == 0 ? 2 : 0;
    cache->replaceCursor[0] = 1000;
    const float* table = acquire(0, 77, 77);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(table, cache->table(0, 0));
    EXPECT_EQ(cache->replaceCursor[0], 1);
}

TEST_F(WavetableCacheTest, AgeingFreesSlotsAfterTwoRounds) {
    acquire(0, 5, 5); // slot 0
    acquire(0, 6, 5); // slot 1
    cache->replaceCursor[0] = 0;
    cache->ageSlots();
    EXPECT_EQ(cache->ages[0][0], 1);
    EXPECT_EQ(cache->ages[0][2], 0); // never below 0
    acquire(0, 7, 5);                // both still in use: the next free one
    EXPECT_EQ(cache->lastHit[0], 2);
    cache->ageSlots();
    cache->ageSlots();
    cache->replaceCursor[0] = 0;
    acquire(0, 8, 5);
    EXPECT_EQ(cache->lastHit[0], 0);
}

// A miss may replace the very slot the oscillator plays; the bank then fades
// from the scratch copy taken before the rebuild.
TEST_F(WavetableCacheTest, ScratchHoldsThePlayingTableWhenItsSlotIsReplaced) {
    for (int s = 0; s <= kCycle; ++s)
        EXPECT_EQ(cache->scratchTable[0][s], 0.0f);
    const float* playing = acquire(0, 30, 100);
    const std::vector<float> old(playing, playing + kCycle + 1);
    cache->ageSlots();
    cache->ageSlots();
    cache->replaceCursor[0] = 0;
    const float* fresh = acquire(0, 30, 120);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(fresh, playing); // the same slot, now holding the new key
    int differing = 0;
    for (int s = 0; s <= kCycle; ++s) {
        ASSERT_EQ(cache->scratchTable[0][s], old[s]) << s;
        differing += fresh[s] != old[s];
    }
    EXPECT_GT(differing, 1000);
}

// The table pool is never cleared: what its memory held before a slot's first
// build reaches neither a table nor the scratch copy. A pool full of NaN gives
// a fresh cache's very tables, and the first miss still fades from silence.
TEST_F(WavetableCacheTest, UnwrittenPoolMemoryNeverReachesATable) {
    auto poisoned = std::make_unique<WavetableCache>(&params, &display);
    for (auto& source : poisoned->source)
        source = frames.data();
    float* pool = poisoned->table(0, 0);
    std::fill(pool, pool + WavetableCache::kOscillators * WavetableCache::kSlots * (kCycle + 1),
              std::nanf(""));

    const struct {
        int oscillator, harmonics, frame;
        WaveShape shape;
        int amount;
    } steps[] = {
        {0, 40, 100, WaveShape::None, 0},    {1, 0, 3, WaveShape::None, 0},
        {0, 41, 100, WaveShape::None, 0},    {0, 40, 100, WaveShape::None, 0},
        {2, 7, 0, WaveShape::SyncRead, 512}, {1, 1023, 255, WaveShape::None, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.oscillator << " " << step.harmonics);
        bool freshRebuilt = false, poisonedRebuilt = false;
        const float* expected = cache->acquire(step.oscillator, step.harmonics, step.frame,
                                               step.shape, step.amount, freshRebuilt);
        const float* got = poisoned->acquire(step.oscillator, step.harmonics, step.frame,
                                             step.shape, step.amount, poisonedRebuilt);
        EXPECT_EQ(poisonedRebuilt, freshRebuilt);
        EXPECT_EQ(std::memcmp(got, expected, (kCycle + 1) * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(poisoned->scratchTable[step.oscillator].data(),
                              cache->scratchTable[step.oscillator].data(),
                              (kCycle + 1) * sizeof(float)),
                  0);
    }
    for (int s = 0; s <= kCycle; ++s)
        ASSERT_EQ(poisoned->scratchTable[1][s], 0.0f) << s; // its first miss: silence
}

// The synced read: amount 256 reads the source almost exactly once per cycle,
// 512 twice (its energy moves to harmonic 2), 0 leaves a constant: silence.
TEST_F(WavetableCacheTest, SyncReadAmounts) {
    const std::vector<double> source = harmonicAmplitudes(acquire(0, 100, 0));
    ASSERT_NEAR(source[1], 0.25, 1e-5);
    const std::vector<double> once =
        harmonicAmplitudes(acquire(0, 100, 0, WaveShape::SyncRead, 256));
    EXPECT_NEAR(once[1], 0.25, 0.005);
    const std::vector<double> twice =
        harmonicAmplitudes(acquire(0, 100, 0, WaveShape::SyncRead, 512));
    EXPECT_NEAR(twice[2], 0.25, 0.005);
    EXPECT_LT(twice[1], 0.01);
    const float* silent = acquire(0, 100, 0, WaveShape::SyncRead, 0);
    for (int s = 0; s <= kCycle; ++s)
        ASSERT_NEAR(silent[s], 0.0f, 1e-7f) << s;
}

TEST(ShapeSyncRead, InterpolatesAndWraps) {
    std::vector<float> cycle(kCycle);
    for (int s = 0; s < kCycle; ++s)
        cycle[s] = float(s);
    shapeSyncRead(cycle.data(), 1.5f / 8.0f); // 1.5 source samples per output sample
    EXPECT_EQ(cycle[0], 0.0f);
    EXPECT_EQ(cycle[1], 1.5f);
    EXPECT_EQ(cycle[2], 3.0f);
    // Output 1365 sits at 2047.5: halfway from the last sample back to sample 0.
    EXPECT_FLOAT_EQ(cycle[1365], 0.5f * 2047.0f);
    EXPECT_FLOAT_EQ(cycle[1366], 1.0f); // 2049 wraps to 1
}

TEST_F(WavetableCacheTest, ReadersInterpolateAndAdvance) {
    // A ramp table per oscillator: value = position in samples.
    std::vector<float> ramps[3];
    for (int o = 0; o < 3; ++o) {
        ramps[o].resize(kCycle + 1);
        for (int s = 0; s <= kCycle; ++s)
            ramps[o][s] = float(s % kCycle) + 10000.0f * o;
        cache->currentTable[o] = ramps[o].data();
    }
    std::vector<float> previous(kCycle + 1, -1.0f);
    for (auto& table : cache->previousTable)
        table = previous.data();

    EngineFrame phase{{0.25f, 0.5f + 0.5f / kCycle, 1.0f - 0.25f / kCycle, 0.7f}};
    const EngineFrame current = cache->readCurrent(phase);
    EXPECT_EQ(current.lane[0], 512.0f);
    EXPECT_EQ(current.lane[1], 10000.0f + 1024.5f);
    EXPECT_EQ(current.lane[2], 20000.0f + 0.25f * 2047.0f); // 3/4 of the way to sample 2048 = 0
    EXPECT_EQ(current.lane[3], 0.0f);

    EngineFrame increment{{0.1f, 0.1f, 0.1f, 0.1f}};
    EngineFrame modulation{{-0.75f, 0.0f, 0.0f, 0.0f}};
    EngineFrame smoothed{{0.1f, 0.0f, 0.1f, 0.0f}};
    const EngineFrame value = cache->readAndAdvance(phase, increment, modulation, smoothed);
    EXPECT_EQ(value.lane[0], 512.0f); // read before the advance
    EXPECT_FLOAT_EQ(smoothed.lane[0], 0.1f);
    EXPECT_FLOAT_EQ(smoothed.lane[1], 0.02f);                       // 0.8 old + 0.2 new
    EXPECT_NEAR(phase.lane[0], 0.25f + 0.1f - 0.75f + 1.0f, 1e-6f); // wrapped up from below 0
    EXPECT_NEAR(phase.lane[1], 0.5f + 0.5f / kCycle + 0.02f, 1e-6f);
    EXPECT_NEAR(phase.lane[2], 0.1f - 0.25f / kCycle, 1e-5f); // wrapped down past 1
    for (float p : phase.lane) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 1.0f);
    }

    const EngineFrame old = cache->readPreviousAndAdvance(phase, increment, modulation, smoothed);
    EXPECT_EQ(old.lane[0], -1.0f);
    EXPECT_EQ(old.lane[2], -1.0f);
    EXPECT_EQ(old.lane[3], 0.0f);

    // Steps far beyond -16 or not finite still leave a phase inside the table.
    EngineFrame wild{{-40.3f, std::nanf(""), -INFINITY, 0.0f}};
    cache->readAndAdvance(phase, increment, wild, smoothed);
    for (float p : phase.lane) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 1.0f);
    }
}

// The built-in frames through the cache: every table repeats sample 0 at
// 2048, has zero mean, keeps exactly the harmonics below its count and carries
// nothing at or above the Nyquist bin of the pitch it was built for.
TEST(WavetableCacheBuiltIn, EveryFrameBandLimited) {
    ParameterBlock params;
    DisplayBlock display;
    auto cache = std::make_unique<WavetableCache>(&params, &display);
    ASSERT_EQ(cache->source[0], &waveFrames[0][0]);
    const float increments[] = {110.0f / 44100.0f, 3000.0f / 44100.0f, 12000.0f / 44100.0f};
    for (int frame = 0; frame < 256; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<double> source = harmonicAmplitudes(waveFrames[frame]);
        for (int i = 0; i < 3; ++i) {
            const int n = WavetableCache::harmonicsFor(increments[i]);
            bool rebuilt = false;
            const float* table = cache->acquire(i, n, frame, WaveShape::None, 0, rebuilt);
            ASSERT_TRUE(rebuilt);
            ASSERT_EQ(table[kCycle], table[0]);
            ASSERT_NEAR(std::accumulate(table, table + kCycle, 0.0) / kCycle, 0.0, 1e-7);
            const std::vector<double> kept = harmonicAmplitudes(table);
            for (int h = 1; h <= n; ++h)
                ASSERT_NEAR(kept[h], source[h], 1e-5) << h;
            for (int h = n + 1; h <= 1024; ++h)
                ASSERT_LT(kept[h], 1e-6) << h;
            ASSERT_LE(n * double(increments[i]), 0.5);
        }
    }
}
