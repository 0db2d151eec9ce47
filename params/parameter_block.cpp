#include "params/parameter_block.h"

#include "params/whole_field.h"

#include <bit>
#include <cmath>

namespace {

// Weights of the one-pole smoothing, four separate single-precision constants:
// the wheels follow twice as fast as everything else.
constexpr float kWheelTargetWeight = 0.01f;
constexpr float kWheelSmoothedWeight = 0.99f;
constexpr float kTargetWeight = 0.005f;
constexpr float kSmoothedWeight = 0.995f;

// A smoothed copy within this many representable floats of its target is at rest.
constexpr uint32_t kSettledUnits = 300;

struct SmoothedPair {
    float ParameterBlock::*target;
    float ParameterBlock::*smoothed;
    float targetWeight;
    float smoothedWeight;
};

#define WHEEL(target, smoothed)                                                                    \
    { &ParameterBlock::target, &ParameterBlock::smoothed, kWheelTargetWeight, kWheelSmoothedWeight }
#define PAIR(target, smoothed)                                                                     \
    { &ParameterBlock::target, &ParameterBlock::smoothed, kTargetWeight, kSmoothedWeight }

// In processing order.
constexpr SmoothedPair kPairs[] = {
    WHEEL(pitch_bend, pitch_bend_smoothed),
    WHEEL(mod_wheel, mod_wheel_smoothed),
    PAIR(lfo_rate_normal, lfo_rate_smoothed),
    PAIR(mw_amount, mw_amount_smoothed),
    PAIR(on_amount, on_amount_smoothed),
    PAIR(osc1_wave, osc1_wave_smoothed),
    PAIR(osc2_freq_normal, osc2_freq_normal_smoothed),
    PAIR(osc2_freq_sensitive, osc2_freq_sensitive_smoothed),
    PAIR(osc2_wave, osc2_wave_smoothed),
    PAIR(osc3_freq_normal, osc3_freq_normal_smoothed),
    PAIR(osc3_freq_sensitive, osc3_freq_sensitive_smoothed),
    PAIR(osc3_wave, osc3_wave_smoothed),
    PAIR(osc1_mix, osc1_mix_smoothed),
    PAIR(osc2_mix, osc2_mix_smoothed),
    PAIR(osc3_mix, osc3_mix_smoothed),
    PAIR(noise_mix, noise_mix_smoothed),
    PAIR(cutoff, cutoff_smoothed),
    PAIR(spacing, spacing_smoothed),
    PAIR(resonance, resonance_smoothed),
    PAIR(kb_cont_amount, kb_cont_amount_smoothed),
    PAIR(filter_attack, filter_attack_smoothed),
    PAIR(filter_decay, filter_decay_smoothed),
    PAIR(filter_sustain, filter_sustain_smoothed),
    PAIR(filter_release, filter_release_smoothed),
    PAIR(filter_amount, filter_amount_smoothed),
    PAIR(volume_attack, volume_attack_smoothed),
    PAIR(volume_decay, volume_decay_smoothed),
    PAIR(volume_sustain, volume_sustain_smoothed),
    PAIR(volume_release, volume_release_smoothed),
    PAIR(master_volume, master_volume_smoothed),
};

#undef WHEEL
#undef PAIR

static_assert(std::size(kPairs) == 30);

void smoothPair(ParameterBlock& block, const SmoothedPair& pair) {
    const float target = loadWhole(block.*pair.target);
    float& smoothed = block.*pair.smoothed;

    // Distance in units in the last place, on the bit patterns. Taken as an
    // unsigned magnitude, so that x and -x (a difference of 2^31) are apart.
    const uint32_t difference = std::bit_cast<uint32_t>(smoothed) - std::bit_cast<uint32_t>(target);
    const uint32_t distance = (difference & 0x80000000u) != 0 ? 0u - difference : difference;
    if (distance <= kSettledUnits) return;

    // A NaN or infinite copy would never come back (every later pass mixes it
    // in again), so it restarts from the target instead.
    if (!std::isfinite(smoothed)) {
        smoothed = target;
        return;
    }

    // Only a target of exactly 0 is met exactly (a NaN target is not 0).
    if (static_cast<double>(smoothed) < 1e-12 && target == 0.0f) smoothed = 0.0f;

    const float fromTarget = target * pair.targetWeight;
    const float fromSmoothed = smoothed * pair.smoothedWeight;
    smoothed = fromTarget + fromSmoothed;
}

// s * scale + shift, each step rounded to single precision.
float linear(float s, float scale, float shift) {
    const float product = s * scale;
    return product + shift;
}

// The exponential values. Kept out of line and out of constant folding, so that
// the constructor's defaults come from exactly the same runtime power function
// as the smoothing's later results.
[[gnu::noipa]] float lfoRateHz(float s) {
    return std::pow(2.0f, s * 7.965784f) * 0.2f; // log2 250: 0.2 .. 50 Hz
}

[[gnu::noipa]] float cutoffHz(float s) {
    return std::pow(2.0f, s * 9.228819f) * 20.0f; // log2 600: 20 .. 12000 Hz
}

[[gnu::noipa]] float envelopeSeconds(float s) {
    const float product = s * 4.0f;
    return std::pow(10.0f, product - 3.0f); // 0.001 .. 10 s
}

void deriveEveryPass(ParameterBlock& b) {
    b.osc2_freq_normal_semitones = linear(b.osc2_freq_normal_smoothed, 14.0f, -7.0f);
    b.osc2_freq_sensitive_semitones = linear(b.osc2_freq_sensitive_smoothed, 1.4f, -0.7f);
    b.osc3_freq_normal_semitones = linear(b.osc3_freq_normal_smoothed, 14.0f, -7.0f);
    b.osc3_freq_sensitive_semitones = linear(b.osc3_freq_sensitive_smoothed, 1.4f, -0.7f);
    b.spacing_octaves = linear(b.spacing_smoothed, 6.0f, -3.0f);
    b.resonance_scaled = b.resonance_smoothed * 10.0f;
    b.filter_sustain_scaled = b.filter_sustain_smoothed * 10.0f;
    b.filter_amount_scaled = linear(b.filter_amount_smoothed, 10.0f, -5.0f);
    b.volume_sustain_scaled = b.volume_sustain_smoothed * 10.0f;
}

// Recomputes an exponential value only when its input moved (a NaN input
// always counts as moved).
void deriveWhenMoved(float s, float& lastInput, float& value, float (*formula)(float)) {
    if (s == lastInput) return;
    value = formula(s);
    lastInput = s;
}

} // namespace

