#include "tools/bench/reference_ladder.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kOversampling = 2;
// Twice the thermal voltage of the transistors, in units of the signal
// (0.312 V with a full-scale signal of 1 V).
constexpr double kTwiceThermal = 2.0 * 0.312;

} // namespace

void ReferenceLadder::init(double sampleRate, double cutoffHz, double resonance) {
    // One section's pole at the oversampled rate, matched at DC.
    const double g =
        1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / (kOversampling * sampleRate));
    gain = g * kTwiceThermal;
    feedback = 4.0 * resonance;
    reset();
}

void ReferenceLadder::reset() {
    for (int32_t k = 0; k < 4; ++k) {
        stage[k] = 0.0;
        stageTanh[k] = 0.0;
    }
    lastOutput = 0.0;
    output = 0.0;
}

void ReferenceLadder::step(double input) {
    const double driven = std::tanh((input - feedback * output) / kTwiceThermal);
    stage[0] += gain * (driven - stageTanh[0]);
    stageTanh[0] = std::tanh(stage[0] / kTwiceThermal);
    for (int32_t k = 1; k < 4; ++k) {
        stage[k] += gain * (stageTanh[k - 1] - stageTanh[k]);
        stageTanh[k] = std::tanh(stage[k] / kTwiceThermal);
    }
    output = 0.5 * (stage[3] + lastOutput);
    lastOutput = stage[3];
}

double ReferenceLadder::process(double input) {
    for (int32_t k = 0; k < kOversampling; ++k)
        step(input);
    return output;
}

void ReferenceLadder::process(float* samples, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(process(samples[i]));
}
