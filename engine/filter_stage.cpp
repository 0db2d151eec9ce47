#include "engine/filter_stage.h"

#include "engine/engine_rate.h"
#include "engine/fast_tanh.h"
#include "engine/rational_tanh.h"
#include "engine/simd.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The oversampled period, held in single precision.
constexpr double kOversampledPeriod = static_cast<double>(1.0f / (4 * kEngineRate));
// The soft limit on the ladder's input, 0.77 tanh(u / 0.77).
constexpr RationalTanh kInputLimit(0.77);

} // namespace

const CircuitDrive kCircuitDrives[kCircuitCount] = {
    {1.0, 1.0, 1.0, false},        // "Standard"
    {1.0, 1.0, 1.0, true},         // "HQ"
    {1.0, 1.0, 1.0, false},        // "Bypass" (never run through a stage)
    {4.0, 1.2, 0.5 / 1.8, false},  // "Drive I"
    {10.0, 1.5, 0.5 / 2.7, false}, // "Drive II"
    {20.0, 2.0, 0.5 / 3.6, false}, // "Drive III"
};

void upsample4(const FilterFir& fir, StageInputRing& in, UpsampledRing& out) {
    constexpr int32_t kMask = StageInputRing::kIndexMask;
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

void decimate4(const FilterFir& fir, ProcessedRing& in, StageOutputRing& out) {
    constexpr int32_t kMask = ProcessedRing::kIndexMask;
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
    u = kInputLimit(u);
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
    return !first && std::fabs(d) < kSmallStep ? tanhAfterSmallStep(t, d) : fastTanh(b);
}

} // namespace

// One oversampled HQ step, taken one iteration at a time so that two
// stages' steps can advance side by side.
//
// Implicit midpoint rule on the tanh ladder: with the midpoints
// m_i = (y_i + p_i) / 2 of this step's and the previous step's section
// outputs, q_i = 0.8 tanh(m_i / 0.8) and the input's
// q_0 = 0.8 tanh((xs - k m_4) / 0.8), each section solves
//   F_i = (q_(i-1) - q_i) c + (p_i - y_i) = 0.
// Newton's method from the extrapolated guess in output; the Jacobian is
// lower bidiagonal but for the feedback's corner, so each step is solved in
// y_4 first and then down the chain.
//
// The five tanh arguments move by little from one iteration to the next, and
// from the last iteration of a step to the first of the next: each tanh
// follows its argument from its previous value (above), which costs a
// fraction of a full evaluation and agrees with it to a few units in the last
// place of double precision. Every kHqExactEvery-th step starts from full
// evaluations, so that these small errors never add up.
namespace {

// a < b as a lane mask, for one lane (bool); two lanes compare in simd.h.
bool lessThan(double a, double b) {
    return a < b;
}
// Whether a condition holds in every lane, for one lane (bool) or two.
bool allLanes(bool condition) {
    return condition;
}
bool allLanes(simd::Double2 mask) {
    return !anyLane(maskAndNot(simd::Double2::mask(true, true), mask));
}

// HQ's section equations and Newton's correction of them, for one stage
// (double) or two side by side (simd::Double2) alike, with the same operations
// in the same order, so that both give the same bits.
constexpr double kHqLimit = 0.8;

// The residual f_i of each section's equation at the guess, and the largest
// magnitude among them.
template <typename V> V hqResiduals(const V t[5], const V p[4], const V guess[4], V c, V f[4]) {
    using simd::abs;
    using simd::max; // a NaN residual counts as the largest: not solved
    V residual(0.0);
    for (int i = 0; i < 4; ++i) {
        f[i] = (kHqLimit * t[i] - kHqLimit * t[i + 1]) * c + (p[i] - guess[i]);
        residual = max(residual, abs(f[i]));
    }
    return residual;
}

// Newton's correction delta of the four section outputs for the residuals f,
// with the tanh values t of the iteration, the integrator gain c and the
// feedback k.
template <typename V> void hqNewtonCorrection(const V t[5], const V f[4], V c, V k, V delta[4]) {
    using simd::abs;
    // dq_i/dy_i = (1 - t_i^2) / 2 for the sections; the input's q_0 falls with
    // y_4 by k times its own slope.
    V slope[5];
    for (int i = 0; i < 5; ++i)
        slope[i] = 0.5 * (1.0 - t[i] * t[i]);
    // Section i's correction as alpha_i + beta_i times y_4's. The four
    // reciprocals of the diagonal are independent of each other, so they are
    // taken side by side, and the chain down the sections only multiplies.
    V inverse[4];
    for (int i = 0; i < 4; ++i)
        inverse[i] = 1.0 / (1.0 + c * slope[i + 1]);
    V alpha[4], beta[4];
    alpha[0] = f[0] * inverse[0];
    beta[0] = -c * k * slope[0] * inverse[0];
    for (int i = 1; i < 4; ++i) {
        const V coupling = c * slope[i] * inverse[i];
        alpha[i] = f[i] * inverse[i] + coupling * alpha[i - 1];
        beta[i] = coupling * beta[i - 1];
    }
    // beta_4 <= 0. Without feedback (the high-pass's k = 0) it is 0, and below
    // 2^-54 in magnitude 1 - beta_4 rounds to 1: the division by it would
    // return alpha_4 itself, so it is left off the iteration's chain.
    const V last =
        allLanes(lessThan(abs(beta[3]), V(0x1p-54))) ? alpha[3] : alpha[3] / (1.0 - beta[3]);
    for (int i = 0; i < 3; ++i)
        delta[i] = alpha[i] + beta[i] * last;
    delta[3] = last;
}

} // namespace

