/*
 * Tests a single filter stage and the resampling filters inside it, without a voice around them. A
 * signal goes through a stage one sample at a time, and helpers then measure amplitude, frequency
 * or swing in the settled part of the output. A stage carries its state from sample to sample, so
 * each case starts with new ones. Other tests reach into the stage: they poison cached
 * coefficients, compare the HQ solver with an independent reference, and run chained pairs against
 * stages run alone.
 */
#include "engine/filter_stage.h"

#include "engine/engine_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRateHz = kEngineRate; // as a double for the phase arithmetic
constexpr double kPi = 3.14159265358979323846;

// Circuit numbers as the stage takes them. The gap at 2 is the chain's bypass, which returns the
// input without running a stage.
constexpr int32_t kStandard = 0;
constexpr int32_t kHq = 1;
constexpr int32_t kDriveI = 3;
constexpr int32_t kDriveII = 4;
constexpr int32_t kDriveIII = 5;

// The defaults describe a four-pole low-pass at 1 kHz without resonance, so a test sets just what
// it varies.
struct StageSettings {
    bool highPass = false;
    int32_t poles = 4;
    int32_t circuit = kStandard;
    double cutoffHz = 1000.0;
    double resonance = 0.0;
    double compensation = 0.0;
};

// The stage is not reset here, so a second call with the same stage would continue from where the
// first one stopped.
std::vector<double> run(FilterStage& stage, const StageSettings& s, const std::vector<double>& in) {
    std::vector<double> out;
    out.reserve(in.size());
    for (double x : in)
        out.push_back(stage.process(s.highPass, s.poles, s.circuit, s.cutoffHz, s.resonance,
                                    s.compensation, x));
    return out;
}

std::vector<double> sine(double frequency, double amplitude, size_t length) {
    std::vector<double> signal(length);
    for (size_t n = 0; n < length; ++n)
        signal[n] = amplitude * std::sin(2.0 * kPi * frequency * n / kRateHz);
    return signal;
}

// Amplitude of the component at `frequency` over [from, end), which should
// span whole periods.
double amplitudeAt(const std::vector<double>& signal, double frequency, size_t from) {
    // Correlates the signal with a sine and a cosine and joins the two sums, so the filter's phase
    // shift does not affect the result. The mean of a squared sine is one half, hence the factor
    // 2. With a part period in the range, other components would leak into the sums.
    double s = 0.0, c = 0.0;
    for (size_t n = from; n < signal.size(); ++n) {
        const double phase = 2.0 * kPi * frequency * n / kRateHz;
        s += signal[n] * std::sin(phase);
        c += signal[n] * std::cos(phase);
    }
    return 2.0 / (signal.size() - from) * std::hypot(s, c);
}

