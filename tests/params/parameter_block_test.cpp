#include "params/parameter_block.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Runs the smoothing until it has acted once more (four calls once in rhythm).
void pass(ParameterBlock& block) {
    do
        block.smooth();
    while (block.smooth_countdown != 3);
}

float ulpsAway(float value, int32_t ulps) {
    return std::bit_cast<float>(std::bit_cast<int32_t>(value) + ulps);
}

} // namespace

TEST(ParameterBlock, CopyFromKeepsOwnSmoothingRhythm) {
    ParameterBlock source;
    source.smooth_countdown = 3;
    source.cutoff = 0.25f;
    source.osc2_freq_semitones = -7;
    ParameterBlock target;
    target.smooth_countdown = 2;
    target.copyFrom(source);
    EXPECT_EQ(target.smooth_countdown, 2);
    EXPECT_EQ(target.cutoff, 0.25f);
    EXPECT_EQ(target.osc2_freq_semitones, -7);
}

TEST(ParameterBlock, NewBlockHasTheDocumentedDerivedDefaults) {
    const ParameterBlock block;
    EXPECT_EQ(block.a4_frequency, 0.0f);
    EXPECT_NEAR(block.lfo_rate_hz, 0.2 * std::pow(250.0, 0.25), 1e-5); // 0.79527
    EXPECT_NEAR(block.cutoff_hz, 20.0 * std::pow(600.0, 0.75), 1e-3);  // 2424.9
    for (float seconds :
         {block.filter_attack_seconds, block.filter_decay_seconds, block.filter_release_seconds,
          block.volume_attack_seconds, block.volume_decay_seconds, block.volume_release_seconds})
        EXPECT_NEAR(seconds, 0.001, 1e-9);
    EXPECT_EQ(block.filter_sustain_scaled, 10.0f);
    EXPECT_EQ(block.resonance_compensation_scaled, 2.5f);
    EXPECT_EQ(block.lfo_rate_last_input, -1.0f);
    EXPECT_EQ(block.cutoff_last_input, -1.0f);
}

// The first pass recomputes every exponential value (the last inputs start at
// -1) and arrives at exactly what the constructor stored: a new block is
// already at rest.
TEST(ParameterBlock, FirstPassRecomputesAndReproducesTheDefaults) {
    const ParameterBlock fresh;
    ParameterBlock block;
    block.smooth();
    EXPECT_EQ(block.lfo_rate_last_input, block.lfo_rate_smoothed);
    EXPECT_EQ(block.cutoff_last_input, block.cutoff_smoothed);
    EXPECT_EQ(block.filter_attack_last_input, 0.0f);
    EXPECT_EQ(block.volume_release_last_input, 0.0f);
    EXPECT_EQ(block.smooth_countdown, 3);
    // Everything else, the derived values included, is bit for bit unchanged.
    ParameterBlock expected = fresh;
    expected.smooth_countdown = 3;
    expected.lfo_rate_last_input = fresh.lfo_rate_smoothed;
    expected.cutoff_last_input = fresh.cutoff_smoothed;
    expected.filter_attack_last_input = 0.0f;
    expected.filter_decay_last_input = 0.0f;
    expected.filter_release_last_input = 0.0f;
    expected.volume_attack_last_input = 0.0f;
    expected.volume_decay_last_input = 0.0f;
    expected.volume_release_last_input = 0.0f;
    EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0);
}

TEST(ParameterBlock, SmoothingActsOnCallsOneFiveNine) {
    ParameterBlock block;
    block.cutoff = 0.0f;
    std::vector<int> acting;
    for (int call = 1; call <= 12; ++call) {
        const float before = block.cutoff_smoothed;
        block.smooth();
        if (block.cutoff_smoothed != before) acting.push_back(call);
    }
    EXPECT_EQ(acting, (std::vector<int>{1, 5, 9}));
}

