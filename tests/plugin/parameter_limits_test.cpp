// Stored values that no control can set, as a host, a corrupt chunk or a
// shared patch file may hold them, through the plug-in's core: none of them
// leaves the instance poisoned, and none sounds louder than the loudest
// setting within the ranges.
#include "core_test_support.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kBlockFrames = 512;

// Any bit pattern, as random bytes in a chunk give it.
float randomBytes(std::mt19937& random) {
    return std::bit_cast<float>(static_cast<uint32_t>(random()));
}

struct Listening {
    TestCore instance;
    std::vector<float> left, right; // the last block
    bool finite = true;
    float peak = 0.0f;

    void render(int32_t blocks) {
        for (int32_t b = 0; b < blocks; ++b) {
            instance.block(left, right, kBlockFrames);
            for (int32_t n = 0; n < kBlockFrames; ++n) {
                finite = finite && std::isfinite(left[n]) && std::isfinite(right[n]);
                peak = std::max({peak, std::fabs(left[n]), std::fabs(right[n])});
            }
        }
    }

    void apply(int32_t index, float value) { instance.core.applyParameter(index, value); }

    // The defaults with a wave rich in harmonics, whose brightness the cutoff sets.
    void applyVoice() {
        for (int32_t index = 0; index < kNumParameters; ++index)
            apply(index, parameterDefaultValue(index));
        apply(param::osc1_wave, 1.0f);
    }

    // Engine exchanges, each with its crossfade: a structural switch turns
    // over and back twice, so that each engine is current again.
    void exchangeEngines() {
        const float on = instance.core.parameter(param::osc2_on);
        for (int32_t turn = 0; turn < 4; ++turn) {
            apply(param::osc2_on, turn % 2 == 0 ? 1.0f - on : on);
            render(6);
        }
    }

    // High frequencies against the level, in dB, over a few blocks of a
    // settled sound: the level of the first difference over the level.
    double brightnessDb() {
        double level = 0.0, edges = 0.0;
        float previous = 0.0f;
        for (int32_t b = 0; b < 8; ++b) {
            render(1);
            for (int32_t n = 0; n < kBlockFrames; ++n) {
                level += static_cast<double>(left[n]) * left[n];
                const double step = left[n] - previous;
                if (b > 0 || n > 0) edges += step * step;
                previous = left[n];
            }
        }
        EXPECT_GT(level, 1e-6) << "silent";
        return 10.0 * std::log10(edges / level);
    }
};

// The sequences that once left the cutoff smoother infinite or NaN for good,
// each followed by engine exchanges: afterwards no sample is non-finite and
// the cutoff changes the sound as on a fresh instance.
TEST(ParameterLimits, NoSequenceOfValuesPoisonsTheInstance) {
    struct Sequence {
        const char* name;
        std::vector<float> cutoffs; // each for a few blocks, or a random block
        bool randomBlockFirst;
    };
    const Sequence sequences[] = {
        {"Cutoff 14 then 0.5", {14.0f, 0.5f}, false},
        {"Cutoff -14 then 0.5", {-14.0f, 0.5f}, false},
        {"Cutoff 100, -100, then 0.5", {100.0f, -100.0f, 0.5f}, false},
        {"Cutoff 1e6, -1e6, then 0.5", {1e6f, -1e6f, 0.5f}, false},
        {"random bytes in every parameter, then valid values", {}, true},
    };
    Listening fresh;
    fresh.applyVoice();
    fresh.instance.noteOn(60, 100);
    fresh.render(20);
    double freshBrightness[2];
    const float cutoffs[2] = {0.1f, 0.9f};
    for (int32_t k = 0; k < 2; ++k) {
        fresh.apply(param::cutoff, cutoffs[k]);
        fresh.render(40);
        freshBrightness[k] = fresh.brightnessDb();
    }
    ASSERT_TRUE(fresh.finite);
    ASSERT_GT(freshBrightness[1] - freshBrightness[0], 6.0) << "Cutoff is heard";

    std::mt19937 random(15);
    for (const Sequence& s : sequences) {
        Listening poisoned;
        poisoned.applyVoice();
        poisoned.instance.noteOn(60, 100);
        if (s.randomBlockFirst) {
            for (int32_t index = 0; index < kNumParameters; ++index)
                poisoned.apply(index, randomBytes(random));
            poisoned.render(10);
            poisoned.applyVoice();
        }
        for (float cutoff : s.cutoffs) {
            poisoned.apply(param::cutoff, cutoff);
            poisoned.render(10);
        }
        poisoned.exchangeEngines();
        for (int32_t k = 0; k < 2; ++k) {
            poisoned.apply(param::cutoff, cutoffs[k]);
            poisoned.render(40);
            EXPECT_NEAR(poisoned.brightnessDb(), freshBrightness[k], 1.0)
                << s.name << ", Cutoff " << cutoffs[k];
            poisoned.exchangeEngines();
        }
        EXPECT_TRUE(poisoned.finite) << s.name;
    }
}

