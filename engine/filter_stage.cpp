#include "engine/filter_stage.h"

#include "engine/engine_rate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The oversampled period, held in single precision.
constexpr double kOversampledPeriod = static_cast<double>(1.0f / (4 * kEngineRate));

} // namespace

const CircuitDrive kCircuitDrives[kCircuitCount] = {
    {1.0, 1.0, 1.0, false},        // "Standard"
    {1.0, 1.0, 1.0, true},         // "HQ"
    {1.0, 1.0, 1.0, false},        // "Bypass" (never run through a stage)
    {4.0, 1.2, 0.5 / 1.8, false},  // "Drive I"
    {10.0, 1.5, 0.5 / 2.7, false}, // "Drive II"
    {20.0, 2.0, 0.5 / 3.6, false}, // "Drive III"
};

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
        // Four partial sums: one long chain of additions would wait on itself.
        double partial[4] = {0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 64; k += 4)
            for (int j = 0; j < 4; ++j)
                partial[j] += history[(n - k - j) & kMask] * fir.decimatorTaps[k + j];
        const double sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);
        out.push(0.25 * sum);
        in.readIndex = (n + 4) & kMask;
    }
}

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

namespace {

// Two doubles processed alike (SSE2 on x86-64); the HQ solver runs its
// sections in pairs.
using Double2 = double __attribute__((vector_size(16)));

// tanh(a + d) from t = tanh a for a small step d, by the addition theorem
// tanh(a + d) = (t + tanh d) / (1 + t tanh d) with tanh d from its odd series
// up to d^9 (the first term left out is below 1e-17 of tanh d).
constexpr double kSmallStep = 1.0 / 32.0;

template <typename T> [[gnu::always_inline]] inline T tanhAfterSmallStep(T t, T d) {
    const T d2 = d * d;
    const T s =
        d + d * d2 * (-1.0 / 3.0 + d2 * (2.0 / 15.0 + d2 * (-17.0 / 315.0 + d2 * (62.0 / 2835.0))));
    return (t + s) / (1.0 + t * s);
}

// The same for a tiny step, |d| < kTinyStep, without a division: the Taylor
// series of tanh around a to d^4, whose derivatives are polynomials in t
// (tanh' = 1 - t^2, tanh'' = -2 t tanh', ...); the first term left out is
// below 2e-18.
constexpr double kTinyStep = 1.0 / 2048.0;

template <typename T> [[gnu::always_inline]] inline T tanhAfterTinyStep(T t, T d) {
    const T d1 = 1.0 - t * t;
    const T d2 = -2.0 * t * d1;
    const T d3 = -2.0 * (d1 * d1 + t * d2);
    const T d4 = -2.0 * (3.0 * d1 * d2 + t * d3);
    return t + d * (d1 + d * (d2 * 0.5 + d * (d3 * (1.0 / 6.0) + d * (d4 * (1.0 / 24.0)))));
}

// A full evaluation, or the addition theorem where the step allows it.
double tanhFollowing(double t, double d, double b, bool first) {
    return !first && std::fabs(d) < kSmallStep ? tanhAfterSmallStep(t, d) : std::tanh(b);
}

Double2 tanhFollowing(Double2 t, Double2 d, Double2 b, bool first) {
    return Double2{tanhFollowing(t[0], d[0], b[0], first), tanhFollowing(t[1], d[1], b[1], first)};
}

double largestMagnitude(Double2 v) {
    return std::max(std::fabs(v[0]), std::fabs(v[1]));
}

} // namespace

