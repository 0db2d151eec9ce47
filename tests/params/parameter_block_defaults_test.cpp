// A new parameter block holds the sound of program "Default": every host
// parameter's stored default, and the host context before the first block.
// The facts below are the instrument's, written down by hand: a wrong default,
// a wrong step count or a row in the wrong place in the parameter table breaks
// one of them.
#include "params/choices.h"
#include "params/parameter_block.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// What the host reads from a new instance for some telling parameters: step k
// of N + 1 steps as k / N, a continuous value as stored.
struct NormalizedDefault {
    int32_t index;
    float value;
    const char* why;
};

const NormalizedDefault kTelling[] = {
    {0, 11.0f / 23, "bend range step 11 of 0..23: 12 semitones"},
    {1, 0.5f, "pitch bend wheel centred"},
    {2, 0.0f, "mod wheel down"},
    {4, 6.0f / 19, "synced LFO 4/4"},
    {10, 1.0f, "mod wheel shaping Programmer, the last of four"},
    {16, 2.0f / 5, "osc 1 at 8'"},
    {21, 0.5f, "osc 2 semi step 7 of 0..14: no offset"},
    {26, 0.5f, "osc 3 semi step 7 of 0..14: no offset"},
    {33, 1.0f, "osc 1 on"},
    {35, 0.0f, "osc 2 off"},
    {40, 0.75f, "cutoff 0.75: about 2424.9 Hz"},
    {43, 0.25f, "resonance compensation"},
    {44, 1.0f, "full keyboard control"},
    {48, 1.0f, "filter sustain full"},
    {56, 3.0f / 14, "MW PGM source Noise"},
    {58, 1.0f / 35, "MW PGM shaping Constant"},
    {62, 1.0f, "four low-pass poles"},
    {63, 0.0f, "one high-pass pole"},
    {70, 1.0f, "glide on"},
    {72, 0.5f, "osc 1 unstretched"},
    {75, 64.0f / 127, "drift amount step 64 of 0..127"},
};

} // namespace

TEST(ParameterBlockDefaults, TellingParametersStartAtProgramDefault) {
    const ParameterBlock block;
    for (const NormalizedDefault& d : kTelling)
        EXPECT_EQ(parameterValue(block, d.index), d.value) << d.index << ": " << d.why;
}

// Fields as the engine reads them: steps as indices (the Semi parameters as a
// signed offset), named choices, continuous values and their second fields.
TEST(ParameterBlockDefaults, FieldsHoldStepsChoicesAndValues) {
    const ParameterBlock block;
    EXPECT_EQ(block.pitch_range, 11);
    EXPECT_EQ(block.osc2_freq_semitones, 0);
    EXPECT_EQ(block.osc3_freq_semitones, 0);
    EXPECT_EQ(parameterStep(block, param::osc2_freq_semitones), 7);
    EXPECT_EQ(choiceOf<BusShaping>(block.mw_shaping), BusShaping::Programmer);
    EXPECT_EQ(choiceOf<BusShaping>(block.on_shaping), BusShaping::Programmer);
    EXPECT_EQ(choiceOf<PgmSource>(block.on_pgm_source), PgmSource::Noise);
    EXPECT_EQ(choiceOf<LfoSync>(block.lfo_sync), LfoSync::Free);
    EXPECT_EQ(choiceOf<Octave>(block.osc3_octave), Octave::Feet8);
    EXPECT_EQ(choiceOf<FilterCircuit>(block.filter_circuit), FilterCircuit::Standard);
    EXPECT_EQ(choiceOf<GateSource>(block.gate), GateSource::Legato);
    EXPECT_EQ(choiceOf<FrequencyMode>(block.osc3_freq_sensitivity), FrequencyMode::Normal);
    EXPECT_EQ(block.lp_poles, 3); // step k = k+1 poles
    EXPECT_EQ(block.drift_amount, 64);
    EXPECT_EQ(block.master_volume, 0.75f);
    EXPECT_EQ(block.fine_tune, 0.5f);
    EXPECT_EQ(block.fine_tune_semitones, 0.0f);
    EXPECT_EQ(block.glide_rate_scaled, 0.0f);
    EXPECT_EQ(block.resonance_compensation_scaled, 2.5f);
    EXPECT_EQ(block.osc2_stretch_factor, 1.0f);
    EXPECT_EQ(block.master_volume_smoothed, 0.75f);
    EXPECT_EQ(block.pitch_bend_smoothed, 0.5f);
}

// Every default lies on the parameter's own scale.
TEST(ParameterBlockDefaults, EveryDefaultIsOnItsScale) {
    const ParameterBlock block;
    for (int32_t index = 0; index < kNumParameters; ++index) {
        const float value = parameterValue(block, index);
        EXPECT_GE(value, 0.0f) << index;
        EXPECT_LE(value, 1.0f) << index;
        if (parameterStepCount(index) != 0) {
            EXPECT_GE(parameterStep(block, index), 0) << index;
            EXPECT_LE(parameterStep(block, index), parameterStepCount(index)) << index;
        }
    }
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
    const ParameterBlock defaults;
    for (int32_t index = 0; index < kNumParameters; ++index)
        applyParameterValue(source, index, 1.0f - parameterValue(defaults, index) * 0.5f);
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
