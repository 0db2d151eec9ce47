#include "engine/filter_chain.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMinCutoffHz = 20.0;
constexpr double kMaxCutoffHz = 22200.0;
constexpr double kMaxHighPassHz = 2000.0;
// The cutoff smoother's starting note (filter_chain.h), and where it restarts
// from a value that is not finite.
constexpr double kRestingNote = 60.0;

bool reachesFilter(int32_t destination) {
    return choiceOf<BusDestination>(destination) == BusDestination::Filter;
}

bool reaches(int32_t destination, int32_t pgmDestination, PgmDestination target) {
    return choiceOf<BusDestination>(destination) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(pgmDestination) == target;
}

} // namespace

FilterChain::FilterChain() {
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel] = std::make_unique<FilterStage>();
        highPass[channel] = std::make_unique<FilterStage>();
    }
}

void FilterChain::forgetCoefficients() {
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel]->forgetCoefficients();
        highPass[channel]->forgetCoefficients();
    }
    cachedCutoffHz = -1.0;
    cachedNoteHz = -1.0;
    cachedNote = -1.0;
    cachedSpacing = -1.0;
    cachedHighPassSpacing = std::numeric_limits<double>::quiet_NaN(); // equals no spacing
}

void FilterChain::clearIfNotFinite() {
    if (!std::isfinite(cutoffNoteSmoother)) cutoffNoteSmoother = kRestingNote;
    if (!std::isfinite(spacingSmoother)) spacingSmoother = 0.0;
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel]->clearSignalIfNotFinite();
        highPass[channel]->clearSignalIfNotFinite();
    }
}

FilterChain::Settings FilterChain::settle(double filterEnvelope, int32_t channel,
                                          const ParameterBlock& p, double glide, BusValues& buses) {
    const double cutoffHz = p.cutoff_hz;
    if (cutoffHz != cachedCutoffHz) {
        // The quotient is single precision, its logarithm double.
        const float ratio = p.cutoff_hz / p.a4_frequency;
        cachedCutoffNote = 69.0 + 12.0 * std::log(static_cast<double>(ratio)) / std::log(2.0);
        cachedCutoffHz = cutoffHz;
    }

    double target = p.kb_cont_amount_smoothed * (glide - 64.0) + cachedCutoffNote +
                    p.filter_amount_scaled * (filterEnvelope * 12.0 * 1.4);
    if (reachesFilter(limited::mw_destination(p))) target += 36.0 * buses.mw();
    if (reachesFilter(limited::on_destination(p))) target += 36.0 * buses.on();
    // Steps on every call: channel 1 sees the value after two steps.
    cutoffNoteSmoother = (1.0 - 0.8) * target + 0.8 * cutoffNoteSmoother;
    if (!std::isfinite(cutoffNoteSmoother)) cutoffNoteSmoother = kRestingNote;

    if (cutoffNoteSmoother != cachedNote) {
        cachedNoteHz = std::exp2((cutoffNoteSmoother - 69.0) / 12.0) * p.a4_frequency;
        cachedNote = cutoffNoteSmoother;
    }
    const double noteHz = cachedNoteHz;
    const double clampedHz = std::clamp(noteHz, kMinCutoffHz, kMaxCutoffHz);

    double spacing = p.spacing_octaves;
    if (reaches(limited::mw_destination(p), limited::mw_pgm_dest(p), PgmDestination::Spacing))
        spacing += 2.5 * buses.mw();
    if (reaches(limited::on_destination(p), limited::on_pgm_dest(p), PgmDestination::Spacing))
        spacing += 2.5 * buses.on();
    spacingSmoother = (1.0 - 0.99) * spacing + 0.99 * spacingSmoother;
    if (!std::isfinite(spacingSmoother)) spacingSmoother = 0.0;
    const double smoothedSpacing = spacingSmoother;

    Settings settings;
    // Modes outside 0..1 count as the nearer one.
    settings.highPassMode = p.mode >= stepOf(FilterMode::HighPassLowPass);
    double lowPassHz = clampedHz;
    if (!settings.highPassMode && channel == 0) {
        // "Dual LP": the left low-pass sits the spacing above the right one.
        if (smoothedSpacing != cachedSpacing) {
            cachedSpacingFactor = std::exp2(smoothedSpacing);
            cachedSpacing = smoothedSpacing;
        }
        lowPassHz = clampedHz * cachedSpacingFactor;
    }
    settings.lowPassHz = std::clamp(lowPassHz, kMinCutoffHz, kMaxCutoffHz);

    double resonance = p.resonance_scaled;
    if (reaches(limited::mw_destination(p), limited::mw_pgm_dest(p), PgmDestination::Resonance))
        resonance = std::clamp(resonance + 10.0 * buses.mw(), 0.0, 10.0);
    if (reaches(limited::on_destination(p), limited::on_pgm_dest(p), PgmDestination::Resonance))
        resonance = std::clamp(resonance + 10.0 * buses.on(), 0.0, 10.0);
    settings.resonance = resonance;

    // Pole steps outside 0..3 are clamped here too, before the +1 can overflow.
    settings.lowPassPoles = std::clamp(p.lp_poles, 0, 3) + 1;
    // Tied to the unclamped cutoff, four octaves below it at zero spacing;
    // only "HP/LP" has a high-pass to tune.
    settings.highPassHz = 0.0;
    if (settings.highPassMode) {
        if (smoothedSpacing != cachedHighPassSpacing) {
            cachedHighPassFactor = std::exp2(smoothedSpacing - 4.0);
            cachedHighPassSpacing = smoothedSpacing;
        }
        settings.highPassHz =
            std::clamp(cachedHighPassFactor * noteHz, kMinCutoffHz, kMaxHighPassHz);
    }
    settings.highPassPoles = std::clamp(p.hp_poles, 0, 3) + 1;
    return settings;
}