// Every pair follows its own target with its own weight: one pass after a step
// the smoothed copy has moved 0.01 (wheels) or 0.005 of the distance.
TEST(ParameterBlock, EachPairFollowsItsTargetWithItsWeight) {
    struct Pair {
        float ParameterBlock::*target;
        float ParameterBlock::*smoothed;
        double fraction;
    };
    const Pair pairs[] = {
        {&ParameterBlock::pitch_bend, &ParameterBlock::pitch_bend_smoothed, 0.01},
        {&ParameterBlock::mod_wheel, &ParameterBlock::mod_wheel_smoothed, 0.01},
        {&ParameterBlock::lfo_rate_normal, &ParameterBlock::lfo_rate_smoothed, 0.005},
        {&ParameterBlock::mw_amount, &ParameterBlock::mw_amount_smoothed, 0.005},
        {&ParameterBlock::on_amount, &ParameterBlock::on_amount_smoothed, 0.005},
        {&ParameterBlock::osc1_wave, &ParameterBlock::osc1_wave_smoothed, 0.005},
        {&ParameterBlock::osc2_freq_normal, &ParameterBlock::osc2_freq_normal_smoothed, 0.005},
        {&ParameterBlock::osc2_freq_sensitive, &ParameterBlock::osc2_freq_sensitive_smoothed,
         0.005},
        {&ParameterBlock::osc2_wave, &ParameterBlock::osc2_wave_smoothed, 0.005},
        {&ParameterBlock::osc3_freq_normal, &ParameterBlock::osc3_freq_normal_smoothed, 0.005},
        {&ParameterBlock::osc3_freq_sensitive, &ParameterBlock::osc3_freq_sensitive_smoothed,
         0.005},
        {&ParameterBlock::osc3_wave, &ParameterBlock::osc3_wave_smoothed, 0.005},
        {&ParameterBlock::osc1_mix, &ParameterBlock::osc1_mix_smoothed, 0.005},
        {&ParameterBlock::osc2_mix, &ParameterBlock::osc2_mix_smoothed, 0.005},
        {&ParameterBlock::osc3_mix, &ParameterBlock::osc3_mix_smoothed, 0.005},
        {&ParameterBlock::noise_mix, &ParameterBlock::noise_mix_smoothed, 0.005},
        {&ParameterBlock::cutoff, &ParameterBlock::cutoff_smoothed, 0.005},
        {&ParameterBlock::spacing, &ParameterBlock::spacing_smoothed, 0.005},
        {&ParameterBlock::resonance, &ParameterBlock::resonance_smoothed, 0.005},
        {&ParameterBlock::kb_cont_amount, &ParameterBlock::kb_cont_amount_smoothed, 0.005},
        {&ParameterBlock::filter_attack, &ParameterBlock::filter_attack_smoothed, 0.005},
        {&ParameterBlock::filter_decay, &ParameterBlock::filter_decay_smoothed, 0.005},
        {&ParameterBlock::filter_sustain, &ParameterBlock::filter_sustain_smoothed, 0.005},
        {&ParameterBlock::filter_release, &ParameterBlock::filter_release_smoothed, 0.005},
        {&ParameterBlock::filter_amount, &ParameterBlock::filter_amount_smoothed, 0.005},
        {&ParameterBlock::volume_attack, &ParameterBlock::volume_attack_smoothed, 0.005},
        {&ParameterBlock::volume_decay, &ParameterBlock::volume_decay_smoothed, 0.005},
        {&ParameterBlock::volume_sustain, &ParameterBlock::volume_sustain_smoothed, 0.005},
        {&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed, 0.005},
        {&ParameterBlock::master_volume, &ParameterBlock::master_volume_smoothed, 0.005},
    };
    for (const Pair& p : pairs) {
        ParameterBlock block;
        const float start = block.*p.smoothed;
        const float target = start < 0.5f ? 1.0f : 0.25f;
        block.*p.target = target;
        block.smooth();
        const double moved = static_cast<double>(block.*p.smoothed) - start;
        EXPECT_NEAR(moved, p.fraction * (target - start), 1e-7)
            << "smoothed field at offset "
            << reinterpret_cast<const char*>(&(block.*p.smoothed)) -
                   reinterpret_cast<const char*>(&block);
        // Nothing else moved but this pair and the values derived from it.
        for (const Pair& other : pairs) {
            if (other.smoothed != p.smoothed) {
                EXPECT_EQ(block.*other.smoothed, ParameterBlock().*other.smoothed);
            }
        }
    }
}

TEST(ParameterBlock, PitchBendMovesFiveThousandthsOnTheFirstPass) {
    ParameterBlock block;
    block.pitch_bend = 1.0f;
    block.smooth();
    EXPECT_NEAR(block.pitch_bend_smoothed, 0.505f, 1e-7f);
    EXPECT_GT(block.pitch_bend_smoothed, 0.5f);
}

