#include "engine/oscillator_bank.h"

#include "engine/engine_rate.h"

#include "stand_in_frames.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Stand-in frames: 0 is a pure fundamental (the bank plays it at amplitude
// 4 x 0.25 = 1), 100 a pulse rich in harmonics, 255 silence.
constexpr float kSineWave = 0.0f;
constexpr float kPulseWave = 100.0f / 255.0f;
constexpr float kSilentWave = 1.0f;

struct Bank {
    Bank() : frames(makeStandInFrames()) {
        cache = std::make_unique<WavetableCache>(&params, &display);
        for (auto& source : cache->source)
            source = frames.data();
        bank = std::make_unique<OscillatorBank>(cache.get(), &params, &display);
    }

    void set(int oscillator, float frequency, float wave) {
        bank->oscFrequency[oscillator] = frequency;
        bank->oscWave[oscillator] = wave;
    }

    // Renders frames and keeps one lane of each.
    std::vector<float> render(int frames, int lane) {
        std::vector<float> out(frames);
        for (float& value : out)
            value = bank->renderFrame().lane[lane];
        return out;
    }

    ParameterBlock params;
    DisplayBlock display;
    std::vector<float> frames;
    std::unique_ptr<WavetableCache> cache;
    std::unique_ptr<OscillatorBank> bank;
};

double rms(const std::vector<float>& signal, size_t skip) {
    double sum = 0.0;
    for (size_t n = skip; n < signal.size(); ++n)
        sum += double(signal[n]) * signal[n];
    return std::sqrt(sum / double(signal.size() - skip));
}

} // namespace

TEST(OscillatorBank, InitialPhasesComeFromTheGenerator) {
    Bank b;
    EXPECT_FLOAT_EQ(b.bank->phase.lane[0], 0.32757413f);
    EXPECT_FLOAT_EQ(b.bank->phase.lane[1], 0.15240428f);
    EXPECT_FLOAT_EQ(b.bank->phase.lane[2], 0.33747745f);
    EXPECT_EQ(b.bank->phase.lane[3], 0.0f);
}

// The first refresh sees the construction increments (1.0: no harmonics), so
// the bank is silent for 64 frames; the real tables then fade in over 64.
TEST(OscillatorBank, SilentFor64FramesThenFadesIn) {
    Bank b;
    b.set(0, 441.0f, kSineWave);
    b.set(1, 300.0f, kPulseWave);
    b.set(2, 1000.0f, kSineWave);
    for (int k = 0; k < 64; ++k) {
        const EngineFrame frame = b.bank->renderFrame();
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(frame.lane[lane], 0.0f) << k;
    }
    for (int k = 64; k < 192; ++k) {
        const float phase = b.bank->phase.lane[0]; // the read happens before the advance
        const EngineFrame frame = b.bank->renderFrame();
        const double weight = std::min(1.0, (k - 64) / 64.0);
        ASSERT_NEAR(frame.lane[0], -weight * std::cos(2.0 * kPi * phase), 2e-5) << k;
        ASSERT_EQ(frame.lane[3], 0.0f);
    }
}

TEST(OscillatorBank, PitchWithinOneCent) {
    const struct {
        int oscillator;
        float frequency;
        float wave;
    } cases[] = {
        {0, 440.0f, kSineWave}, {0, 8000.0f, kSineWave},   {1, 1234.5f, kPulseWave},
        {2, 55.0f, kPulseWave}, {1, 15000.0f, kPulseWave}, {0, 8.0f, kSineWave},
        {2, 1.0f, kSineWave},   {0, 32.7f, kPulseWave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "oscillator " << c.oscillator + 1 << " at " << c.frequency);
        Bank b;
        for (int i = 0; i < 3; ++i)
            b.set(i, 100.0f, kSilentWave);
        b.set(c.oscillator, c.frequency, c.wave);
        const int seconds = c.frequency < 4.0f ? 4 : 1; // a few cycles at least
        const auto out = b.render(44100 * seconds, c.oscillator);
        EXPECT_NEAR(cents(measuredFrequency(out, kEngineRate, 200), c.frequency), 0.0, 1.0);
        EXPECT_GT(rms(out, 200), 0.3);
    }
}

TEST(OscillatorBank, SyncThresholdIsEightHertzPerSubSample) {
    const struct {
        float master;
        bool fm;
        bool synced;
    } cases[] = {{8.0f, false, false},
                 {8.001f, false, true},
                 {32.0f, true, false},
                 {32.01f, true, true},
                 {440.0f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " Hz, FM " << c.fm);
        Bank b;
        b.params.one_two_sync = 1;
        b.params.three_one_fm = c.fm;
        b.set(0, c.master, kSineWave);
        b.set(1, 3.0f * c.master, kSineWave);
        b.render(130, 1); // past the second refresh
        const WavetableKey& slot = b.cache->keys[1][b.cache->lastHit[1]];
        EXPECT_EQ(slot.shape == WaveShape::SyncRead, c.synced);
        EXPECT_EQ(b.bank->readIncrement.lane[1] == b.bank->increment.lane[0], c.synced);
        if (c.synced && !c.fm) {
            EXPECT_EQ(slot.shapeAmount, 768); // 3 x 255.875, rounded
        }
    }
}