// Frequency from the upward crossings of the signal's mean over [from, end).
double crossingFrequency(const std::vector<double>& signal, size_t from) {
    // The mean is removed first because the output rides on a small offset, which would shift the
    // crossings or, for a faint tone, leave none.
    double mean = 0.0;
    for (size_t n = from; n < signal.size(); ++n)
        mean += signal[n];
    mean /= signal.size() - from;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = from + 1; n < signal.size(); ++n) {
        const double a = signal[n - 1] - mean, b = signal[n] - mean;
        if (a < 0.0 && b >= 0.0) {
            // Places the crossing between two samples on a straight line. With a = -1 and b = 3 it
            // lies 0.25 of a sample after n - 1.
            const double at = (n - 1) + a / (a - b);
            // The first crossing just opens the measured span, so the count is the number of whole
            // periods between first and last. Fewer than two crossings give a result of 0.
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * kRateHz / (last - first) : 0.0;
}

double peakToPeak(const std::vector<double>& signal, size_t from) {
    // The range must hold at least one sample. A constant offset cancels in the difference.
    double lo = signal[from], hi = signal[from];
    for (size_t n = from; n < signal.size(); ++n) {
        lo = std::min(lo, signal[n]);
        hi = std::max(hi, signal[n]);
    }
    return hi - lo;
}

TEST(FilterFir, ResamplingPairPassesDcWithinHalfAPercent) {
    const FilterFir fir = buildFilterFir();
    // There are three sets of taps for four output phases, because the remaining phase is an input
    // sample passed on unchanged.
    const double expectedPhaseGain[3] = {0.9959, 1.00007, 0.9959};
    for (int p = 0; p < 3; ++p) {
        double sum = 0.0;
        for (double tap : fir.interpolatorTaps[p])
            sum += tap;
        EXPECT_NEAR(sum, expectedPhaseGain[p], 1e-4) << "phase " << p + 1 << "/4";
    }
    double sum = 0.0;
    for (double tap : fir.decimatorTaps)
        sum += tap;
    // The decimator's taps sum to about 4, so a quarter of the sum is its gain for a constant
    // signal.
    EXPECT_NEAR(0.25 * sum, 1.000007, 1e-5);
    // Symmetric low-pass about the middle of the 64 taps.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(fir.decimatorTaps[k], fir.decimatorTaps[63 - k]) << k;
}

TEST(FilterFir, PairDelaysBy15Point875EngineSamples) {
    const FilterFir fir = buildFilterFir();
    StageInputRing in;
    UpsampledRing up;
    ProcessedRing processed;
    StageOutputRing down;
    const double frequency = 441.0;
    const std::vector<double> signal = sine(frequency, 1.0, 4000);
    std::vector<double> out;
    // Each input sample must yield four upsampled values and one output, with every ring read
    // empty again. A value left behind would shift all later samples and spoil the measured delay.
    for (double x : signal) {
        in.push(x);
        upsample4(fir, in, up);
        EXPECT_EQ(up.available(), 4);
        while (up.available() > 0)
            processed.push(up.pop());
        decimate4(fir, processed, down);
        EXPECT_EQ(processed.available(), 0);
        ASSERT_EQ(down.available(), 1);
        out.push_back(down.pop());
    }
    // Phase of the output against the input's sine, as a delay in samples.
    double s = 0.0, k = 0.0;
    for (size_t n = 1000; n < out.size(); ++n) {
        const double phase = 2.0 * kPi * frequency * n / kRateHz;
        s += out[n] * std::sin(phase);
        k += out[n] * std::cos(phase);
    }
    // For an output delayed by d samples the two sums are in proportion to cos(wd) and -sin(wd),
    // so the angle gives d. This is unambiguous for delays below half a period, which a tone this
    // low allows.
    const double delay = -std::atan2(k, s) / (2.0 * kPi * frequency / kRateHz);
    // The interpolator delays by 8 samples. The 64 symmetric decimator taps delay by 31.5 steps at
    // four times the rate, which is 7.875 samples, and together that makes 15.875.
    EXPECT_NEAR(delay, 15.875, 0.005);
    EXPECT_NEAR(amplitudeAt(out, frequency, 1000), 1.0, 5e-3);
}

TEST(FilterFir, InterpolatorEmitsTheInputEightSamplesBackFirst) {
    const FilterFir fir = buildFilterFir();
    StageInputRing in;
    UpsampledRing up;
    for (int n = 0; n < 20; ++n) {
        in.push(n == 3 ? 1.0 : 0.0);
        upsample4(fir, in, up);
        const double phaseZero = up.pop();
        // The impulse pushed at 3 must come out at 11 as exactly 1.0, which holds because this
        // phase copies the sample and does no filtering.
        EXPECT_EQ(phaseZero, n == 11 ? 1.0 : 0.0) << n;
        // The other three phases are thrown away so that the next pop is again the first phase of
        // its group.
        for (int p = 0; p < 3; ++p)
            up.pop();
    }
}

struct CircuitCase {
    int32_t circuit;
    double dcGain;       // small-signal, resonance 0
    double outputFactor; // what the 0.0001 offset settles to
};

// Each gain is an input gain times the output factor: 4.6, 11.5 and 23 are 4, 10 and 20 times
// 1.15. The offset joins after the input gain, so it is scaled by the output factor alone. For the
// first drive circuit that gives a gain of about 1.28 and an offset of about 0.28e-4.
const CircuitCase kCircuitCases[] = {
    {kStandard, 1.15, 1.0},
    {kHq, 1.15, 1.0},
    {kDriveI, 4.6 * 0.5 / 1.8, 0.5 / 1.8},
    {kDriveII, 11.5 * 0.5 / 2.7, 0.5 / 2.7},
    {kDriveIII, 23.0 * 0.5 / 3.6, 0.5 / 3.6},
};

TEST(FilterStage, SmallSignalDcGainAndSettledOffsetPerCircuit) {
    for (const CircuitCase& c : kCircuitCases) {
        StageSettings s;
        s.circuit = c.circuit;
        auto silent = std::make_unique<FilterStage>();
        auto driven = std::make_unique<FilterStage>();
        const size_t length = 4000;
        const double level = 1e-4;
        const std::vector<double> zero = run(*silent, s, std::vector<double>(length, 0.0));
        const std::vector<double> dc = run(*driven, s, std::vector<double>(length, level));
        // Zero input settles at the offset times the output factor, not at 0.
        EXPECT_NEAR(zero.back(), 1e-4 * c.outputFactor, 1e-4 * c.outputFactor * 5e-3)
            << "circuit " << c.circuit;
        // The level is as small as the offset itself, so the response to silence is subtracted
        // first; what is left is the gain for the input.
        EXPECT_NEAR((dc.back() - zero.back()) / level, c.dcGain, c.dcGain * 5e-3)
            << "circuit " << c.circuit;
    }
}

TEST(FilterStage, LowPassPoleCountSetsTheSlope) {
    // Well above the cutoff each pole adds the attenuation of one section.
    const double cutoff = 500.0, frequency = 2000.0;
    // The tone lies at four times the cutoff, where one section passes 1 / sqrt(17) = 0.2425. Four
    // sections pass 1/289, about 0.0035, before the stage's gain of 1.15.
    const double section = 1.0 / std::sqrt(1.0 + (frequency / cutoff) * (frequency / cutoff));
    for (int32_t circuit : {kStandard, kHq}) {
        for (int32_t poles = 1; poles <= 4; ++poles) {
            StageSettings s;
            s.circuit = circuit;
            s.poles = poles;
            s.cutoffHz = cutoff;
            auto stage = std::make_unique<FilterStage>();
            const double level = 0.01;
            const std::vector<double> out = run(*stage, s, sine(frequency, level, 8820));
            // The second half of the output is measured, when the start-up has died away. The
            // tolerance is a share of the expected value, so the steep slopes are judged as
            // strictly as the shallow ones.
            EXPECT_NEAR(amplitudeAt(out, frequency, 4410) / level, 1.15 * std::pow(section, poles),
                        1.15 * std::pow(section, poles) * 0.03)
                << "circuit " << circuit << ", poles " << poles;
        }
    }
}

TEST(FilterStage, HighPassRemovesDcAndPassesHighFrequencies) {
    const double frequency = 4410.0;
    for (int32_t poles = 1; poles <= 4; ++poles) {
        StageSettings s;
        s.highPass = true;
        s.poles = poles;
        s.cutoffHz = 50.0;
        auto stage = std::make_unique<FilterStage>();
        std::vector<double> in = sine(frequency, 0.01, 22050);
        for (double& x : in)
            x += 0.02; // a DC offset the high-pass must remove
        const std::vector<double> out = run(*stage, s, in);
        double mean = 0.0;
        for (size_t n = 11025; n < out.size(); ++n)
            mean += out[n];
        mean /= out.size() - 11025;
        // The limit is half a percent of the amplified offset, 0.02 x 1.15 x 0.005 = 1.15e-4.
        EXPECT_NEAR(mean, 0.0, 0.02 * 1.15 * 5e-3) << "poles " << poles;
        // The complement of the ladder: flat in its pass band.
        EXPECT_NEAR(amplitudeAt(out, frequency, 11025) / 0.01, 1.15, 1.15 * 0.01)
            << "poles " << poles;
    }
}

TEST(FilterStage, CompensationScalesTheOutputOnly) {
    struct Case {
        double resonance, compensation, factor;
    };
    // The factors follow 1 + 0.022 x resonance x compensation: 10 and 10 give 3.2, 2 and 2.5 give
    // 1.11. With no resonance the compensation has no effect.
    const Case cases[] = {{10.0, 10.0, 3.2}, {5.0, 10.0, 2.1}, {2.0, 2.5, 1.11}, {0.0, 10.0, 1.0}};
    for (const Case& c : cases) {
        StageSettings plain, compensated;
        plain.resonance = compensated.resonance = c.resonance;
        compensated.compensation = c.compensation;
        auto a = std::make_unique<FilterStage>();
        auto b = std::make_unique<FilterStage>();
        const std::vector<double> in = sine(300.0, 0.3, 2000);
        const std::vector<double> outA = run(*a, plain, in);
        const std::vector<double> outB = run(*b, compensated, in);
        for (size_t n = 0; n < in.size(); n += 97)
            EXPECT_NEAR(outB[n], outA[n] * c.factor, std::fabs(outA[n]) * 1e-12 + 1e-300)
                << "resonance " << c.resonance << " at " << n;
    }
}

TEST(FilterStage, SelfOscillatesAtItsCutoffAboveResonance8Point658) {
    // Both circuits ring at the cutoff, within 5 cents, from just past the
    // onset to full resonance: HQ's sections compress at the level the loop
    // settles to, and its integrator gain is raised to make up for it.
    struct Case {
        double resonance;
        double minSwing; // 0: decays
    };
    // The feedback is 0.42 x 1.1 x resonance, which reaches 4 at 8.658. Four sections pass 1/4 at
    // the cutoff and turn the phase by half a cycle, so a loop gain of 4 just sustains a tone. The
    // row at 8.0 lies below that and must fade; the others must ring.
    const Case cases[] = {{8.0, 0.0}, {8.7, 0.02}, {9.0, 0.05}, {9.5, 0.05}, {10.0, 0.05}};
    for (int32_t circuit : {kStandard, kHq}) {
        for (double cutoff : {250.0, 1000.0, 4000.0}) {
            for (const Case& c : cases) {
                const std::string label = "circuit " + std::to_string(circuit) + ", " +
                                          std::to_string(cutoff) + " Hz, resonance " +
                                          std::to_string(c.resonance);
                StageSettings s;
                s.circuit = circuit;
                s.cutoffHz = cutoff;
                s.resonance = c.resonance;
                auto stage = std::make_unique<FilterStage>();
                std::vector<double> in(44100, 0.0);
                in[10] = 0.5; // one kick, then silence
                const std::vector<double> out = run(*stage, s, in);
                // The swing is taken from the end of the run, long after the kick, so a tone that
                // is merely fading slowly is not taken for a sustained one.
                const double swing = peakToPeak(out, 40000);
                if (c.minSwing == 0.0) {
                    // Decays to silence, with no tone left far below -96 dB.
                    EXPECT_LT(swing, 1e-9) << label;
                } else {
                    EXPECT_GT(swing, c.minSwing) << label;
                    EXPECT_LT(swing, 4.0) << label;
                    // A hundred cents make a semitone, so 5 cents at 1000 Hz is about 2.9 Hz. If
                    // no tone is found the frequency is 0, the logarithm is minus infinity and the
                    // check fails.
                    const double cents = 1200.0 * std::log2(crossingFrequency(out, 30000) / cutoff);
                    EXPECT_NEAR(cents, 0.0, 5.0) << label;
                }
                for (double y : out)
                    ASSERT_TRUE(std::isfinite(y));
            }
        }
    }
}

TEST(FilterStage, RepeatedCutoffAndResonanceReuseTheCoefficients) {
    // Poison the cached coefficients: a recomputation would overwrite them.
    for (int32_t circuit : {kStandard, kHq}) {
        auto stage = std::make_unique<FilterStage>();
        stage->process(false, 4, circuit, 1000.0, 3.0, 0.0, 0.1);
        const double gain = stage->stageGain, coefficient = stage->hqCoefficient;
        const double feedback = stage->feedback;
        // The true values were saved before this, to be compared after later calls have recomputed
        // them.
        stage->stageGain = stage->hqCoefficient = stage->feedback = 0.125;
        stage->process(false, 4, circuit, 1000.0, 3.0, 0.0, 0.1);
        EXPECT_EQ(stage->stageGain, 0.125);
        EXPECT_EQ(stage->hqCoefficient, 0.125);
        EXPECT_EQ(stage->feedback, 0.125);
        // The cutoff is unchanged, so both poisoned cutoff coefficients must survive while the
        // feedback is renewed to 0.42 x 4 x 1.1 = 1.848.
        stage->process(false, 4, circuit, 1000.0, 4.0, 0.0, 0.1); // resonance only
        EXPECT_EQ(stage->stageGain, 0.125);
        EXPECT_EQ(stage->hqCoefficient, 0.125);
        EXPECT_DOUBLE_EQ(stage->feedback, 0.42 * 4.0 * 1.1);
        stage->process(false, 4, circuit, 1000.0, 3.0, 0.0, 0.1);
        EXPECT_EQ(stage->feedback, feedback);
        stage->hqPitchFactorOfFeedback = 0.5;                     // depends on the resonance alone
        stage->process(false, 4, circuit, 1000.5, 3.0, 0.0, 0.1); // a new cutoff
        if (circuit == kHq) {
            EXPECT_GT(stage->hqCoefficient, coefficient);
            EXPECT_EQ(stage->stageGain, 0.125);
            // The new cutoff renews the coefficient and multiplies it by the poisoned factor of
            // 0.5, which proves that the pitch factor itself was not worked out again.
            EXPECT_EQ(stage->hqTunedCoefficient, stage->hqCoefficient * 0.5);
            stage->process(false, 4, circuit, 1000.5, 9.5, 0.0, 0.1); // a new resonance
            // The grouping follows the stage, which scales the resonance by 1.1 before it forms
            // the feedback. Another order of multiplication could round differently and fail this
            // exact comparison.
            EXPECT_EQ(stage->hqTunedCoefficient,
                      stage->hqCoefficient * FilterStage::hqPitchFactor(0.42 * (9.5 * 1.1)));
        } else {
            EXPECT_GT(stage->stageGain, gain);
        }
    }
}

TEST(FilterStage, OutOfRangePolesAndCircuitsClampToTheNearestItem) {
    struct Case {
        bool highPass;
        int32_t poles, circuit;         // as asked
        int32_t usedPoles, usedCircuit; // what the stage must behave as
    };
    // Poles are held to 1..4 and circuits to 0..5, so -7 poles behave as 1 and circuit 1000 as 5.
    const Case cases[] = {
        {false, 0, kStandard, 1, kStandard}, {false, -7, kHq, 1, kHq},
        {false, 5, kDriveI, 4, kDriveI},     {true, 0, kStandard, 1, kStandard},
        {true, 99, kStandard, 4, kStandard}, {false, 2, -1, 2, kStandard},
        {false, 3, 6, 3, kDriveIII},         {true, 2, 1000, 2, kDriveIII},
        {false, 4, -100000, 4, kStandard},
    };
    const std::vector<double> in = sine(700.0, 0.4, 600);
    for (const Case& c : cases) {
        auto asked = std::make_unique<FilterStage>();
        auto used = std::make_unique<FilterStage>();
        for (double x : in) {
            const double a = asked->process(c.highPass, c.poles, c.circuit, 2000.0, 6.0, 2.0, x);
            const double b =
                used->process(c.highPass, c.usedPoles, c.usedCircuit, 2000.0, 6.0, 2.0, x);
            ASSERT_EQ(a, b) << "poles " << c.poles << ", circuit " << c.circuit;
        }
    }
}

// The HQ step equations solved afresh, in long double by Newton's method with
// a numerical Jacobian and Gaussian elimination, to where the corrections stop
// shrinking: the solution the stage's own solver must reach.
struct ReferenceHq {
    // The integrator gain and the feedback amount, taken from the stage under test, so a
    // difference in the results comes from the solving and not from the tuning.
    long double c, k;
    // The four section outputs at the end of the previous step, all zero for a filter at rest.
    long double p[4] = {};

    // A step is solved when all four residuals are zero. Each section moves by c times the
    // difference of its limited input and output, both taken at the mean of the old and new
    // values. The feedback uses the new y[3] of the same step, so the four equations depend on
    // each other and cannot be worked out in sequence.
    void residuals(long double xs, const long double y[4], long double f[4]) const {
        // Near zero this has a slope of 1, and it levels off at 0.8 in either direction.
        const auto q = [](long double v) { return 0.8L * std::tanh(v / 0.8L); };
        long double in = q(xs - (y[3] + p[3]) * 0.5L * k);
        for (int i = 0; i < 4; ++i) {
            const long double out = q((y[i] + p[i]) * 0.5L);
            f[i] = (in - out) * c + (p[i] - y[i]);
            in = out;
        }
    }

    void step(double xs) {
        // The previous outputs are the starting guess, close to the solution because the signal
        // moves little in one step.
        long double y[4] = {p[0], p[1], p[2], p[3]};
        for (int iteration = 0; iteration < 40; ++iteration) {
            long double f[4], m[4][5];
            residuals(xs, y, f);
            // Builds the matrix of slopes a column at a time by nudging one unknown. The slopes
            // are slightly inexact, but that affects how fast the steps close in, not where they
            // end, since the residuals decide the solution.
            for (int j = 0; j < 4; ++j) {
                long double moved[4] = {y[0], y[1], y[2], y[3]}, g[4];
                const long double h = 1e-9L;
                moved[j] += h;
                residuals(xs, moved, g);
                for (int i = 0; i < 4; ++i)
                    m[i][j] = (g[i] - f[i]) / h;
            }
            for (int i = 0; i < 4; ++i)
                m[i][4] = -f[i];
            // Before each elimination the row with the largest entry in the column is moved up,
            // which avoids dividing by a small number. The fifth column, the right-hand side,
            // moves with its row.
            for (int col = 0; col < 4; ++col) {
                int pivot = col;
                for (int r = col + 1; r < 4; ++r)
                    if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
                std::swap(m[col], m[pivot]);
                for (int r = col + 1; r < 4; ++r) {
                    const long double factor = m[r][col] / m[col][col];
                    for (int j = col; j < 5; ++j)
                        m[r][j] -= factor * m[col][j];
                }
            }
            long double delta[4], largest = 0.0L;
            // Solves from the last row upwards, as each row needs the corrections of the unknowns
            // after it.
            for (int r = 3; r >= 0; --r) {
                long double sum = m[r][4];
                for (int j = r + 1; j < 4; ++j)
                    sum -= m[r][j] * delta[j];
                delta[r] = sum / m[r][r];
                largest = std::max(largest, std::fabs(delta[r]));
            }
            for (int i = 0; i < 4; ++i)
                y[i] += delta[i];
            if (largest < 1e-17L) break;
        }
        // The old outputs are replaced at the very end, because the residuals read them in every
        // iteration.
        for (int i = 0; i < 4; ++i)
            p[i] = y[i];
    }
};

TEST(FilterStage, HqSolvesItsStepEquationsToConvergence) {
    const double cutoffs[] = {200.0, 1000.0, 5000.0, 15000.0};
    const double resonances[] = {0.0, 5.0, 9.0, 10.0};
    // A bright 110 Hz saw at half scale for the first half, then silence.
    std::vector<double> in(4410, 0.0);
    for (size_t n = 0; n < in.size() / 2; ++n)
        in[n] = std::fmod(n * 110.0 / kRateHz, 1.0) - 0.5;
    for (double cutoff : cutoffs) {
        for (double resonance : resonances) {
            const std::string label =
                std::to_string(cutoff) + " Hz, resonance " + std::to_string(resonance);
            auto stage = std::make_unique<FilterStage>();
            // The coefficients are set before the first sample so that the reference can copy
            // them. The process calls below use the same cutoff and resonance and so keep them.
            stage->setCoefficients(kHq, cutoff, resonance);
            ReferenceHq reference{stage->hqTunedCoefficient, stage->feedback};
            StageInputRing held;
            UpsampledRing upsampled;
            double largestError = 0.0, largestOutput = 0.0;
            for (double x : in) {
                stage->process(false, 4, kHq, cutoff, resonance, 0.0, x);
                held.push(x * 1.15 + 0.0001); // as the stage scales and offsets it
                upsample4(sharedFilterFir(), held, upsampled);
                while (upsampled.available() > 0)
                    reference.step(upsampled.pop());
                for (int i = 0; i < 4; ++i) {
                    const double expected = static_cast<double>(reference.p[i]);
                    // The outputs are compared after all four steps of a sample, for the four
                    // sections and not just the last, so an error inside the ladder shows
                    // directly.
                    largestError =
                        std::max(largestError, std::fabs(stage->previousOutput[i] - expected));
                    largestOutput = std::max(largestOutput, std::fabs(expected));
                }
            }
            const int64_t steps = 4 * static_cast<int64_t>(in.size());
            // Met, not capped, on all but a few steps; done in a few iterations.
            EXPECT_LE(stage->hqCappedSteps, steps / 100) << label;
            // The run takes 4 x 4410 = 17640 steps, so this limit means fewer than four iterations
            // per step on average, and the one above allows at most 176 capped steps.
            EXPECT_LT(stage->hqIterations, 4 * steps) << label;
            // Within 1e-10 of the peak: at high resonance the loop carries
            // each step's last-place errors on for a while, and a step left
            // at the tolerance would add up to 1e-9 over this signal.
            EXPECT_LT(largestError, 1e-10 * std::max(largestOutput, 1e-3)) << label;
        }
    }
}

} // namespace