// A smoothed copy within 300 units in the last place of its target is at rest,
// on either side; 301 units away it still moves.
TEST(ParameterBlock, SettlesWithinThreeHundredUnits) {
    struct Case {
        int32_t ulps;
        bool moves;
    };
    const Case cases[] = {{1, false},  {-1, false},  {300, false},  {-300, false},
                          {301, true}, {-301, true}, {100000, true}};
    for (const Case& c : cases) {
        ParameterBlock block;
        block.spacing = ulpsAway(0.5f, c.ulps);
        for (int i = 0; i < 40; ++i)
            pass(block);
        EXPECT_EQ(block.spacing_smoothed != 0.5f, c.moves) << c.ulps << " units";
    }
    // Once it moves, it comes to rest no further than 300 units from the target.
    ParameterBlock block;
    block.spacing = 0.9f;
    for (int i = 0; i < 20000; ++i)
        pass(block);
    const int32_t left =
        std::bit_cast<int32_t>(block.spacing) - std::bit_cast<int32_t>(block.spacing_smoothed);
    EXPECT_LE(std::abs(left), 300);
    const float rest = block.spacing_smoothed;
    pass(block);
    EXPECT_EQ(block.spacing_smoothed, rest);
}

// 0.75 towards 0 decays by 0.995 per pass and snaps to exactly 0 on the first
// pass that begins below 1e-12.
TEST(ParameterBlock, ZeroTargetIsMetExactly) {
    ParameterBlock block;
    block.master_volume = 0.0f;
    int passes = 0;
    while (static_cast<double>(block.master_volume_smoothed) >= 1e-12) {
        const float before = block.master_volume_smoothed;
        pass(block);
        ++passes;
        ASSERT_NEAR(block.master_volume_smoothed, before * 0.995, before * 1e-6);
        ASSERT_GT(block.master_volume_smoothed, 0.0f);
    }
    // 0.75 x 0.995^n < 1e-12 after about 5460 passes.
    EXPECT_NEAR(passes, std::log(1e-12 / 0.75) / std::log(0.995), 2.0);
    pass(block);
    EXPECT_EQ(std::bit_cast<uint32_t>(block.master_volume_smoothed), 0u);
    pass(block);
    EXPECT_EQ(std::bit_cast<uint32_t>(block.master_volume_smoothed), 0u);
}

TEST(ParameterBlock, NegativeCopySnapsToZero) {
    ParameterBlock block;
    block.resonance = 0.0f;
    block.resonance_smoothed = -0.25f;
    block.smooth();
    EXPECT_EQ(block.resonance_smoothed, 0.0f);
    EXPECT_EQ(block.resonance_scaled, 0.0f);
}

// cutoff_hz is recomputed on exactly the passes in which cutoff_smoothed
// moved; a poisoned value shows whether a pass touched it.
TEST(ParameterBlock, CutoffRecomputedOnlyWhenItsInputMoved) {
    constexpr float kPoison = -123.0f;
    ParameterBlock block;
    pass(block); // at rest
    int moving = 0;
    int resting = 0;
    const float targets[] = {0.2f, 0.75f, 0.2f};
    for (float target : targets) {
        block.cutoff = target;
        for (int i = 0; i < 4000; ++i) {
            const float before = block.cutoff_smoothed;
            block.cutoff_hz = kPoison;
            pass(block);
            if (block.cutoff_smoothed != before) {
                ++moving;
                ASSERT_NE(block.cutoff_hz, kPoison);
                EXPECT_NEAR(block.cutoff_hz, 20.0 * std::pow(600.0, block.cutoff_smoothed),
                            block.cutoff_hz * 1e-5);
                EXPECT_EQ(block.cutoff_last_input, block.cutoff_smoothed);
            } else {
                ++resting;
                ASSERT_EQ(block.cutoff_hz, kPoison);
            }
        }
    }
    EXPECT_GT(moving, 1000);
    EXPECT_GT(resting, 1000);
}