class FilterStage::HqSolve {
public:
    HqSolve(FilterStage& stage, double xs)
        : stage(stage),
          xs(xs), guess{stage.output[0], stage.output[1], stage.output[2], stage.output[3]},
          exact(stage.hqExactCountdown == 0) {
        stage.hqExactCountdown = exact ? kHqExactEvery - 1 : stage.hqExactCountdown - 1;
    }

    // One residual evaluation and Newton correction; true once the step is
    // done, solved or stopped by the cap.
    bool iterate() {
        constexpr double kOverLimit = 1.0 / kHqLimit;
        // A safety cap: Newton's method is done in two or three iterations.
        constexpr int kMaxIterations = 10;
        const double* p = stage.previousOutput;
        const double c = stage.hqTunedCoefficient;
        const double k = stage.feedback;
        double* a = stage.hqArgument;
        double* t = stage.hqTanh;
        const bool follow = iteration > 0 || !exact;
        double b[5];
        b[0] = (xs - (guess[3] + p[3]) * 0.5 * k) * kOverLimit;
        for (int i = 1; i < 5; ++i)
            b[i] = (guess[i - 1] + p[i - 1]) * 0.5 * kOverLimit;
        double largest = 0.0;
        for (int i = 0; i < 5; ++i)
            largest = std::max(largest, std::fabs(b[i] - a[i]));
        for (int i = 0; i < 5; ++i) {
            const double d = b[i] - a[i];
            t[i] = follow && largest < kTinyStep ? tanhAfterTinyStep(t[i], d)
                                                 : tanhFollowing(t[i], d, b[i], !follow);
            a[i] = b[i];
        }
        double f[4];
        const double residual = hqResiduals(t, p, guess, c, f);
        ++stage.hqIterations;
        ++iteration;
        converged = residual < kHqTolerance;
        double delta[4];
        hqNewtonCorrection(t, f, c, k, delta);
        for (int i = 0; i < 4; ++i)
            guess[i] += delta[i];
        // A solved step still takes its last correction: it costs no tanh,
        // squares the step's remaining error, and so keeps it from adding up
        // over a long self-oscillation.
        return converged || iteration == kMaxIterations;
    }

    // The step's outputs to y, and the next step's starting guess.
    void finish(double y[4]) {
        if (!converged) ++stage.hqCappedSteps;
        for (int i = 0; i < 4; ++i) {
            const double old = stage.previousOutput[i];
            y[i] = guess[i];
            stage.previousOutput[i] = guess[i];
            stage.output[i] = 2.0 * guess[i] - old;
        }
    }

private:
    FilterStage& stage;
    const double xs;
    double guess[4];
    const bool exact;
    bool converged = false;
    int iteration = 0;
};