namespace {

TEST(FilterStage, ChainedPairsAreEachStageRunAloneBitForBit) {
    // Each circuit kind with pole counts apart, resonance past the onset and
    // the channels' cutoffs apart; midway one low-pass lane goes NaN, which
    // must restart that stage from silence and hand its high-pass a 0, as
    // each stage run alone does. Later one section of a high-pass lane goes
    // infinite while the others stay finite: a high-pass stage has no
    // feedback, and its sections must still take what run() gives them.
    struct Case {
        int32_t circuit, lowPoles, highPoles;
    };
    const Case cases[] = {{kStandard, 4, 4}, {kStandard, 2, 1}, {kHq, 4, 3},
                          {kHq, 1, 2},       {kDriveI, 3, 2},   {kDriveIII, 1, 4}};
    constexpr int kPoisonedSample = 700;
    constexpr int kOverflowedSample = 1000;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const Case& c : cases) {
        const std::string label = "circuit " + std::to_string(c.circuit) + ", poles " +
                                  std::to_string(c.lowPoles) + "/" + std::to_string(c.highPoles);
        // Set 0 runs each stage alone in channel order, set 1 both pairs chained.
        std::unique_ptr<FilterStage> low[2][2], high[2][2];
        // The histories belong to a pair and must outlive the sample loop, since they carry over
        // what the paired run needs from one sample to the next.
        FilterStage::PairHistory lowHistory, highHistory;
        for (int set = 0; set < 2; ++set)
            for (int channel = 0; channel < 2; ++channel) {
                low[set][channel] = std::make_unique<FilterStage>();
                high[set][channel] = std::make_unique<FilterStage>();
            }
        double last = 0.0;
        for (int n = 0; n < 1500; ++n) {
            const double x = 0.8 * std::sin(n * 0.045) + 0.2 * std::sin(n * 0.31);
            const double lowHz[2] = {900.0 + 400.0 * std::sin(n * 0.003), 2500.0};
            const double highHz[2] = {120.0, 300.0 + 100.0 * std::sin(n * 0.005)};
            const double in[2] = {x, x};
            double out[2][2]; // [set][channel]
            for (int set = 0; set < 2; ++set) {
                for (int channel = 0; channel < 2; ++channel) {
                    // The run calls take no cutoff or resonance, so the coefficients must be set
                    // before them at every sample. Here the resonance of 9.5 is past the onset of
                    // oscillation for four poles.
                    low[set][channel]->setCoefficients(c.circuit, lowHz[channel], 9.5);
                    high[set][channel]->setCoefficients(c.circuit, highHz[channel], 0.0);
                }
                // The values are written straight into the stages between two calls, in both sets
                // at the same sample, so the paired run has to notice a change made outside it.
                if (n == kPoisonedSample) {
                    low[set][0]->state[0] = nan;  // the ladder's
                    low[set][0]->output[0] = nan; // HQ's starting guess
                }
                if (n == kOverflowedSample) {
                    high[set][1]->state[3] = -infinity;
                    high[set][1]->output[3] = -infinity;
                }
            }
            for (int channel = 0; channel < 2; ++channel) {
                // Each channel's low-pass output is the input of its high-pass, the same order in
                // which the chained call works.
                const double lowPassed = low[0][channel]->run(false, c.lowPoles, c.circuit, 3.0, x);
                out[0][channel] =
                    high[0][channel]->run(true, c.highPoles, c.circuit, 0.0, lowPassed);
            }
            FilterStage::runChainPair(*low[1][0], *low[1][1], lowHistory, c.lowPoles, *high[1][0],
                                      *high[1][1], highHistory, c.highPoles, c.circuit, 3.0, in,
                                      out[1]);
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ(std::memcmp(&out[0][channel], &out[1][channel], sizeof(double)), 0)
                    << label << ", channel " << channel << ", sample " << n;
            // Follows channel 0, the one whose low-pass was poisoned; the infinity later goes into
            // channel 1.
            last = out[1][0];
            if (n == kPoisonedSample) {
                // The poisoned stage restarted from silence in both.
                for (int set = 0; set < 2; ++set) {
                    // Read straight after the poisoned sample, since the next one would already
                    // move the state away from zero.
                    EXPECT_EQ(low[set][0]->state[0], 0.0) << label;
                    EXPECT_EQ(low[set][0]->output[0], 0.0) << label;
                }
            }
        }
        EXPECT_NE(last, 0.0) << label; // sound again after the restart
    }
}

} // namespace
