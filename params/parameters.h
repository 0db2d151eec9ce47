// The 76 host parameters: the one conversion from a normalized value into the
// parameter block, the conversion back, and the texts the host shows.
// Portable: no Windows, no VST types.
//
// Every parameter travels as a normalized float. A stepped parameter with
// N + 1 steps travels step k as k / N and is stored as its step index (the two
// Semi parameters as the signed offset step - 7); a continuous parameter is
// stored exactly as received. Values are not clamped.
#pragma once

#include "params/parameter_block.h"
#include "params/parameter_texts.h"

#include <cstdint>

constexpr int32_t kNumParameters = 76;

// Parameter indices, named by each parameter's patch key (which is also the
// name of the ParameterBlock field it is stored in).
namespace param {
enum Index : int32_t {
    pitch_range = 0,
    pitch_bend,
    mod_wheel,
    lfo_rate_normal,
    lfo_rate_synced,
    lfo_sync,
    fine_tune,
    glide_rate,
    mw_source,
    mw_destination,
    mw_shaping,
    mw_amount,
    on_source,
    on_destination,
    on_shaping,
    on_amount,
    osc1_octave,
    osc1_wave,
    one_two_sync,
    osc2_freq_normal,
    osc2_freq_sensitive,
    osc2_freq_semitones,
    osc2_octave,
    osc2_wave,
    osc3_freq_normal,
    osc3_freq_sensitive,
    osc3_freq_semitones,
    osc3_octave,
    osc3_wave,
    three_one_fm,
    three_kb_control,
    three_frequency,
    osc1_mix,
    osc1_on,
    osc2_mix,
    osc2_on,
    osc3_mix,
    osc3_on,
    noise_mix,
    noise_on,
    cutoff,
    spacing,
    resonance,
    resonance_compensation,
    kb_cont_amount,
    mode,
    filter_attack,
    filter_decay,
    filter_sustain,
    filter_release,
    filter_amount,
    volume_attack,
    volume_decay,
    volume_sustain,
    volume_release,
    master_volume,
    mw_pgm_source,
    mw_pgm_dest,
    mw_pgm_shaping,
    on_pgm_source,
    on_pgm_dest,
    on_pgm_shaping,
    lp_poles,
    hp_poles,
    filter_circuit,
    noise_circuit,
    gate,
    kb_mode,
    osc2_freq_sensitivity,
    osc3_freq_sensitivity,
    glide_on,
    release_on,
    osc1_stretch,
    osc2_stretch,
    osc3_stretch,
    drift_amount,
};
} // namespace param

static_assert(param::drift_amount + 1 == kNumParameters);

// Writes the normalized value of parameter index into block (with the second
// fields some parameters carry). Lock-free: each field is stored whole. An index
// outside 0..75 does nothing.
//
// A stepped parameter stores trunc(value x N + 0.5), in single precision. Where
// that is not a 32-bit integer (NaN, an infinity, a huge value) the result is
// the nearest end of the list instead: step N for large positive values, step 0
// for large negative ones and for NaN. A continuous parameter stores a value
// that is not finite the same way: 1 for +infinity, 0 for -infinity and NaN.
void applyParameterValue(ParameterBlock& block, int32_t index, float value);

// The normalized value of parameter index as stored in block: the float itself,
// or step / N (0 outside 0..75).
float parameterValue(const ParameterBlock& block, int32_t index);

// N of a stepped parameter (its steps are 0..N), 0 for a continuous one or an
// index outside 0..75.
int32_t parameterStepCount(int32_t index);

// The stored step index of a stepped parameter (for the Semi parameters the
// offset + 7); 0 for a continuous one or an index outside 0..75. Wide enough
// for any stored value.
int64_t parameterStep(const ParameterBlock& block, int32_t index);

// The patch key of parameter index, or nullptr outside 0..75.
const char* parameterPatchKey(int32_t index);

bool parameterCanBeAutomated(int32_t index);
