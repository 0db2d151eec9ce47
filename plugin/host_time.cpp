#include "plugin/host_time.h"

#include "params/choices.h"

#include <cmath>

namespace {

constexpr double kSecondsPerMinute = 60.0;

} // namespace

bool syncedLfoPhase(double ppqPos, float tempo, double lfoRateHz, double& phase) {
    if (!(tempo > 0.0f) || !std::isfinite(tempo)) return false;
    const float elapsed =
        static_cast<float>(ppqPos) * static_cast<float>(kSecondsPerMinute) / tempo;
    const double period = 1.0 / lfoRateHz;
    if (!std::isfinite(elapsed) || !std::isfinite(period) || !(period > 0.0)) return false;
    double fraction = std::fmod(static_cast<double>(elapsed), period) / period;
    // Before the song's start the remainder is negative; the phase still runs
    // forward from the song's origin.
    if (fraction < 0.0) fraction += 1.0;
    phase = fraction;
    return true;
}

bool lfoFollowsSong(int32_t lfoSyncStep) {
    return choiceOf<LfoSync>(lfoSyncStep) == LfoSync::Sync;
}