// A setting as loud as the ranges allow: every source on at full volume,
// Master Volume and Volume Sustain at 1, full resonance and compensation, and
// optionally the On bus holding the pan at one side.
void applyLoud(Listening& l, float circuit, float resonance, bool panned) {
    const struct {
        int32_t index;
        float value;
    } loud[] = {
        {param::osc1_on, 1.0f},           {param::osc2_on, 1.0f},
        {param::osc3_on, 1.0f},           {param::noise_on, 1.0f},
        {param::osc1_mix, 1.0f},          {param::osc2_mix, 1.0f},
        {param::osc3_mix, 1.0f},          {param::noise_mix, 1.0f},
        {param::master_volume, 1.0f},     {param::volume_sustain, 1.0f},
        {param::resonance, resonance},    {param::resonance_compensation, 1.0f},
        {param::filter_circuit, circuit},
    };
    for (const auto& v : loud)
        l.apply(v.index, v.value);
    if (panned) {
        l.apply(param::on_source, 1.0f);              // "Programmer"
        l.apply(param::on_pgm_source, 1.0f / 14.0f);  // "Constant"
        l.apply(param::on_shaping, 1.0f);             // "Programmer"
        l.apply(param::on_pgm_shaping, 1.0f / 35.0f); // "Constant"
        l.apply(param::on_amount, 1.0f);
        l.apply(param::on_destination, 1.0f);     // "Programmer"
        l.apply(param::on_pgm_dest, 3.0f / 8.0f); // "Pan"
    }
}

constexpr int32_t kFuzzBlocks = 3;

// 300 sets of random bytes in every parameter, each on a fresh instance with
// a note held: never a sample that is not finite, never a peak above the
// loudest setting within the ranges.
TEST(ParameterLimits, RandomBytesNeverSoundLouderThanTheRangesAllow) {
    float loudest = 0.0f;
    for (int32_t circuit = 0; circuit < 6; ++circuit)
        for (float resonance : {0.0f, 1.0f})
            for (bool panned : {false, true}) {
                Listening l;
                applyLoud(l, circuit / 5.0f, resonance, panned);
                l.instance.noteOn(60, 127);
                l.render(kFuzzBlocks);
                loudest = std::max(loudest, l.peak);
            }
    std::mt19937 random(300);
    for (int32_t set = 0; set < 300; ++set) {
        Listening l;
        for (int32_t index = 0; index < kNumParameters; ++index)
            l.apply(index, randomBytes(random));
        l.instance.noteOn(36 + set % 48, 1 + set % 127);
        l.render(kFuzzBlocks);
        EXPECT_TRUE(l.finite) << "set " << set;
        EXPECT_LE(l.peak, loudest) << "set " << set;
    }
}

// The core reads the stored steps limited too: a structural switch moved
// outside its range from its nearest end exchanges no engine, and an LFO Sync
// past the list follows the song as "Sync" does.
TEST(ParameterLimits, TheCoreHearsStepsOutsideTheirRangeAsTheNearestEnd) {
    struct Case {
        int32_t index;
        float outside;
    };
    // Each stored as a step outside the list.
    const Case cases[] = {
        {param::osc1_on, -2.0f},  {param::osc2_on, 2.0f},        {param::osc3_on, 1000.0f},
        {param::noise_on, -5.0f}, {param::mode, 10.0f},          {param::lp_poles, -1.0f},
        {param::hp_poles, 2.0f},  {param::filter_circuit, 2.0f}, {param::lfo_sync, 10.0f},
    };
    // A playing song, and the LFO heard on the pitch.
    const HostTime time{44100.0, 3.3, 140.0, true};
    for (const Case& c : cases) {
        const float nearest = c.outside > 0.0f ? 1.0f : 0.0f;
        Listening stored, limited;
        for (Listening* l : {&stored, &limited}) {
            l->apply(param::mod_wheel, 1.0f);
            l->apply(param::mw_amount, 1.0f);
            l->apply(c.index, nearest);
            l->instance.noteOn(57, 100);
        }
        std::vector<float> heard[2];
        for (int32_t b = 0; b < 30; ++b) {
            if (b == 10) {
                stored.apply(c.index, c.outside);
                limited.apply(c.index, nearest);
            }
            for (Listening* l : {&stored, &limited}) {
                l->instance.block(l->left, l->right, kBlockFrames, &time);
                heard[l == &limited].insert(heard[l == &limited].end(), l->left.begin(),
                                            l->left.end());
            }
        }
        EXPECT_EQ(heard[0], heard[1]) << "parameter " << c.index << " at " << c.outside;
        const float readBack = stored.instance.core.parameter(c.index);
        EXPECT_TRUE(readBack < 0.0f || readBack > 1.0f) << "parameter " << c.index;
    }
}

} // namespace
