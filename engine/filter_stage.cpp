#include "engine/filter_stage.h"

#include "engine/sample_rate_converter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKaiserBeta = 8.0;
// The oversampled period 1 / 176,400 s, held in single precision.
constexpr double kOversampledPeriod = static_cast<double>(1.0f / 176400.0f);

// Kaiser window at a position -1..+1 across the taps.
float kaiserWindow(float position) {
    const float inside = std::max(0.0f, 1.0f - position * position);
    return besselI0(kKaiserBeta * std::sqrt(static_cast<double>(inside))) / besselI0(kKaiserBeta);
}

float sinc(float t) {
    if (t == 0.0f) return 1.0f;
    const double a = kPi * static_cast<double>(t);
    return static_cast<float>(std::sin(a) / a);
}

} // namespace

const FilterCircuit kFilterCircuits[kFilterCircuitCount] = {
    {1.0, 1.0, 1.0, false},        // "Standard"
    {1.0, 1.0, 1.0, true},         // "HQ"
    {1.0, 1.0, 1.0, false},        // "Bypass" (never run through a stage)
    {4.0, 1.2, 0.5 / 1.8, false},  // "Drive I"
    {10.0, 1.5, 0.5 / 2.7, false}, // "Drive II"
    {20.0, 2.0, 0.5 / 3.6, false}, // "Drive III"
};

FilterFir buildFilterFir() {
    FilterFir fir{};
    const float phases[3] = {0.25f, 0.5f, 0.75f};
    for (int k = 0; k < 16; ++k) {
        const float w = kaiserWindow(static_cast<float>(2 * k - 15) / 15.0f);
        for (int p = 0; p < 3; ++p)
            fir.interpolatorTaps[p][k] = sinc(static_cast<float>(k - 8) + phases[p]) * w;
    }
    for (int k = 0; k < 64; ++k) {
        const float w = kaiserWindow(static_cast<float>(2 * k - 63) / 63.0f);
        // A quarter band: the cutoff of a 4x decimator.
        fir.decimatorTaps[k] = sinc((static_cast<float>(k) - 31.5f) / 4.0f) * w;
    }
    return fir;
}

void upsample4(const FilterFir& fir, RingBuffer<double>& in, RingBuffer<double>& out) {
    constexpr int32_t kMask = RingBuffer<double>::kIndexMask;
    const double* history = in.buffer.get();
    const auto& taps = fir.interpolatorTaps;
    while (in.available() > 0) {
        const int32_t n = in.readIndex;
        // The three phases share each input sample; every sum keeps its own
        // order, newest sample first.
        double quarter = 0.0, half = 0.0, threeQuarters = 0.0;
        for (int k = 0; k < 16; ++k) {
            const double x = history[(n - k) & kMask];
            quarter += x * taps[0][k];
            half += x * taps[1][k];
            threeQuarters += x * taps[2][k];
        }
        out.push(history[(n - 8) & kMask]);
        out.push(quarter);
        out.push(half);
        out.push(threeQuarters);
        in.pop();
    }
}

void decimate4(const FilterFir& fir, RingBuffer<double>& in, RingBuffer<double>& out) {
    constexpr int32_t kMask = RingBuffer<double>::kIndexMask;
    const double* history = in.buffer.get();
    while (in.available() >= 4) {
        const int32_t n = in.readIndex;
        double sum = 0.0;
        for (int k = 0; k < 64; ++k)
            sum += history[(n - k) & kMask] * fir.decimatorTaps[k];
        out.push(0.25 * sum);
        in.readIndex = (n + 4) & kMask;
    }
}

FilterStage::FilterStage() : fir(std::make_unique<FilterFir>(buildFilterFir())) {}

void FilterStage::ladderStep(double xs, double feedbackFactor, double y[4]) {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += cascadeGain[i] * state[i];
    // Zero-delay feedback: the loop solved for the input of the first section,
    // then soft-limited.
    double u = (xs - sum * feedbackFactor * feedback) * feedbackNorm;
    u = 0.77 * std::tanh(u / 0.77);
    double a = u;
    for (int i = 0; i < 4; ++i) {
        const double d = (a - state[i]) * stageGain; // trapezoidal one-pole
        y[i] = d + state[i];
        state[i] = y[i] + d;
        output[i] = y[i];
        a = y[i];
    }
}