// HqSolve for two stages in the two lanes of a vector: every lane takes the
// operations of HqSolve in the same order; a lane that is done, or whose tanh
// takes another of the three ways, keeps or picks its own value by a mask, so
// each lane's result is HqSolve's bit for bit. It holds both stages' solver
// state in lanes for the steps of one engine sample, so that a step's outputs
// pass to the next step in registers; store() writes it back to the stages.
class FilterStage::HqSolvePair {
public:
    using V = simd::Double2;

    HqSolvePair(FilterStage& left, FilterStage& right) : stages{&left, &right} {}

    // The stages' solver state into the lanes.
    void load() {
        const FilterStage& left = *stages[0];
        const FilterStage& right = *stages[1];
        for (int i = 0; i < 4; ++i) {
            guess[i] = V(left.output[i], right.output[i]);
            p[i] = V(left.previousOutput[i], right.previousOutput[i]);
        }
        for (int i = 0; i < 5; ++i) {
            a[i] = V(left.hqArgument[i], right.hqArgument[i]);
            t[i] = V(left.hqTanh[i], right.hqTanh[i]);
        }
        c = V(left.hqTunedCoefficient, right.hqTunedCoefficient);
        k = V(left.feedback, right.feedback);
        for (int lane = 0; lane < 2; ++lane)
            countdown[lane] = stages[lane]->hqExactCountdown;
    }

    // One oversampled step from the held input xs; y receives its outputs.
    [[gnu::always_inline]] void step(V xs, V y[4]) {
        bool exactLane[2];
        for (int lane = 0; lane < 2; ++lane) {
            exactLane[lane] = countdown[lane] == 0;
            countdown[lane] = exactLane[lane] ? kHqExactEvery - 1 : countdown[lane] - 1;
        }
        const V notExact = V::mask(!exactLane[0], !exactLane[1]);
        V active = V::mask(true, true);
        V converged = V::mask(false, false);
        constexpr int kMaxIterations = 10; // as HqSolve's
        for (int iteration = 0; iteration < kMaxIterations && anyLane(active); ++iteration)
            iterate(iteration, xs, notExact, active, converged);
        for (int lane = 0; lane < 2; ++lane)
            if (!converged.laneSet(lane)) ++cappedSteps[lane];
        for (int i = 0; i < 4; ++i) {
            y[i] = guess[i];
            const V next = 2.0 * guess[i] - p[i];
            p[i] = guess[i];
            guess[i] = next;
        }
    }

