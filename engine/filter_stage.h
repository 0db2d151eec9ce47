// One ladder filter stage of the voice: four one-pole sections with resonance
// feedback, run at four times the engine rate between a polyphase sinc
// interpolator and a decimating sinc FIR (both Kaiser windowed, beta 8).
#pragma once

#include "engine/ring_buffer.h"
#include "engine/simd.h"
#include "engine/windowed_sinc.h"

#include <cstdint>

// The rings of a stage, each sized to what it holds: the interpolator looks
// 15 samples back from the newest; four sub-samples pass at a time; the
// decimator looks 63 back from the first of four new ones; one sample out.
using StageInputRing = RingBuffer<double, 32>;
using UpsampledRing = RingBuffer<double, 8>;
using ProcessedRing = RingBuffer<double, 128>;
using StageOutputRing = RingBuffer<double, 4>;

// Consumes every unread sample of `in` and pushes four per input sample to
// `out`: the input 8 samples back, then 7.75, 7.5 and 7.25 samples back.
void upsample4(const FilterFir& fir, StageInputRing& in, UpsampledRing& out);

// While `in` holds at least four unread samples, pushes one low-passed sample
// to `out` and consumes four; delays by 31.5 oversampled periods.
void decimate4(const FilterFir& fir, ProcessedRing& in, StageOutputRing& out);

// How each "Filter Circuit" item drives and solves the ladder.
struct CircuitDrive {
    double inputFactor;    // after the common gain of 1.15
    double feedbackFactor; // scales the resonance feedback, not its normaliser
    double outputFactor;
    bool hq; // implicit solver instead of the explicit ladder
};

// Indexed by the "Filter Circuit" step; "Bypass" never reaches a stage and
// solves as "Standard" if it ever does.
inline constexpr int32_t kCircuitCount = 6;
extern const CircuitDrive kCircuitDrives[kCircuitCount];

struct FilterStage {
    double hqCoefficient = 0.0;           // 2 tan(pi fc T)
    double hqTunedCoefficient = 0.0;      // hqCoefficient with hqPitchFactor, what the solver uses
    double hqPitchFeedback = 0.0;         // k for which hqPitchFactorOfFeedback was taken
    double hqPitchFactorOfFeedback = 1.0; // hqPitchFactor(hqPitchFeedback)
    double output[4] = {};                // y1..y4; for HQ also the next starting guess
    double previousOutput[4] = {};        // HQ: y1..y4 of the previous oversampled step
    double feedback = 0.0;                // k = 0.42 r
    double lastResonance = 0.0;           // r for which feedback was set
    double lastCutoff = 0.0;              // Hz for which the gains were set
    double appliedResonance = 0.0;        // r of the last setCoefficients
    double feedbackNorm = 0.0;            // 1 / (1 + k G^4)
    double cascadeGain[4] = {};           // G^3 w, G^2 w, G w, w with w = 1 / (1 + g)
    double stageGain = 0.0;               // G = g / (1 + g)
    double stageGain4 = 0.0;              // G^4
    double state[4] = {};                 // integrator states s1..s4
    // HQ: the five tanh arguments of the latest iteration and their tanh, from
    // which the next step's tanh values follow; evaluated in full every
    // kHqExactEvery steps, counted down by hqExactCountdown.
    static constexpr int32_t kHqExactEvery = 16;
    double hqArgument[5] = {};
    double hqTanh[5] = {};
    int32_t hqExactCountdown = 0;
    // HQ: a step is solved once no section's residual is above this; the
    // Newton correction it then still takes leaves an error of the order of
    // its square, in the last bits of double precision.
    static constexpr double kHqTolerance = 1e-9;
    int64_t hqIterations = 0;  // residual evaluations over every step so far
    int64_t hqCappedSteps = 0; // steps the cap stopped above kHqTolerance
    uint64_t ringWrites = 0;   // counts every change of the rings below
    StageInputRing inputRing;
    UpsampledRing upsampledRing;
    ProcessedRing processedRing;
    StageOutputRing outputRing;
    const FilterFir* fir = &sharedFilterFir();