void FilterStage::hqStep(double xs, double y[4]) {
    // Implicit midpoint rule on the tanh ladder, solved by a damped
    // fixed-point iteration from the extrapolated guess in output.
    constexpr double kLimit = 0.8;
    constexpr int kMaxIterations = 10;
    constexpr double kTolerance = 1e-16;
    const double* p = previousOutput;
    for (int i = 0; i < 4; ++i)
        y[i] = output[i];
    const double c = hqCoefficient;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        double q[5];
        q[0] = kLimit * std::tanh((xs - (y[3] + p[3]) * 0.5 * feedback) / kLimit);
        for (int i = 0; i < 4; ++i)
            q[i + 1] = kLimit * std::tanh((y[i] + p[i]) * 0.5 / kLimit);
        double residual[4];
        for (int i = 0; i < 4; ++i)
            residual[i] = (q[i] - q[i + 1]) * c + (p[i] - y[i]);
        const double error = residual[2] * residual[2] + residual[3] * residual[3] +
                             residual[1] * residual[1] + residual[0] * residual[0];
        if (error < kTolerance) break;
        for (int i = 0; i < 4; ++i)
            y[i] += 0.5 * residual[i];
    }
    for (int i = 0; i < 4; ++i) {
        const double old = previousOutput[i];
        previousOutput[i] = y[i];
        output[i] = 2.0 * y[i] - old;
    }
}

double FilterStage::process(bool highPass, int32_t poles, int32_t circuit, double cutoffHz,
                            double resonance, double compensation, double input) {
    poles = std::clamp(poles, 1, 4);
    const FilterCircuit& drive = kFilterCircuits[std::clamp(circuit, 0, kFilterCircuitCount - 1)];

    const double r = resonance * 1.1;
    if (r != lastResonance || cutoffHz != lastCutoff) {
        lastResonance = r;
        feedback = 0.42 * r;
        feedbackNorm = 1.0 / (1.0 + feedback * stageGain4);
    }

    // The small offset keeps the ladder out of subnormal numbers.
    const double x = input * 1.15 * drive.inputFactor + 0.0001;
    inputRing.push(x);
    upsample4(*fir, inputRing, upsampledRing);

    if (cutoffHz != lastCutoff) {
        lastCutoff = cutoffHz;
        const double g = std::tan(kPi * cutoffHz * kOversampledPeriod);
        if (drive.hq) {
            hqCoefficient = g * (2.0 / kOversampledPeriod) * kOversampledPeriod;
        } else {
            const double w = 1.0 / (1.0 + g);
            const double G = g * w;
            cascadeGain[0] = G * G * G * w;
            cascadeGain[1] = G * G * w;
            cascadeGain[2] = G * w;
            cascadeGain[3] = w;
            stageGain = G;
            stageGain4 = G * G * G * G;
            feedbackNorm = 1.0 / (stageGain4 * feedback + 1.0);
        }
    }

    for (int n = 0; n < 4; ++n) {
        const double xs = upsampledRing.pop();
        double y[4];
        if (drive.hq)
            hqStep(xs, y);
        else
            ladderStep(xs, drive.feedbackFactor, y);
        double tap;
        if (!highPass) {
            tap = y[poles - 1];
        } else {
            // The input minus the low-pass, in binomial form per pole count.
            switch (poles) {
            case 1:
                tap = x - y[0];
                break;
            case 2:
                tap = x - 2.0 * y[0] + y[1];
                break;
            case 3:
                tap = x - 3.0 * y[0] + 3.0 * y[1] - y[2];
                break;
            default:
                tap = x - 4.0 * y[0] + 6.0 * y[1] - 4.0 * y[2] + y[3];
                break;
            }
        }
        processedRing.push(tap);
    }
    decimate4(*fir, processedRing, outputRing);
    const double out = outputRing.pop() * drive.outputFactor;
    return out * (1.0 + compensation * 0.02 * r);
}