    // The lanes back to the two stages.
    void store() {
        for (int lane = 0; lane < 2; ++lane) {
            FilterStage& f = *stages[lane];
            for (int i = 0; i < 4; ++i) {
                f.previousOutput[i] = p[i].get(lane);
                f.output[i] = guess[i].get(lane);
            }
            for (int i = 0; i < 5; ++i) {
                f.hqArgument[i] = a[i].get(lane);
                f.hqTanh[i] = t[i].get(lane);
            }
            f.hqExactCountdown = countdown[lane];
            f.hqIterations += iterations[lane];
            f.hqCappedSteps += cappedSteps[lane];
        }
    }

private:
    [[gnu::always_inline]] void iterate(int iteration, V xs, V notExact, V& active, V& converged) {
        using simd::abs;
        constexpr double kOverLimit = 1.0 / kHqLimit;
        const V follow = iteration > 0 ? V::mask(true, true) : notExact;
        V b[5];
        b[0] = (xs - (guess[3] + p[3]) * 0.5 * k) * kOverLimit;
        for (int i = 1; i < 5; ++i)
            b[i] = (guess[i - 1] + p[i - 1]) * 0.5 * kOverLimit;
        V largest(0.0);
        for (int i = 0; i < 5; ++i)
            largest = max(largest, abs(b[i] - a[i]));
        const V tiny = maskAnd(follow, lessThan(largest, V(kTinyStep)));
        // A lane that does not take the tiny step takes one of the other two
        // ways below, which overwrite it: with no lane tiny it is not taken.
        const bool anyTiny = anyLane(tiny);
        // With both lanes tiny, as after the first iteration they mostly are,
        // neither other way is taken and their masks are not needed.
        const bool bothTiny = allLanes(tiny);
        // A select by a mask set in every lane picks its first operand: with
        // both lanes active, as they mostly are, it is left off the chain.
        const bool bothActive = allLanes(active);
        for (int i = 0; i < 5; ++i) {
            const V d = b[i] - a[i];
            V next = anyTiny ? tanhAfterTinyStep(t[i], d) : V();
            if (!bothTiny) {
                const V small = maskAndNot(maskAnd(follow, lessThan(abs(d), V(kSmallStep))), tiny);
                const V full = maskAndNot(maskAndNot(V::mask(true, true), tiny), small);
                if (anyLane(small)) next = select(small, tanhAfterSmallStep(t[i], d), next);
                if (anyLane(full)) next = select(full, fastTanh(b[i]), next);
            }
            t[i] = bothActive ? next : select(active, next, t[i]);
            a[i] = bothActive ? b[i] : select(active, b[i], a[i]);
        }
        V f[4];
        const V residual = hqResiduals(t, p, guess, c, f);
        for (int lane = 0; lane < 2; ++lane)
            if (active.laneSet(lane)) ++iterations[lane];
        const V solved = lessThan(residual, V(kHqTolerance));
        V delta[4];
        hqNewtonCorrection(t, f, c, k, delta);
        for (int i = 0; i < 4; ++i)
            guess[i] =
                bothActive ? guess[i] + delta[i] : select(active, guess[i] + delta[i], guess[i]);
        converged = select(active, solved, converged);
        active = maskAndNot(active, solved);
    }

    FilterStage* const stages[2];
    V guess[4], p[4], a[5], t[5];
    V c, k;
    int32_t countdown[2] = {0, 0};
    int64_t iterations[2] = {0, 0};
    int64_t cappedSteps[2] = {0, 0};
};

void FilterStage::hqStep(double xs, double y[4]) {
    HqSolve solve(*this, xs);
    while (!solve.iterate()) {
    }
    solve.finish(y);
}

namespace {

const CircuitDrive& driveOf(int32_t circuit) {
    return kCircuitDrives[std::clamp(circuit, 0, kCircuitCount - 1)];
}

} // namespace

double FilterStage::hqPitchFactor(double k) {
    // Past the onset the loop settles at a level where every section's tanh
    // compresses, which lowers each section's cutoff by the same factor and
    // the oscillation with it: about 108 cents per unit of k just past the
    // onset, 50 cents at the top of the range (k = 0.42 * 11 = 4.62). The
    // level, and so the detuning, depends on k alone, not on the cutoff. The
    // factor is the inverse of the measured detuning as ln f = x (a + x (b +
    // x c)) in x = k - 4, least squares over x = 0.02 .. 0.62 at 1 kHz (within
    // 0.02 cents of the measurement); below the onset nothing oscillates and
    // the gain stays exact. It rises from 1 at the onset as the detuning does.
    constexpr double kOnset = 4.0; // four sections of 45 degrees and gain 1 / sqrt 2
    constexpr double kTop = 0.42 * 11.0 - kOnset;
    const double x = std::clamp(k - kOnset, 0.0, kTop);
    return std::exp(x * (0.0623195 + x * (-0.0302497 + x * 0.0089997)));
}

void FilterStage::setCoefficients(int32_t circuit, double cutoffHz, double resonance) {
    const CircuitDrive& drive = driveOf(circuit);
    const double r = resonance * 1.1;
    appliedResonance = r;
    if (r == lastResonance && cutoffHz == lastCutoff) return;
    lastResonance = r;
    feedback = 0.42 * r;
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
        }
    }
    feedbackNorm = 1.0 / (1.0 + feedback * stageGain4);
    if (drive.hq) {
        // The factor depends on k alone: a new cutoff at the same resonance
        // reuses it.
        if (feedback != hqPitchFeedback) {
            hqPitchFeedback = feedback;
            hqPitchFactorOfFeedback = hqPitchFactor(feedback);
        }
        hqTunedCoefficient = hqCoefficient * hqPitchFactorOfFeedback;
    }
}