// A synced oscillator 2 at 1.5 times the master repeats with the master's
// period; free, the same setting is shifted by half a cycle after it.
TEST(OscillatorBank, HardSyncRepeatsWithTheMaster) {
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync);
        Bank b;
        b.params.one_two_sync = sync;
        b.set(0, 100.0f, kSilentWave);
        b.set(1, 150.0f, kSineWave);
        const auto out = b.render(4000, 1);
        double difference = 0.0, sum = 0.0;
        for (size_t n = 1000; n + 441 < out.size(); ++n) {
            difference += std::pow(out[n + 441] - out[n], 2.0);
            sum += std::pow(out[n + 441] + out[n], 2.0);
        }
        if (sync)
            EXPECT_LT(difference, 1e-3 * sum);
        else
            EXPECT_GT(difference, 1e3 * sum);
    }
}

// Below a ratio of 1/511.75 the synced amount rounds to 0: a constant read,
// which the DC removal turns into silence.
TEST(OscillatorBank, SyncedSlaveFarBelowTheMasterIsSilent) {
    Bank b;
    b.params.one_two_sync = 1;
    b.set(0, 8000.0f, kSilentWave);
    b.set(1, 10.0f, kSineWave);
    const auto out = b.render(1000, 1);
    EXPECT_EQ(b.cache->keys[1][b.cache->lastHit[1]].shapeAmount, 0);
    for (size_t n = 64; n < out.size(); ++n)
        ASSERT_NEAR(out[n], 0.0f, 1e-6f) << n;
}

// Under FM the increments are quartered and four sub-steps run per frame, so
// the pitch and the level of oscillator 1 stay; the harmonic count rises.
TEST(OscillatorBank, FmKeepsPitchAndLevel) {
    Bank plain, modulated;
    modulated.params.three_one_fm = 1;
    for (Bank* b : {&plain, &modulated}) {
        b->set(0, 440.0f, kPulseWave);
        b->set(2, 100.0f, kSilentWave);
    }
    const auto reference = plain.render(22050, 0);
    const auto out = modulated.render(22050, 0);
    EXPECT_NEAR(cents(measuredFrequency(out, kEngineRate, 300), 440.0), 0.0, 1.0);
    EXPECT_NEAR(rms(out, 300) / rms(reference, 300), 1.0, 0.01);
    EXPECT_EQ(modulated.cache->keys[0][modulated.cache->lastHit[0]].harmonics,
              WavetableCache::harmonicsFor(440.0f / 44100.0f / 4.0f));
    EXPECT_GT(WavetableCache::harmonicsFor(440.0f / 44100.0f / 4.0f),
              plain.cache->keys[0][plain.cache->lastHit[0]].harmonics);

    // A live modulator bends the phase but not its average rate: over whole
    // modulator cycles oscillator 1 still makes 440 cycles per second.
    Bank live;
    live.params.three_one_fm = 1;
    live.set(0, 440.0f, kSineWave);
    live.set(2, 110.0f, kSineWave);
    live.render(128, 0);
    double cycles = 0.0;
    float last = live.bank->phase.lane[0];
    for (int n = 0; n < 44100; ++n) {
        live.bank->renderFrame();
        double step = live.bank->phase.lane[0] - last;
        step -= std::floor(step + 0.5); // steps stay far below half a cycle
        cycles += step;
        last = live.bank->phase.lane[0];
    }
    EXPECT_NEAR(cents(cycles, 440.0), 0.0, 1.0);
}

// Each decimated lane is the FIR over that lane's sub-samples, newest first in
// the taps' order, then quartered: bit for bit what one lane summed alone
// gives, also where the window wraps round the ring's start.
TEST(OscillatorBank, DecimatesEachLaneInTapOrder) {
    Bank b;
    OscillatorBank& bank = *b.bank;
    const Decimate4Kernel& taps = *bank.fir;
    for (const int32_t start : {0, 2, 62, 63, 64, 124}) {
        SCOPED_TRACE(testing::Message() << "read index " << start);
        auto& ring = bank.oversampledRing;
        // Sub-sample n carries distinct values per lane, of mixed signs and sizes.
        for (int32_t n = 0; n < ring.kCapacity; ++n)
            for (int lane = 0; lane < 4; ++lane)
                ring.buffer[n].lane[lane] =
                    std::sin(0.37f * static_cast<float>(n) + 1.3f * lane) * (1.0f + 0.01f * n);
        ring.readIndex = start;
        EngineFrame out;
        bank.decimatedFrame().store(out.lane);
        for (int lane = 0; lane < 4; ++lane) {
            float expected = 0.0f;
            for (int32_t j = 0; j < static_cast<int32_t>(taps.size()); ++j)
                expected +=
                    taps[j].lane[lane] * ring.buffer[(start - j) & ring.kIndexMask].lane[lane];
            EXPECT_EQ(out.lane[lane], expected * 0.25f) << "lane " << lane;
        }
    }
}

// A wave move reaches the sound only at the next refresh, through a crossfade.
TEST(OscillatorBank, WaveMovesWaitForTheRefresh) {
    Bank steady, moved;
    for (Bank* b : {&steady, &moved})
        b->set(0, 500.0f, kSineWave);
    steady.render(200, 0);
    moved.render(200, 0);
    moved.set(0, 500.0f, kPulseWave);
    const auto a = steady.render(100, 0);
    const auto b = moved.render(100, 0);
    for (int n = 0; n < 56; ++n)
        ASSERT_EQ(a[n], b[n]) << "frame " << 200 + n;
    EXPECT_EQ(a[56], b[56]); // frame 256 refreshes and starts the fade at weight 0
    EXPECT_NE(a[57], b[57]);
    for (int n = 57; n < 100; ++n) {
        const double t = (n - 56) / 64.0; // the pulse table's share
        EXPECT_LE(std::fabs(b[n] - a[n]), t * 2.5 + 1e-6) << n;
    }
}
