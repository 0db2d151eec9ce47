// The LFO step: free or tempo-synced rate, bus rate modulation, and the
// triangle, square and sample-and-hold outputs.
#include "engine/lfo.h"

#include "engine/engine_rate.h"
#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The synced divisions as operations on b, a quarter of the beat rate (so a
// factor of 4 is one cycle per beat); the rates rise with the index.
double syncedRate(double b, int32_t division) {
    switch (division) {
    case 0:
        return b * 0.25; // "16/4"
    case 1:
        return b / 3.0; // "12/4"
    case 2:
        return b * 0.5; // "8/4"
    case 3:
        return b / 1.75; // "7/4"
    case 4:
        return b / 1.5; // "3/2"
    case 5:
        return b / 1.25; // "5/4"
    case 6:
        return b; // "4/4"
    case 7:
        return b / 0.75; // "3/4"
    case 8:
        return b * 2.0; // "1/2"
    case 9:
        return b / 0.375; // "3/8"
    case 10:
        return b * 4.0; // "1/4"
    case 11:
        return b / 0.1875; // "3/16"
    case 12:
        return b / 0.16666666666666666; // "1/8T"
    case 13:
        return b * 8.0; // "1/8"
    case 14:
        return b / 0.08333333333333333; // "1/16T"
    case 15:
        return b * 16.0; // "1/16"
    case 16:
        return b / 0.041666666666666664; // "1/32T"
    case 17:
        return b * 32.0; // "1/32"
    case 18:
        return b * 64.0; // "1/64"
    case 19:
        return b * 128.0; // "1/128"
    default:
        return b;
    }
}

bool reachesRate(int32_t destination, int32_t pgmDestination) {
    return choiceOf<BusDestination>(destination) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(pgmDestination) == PgmDestination::LfoRate;
}

// A bus on the rate: up to five times faster at +1, down to a quarter at -1.
double modulatedRate(double rate, double busValue) {
    if (busValue > 0.0) return rate + std::min(busValue, 1.0) * rate * 4.0;
    return rate + std::max(busValue, -1.0) * rate * 0.75;
}

} // namespace

void Lfo::clearIfNotFinite() {
    for (double v :
         {phase, rateHz, triangle, square, sampleHold, sampleHoldSmoothed, sampleHoldSmoother})
        if (!std::isfinite(v)) {
            *this = Lfo{};
            return;
        }
}

void Lfo::process(const ParameterBlock& p, BusValues& buses, NoiseSource& noise) {
    rateHz = p.lfo_rate_hz;
    if (choiceOf<LfoSync>(limited::lfo_sync(p)) == LfoSync::Sync) {
        const float b = p.tempo / 60.0f * 0.25f;
        rateHz = syncedRate(b, limited::lfo_rate_synced(p));
    }
    if (reachesRate(limited::mw_destination(p), limited::mw_pgm_dest(p)))
        rateHz = modulatedRate(rateHz, buses.mw());
    if (reachesRate(limited::on_destination(p), limited::on_pgm_dest(p)))
        rateHz = modulatedRate(rateHz, buses.on());

    phase += rateHz / kEngineRate;
    if (phase > 1.0) {
        // A new held value from the shared generator, once per cycle.
        sampleHold = noise.nextValue();
    }
    // Time constant of 100,000 samples; 1 - 0.99999 as the double it rounds to.
    sampleHoldSmoother = sampleHold * 9.99999999995449e-06 + sampleHoldSmoother * 0.99999;
    sampleHoldSmoothed = sampleHoldSmoother;
    if (phase > 1.0) phase -= 1.0;

    triangle = 2.0 * std::fabs(2.0 * phase - 1.0) - 1.0;
    square = phase < 0.5 ? 1.225 : -0.025;
}