double FilterStage::run(bool highPass, int32_t poles, int32_t circuit, double compensation,
                        double input) {
    poles = std::clamp(poles, 1, 4);
    const CircuitDrive& drive = driveOf(circuit);
    const double r = appliedResonance;

    // The small offset keeps the ladder out of subnormal numbers.
    const double x = input * 1.15 * drive.inputFactor + 0.0001;
    ++ringWrites;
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
    const double result = out * (1.0 + compensation * 0.02 * r);
    if (std::isfinite(result)) return result;
    clearSignal();
    return 0.0;
}

void FilterStage::clearSignalIfNotFinite() {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += state[i] + output[i] + previousOutput[i];
    if (!std::isfinite(sum)) clearSignal();
}

void FilterStage::clearSignal() {
    for (int i = 0; i < 4; ++i)
        state[i] = output[i] = previousOutput[i] = 0.0;
    for (int i = 0; i < 5; ++i)
        hqArgument[i] = hqTanh[i] = 0.0;
    hqExactCountdown = 0;
    ++ringWrites;
    const auto clear = [](auto& ring) { std::fill_n(ring.buffer.get(), ring.kCapacity, 0.0); };
    clear(inputRing);
    clear(upsampledRing);
    clear(processedRing);
    clear(outputRing);
}

double FilterStage::process(bool highPass, int32_t poles, int32_t circuit, double cutoffHz,
                            double resonance, double compensation, double input) {
    setCoefficients(circuit, cutoffHz, resonance);
    return run(highPass, poles, circuit, compensation, input);
}

// runPair's engine sample in parts, so that the high-pass pair of "HP/LP"
// can take the steps that do not wait for the low-pass pair's output while the
// low-pass pair takes its own. Within one pair the parts keep run()'s
// dependencies: a step reads the one before; the decimator reads only the
// first step's tap; the interpolator's sums (steps 1..3) read the held input,
// the first step only the input eight samples back.
class FilterStage::PairRun {
public:
    using V = simd::Double2;

    // Gathers the pair's state and brings the history up to date.
    [[gnu::always_inline]] PairRun(FilterStage& left, FilterStage& right, PairHistory& history,
                                   bool highPass, int32_t poles, int32_t circuit,
                                   double compensation, HqSolvePair& solve)
        : stages{&left, &right}, history(history), drive(driveOf(circuit)), highPass(highPass),
          poles(std::clamp(poles, 1, 4)), compensation(compensation), solve(solve) {
        if (history.fir != left.fir) {
            for (int phase = 0; phase < 3; ++phase)
                for (int k = 0; k < 16; ++k)
                    history.interpolatorTaps[phase][k] = V(left.fir->interpolatorTaps[phase][k]);
            for (int k = 0; k < 64; ++k)
                history.decimatorTaps[k] = V(left.fir->decimatorTaps[k]);
            history.fir = left.fir;
        }
        // The interleaved history follows the stages' rings unless another
        // caller changed them (or it never followed these two).
        if (history.stages[0] != &left || history.stages[1] != &right ||
            history.ringWrites[0] != left.ringWrites || history.ringWrites[1] != right.ringWrites) {
            const auto mirror = [](auto& lanes, const auto& leftRing, const auto& rightRing) {
                constexpr int32_t kMask = lanes.kIndexMask;
                const int32_t shift = rightRing.readIndex - leftRing.readIndex;
                for (int32_t i = 0; i < lanes.kCapacity; ++i)
                    lanes.set(i, V(leftRing.buffer[i], rightRing.buffer[(i + shift) & kMask]));
                lanes.readIndex = leftRing.readIndex;
                lanes.writeIndex = leftRing.writeIndex;
            };
            mirror(history.input, left.inputRing, right.inputRing);
            mirror(history.processed, left.processedRing, right.processedRing);
            history.stages[0] = &left;
            history.stages[1] = &right;
        }
        // The held input goes where the read index is; the first sub-sample
        // is the input eight samples before it, at hand before it is held.
        upToNewest = history.input.from(history.input.readIndex);
        xs[0] = upToNewest[-8];

        if (drive.hq) {
            // HQ keeps its own state and starting guess in output.
            solve.load();
            return;
        }
        const auto pair = [this](auto member) { return V(member(*stages[0]), member(*stages[1])); };
        for (int i = 0; i < 4; ++i) {
            state[i] = pair([i](const FilterStage& f) { return f.state[i]; });
            cascadeGain[i] = pair([i](const FilterStage& f) { return f.cascadeGain[i]; });
        }
        stageGain = pair([](const FilterStage& f) { return f.stageGain; });
        feedback = pair([](const FilterStage& f) { return f.feedback; });
        feedbackNorm = pair([](const FilterStage& f) { return f.feedbackNorm; });
        withoutFeedback = left.feedback == 0.0 && right.feedback == 0.0;
    }

