#include "params/parameter_block.h"

#include "params/parameter_limits.h"
#include "params/parameters.h"
#include "params/whole_field.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <utility>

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

#define PAIR_none(target, smoothed)
#define PAIR_wheel(target, smoothed)                                                               \
    {&ParameterBlock::target, &ParameterBlock::smoothed, kWheelTargetWeight, kWheelSmoothedWeight},
#define PAIR_normal(target, smoothed)                                                              \
    {&ParameterBlock::target, &ParameterBlock::smoothed, kTargetWeight, kSmoothedWeight},
#define PARAMETER(key, name, steps, offset, initial, label, items, text, format, second,           \
                  second_field, smoothing, smoothed_field)                                         \
    PAIR_##smoothing(key, smoothed_field)

// In parameter order, which is also the processing order.
constexpr SmoothedPair kPairs[] = {
#include "params/parameter_table.h"
};

#undef PAIR_none
#undef PAIR_wheel
#undef PAIR_normal

static_assert(std::size(kPairs) == 30);

// One step of a copy that is not at rest; out of line, since in a held
// sound nearly every pass finds every pair at rest.
[[gnu::noinline]] void stepPair(float target, float& smoothed, float targetWeight,
                                float smoothedWeight) {
    // A NaN or infinite copy would never come back (every later pass mixes it
    // in again), so it restarts from the target instead.
    if (!std::isfinite(smoothed)) {
        smoothed = target;
        return;
    }

    // Only a target of exactly 0 is met exactly.
    if (static_cast<double>(smoothed) < 1e-12 && target == 0.0f) smoothed = 0.0f;

    const float fromTarget = target * targetWeight;
    const float fromSmoothed = smoothed * smoothedWeight;
    smoothed = fromTarget + fromSmoothed;
}

// One pair; the index is a template argument so that the pair's fields are
// fixed offsets in the unrolled pass.
template <size_t index> void smoothPair(ParameterBlock& block) {
    constexpr SmoothedPair pair = kPairs[index];
    // Smoothed toward the limited value: the smoothed copies and everything
    // derived from them stay within what 0..1 gives.
    const float target = limitedUnit(loadWhole(block.*pair.target));
    float& smoothed = block.*pair.smoothed;

    // Distance in units in the last place, on the bit patterns. Taken as an
    // unsigned magnitude, so that x and -x (a difference of 2^31) are apart.
    const uint32_t difference = std::bit_cast<uint32_t>(smoothed) - std::bit_cast<uint32_t>(target);
    const uint32_t distance = (difference & 0x80000000u) != 0 ? 0u - difference : difference;
    if (distance > kSettledUnits)
        stepPair(target, smoothed, pair.targetWeight, pair.smoothedWeight);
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
    // The values written beside a parameter (Fine Tune in semitones, the
    // stretch factors...) start as the conversion writes them from the
    // defaults, which it keeps as they are.
    for (int32_t index = 0; index < kNumParameters; ++index)
        applyParameterValue(*this, index, parameterValue(*this, index));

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

void ParameterBlock::smoothPass() {
    smooth_countdown = 3;

    [this]<size_t... index>(std::index_sequence<index...>) {
        (smoothPair<index>(*this), ...); // in parameter order
    }
    (std::make_index_sequence<std::size(kPairs)>{});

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