// The derived values follow their smoothed inputs with the stated formulas.
TEST(ParameterBlock, DerivedValuesFollowTheirInputs) {
    ParameterBlock block;
    block.lfo_rate_normal = 1.0f;
    block.osc2_freq_normal = 1.0f;
    block.osc2_freq_sensitive = 0.0f;
    block.osc3_freq_normal = 0.0f;
    block.osc3_freq_sensitive = 1.0f;
    block.spacing = 1.0f;
    block.resonance = 1.0f;
    block.filter_attack = 1.0f;
    block.filter_decay = 0.5f;
    block.filter_sustain = 0.0f;
    block.filter_release = 0.25f;
    block.filter_amount = 1.0f;
    block.volume_attack = 0.75f;
    block.volume_decay = 1.0f;
    block.volume_sustain = 0.5f;
    block.volume_release = 1.0f;
    for (int i = 0; i < 300; ++i) // part way: the inputs are still moving
        pass(block);
    const ParameterBlock& b = block;
    EXPECT_NEAR(b.lfo_rate_hz, 0.2 * std::pow(250.0, b.lfo_rate_smoothed), 1e-5);
    EXPECT_NEAR(b.osc2_freq_normal_semitones, b.osc2_freq_normal_smoothed * 14.0 - 7.0, 1e-5);
    EXPECT_NEAR(b.osc2_freq_sensitive_semitones, b.osc2_freq_sensitive_smoothed * 1.4 - 0.7, 1e-6);
    EXPECT_NEAR(b.osc3_freq_normal_semitones, b.osc3_freq_normal_smoothed * 14.0 - 7.0, 1e-5);
    EXPECT_NEAR(b.osc3_freq_sensitive_semitones, b.osc3_freq_sensitive_smoothed * 1.4 - 0.7, 1e-6);
    EXPECT_NEAR(b.spacing_octaves, b.spacing_smoothed * 6.0 - 3.0, 1e-6);
    EXPECT_NEAR(b.resonance_scaled, b.resonance_smoothed * 10.0, 1e-5);
    EXPECT_NEAR(b.filter_sustain_scaled, b.filter_sustain_smoothed * 10.0, 1e-5);
    EXPECT_NEAR(b.filter_amount_scaled, b.filter_amount_smoothed * 10.0 - 5.0, 1e-5);
    EXPECT_NEAR(b.volume_sustain_scaled, b.volume_sustain_smoothed * 10.0, 1e-5);
    const std::pair<float, float> times[] = {{b.filter_attack_smoothed, b.filter_attack_seconds},
                                             {b.filter_decay_smoothed, b.filter_decay_seconds},
                                             {b.filter_release_smoothed, b.filter_release_seconds},
                                             {b.volume_attack_smoothed, b.volume_attack_seconds},
                                             {b.volume_decay_smoothed, b.volume_decay_seconds},
                                             {b.volume_release_smoothed, b.volume_release_seconds}};
    for (const auto& [s, seconds] : times) {
        EXPECT_GT(s, 0.01f); // moved away from the default
        EXPECT_NEAR(seconds, std::pow(10.0, s * 4.0 - 3.0), seconds * 1e-5);
    }
    // Stepped values and pressure are not smoothed and derive nothing here.
    EXPECT_EQ(b.channel_pressure, 0.0f);
}

// A target outside 0..1, NaN or infinite is smoothed toward as the nearest
// end, so the copy never leaves what 0..1 gives; a copy that is not finite
// (written there from elsewhere) recovers as soon as it is smoothed, instead
// of staying NaN for good.
TEST(ParameterBlock, NonFiniteTargetDoesNotPoisonTheCopyForGood) {
    const struct {
        float bad, nearestEnd;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f},
                 {14.0f, 1.0f},
                 {-100.0f, 0.0f}};
    for (const auto& c : cases) {
        ParameterBlock block, limited;
        block.cutoff = c.bad;
        limited.cutoff = c.nearestEnd;
        pass(block);
        pass(limited);
        EXPECT_EQ(block.cutoff_smoothed, limited.cutoff_smoothed) << c.bad;
        EXPECT_EQ(block.cutoff_hz, limited.cutoff_hz) << c.bad;
        EXPECT_TRUE(std::isfinite(block.cutoff_hz)) << c.bad;
    }
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ParameterBlock block;
        block.cutoff_smoothed = bad;
        block.cutoff = 0.5f;
        pass(block);
        pass(block);
        EXPECT_EQ(block.cutoff_smoothed, 0.5f);
        EXPECT_NEAR(block.cutoff_hz, 20.0 * std::sqrt(600.0), 1e-2);
    }
}

// A copy and a target of opposite sign differ in the sign bit alone when their
// magnitudes match (bit patterns 2^31 apart); such a pair is far from settled
// and moves towards the target like any other.
TEST(ParameterBlock, OppositeSignsAreNeverSettled) {
    const float magnitudes[] = {0.5f, 0.75f, 1.0f};
    for (float m : magnitudes) {
        ParameterBlock block;
        block.spacing_smoothed = -m;
        block.spacing = m;
        pass(block);
        EXPECT_NEAR(block.spacing_smoothed, -m + 0.005 * (2.0 * m), 1e-6) << m;
    }
}