    // The input of this engine sample, pushed to each stage's ring as run()
    // pushes it.
    [[gnu::always_inline]] void hold(const double input[2]) {
        double held[2];
        for (int lane = 0; lane < 2; ++lane) {
            held[lane] = input[lane] * 1.15 * drive.inputFactor + 0.0001;
            stages[lane]->inputRing.push(held[lane]);
            stages[lane]->inputRing.pop();
        }
        history.input.push(V(held[0], held[1]));
        history.input.pop();
    }

    // upsample4's other three sub-samples, in lanes; they stay here instead
    // of passing through the upsampled rings, which run() empties within
    // each call.
    [[gnu::always_inline]] void interpolate() {
        const auto& taps = history.interpolatorTaps;
        V quarter, half, threeQuarters;
        for (int k = 0; k < 16; ++k) {
            const V x = upToNewest[-k];
            quarter += x * taps[0][k];
            half += x * taps[1][k];
            threeQuarters += x * taps[2][k];
        }
        xs[1] = quarter;
        xs[2] = half;
        xs[3] = threeQuarters;
    }

    // One oversampled step, ladderStep in lanes or hqStep in lanes (each
    // its own function, so that neither path's registers crowd the other's),
    // to its tap.
    [[gnu::always_inline]] void hqStep(int n) {
        V y[4];
        solve.step(xs[n], y);
        taps[n] = tapOf(xs[n], y);
    }
    [[gnu::always_inline]] void ladderStep(int n) {
        V y[4];
        {
            // sum * 1 is sum: the circuits whose factor is 1 skip a multiply
            // on the loop's critical path.
            V sum;
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
                sum += cascadeGain[i] * state[i];
            const V scaledSum = drive.feedbackFactor == 1.0 ? sum : sum * V(drive.feedbackFactor);
            // Without feedback, as in every high-pass stage, xs - sum * 0 is
            // xs itself wherever sum is finite and xs is not zero, so the
            // first section's input need not wait for the last step's state:
            // the soft limit of this step is under way while the sections of
            // the one before still run. The test is a branch, not a select,
            // so that the value does not wait for it either.
            V u;
            constexpr double kInfinity = std::numeric_limits<double>::infinity();
            if (withoutFeedback && allLanes(maskAnd(lessThan(abs(scaledSum), V(kInfinity)),
                                                    lessThan(V(0.0), abs(xs[n])))))
                u = xs[n] * feedbackNorm;
            else
                u = (xs[n] - scaledSum * feedback) * feedbackNorm;
            u = kInputLimit(u);
            V a = u;
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) {
                const V d = (a - state[i]) * stageGain;
                y[i] = d + state[i];
                state[i] = y[i] + d;
                a = y[i];
            }
            if (n == 3)
                for (int i = 0; i < 4; ++i)
                    lastOutput[i] = y[i];
        }
        taps[n] = tapOf(xs[n], y);
    }

    // decimate4 in lanes, after the first step: of the four new taps it reads
    // only the first, taps[0], the rest from the processed history, where
    // pushTap() puts the new ones. The pair's output to output; a lane gone
    // infinite or NaN reads 0, and restarts from silence at finish(), as in
    // run().
    [[gnu::always_inline]] void decimate(double output[2]) {
        decimateSums(0, 64);
        decimateOutput(output);
    }
    // decimate's sums over the taps from..to-1 (multiples of four), in the
    // order decimate takes them, so that they may be taken in runs between
    // the steps.
    [[gnu::always_inline]] void decimateSums(int from, int to) {
        const V* upToFirstNew = history.processed.from(history.processed.readIndex);
        const V* decimatorTaps = history.decimatorTaps;
        for (int k = from; k < to; k += 4) {
            partial[0] += (k == 0 ? taps[0] : upToFirstNew[-k]) * decimatorTaps[k];
            partial[1] += upToFirstNew[-k - 1] * decimatorTaps[k + 1];
            partial[2] += upToFirstNew[-k - 2] * decimatorTaps[k + 2];
            partial[3] += upToFirstNew[-k - 3] * decimatorTaps[k + 3];
        }
    }
    // The pair's output from all the sums.
    [[gnu::always_inline]] void decimateOutput(double output[2]) {
        constexpr int32_t kMask = ProcessedRing::kIndexMask;
        const V sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);
        const V decimated = V(0.25) * sum;
        history.processed.readIndex = (history.processed.readIndex + 4) & kMask;
        for (int lane = 0; lane < 2; ++lane) {
            FilterStage& f = *stages[lane];
            f.processedRing.readIndex = (f.processedRing.readIndex + 4) & kMask;
            const double out = decimated.get(lane) * drive.outputFactor;
            output[lane] = out * (1.0 + compensation * 0.02 * f.appliedResonance);
            notFinite[lane] = !std::isfinite(output[lane]);
            if (notFinite[lane]) output[lane] = 0.0;
        }
    }

    // The next new tap into the processed histories, once its step is done.
    // The decimator reads only older ones there: the new ones go at and
    // after the read index.
    [[gnu::always_inline]] void pushTap() {
        const V tap = taps[pushedTaps++];
        for (int lane = 0; lane < 2; ++lane)
            stages[lane]->processedRing.push(tap.get(lane));
        history.processed.push(tap);
    }

    // The state back to the stages, after the last step.
    [[gnu::always_inline]] void finish() {
        while (pushedTaps < 4)
            pushTap();
        if (drive.hq) solve.store();
        for (int lane = 0; lane < 2; ++lane) {
            FilterStage& f = *stages[lane];
            if (!drive.hq)
                for (int i = 0; i < 4; ++i) {
                    f.state[i] = state[i].get(lane);
                    f.output[i] = lastOutput[i].get(lane);
                }
            ++f.ringWrites;
            history.ringWrites[lane] = f.ringWrites;
            if (notFinite[lane]) f.clearSignal();
        }
    }

