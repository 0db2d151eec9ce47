#include "engine/drift_walk.h"

#include "engine/random_generator.h"

#include <algorithm>

namespace {

// Advances a walker's generator and answers -1, 0 or +1.
double walkStep(int32_t& seed) {
    seed = randomStep(seed);
    const double scaled = static_cast<double>(randomUnipolar(seed)) * 1000.0;
    return static_cast<double>(static_cast<int32_t>(scaled) % 3 - 1);
}

// Moves a walk position by one random step whenever a period has passed.
double walk(double& counter, double value, int32_t& seed, double period, double limit) {
    if (counter > period) {
        counter -= period;
        value += walkStep(seed);
    }
    counter += 1.0;
    return std::clamp(value, -limit, limit);
}

} // namespace

double DriftWalk::stepEvery(double periodSamples) {
    constexpr double kLimit = 3.0;
    value = walk(counter, value, seed, periodSamples, kLimit);
    return value;
}

double SmoothDriftWalk::stepEvery(double periodSamples) {
    constexpr double kLimit = 10.0;
    // 1 - 0.995 and 0.995 as single-precision values widened to double.
    constexpr double kInputWeight = 0.004999995231628418;
    constexpr double kKeepWeight = 0.9950000047683716;
    value = walk(counter, value, seed, periodSamples, kLimit);
    smoothed = value * kInputWeight + smoothed * kKeepWeight;
    return smoothed;
}