void FilterStage::hqStep(double xs, double y[4]) {
    // Implicit midpoint rule on the tanh ladder, solved by a damped
    // fixed-point iteration from the extrapolated guess in output. Sections 1
    // and 2 and sections 3 and 4 run as pairs; the input tanh runs alone.
    constexpr double kLimit = 0.8;
    constexpr double kOverLimit = 1.0 / kLimit;
    constexpr int kMaxIterations = 10;
    constexpr double kTolerance = 1e-16;
    const Double2 p01 = {previousOutput[0], previousOutput[1]};
    const Double2 p23 = {previousOutput[2], previousOutput[3]};
    Double2 y01 = {output[0], output[1]};
    Double2 y23 = {output[2], output[3]};
    const double c = hqCoefficient;
    const double k = feedback;
    // The five tanh arguments move by little from one iteration to the next,
    // and from the last iteration of a step to the first of the next: each
    // tanh follows its argument from its previous value (above), which costs
    // a fraction of a full evaluation and agrees with it to a few units in the
    // last place of double precision. Every kHqExactEvery-th step starts from
    // full evaluations, so that these small errors never add up.
    const bool exact = hqExactCountdown == 0;
    hqExactCountdown = exact ? kHqExactEvery - 1 : hqExactCountdown - 1;
    double a0 = hqArgument[0], t0 = hqTanh[0];
    Double2 a12 = {hqArgument[1], hqArgument[2]}, a34 = {hqArgument[3], hqArgument[4]};
    Double2 t12 = {hqTanh[1], hqTanh[2]}, t34 = {hqTanh[3], hqTanh[4]};
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        const bool follow = iteration > 0 || !exact;
        const double b0 = (xs - (y23[1] + p23[1]) * 0.5 * k) * kOverLimit;
        const Double2 b12 = (y01 + p01) * 0.5 * kOverLimit;
        const Double2 b34 = (y23 + p23) * 0.5 * kOverLimit;
        const double d0 = b0 - a0;
        const Double2 d12 = b12 - a12, d34 = b34 - a34;
        const double largest =
            std::max(std::fabs(d0), std::max(largestMagnitude(d12), largestMagnitude(d34)));
        if (follow && largest < kTinyStep) {
            t0 = tanhAfterTinyStep(t0, d0);
            t12 = tanhAfterTinyStep(t12, d12);
            t34 = tanhAfterTinyStep(t34, d34);
        } else {
            t0 = tanhFollowing(t0, d0, b0, !follow);
            t12 = tanhFollowing(t12, d12, b12, !follow);
            t34 = tanhFollowing(t34, d34, b34, !follow);
        }
        a0 = b0;
        a12 = b12;
        a34 = b34;
        // Residuals F_i = (q(i-1) - q_i) c + (p_i - y_i) with q = 0.8 tanh.
        const Double2 q01 = {kLimit * t0, kLimit * t12[0]};
        const Double2 q12 = kLimit * t12;
        const Double2 q23 = {q12[1], kLimit * t34[0]};
        const Double2 q34 = kLimit * t34;
        const Double2 f01 = (q01 - q12) * c + (p01 - y01);
        const Double2 f23 = (q23 - q34) * c + (p23 - y23);
        const double error = f23[0] * f23[0] + f23[1] * f23[1] + f01[1] * f01[1] + f01[0] * f01[0];
        if (error < kTolerance) break;
        y01 += 0.5 * f01;
        y23 += 0.5 * f23;
    }
    const double argumentsNow[5] = {a0, a12[0], a12[1], a34[0], a34[1]};
    const double tanhNow[5] = {t0, t12[0], t12[1], t34[0], t34[1]};
    std::copy(argumentsNow, argumentsNow + 5, hqArgument);
    std::copy(tanhNow, tanhNow + 5, hqTanh);
    const double yFinal[4] = {y01[0], y01[1], y23[0], y23[1]};
    for (int i = 0; i < 4; ++i) {
        const double old = previousOutput[i];
        y[i] = yFinal[i];
        previousOutput[i] = yFinal[i];
        output[i] = 2.0 * yFinal[i] - old;
    }
}

namespace {

const CircuitDrive& driveOf(int32_t circuit) {
    return kCircuitDrives[std::clamp(circuit, 0, kCircuitCount - 1)];
}

} // namespace

void FilterStage::setCoefficients(int32_t circuit, double cutoffHz, double resonance) {
    const CircuitDrive& drive = driveOf(circuit);
    const double r = resonance * 1.1;
    appliedResonance = r;
    if (r != lastResonance || cutoffHz != lastCutoff) {
        lastResonance = r;
        feedback = 0.42 * r;
        feedbackNorm = 1.0 / (1.0 + feedback * stageGain4);
    }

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
}

double FilterStage::run(bool highPass, int32_t poles, int32_t circuit, double compensation,
                        double input) {
    poles = std::clamp(poles, 1, 4);
    const CircuitDrive& drive = driveOf(circuit);
    const double r = appliedResonance;

    // The small offset keeps the ladder out of subnormal numbers.
    const double x = input * 1.15 * drive.inputFactor + 0.0001;
    inputRing.push(x);
    upsample4(*fir, inputRing, upsampledRing);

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
            // The ladder's own oversampled input minus the low-pass, in
            // binomial form per pole count: both sides come through the
            // interpolator alike, so the high-pass is the low-pass's
            // complement (1 - H)^poles.
            switch (poles) {
            case 1:
                tap = xs - y[0];
                break;
            case 2:
                tap = xs - 2.0 * y[0] + y[1];
                break;
            case 3:
                tap = xs - 3.0 * y[0] + 3.0 * y[1] - y[2];
                break;
            default:
                tap = xs - 4.0 * y[0] + 6.0 * y[1] - 4.0 * y[2] + y[3];
                break;
            }
        }
        processedRing.push(tap);
    }
    decimate4(*fir, processedRing, outputRing);
    const double out = outputRing.pop() * drive.outputFactor;
    return out * (1.0 + compensation * 0.02 * r);
}

double FilterStage::process(bool highPass, int32_t poles, int32_t circuit, double cutoffHz,
                            double resonance, double compensation, double input) {
    setCoefficients(circuit, cutoffHz, resonance);
    return run(highPass, poles, circuit, compensation, input);
}