private:
    // The low-pass tap, or the ladder's own oversampled input minus it in
    // binomial form, as run() takes it.
    V tapOf(V x, const V out[4]) const {
        if (!highPass) {
            // A constant index per case, not out[poles - 1]: the outputs stay
            // in registers instead of going through memory at every step.
            switch (poles) {
            case 1:
                return out[0];
            case 2:
                return out[1];
            case 3:
                return out[2];
            default:
                return out[3];
            }
        }
        switch (poles) {
        case 1:
            return x - out[0];
        case 2:
            return x - V(2.0) * out[0] + out[1];
        case 3:
            return x - V(3.0) * out[0] + V(3.0) * out[1] - out[2];
        default:
            return x - V(4.0) * out[0] + V(6.0) * out[1] - V(4.0) * out[2] + out[3];
        }
    }

    FilterStage* const stages[2];
    PairHistory& history;
    const CircuitDrive& drive;
    const bool highPass;
    const int32_t poles;
    const double compensation;
    const V* upToNewest;
    V xs[4];
    V taps[4]; // into the processed histories
    // HQ's solver, a local of the caller's: as a member of this object it
    // measured slower (its lanes kept in memory rather than registers).
    HqSolvePair& solve;
    V state[4], cascadeGain[4], lastOutput[4];
    V stageGain, feedback, feedbackNorm;
    bool withoutFeedback = false; // in both lanes
    V partial[4];                 // the decimator's four sums
    int pushedTaps = 0;
    bool notFinite[2] = {false, false};
};

