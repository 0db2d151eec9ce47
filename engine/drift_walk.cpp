/*
 * Takes the random steps of both drift walks: stepEvery calls takeStep once the counter exceeds a
 * period, and clamps the position afterwards.
 */
#include "engine/drift_walk.h"

#include "engine/random_generator.h"

namespace {

// Advances a walker's generator and answers -1, 0 or +1.
double walkStep(int32_t& seed) {
    seed = randomStep(seed);
    const double scaled = static_cast<double>(randomUnipolar(seed)) * 1000.0;
    // A scaled value of 500 leaves remainder 2, so the step is +1.
    return static_cast<double>(static_cast<int32_t>(scaled) % 3 - 1);
}

} // namespace

void DriftWalk::takeStep(double periodSamples) {
    // Subtracting keeps the fraction of a sample beyond the period, so the average rate holds.
    counter -= periodSamples;
    value += walkStep(seed);
}

void SmoothDriftWalk::takeStep(double periodSamples) {
    counter -= periodSamples;
    value += walkStep(seed);
}
