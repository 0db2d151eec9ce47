// Slight random pitch drift: each oscillator owns a fast walk and a slow,
// smoothed walk, each stepping its own linear congruential generator, so the
// three oscillators drift independently of each other and of the noise.
#pragma once

#include "engine/engine_rate.h"

#include <algorithm>
#include <cstdint>

// A fast random walk of -1, 0 or +1 steps about `rate` times per second,
// held within -3..+3 steps.
struct DriftWalk {
    double counter = 0.0; // samples since the last step
    double value = 0.0;   // walk position in steps
    int32_t seed = 0;     // state of the walk's own generator

    DriftWalk() = default;
    DriftWalk(double initialValue, int32_t initialSeed) : value(initialValue), seed(initialSeed) {}

    // Audio thread: one engine sample; answers the position in steps. Inline,
    // so that a constant rate's period is worked out once, when compiled.
    double step(double rateHz) { return stepEvery(kEngineRate / rateHz); }
    // The same, given the period in engine samples; inline too, since all but
    // one sample in a period only count.
    double stepEvery(double periodSamples) {
        constexpr double kLimit = 3.0;
        if (counter > periodSamples) takeStep(periodSamples);
        counter += 1.0;
        value = std::clamp(value, -kLimit, kLimit);
        return value;
    }

private:
    // A period has passed: the counter drops by it and the position moves
    // by one random step.
    void takeStep(double periodSamples);
};

// A slow random walk within -10..+10 steps whose output follows the position
// through a one-pole smoother (time constant 200 engine samples).
struct SmoothDriftWalk {
    double counter = 0.0;  // samples since the last step
    double value = 0.0;    // walk position in steps
    double smoothed = 0.0; // what the pitch uses
    int32_t seed = 0;      // state of the walk's own generator

    SmoothDriftWalk() = default;
    SmoothDriftWalk(double initialValue, int32_t initialSeed)
        : value(initialValue), seed(initialSeed) {}

    // Audio thread: one engine sample; answers the smoothed position in steps.
    double step(double rateHz) { return stepEvery(kEngineRate / rateHz); }
    // The same, given the period in engine samples.
    double stepEvery(double periodSamples) {
        constexpr double kLimit = 10.0;
        // 1 - 0.995 and 0.995 as single-precision values widened to double.
        constexpr double kInputWeight = 0.004999995231628418;
        constexpr double kKeepWeight = 0.9950000047683716;
        if (counter > periodSamples) takeStep(periodSamples);
        counter += 1.0;
        value = std::clamp(value, -kLimit, kLimit);
        smoothed = value * kInputWeight + smoothed * kKeepWeight;
        return smoothed;
    }

private:
    void takeStep(double periodSamples); // as DriftWalk's
};