void FilterStage::runPair(FilterStage& left, FilterStage& right, PairHistory& history,
                          bool highPass, int32_t poles, int32_t circuit, double compensation,
                          const double input[2], double output[2]) {
    if (driveOf(circuit).hq) {
        runHqPair(left, right, history, highPass, poles, circuit, compensation, input, output);
        return;
    }
    HqSolvePair unused(left, right); // the ladder has no solver to load
    PairRun run(left, right, history, highPass, poles, circuit, compensation, unused);
    run.hold(input);
    // The output is at hand after the first step. The decimator's sums go
    // in runs between the later steps, each step's chain waiting on the one
    // before: in program order next to a waiting step, a run is in the
    // processor's window while that step is under way, rather than holding
    // back the next step's instructions.
    run.ladderStep(0);
    run.interpolate();
    run.decimateSums(0, 16);
    run.pushTap();
    run.ladderStep(1);
    run.decimateSums(16, 40);
    run.pushTap();
    run.ladderStep(2);
    run.decimateSums(40, 64);
    run.decimateOutput(output);
    run.pushTap();
    run.ladderStep(3);
    run.finish();
}

// A function of its own, so that its registers are allocated apart from the
// ladder's (inlined together, HQ measured slower).
[[gnu::noinline]] void FilterStage::runHqPair(FilterStage& left, FilterStage& right,
                                              PairHistory& history, bool highPass, int32_t poles,
                                              int32_t circuit, double compensation,
                                              const double input[2], double output[2]) {
    HqSolvePair solve(left, right);
    PairRun run(left, right, history, highPass, poles, circuit, compensation, solve);
    run.hold(input);
    // One loop, not the first step apart: the solver's code is long, and one
    // copy of it measured faster than two.
    for (int n = 0; n < 4; ++n) {
        run.hqStep(n);
        if (n == 0) run.interpolate();
    }
    run.decimate(output);
    run.finish();
}

void FilterStage::runChainPair(FilterStage& lowLeft, FilterStage& lowRight, PairHistory& lowHistory,
                               int32_t lowPoles, FilterStage& highLeft, FilterStage& highRight,
                               PairHistory& highHistory, int32_t highPoles, int32_t circuit,
                               double compensation, const double input[2], double output[2]) {
    if (driveOf(circuit).hq) {
        // HQ's steps are long and branch on their convergence: interleaved,
        // the two pairs measured slower than one after the other.
        double lowPassed[2];
        runPair(lowLeft, lowRight, lowHistory, false, lowPoles, circuit, compensation, input,
                lowPassed);
        runPair(highLeft, highRight, highHistory, true, highPoles, circuit, 0.0, lowPassed, output);
        return;
    }
    HqSolvePair lowSolve(lowLeft, lowRight), highSolve(highLeft, highRight); // unused
    PairRun low(lowLeft, lowRight, lowHistory, false, lowPoles, circuit, compensation, lowSolve);
    PairRun high(highLeft, highRight, highHistory, true, highPoles, circuit, 0.0, highSolve);
    // The high-pass pair's first step and output wait for nothing of this
    // sample; its other steps wait for the low-pass pair's output, which
    // waits only for that pair's first step. The high-pass decimator's sums
    // go between the later steps, as in runPair.
    low.hold(input);
    low.ladderStep(0);
    high.ladderStep(0);
    low.interpolate();
    double lowPassed[2];
    low.decimate(lowPassed);
    high.hold(lowPassed);
    high.interpolate();
    low.ladderStep(1);
    high.ladderStep(1);
    high.decimateSums(0, 24);
    low.ladderStep(2);
    high.ladderStep(2);
    high.decimateSums(24, 64);
    high.decimateOutput(output);
    low.ladderStep(3);
    high.ladderStep(3);
    low.finish();
    high.finish();
}
