// One output channel's filter chain: the cutoff as a note (key tracking,
// filter envelope, buses), smoothed and turned back into Hz, then the
// low-pass stage and, in "HP/LP", a high-pass stage tied to the cutoff.
#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinCutoffHz = 20.0;
constexpr double kMaxCutoffHz = 22200.0;
constexpr double kMaxHighPassHz = 2000.0;

bool reachesFilter(int32_t destination) {
    return choiceOf<BusDestination>(destination) == BusDestination::Filter;
}

bool reaches(int32_t destination, int32_t pgmDestination, PgmDestination target) {
    return choiceOf<BusDestination>(destination) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(pgmDestination) == target;
}

} // namespace

double SynthEngine::filter(double input, double filterEnvelope, int32_t channel) {
    const ParameterBlock& p = *params;
    if (choiceOf<FilterCircuit>(p.filter_circuit) == FilterCircuit::Bypass) return input;

    const double cutoffHz = p.cutoff_hz;
    if (cutoffHz != cachedCutoffHz) {
        // The quotient is single precision, its logarithm double.
        const float ratio = p.cutoff_hz / p.a4_frequency;
        cachedCutoffNote = 69.0 + 12.0 * std::log(static_cast<double>(ratio)) / std::log(2.0);
        cachedCutoffHz = cutoffHz;
    }

    double target = p.kb_cont_amount_smoothed * (pitch.glide() - 64.0) + cachedCutoffNote +
                    p.filter_amount_scaled * (filterEnvelope * 12.0 * 1.4);
    if (reachesFilter(p.mw_destination)) target += 36.0 * mwBus();
    if (reachesFilter(p.on_destination)) target += 36.0 * onBus();
    // Steps on every call: channel 1 sees the value after two steps.
    cutoffNoteSmoother = (1.0 - 0.8) * target + 0.8 * cutoffNoteSmoother;

    if (cutoffNoteSmoother != cachedNote) {
        cachedNoteHz = std::exp2((cutoffNoteSmoother - 69.0) / 12.0) * p.a4_frequency;
        cachedNote = cutoffNoteSmoother;
    }
    const double noteHz = cachedNoteHz;
    const double clampedHz = std::clamp(noteHz, kMinCutoffHz, kMaxCutoffHz);

    double spacing = p.spacing_octaves;
    if (reaches(p.mw_destination, p.mw_pgm_dest, PgmDestination::Spacing)) spacing += 2.5 * mwBus();
    if (reaches(p.on_destination, p.on_pgm_dest, PgmDestination::Spacing)) spacing += 2.5 * onBus();
    spacingSmoother = (1.0 - 0.99) * spacing + 0.99 * spacingSmoother;
    const double smoothedSpacing = spacingSmoother;

    // Modes outside 0..1 count as the nearer one.
    const bool highPassMode = p.mode >= stepOf(FilterMode::HighPassLowPass);
    double lowPassHz = clampedHz;
    if (!highPassMode && channel == 0) {
        // "Dual LP": the left low-pass sits the spacing above the right one.
        if (smoothedSpacing != cachedSpacing) {
            cachedSpacingFactor = std::exp2(smoothedSpacing);
            cachedSpacing = smoothedSpacing;
        }
        lowPassHz = clampedHz * cachedSpacingFactor;
    }
    lowPassHz = std::clamp(lowPassHz, kMinCutoffHz, kMaxCutoffHz);

    double resonance = p.resonance_scaled;
    if (reaches(p.mw_destination, p.mw_pgm_dest, PgmDestination::Resonance))
        resonance = std::clamp(resonance + 10.0 * mwBus(), 0.0, 10.0);
    if (reaches(p.on_destination, p.on_pgm_dest, PgmDestination::Resonance))
        resonance = std::clamp(resonance + 10.0 * onBus(), 0.0, 10.0);

    // Pole steps outside 0..3 are clamped here too, before the +1 can overflow.
    const int32_t lowPassPoles = std::clamp(p.lp_poles, 0, 3) + 1;
    double result = lowPass[channel]->process(false, lowPassPoles, p.filter_circuit, lowPassHz,
                                              resonance, p.resonance_compensation_scaled, input);
    if (highPassMode) {
        // Tied to the unclamped cutoff, four octaves below it at zero spacing.
        const double highPassHz =
            std::clamp(std::exp2(smoothedSpacing - 4.0) * noteHz, kMinCutoffHz, kMaxHighPassHz);
        const int32_t highPassPoles = std::clamp(p.hp_poles, 0, 3) + 1;
        result = highPass[channel]->process(true, highPassPoles, p.filter_circuit, highPassHz, 0.0,
                                            0.0, result);
    }
    return result;
}