double FilterChain::process(double input, double filterEnvelope, int32_t channel,
                            const ParameterBlock& p, double glide, BusValues& buses) {
    if (choiceOf<FilterCircuit>(p.filter_circuit) == FilterCircuit::Bypass) return input;

    const Settings s = settle(filterEnvelope, channel, p, glide, buses);
    FilterStage& low = *lowPass[channel];
    FilterStage& high = *highPass[channel];
    low.setCoefficients(p.filter_circuit, s.lowPassHz, s.resonance);
    if (s.highPassMode) high.setCoefficients(p.filter_circuit, s.highPassHz, 0.0);

    double result =
        low.run(false, s.lowPassPoles, p.filter_circuit, p.resonance_compensation_scaled, input);
    if (s.highPassMode) result = high.run(true, s.highPassPoles, p.filter_circuit, 0.0, result);
    return result;
}

void FilterChain::processPair(double input, double filterEnvelope, const ParameterBlock& p,
                              double glide, BusValues& buses, double output[2]) {
    if (choiceOf<FilterCircuit>(p.filter_circuit) == FilterCircuit::Bypass) {
        output[0] = output[1] = input;
        return;
    }

    // The settings in channel order, as process() settles them; the stages
    // read no bus, so they may run after both.
    const Settings s[2] = {settle(filterEnvelope, 0, p, glide, buses),
                           settle(filterEnvelope, 1, p, glide, buses)};
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel]->setCoefficients(p.filter_circuit, s[channel].lowPassHz,
                                          s[channel].resonance);
        if (s[channel].highPassMode)
            highPass[channel]->setCoefficients(p.filter_circuit, s[channel].highPassHz, 0.0);
    }

    // Both channels share the pole counts and the mode.
    const double in[2] = {input, input};
    if (s[0].highPassMode) {
        FilterStage::runChainPair(*lowPass[0], *lowPass[1], lowPassHistory, s[0].lowPassPoles,
                                  *highPass[0], *highPass[1], highPassHistory, s[0].highPassPoles,
                                  p.filter_circuit, p.resonance_compensation_scaled, in, output);
        return;
    }
    FilterStage::runPair(*lowPass[0], *lowPass[1], lowPassHistory, false, s[0].lowPassPoles,
                         p.filter_circuit, p.resonance_compensation_scaled, in, output);
}
