#include "engine/pitch.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Drift walkers start spread around the centre so the three oscillators never
// begin in step.
constexpr double kDriftStart[3] = {-2.0, 0.0, 2.0};
constexpr int32_t kDriftSeed[3] = {-9876536, 0, 9876536};

// Oscillator 2 or 3 frequency offset in semitones, by its sensitivity mode.
double frequencyOffset(int32_t sensitivity, float normal, float sensitive, int32_t semitones) {
    switch (choiceOf<FrequencyMode>(sensitivity)) {
    case FrequencyMode::Fine:
        return sensitive;
    case FrequencyMode::Semitones:
        return semitones;
    default:
        return normal;
    }
}

// The pitch destinations of a bus: "Pitch", "OSC 2" and "OSC 3".
bool isPitchDestination(int32_t destination) {
    return destination >= stepOf(BusDestination::Pitch) &&
           destination <= stepOf(BusDestination::Osc3);
}

// Octave steps run from 32' to 1'; the 4' step plays the key as it is.
constexpr int32_t kOctaveAtKey = stepOf(Octave::Feet4);

} // namespace

Pitch::Pitch()
    : fastDrift{{kDriftStart[0], kDriftSeed[0]},
                {kDriftStart[1], kDriftSeed[1]},
                {kDriftStart[2], kDriftSeed[2]}},
      slowDrift{{kDriftStart[0], kDriftSeed[0]},
                {kDriftStart[1], kDriftSeed[1]},
                {kDriftStart[2], kDriftSeed[2]}} {}

void Pitch::takeVoiceFrom(const Pitch& outgoing) {
    glidePitch = outgoing.glidePitch;
    for (int32_t k = 0; k < 3; ++k)
        slowDrift[k].value = outgoing.slowDrift[k].value;
}

void Pitch::clearIfNotFinite() {
    const Pitch fresh;
    if (!std::isfinite(glidePitch)) glidePitch = fresh.glidePitch;
    if (!std::isfinite(mwPitchSmoother)) mwPitchSmoother = 0.0;
    if (!std::isfinite(onPitchSmoother)) onPitchSmoother = 0.0;
    for (int32_t k = 0; k < 3; ++k) {
        if (!std::isfinite(fastDrift[k].counter + fastDrift[k].value))
            fastDrift[k] = fresh.fastDrift[k];
        const SmoothDriftWalk& s = slowDrift[k];
        if (!std::isfinite(s.counter + s.value + s.smoothed)) slowDrift[k] = fresh.slowDrift[k];
    }
}

OscillatorFrequencies Pitch::process(const ParameterBlock& p, int32_t note, BusValues& buses) {

    // Glide: linear, at most `limit` semitones per sample, landing exactly.
    double limit = 10.0;
    if (limited::glide_on(p) && p.glide_rate_scaled > 0.0f)
        limit = glideLimit.of(p.glide_rate_scaled);
    const double target = note;
    const double d = std::min(std::fabs(target - glidePitch), limit);
    if (target > glidePitch)
        glidePitch += d;
    else
        glidePitch -= d;

    // Stretch tuning pivots on note 72; oscillator 3 with KB "Off" ignores
    // the keyboard and the glide.
    const double g = glidePitch;
    const double b1 = p.osc1_stretch_factor * (g - 72.0) + 72.0;
    const double b2 = p.osc2_stretch_factor * (g - 72.0) + 72.0;
    const bool keyboardOff =
        choiceOf<KeyboardControl>(limited::three_kb_control(p)) == KeyboardControl::Off;
    const double b3 = keyboardOff ? 61.0 : p.osc3_stretch_factor * (g - 72.0) + 72.0;

    const double bend = (limited::pitch_range(p) + 1) * (p.pitch_bend_smoothed - 0.5) * 2.0;
    double p1 = (limited::osc1_octave(p) - kOctaveAtKey) * 12.0 + b1 + p.fine_tune_semitones + bend;
    double p2 = (limited::osc2_octave(p) - kOctaveAtKey) * 12.0 + b2 + p.fine_tune_semitones + bend;
    double p3 = (limited::osc3_octave(p) - kOctaveAtKey) * 12.0 + b3 + p.fine_tune_semitones + bend;
    if (choiceOf<FrequencyRange>(limited::three_frequency(p)) == FrequencyRange::Low)
        p3 -= 72.0; // six octaves down

    double x = frequencyOffset(limited::osc2_freq_sensitivity(p), p.osc2_freq_normal_semitones,
                               p.osc2_freq_sensitive_semitones, limited::osc2_freq_semitones(p));
    // Hard sync: -7..+7 becomes -10.32..+49.88 to sweep the synced oscillator.
    if (limited::one_two_sync(p)) x = (x + 4.6) * 4.3;
    p2 += x;

    double y = frequencyOffset(limited::osc3_freq_sensitivity(p), p.osc3_freq_normal_semitones,
                               p.osc3_freq_sensitive_semitones, limited::osc3_freq_semitones(p));
    if (keyboardOff) y *= 4.0;
    p3 += y;

    // Bus pitch modulation, 36 semitones per unit through a one-pole smoother.
    const auto modulate = [&](int32_t destination, double& smoother, double busValue) {
        smoother = 0.5 * busValue + 0.5 * smoother;
        const double m = 36.0 * smoother;
        if (choiceOf<BusDestination>(destination) == BusDestination::Pitch) {
            p1 += m;
            p2 += m;
            p3 += m;
        } else if (choiceOf<BusDestination>(destination) == BusDestination::Osc2) {
            p2 += m;
        } else {
            p3 += m;
        }
    };
    if (isPitchDestination(limited::mw_destination(p)))
        modulate(limited::mw_destination(p), mwPitchSmoother, buses.mw());
    if (isPitchDestination(limited::on_destination(p)))
        modulate(limited::on_destination(p), onPitchSmoother, buses.on());

    // Slow drift scales with the amount; fast drift is always there.
    if (limited::drift_amount(p) != driftSetting) {
        driftSetting = limited::drift_amount(p);
        driftAmount = driftSetting / 127.0 * 0.002;
    }
    const double amount = driftAmount;
    p1 += slowDrift[0].step(static_cast<double>(3.2f)) * amount;
    p2 += slowDrift[1].step(3.0) * amount;
    p3 += slowDrift[2].step(static_cast<double>(3.8f)) * amount;
    constexpr double kFastDepth = 0.002;
    p1 += fastDrift[0].step(190.0) * kFastDepth;
    p2 += fastDrift[1].step(200.0) * kFastDepth;
    p3 += fastDrift[2].step(209.99998474121094) * kFastDepth; // the float just below 210

    const float a4 = p.a4_frequency;
    return OscillatorFrequencies{
        {frequency[0].of(p1, a4), frequency[1].of(p2, a4), frequency[2].of(p3, a4)}};
}

// A NaN input never compares equal, so it is always computed afresh.
double Pitch::CachedFrequency::of(double notePitch, float a4Hz) {
    const uint32_t bits = std::bit_cast<uint32_t>(a4Hz);
    if (notePitch == pitch && bits == a4Bits) return hz;
    pitch = notePitch;
    a4Bits = bits;
    hz = std::exp2((notePitch - 69.0) / 12.0) * static_cast<double>(a4Hz);
    return hz;
}

double Pitch::CachedGlideLimit::of(float glideRate) {
    if (glideRate == rate) return limit;
    rate = glideRate;
    limit = 0.1 * std::exp(-0.65 * glideRate);
    return limit;
}