    // Audio thread: the coefficients for cutoffHz and resonance (0..10),
    // recomputed only where they changed. Circuits outside 0..5 are clamped
    // to the nearest valid one.
    void setCoefficients(int32_t circuit, double cutoffHz, double resonance);
    // Audio thread: one engine sample through the stage with the coefficients
    // set last. Poles outside 1..4 are clamped to the nearest valid value.
    double run(bool highPass, int32_t poles, int32_t circuit, double compensation, double input);
    // The input and processed histories of two stages that run side by side,
    // interleaved, and the FIR's taps in both lanes, so that each tap of both
    // stages is one vector load and one multiply. A mirror of the stages' own
    // rings, which runPair keeps writing and run() keeps using: it is copied
    // afresh from them whenever either stage's rings changed since it last
    // followed them.
    struct PairHistory {
        using Lanes = simd::Double2;
        // Positions follow the left stage's ring indices; the right stage's
        // samples sit at the same distance from its own indices.
        MirroredRing<Lanes, StageInputRing::kCapacity> input;
        MirroredRing<Lanes, ProcessedRing::kCapacity> processed;
        Lanes interpolatorTaps[3][16];
        Lanes decimatorTaps[64];
        const FilterFir* fir = nullptr; // whose taps these are
        const FilterStage* stages[2] = {nullptr, nullptr};
        uint64_t ringWrites[2] = {0, 0}; // the stages' ringWrites it follows
    };

    // Audio thread: run() on two stages at once, one per output channel,
    // with the same role, pole count and circuit: the resampling pair, the
    // ladder and HQ's solver step both in the two lanes of a vector, with the
    // same operations in the same order as run(), so each result is run()'s
    // bit for bit. history is the pair's own, kept from call to call.
    static void runPair(FilterStage& left, FilterStage& right, PairHistory& history, bool highPass,
                        int32_t poles, int32_t circuit, double compensation, const double input[2],
                        double output[2]);
    // Audio thread: runPair on the low-pass pair and then the high-pass pair
    // of "HP/LP" (the high-pass taking the low-pass's output, with no
    // compensation), each result runPair's bit for bit; the high-pass steps
    // that do not wait for the low-pass output interleave with its steps.
    static void runChainPair(FilterStage& lowLeft, FilterStage& lowRight, PairHistory& lowHistory,
                             int32_t lowPoles, FilterStage& highLeft, FilterStage& highRight,
                             PairHistory& highHistory, int32_t highPoles, int32_t circuit,
                             double compensation, const double input[2], double output[2]);
    // setCoefficients and run() for one engine sample.
    double process(bool highPass, int32_t poles, int32_t circuit, double cutoffHz, double resonance,
                   double compensation, double input);

    // Audio thread: a signal state that became infinite or NaN would stay so
    // for good; it restarts from silence instead.
    void clearSignalIfNotFinite();
    void clearSignal();

    // The next process call computes every coefficient afresh; the signal
    // state stays.
    void forgetCoefficients() {
        lastResonance = -1.0;
        lastCutoff = 0.0;
    }

    // HQ: the factor on the integrator gain that keeps the self-oscillation
    // at the cutoff for feedback k (1 up to the onset, k = 4).
    static double hqPitchFactor(double k);

private:
    class HqSolve;
    class HqSolvePair;
    class PairRun;
    // runPair for the HQ circuit.
    static void runHqPair(FilterStage& left, FilterStage& right, PairHistory& history,
                          bool highPass, int32_t poles, int32_t circuit, double compensation,
                          const double input[2], double output[2]);
    // One oversampled step; y receives the section outputs y1..y4.
    void ladderStep(double xs, double feedbackFactor, double y[4]);
    void hqStep(double xs, double y[4]);
};
