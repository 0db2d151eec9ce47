#include "params/parameters.h"

#include "params/whole_field.h"

#include <cmath>

namespace {

// The value written beside a continuous parameter's own field.
enum class Second : uint8_t {
    none,
    fine_tune_semitones, // x * 6 - 3: -3..+3 semitones
    times_ten,           // x * 10
    stretch_factor,      // x * 0.04 + 0.98 in double precision: 0.98..1.02
};

struct ParameterRow {
    const char* key;
    int32_t steps;  // N: steps 0..N travel as k / N; 0 for a continuous parameter
    int32_t offset; // the field holds step - offset
    int32_t ParameterBlock::*stepField;
    float ParameterBlock::*valueField;
    Second second;
    float ParameterBlock::*secondField;
};

// The patch key is the field's name, so the two cannot drift apart.
#define STEPPED(key, n)                                                                            \
    { #key, n, 0, &ParameterBlock::key, nullptr, Second::none, nullptr }
#define SEMITONES(key)                                                                             \
    { #key, 14, 7, &ParameterBlock::key, nullptr, Second::none, nullptr }
#define CONTINUOUS(key)                                                                            \
    { #key, 0, 0, nullptr, &ParameterBlock::key, Second::none, nullptr }
#define WITH_SECOND(key, kind, second)                                                             \
    { #key, 0, 0, nullptr, &ParameterBlock::key, Second::kind, &ParameterBlock::second }

constexpr ParameterRow kRows[kNumParameters] = {
    STEPPED(pitch_range, 23),
    CONTINUOUS(pitch_bend),
    CONTINUOUS(mod_wheel),
    CONTINUOUS(lfo_rate_normal),
    STEPPED(lfo_rate_synced, 19),
    STEPPED(lfo_sync, 3),
    WITH_SECOND(fine_tune, fine_tune_semitones, fine_tune_semitones),
    WITH_SECOND(glide_rate, times_ten, glide_rate_scaled),
    STEPPED(mw_source, 4),
    STEPPED(mw_destination, 5),
    STEPPED(mw_shaping, 3),
    CONTINUOUS(mw_amount),
    STEPPED(on_source, 4),
    STEPPED(on_destination, 5),
    STEPPED(on_shaping, 3),
    CONTINUOUS(on_amount),
    STEPPED(osc1_octave, 5),
    CONTINUOUS(osc1_wave),
    STEPPED(one_two_sync, 1),
    CONTINUOUS(osc2_freq_normal),
    CONTINUOUS(osc2_freq_sensitive),
    SEMITONES(osc2_freq_semitones),
    STEPPED(osc2_octave, 5),
    CONTINUOUS(osc2_wave),
    CONTINUOUS(osc3_freq_normal),
    CONTINUOUS(osc3_freq_sensitive),
    SEMITONES(osc3_freq_semitones),
    STEPPED(osc3_octave, 5),
    CONTINUOUS(osc3_wave),
    STEPPED(three_one_fm, 1),
    STEPPED(three_kb_control, 1),
    STEPPED(three_frequency, 1),
    CONTINUOUS(osc1_mix),
    STEPPED(osc1_on, 1),
    CONTINUOUS(osc2_mix),
    STEPPED(osc2_on, 1),
    CONTINUOUS(osc3_mix),
    STEPPED(osc3_on, 1),
    CONTINUOUS(noise_mix),
    STEPPED(noise_on, 1),
    CONTINUOUS(cutoff),
    CONTINUOUS(spacing),
    CONTINUOUS(resonance),
    WITH_SECOND(resonance_compensation, times_ten, resonance_compensation_scaled),
    CONTINUOUS(kb_cont_amount),
    STEPPED(mode, 1),
    CONTINUOUS(filter_attack),
    CONTINUOUS(filter_decay),
    CONTINUOUS(filter_sustain),
    CONTINUOUS(filter_release),
    CONTINUOUS(filter_amount),
    CONTINUOUS(volume_attack),
    CONTINUOUS(volume_decay),
    CONTINUOUS(volume_sustain),
    CONTINUOUS(volume_release),
    CONTINUOUS(master_volume),
    STEPPED(mw_pgm_source, 14),
    STEPPED(mw_pgm_dest, 8),
    STEPPED(mw_pgm_shaping, 35),
    STEPPED(on_pgm_source, 14),
    STEPPED(on_pgm_dest, 8),
    STEPPED(on_pgm_shaping, 35),
    STEPPED(lp_poles, 3),
    STEPPED(hp_poles, 3),
    STEPPED(filter_circuit, 5),
    STEPPED(noise_circuit, 2),
    STEPPED(gate, 2),
    STEPPED(kb_mode, 3),
    STEPPED(osc2_freq_sensitivity, 2),
    STEPPED(osc3_freq_sensitivity, 2),
    STEPPED(glide_on, 1),
    STEPPED(release_on, 1),
    WITH_SECOND(osc1_stretch, stretch_factor, osc1_stretch_factor),
    WITH_SECOND(osc2_stretch, stretch_factor, osc2_stretch_factor),
    WITH_SECOND(osc3_stretch, stretch_factor, osc3_stretch_factor),
    STEPPED(drift_amount, 127),
};

#undef STEPPED
#undef SEMITONES
#undef CONTINUOUS
#undef WITH_SECOND

bool inRange(int32_t index) {
    return index >= 0 && index < kNumParameters;
}

// trunc(x * N + 0.5) in single precision, then the row's offset. Below 2^31 in
// magnitude the truncation is exact in 64 bits and the offset cannot leave the
// 32-bit range; outside it (or for NaN) the nearest end of the list is stored.
int32_t storedStep(const ParameterRow& row, float x) {
    const float scaled = x * static_cast<float>(row.steps);
    const float rounded = scaled + 0.5f;
    int64_t step;
    if (std::fabs(rounded) < 2147483648.0f) // 2^31
        step = static_cast<int64_t>(rounded);
    else
        step = rounded > 0.0f ? row.steps : 0; // NaN compares false: step 0
    return static_cast<int32_t>(step - row.offset);
}

float secondValue(Second kind, float x) {
    switch (kind) {
    case Second::fine_tune_semitones: {
        const float product = x * 6.0f;
        return product - 3.0f;
    }
    case Second::times_ten:
        return x * 10.0f;
    case Second::stretch_factor:
        return static_cast<float>(static_cast<double>(x) * 0.04 + 0.98);
    case Second::none:
        break;
    }
    return 0.0f;
}

} // namespace

void applyParameterValue(ParameterBlock& block, int32_t index, float value) {
    if (!inRange(index)) return;
    const ParameterRow& row = kRows[index];
    if (row.steps != 0) {
        storeWhole(block.*row.stepField, storedStep(row, value));
        return;
    }
    // A value that is not finite would reach the smoothers and the filters and
    // stay there for good; like a step, it becomes the nearest end instead.
    if (!std::isfinite(value)) value = value > 0.0f ? 1.0f : 0.0f;
    storeWhole(block.*row.valueField, value);
    if (row.second != Second::none)
        storeWhole(block.*row.secondField, secondValue(row.second, value));
}

float parameterValue(const ParameterBlock& block, int32_t index) {
    if (!inRange(index)) return 0.0f;
    const ParameterRow& row = kRows[index];
    if (row.steps == 0) return loadWhole(block.*row.valueField);
    const float step = static_cast<float>(parameterStep(block, index));
    return step / static_cast<float>(row.steps);
}

int32_t parameterStepCount(int32_t index) {
    return inRange(index) ? kRows[index].steps : 0;
}

int64_t parameterStep(const ParameterBlock& block, int32_t index) {
    if (!inRange(index) || kRows[index].steps == 0) return 0;
    const ParameterRow& row = kRows[index];
    return static_cast<int64_t>(loadWhole(block.*row.stepField)) + row.offset;
}

const char* parameterPatchKey(int32_t index) {
    return inRange(index) ? kRows[index].key : nullptr;
}

bool parameterCanBeAutomated(int32_t) {
    return true;
}