ParameterBlock::ParameterBlock() {
    // The derived values start as the smoothing computes them; the last-input
    // fields stay at -1 so that the first pass recomputes them all anyway.
    deriveEveryPass(*this);
    lfo_rate_hz = lfoRateHz(lfo_rate_smoothed);
    cutoff_hz = cutoffHz(cutoff_smoothed);
    filter_attack_seconds = envelopeSeconds(filter_attack_smoothed);
    filter_decay_seconds = envelopeSeconds(filter_decay_smoothed);
    filter_release_seconds = envelopeSeconds(filter_release_smoothed);
    volume_attack_seconds = envelopeSeconds(volume_attack_smoothed);
    volume_decay_seconds = envelopeSeconds(volume_decay_smoothed);
    volume_release_seconds = envelopeSeconds(volume_release_smoothed);
}

void ParameterBlock::copyFrom(const ParameterBlock& source) {
    const int32_t countdown = smooth_countdown;
    *this = source;
    smooth_countdown = countdown;
}

void ParameterBlock::smooth() {
    if (smooth_countdown != 0) {
        --smooth_countdown;
        return;
    }
    smooth_countdown = 3;

    for (const SmoothedPair& pair : kPairs)
        smoothPair(*this, pair);

    deriveEveryPass(*this);
    deriveWhenMoved(lfo_rate_smoothed, lfo_rate_last_input, lfo_rate_hz, lfoRateHz);
    deriveWhenMoved(cutoff_smoothed, cutoff_last_input, cutoff_hz, cutoffHz);
    deriveWhenMoved(filter_attack_smoothed, filter_attack_last_input, filter_attack_seconds,
                    envelopeSeconds);
    deriveWhenMoved(filter_decay_smoothed, filter_decay_last_input, filter_decay_seconds,
                    envelopeSeconds);
    deriveWhenMoved(filter_release_smoothed, filter_release_last_input, filter_release_seconds,
                    envelopeSeconds);
    deriveWhenMoved(volume_attack_smoothed, volume_attack_last_input, volume_attack_seconds,
                    envelopeSeconds);
    deriveWhenMoved(volume_decay_smoothed, volume_decay_last_input, volume_decay_seconds,
                    envelopeSeconds);
    deriveWhenMoved(volume_release_smoothed, volume_release_last_input, volume_release_seconds,
                    envelopeSeconds);
}
