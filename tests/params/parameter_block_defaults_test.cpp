// A new parameter block holds the sound of program "Default": every host
// parameter's stored default, and the host context before the first block.
// The values below are written down from the instrument's parameter list,
// not read from the block's declaration.
#include "params/parameter_block.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct SteppedDefault {
    int32_t ParameterBlock::*field;
    int32_t value;
    const char* name;
};

struct ContinuousDefault {
    float ParameterBlock::*field;
    float value;
    const char* name;
};

#define STEP(key, v)                                                                               \
    { &ParameterBlock::key, v, #key }
#define CONT(key, v)                                                                               \
    { &ParameterBlock::key, v, #key }

const SteppedDefault kStepped[] = {
    STEP(pitch_range, 11),
    STEP(lfo_rate_synced, 6),
    STEP(lfo_sync, 0),
    STEP(mw_source, 0),
    STEP(mw_destination, 0),
    STEP(mw_shaping, 3),
    STEP(on_source, 0),
    STEP(on_destination, 0),
    STEP(on_shaping, 3),
    STEP(osc1_octave, 2),
    STEP(one_two_sync, 0),
    STEP(osc2_freq_semitones, 0),
    STEP(osc2_octave, 2),
    STEP(osc3_freq_semitones, 0),
    STEP(osc3_octave, 2),
    STEP(three_one_fm, 0),
    STEP(three_kb_control, 0),
    STEP(three_frequency, 0),
    STEP(osc1_on, 1),
    STEP(osc2_on, 0),
    STEP(osc3_on, 0),
    STEP(noise_on, 0),
    STEP(mode, 0),
    STEP(mw_pgm_source, 3),
    STEP(mw_pgm_dest, 0),
    STEP(mw_pgm_shaping, 1),
    STEP(on_pgm_source, 3),
    STEP(on_pgm_dest, 0),
    STEP(on_pgm_shaping, 1),
    STEP(lp_poles, 3),
    STEP(hp_poles, 0),
    STEP(filter_circuit, 0),
    STEP(noise_circuit, 0),
    STEP(gate, 0),
    STEP(kb_mode, 0),
    STEP(osc2_freq_sensitivity, 0),
    STEP(osc3_freq_sensitivity, 0),
    STEP(glide_on, 1),
    STEP(release_on, 1),
    STEP(drift_amount, 64),
};

const ContinuousDefault kContinuous[] = {
    CONT(pitch_bend, 0.5f),
    CONT(mod_wheel, 0.0f),
    CONT(lfo_rate_normal, 0.25f),
    CONT(fine_tune, 0.5f),
    CONT(glide_rate, 0.0f),
    CONT(mw_amount, 0.0f),
    CONT(on_amount, 0.0f),
    CONT(osc1_wave, 0.0f),
    CONT(osc2_freq_normal, 0.5f),
    CONT(osc2_freq_sensitive, 0.5f),
    CONT(osc2_wave, 0.0f),
    CONT(osc3_freq_normal, 0.5f),
    CONT(osc3_freq_sensitive, 0.5f),
    CONT(osc3_wave, 0.0f),
    CONT(osc1_mix, 0.75f),
    CONT(osc2_mix, 0.75f),
    CONT(osc3_mix, 0.75f),
    CONT(noise_mix, 0.75f),
    CONT(cutoff, 0.75f),
    CONT(spacing, 0.5f),
    CONT(resonance, 0.0f),
    CONT(resonance_compensation, 0.25f),
    CONT(kb_cont_amount, 1.0f),
    CONT(filter_attack, 0.0f),
    CONT(filter_decay, 0.0f),
    CONT(filter_sustain, 1.0f),
    CONT(filter_release, 0.0f),
    CONT(filter_amount, 0.5f),
    CONT(volume_attack, 0.0f),
    CONT(volume_decay, 0.0f),
    CONT(volume_sustain, 1.0f),
    CONT(volume_release, 0.0f),
    CONT(master_volume, 0.75f),
    CONT(osc1_stretch, 0.5f),
    CONT(osc2_stretch, 0.5f),
    CONT(osc3_stretch, 0.5f),
};

#undef STEP
#undef CONT

// What the host reads from a new instance, parameter by parameter: step k of
// N + 1 steps as k / N, a continuous value as stored.
const float kNormalizedDefaults[kNumParameters] = {
    11.0f / 23, 0.5f, 0.0f,      0.25f,       6.0f / 19, 0.0f,      0.5f,     0.0f,  // 0..7
    0.0f,       0.0f, 1.0f,      0.0f,        0.0f,      0.0f,      1.0f,     0.0f,  // 8..15
    2.0f / 5,   0.0f, 0.0f,      0.5f,        0.5f,      0.5f,      2.0f / 5, 0.0f,  // 16..23
    0.5f,       0.5f, 0.5f,      2.0f / 5,    0.0f,      0.0f,      0.0f,     0.0f,  // 24..31
    0.75f,      1.0f, 0.75f,     0.0f,        0.75f,     0.0f,      0.75f,    0.0f,  // 32..39
    0.75f,      0.5f, 0.0f,      0.25f,       1.0f,      0.0f,      0.0f,     0.0f,  // 40..47
    1.0f,       0.0f, 0.5f,      0.0f,        0.0f,      1.0f,      0.0f,     0.75f, // 48..55
    3.0f / 14,  0.0f, 1.0f / 35, 3.0f / 14,   0.0f,      1.0f / 35, 1.0f,     0.0f,  // 56..63
    0.0f,       0.0f, 0.0f,      0.0f,        0.0f,      0.0f,      1.0f,     1.0f,  // 64..71
    0.5f,       0.5f, 0.5f,      64.0f / 127,                                        // 72..75
};

} // namespace

TEST(ParameterBlockDefaults, EveryParameterFieldStartsAtProgramDefault) {
    const ParameterBlock block;
    for (const SteppedDefault& d : kStepped)
        EXPECT_EQ(block.*d.field, d.value) << d.name;
    for (const ContinuousDefault& d : kContinuous)
        EXPECT_EQ(block.*d.field, d.value) << d.name;
    EXPECT_EQ(std::size(kStepped), 40u);
    EXPECT_EQ(std::size(kContinuous), 36u);
}

TEST(ParameterBlockDefaults, HostReadsProgramDefaultFromANewBlock) {
    const ParameterBlock block;
    for (int32_t index = 0; index < kNumParameters; ++index)
        EXPECT_FLOAT_EQ(parameterValue(block, index), kNormalizedDefaults[index]) << index;
}

TEST(ParameterBlockDefaults, HostContextBeforeTheFirstBlock) {
    const ParameterBlock block;
    EXPECT_EQ(block.smooth_countdown, 0);
    EXPECT_EQ(block.a4_frequency, 0.0f); // 440 arrives with the first audio block
    EXPECT_EQ(block.sample_rate, 44100);
    EXPECT_EQ(block.tempo, 128.0f);
    EXPECT_EQ(block.channel_pressure, 0.0f);
}

// copyFrom is a flat copy of everything but the smoothing rhythm, so a block
// that differs in every parameter ends up identical but for that field.
TEST(ParameterBlockDefaults, CopyFromTakesEveryFieldButTheCountdown) {
    ParameterBlock source;
    for (int32_t index = 0; index < kNumParameters; ++index)
        applyParameterValue(source, index, 1.0f - kNormalizedDefaults[index] * 0.5f);
    source.a4_frequency = 440.0f;
    source.sample_rate = 96000;
    source.tempo = 93.5f;
    source.channel_pressure = 0.3f;
    source.smooth_countdown = 1;
    for (int i = 0; i < 7; ++i)
        source.smooth(); // moves smoothed and derived fields
    source.smooth_countdown = 1;

    ParameterBlock target;
    target.smooth_countdown = 2;
    target.copyFrom(source);
    EXPECT_EQ(target.smooth_countdown, 2);
    ParameterBlock expected = source;
    expected.smooth_countdown = 2;
    EXPECT_EQ(std::memcmp(&target, &expected, sizeof target), 0);
    for (int32_t index = 0; index < kNumParameters; ++index)
        EXPECT_EQ(parameterValue(target, index), parameterValue(source, index)) << index;
}
