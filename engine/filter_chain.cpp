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

// Inlined into both callers, like settle() below.
[[gnu::always_inline]] inline FilterChain::Targets FilterChain::targets(double filterEnvelope,
                                                                        const ParameterBlock& p,
                                                                        double glide,
                                                                        BusValues& buses) {
    const double cutoffHz = p.cutoff_hz;
    if (cutoffHz != cachedCutoffHz) {
        // The quotient is single precision, its logarithm double.
        const float ratio = p.cutoff_hz / p.a4_frequency;
        cachedCutoffNote = 69.0 + 12.0 * std::log(static_cast<double>(ratio)) / std::log(2.0);
        cachedCutoffHz = cutoffHz;
    }

    const int32_t mwDestination = limited::mw_destination(p);
    const int32_t onDestination = limited::on_destination(p);
    const int32_t mwPgmDestination = limited::mw_pgm_dest(p);
    const int32_t onPgmDestination = limited::on_pgm_dest(p);

    Targets t;
    t.cutoffNote = p.kb_cont_amount_smoothed * (glide - 64.0) + cachedCutoffNote +
                   p.filter_amount_scaled * (filterEnvelope * 12.0 * 1.4);
    if (reachesFilter(mwDestination)) t.cutoffNote += 36.0 * buses.mw();
    if (reachesFilter(onDestination)) t.cutoffNote += 36.0 * buses.on();

    t.spacing = p.spacing_octaves;
    if (reaches(mwDestination, mwPgmDestination, PgmDestination::Spacing))
        t.spacing += 2.5 * buses.mw();
    if (reaches(onDestination, onPgmDestination, PgmDestination::Spacing))
        t.spacing += 2.5 * buses.on();

    t.resonance = p.resonance_scaled;
    if (reaches(mwDestination, mwPgmDestination, PgmDestination::Resonance))
        t.resonance = std::clamp(t.resonance + 10.0 * buses.mw(), 0.0, 10.0);
    if (reaches(onDestination, onPgmDestination, PgmDestination::Resonance))
        t.resonance = std::clamp(t.resonance + 10.0 * buses.on(), 0.0, 10.0);

    // Modes outside 0..1 count as the nearer one.
    t.highPassMode = p.mode >= stepOf(FilterMode::HighPassLowPass);
    // Pole steps outside 0..3 are clamped here too, before the +1 can overflow.
    t.lowPassPoles = std::clamp(p.lp_poles, 0, 3) + 1;
    t.highPassPoles = std::clamp(p.hp_poles, 0, 3) + 1;
    return t;
}

// Inlined into both callers: the channel is then a constant and the
// smoothers stay in registers between the two channels of a pair.
[[gnu::always_inline]] inline FilterChain::Settings
FilterChain::settle(const Targets& t, int32_t channel, const ParameterBlock& p) {
    // Steps on every call: channel 1 sees the value after two steps.
    cutoffNoteSmoother = (1.0 - 0.8) * t.cutoffNote + 0.8 * cutoffNoteSmoother;
    if (!std::isfinite(cutoffNoteSmoother)) cutoffNoteSmoother = kRestingNote;

    if (cutoffNoteSmoother != cachedNote) {
        cachedNoteHz = std::exp2((cutoffNoteSmoother - 69.0) / 12.0) * p.a4_frequency;
        cachedNote = cutoffNoteSmoother;
    }
    const double noteHz = cachedNoteHz;
    const double clampedHz = std::clamp(noteHz, kMinCutoffHz, kMaxCutoffHz);

    spacingSmoother = (1.0 - 0.99) * t.spacing + 0.99 * spacingSmoother;
    if (!std::isfinite(spacingSmoother)) spacingSmoother = 0.0;
    const double smoothedSpacing = spacingSmoother;

    Settings settings;
    double lowPassHz = clampedHz;
    if (!t.highPassMode && channel == 0) {
        // "Dual LP": the left low-pass sits the spacing above the right one.
        if (smoothedSpacing != cachedSpacing) {
            cachedSpacingFactor = std::exp2(smoothedSpacing);
            cachedSpacing = smoothedSpacing;
        }
        lowPassHz = clampedHz * cachedSpacingFactor;
    }
    settings.lowPassHz = std::clamp(lowPassHz, kMinCutoffHz, kMaxCutoffHz);

    // Tied to the unclamped cutoff, four octaves below it at zero spacing;
    // only "HP/LP" has a high-pass to tune.
    settings.highPassHz = 0.0;
    if (t.highPassMode) {
        if (smoothedSpacing != cachedHighPassSpacing) {
            cachedHighPassFactor = std::exp2(smoothedSpacing - 4.0);
            cachedHighPassSpacing = smoothedSpacing;
        }
        settings.highPassHz =
            std::clamp(cachedHighPassFactor * noteHz, kMinCutoffHz, kMaxHighPassHz);
    }
    return settings;
}

double FilterChain::process(double input, double filterEnvelope, int32_t channel,
                            const ParameterBlock& p, double glide, BusValues& buses) {
    if (choiceOf<FilterCircuit>(p.filter_circuit) == FilterCircuit::Bypass) return input;

    const Targets t = targets(filterEnvelope, p, glide, buses);
    const Settings s = settle(t, channel, p);
    FilterStage& low = *lowPass[channel];
    FilterStage& high = *highPass[channel];
    low.setCoefficients(p.filter_circuit, s.lowPassHz, t.resonance);
    if (t.highPassMode) high.setCoefficients(p.filter_circuit, s.highPassHz, 0.0);

    double result =
        low.run(false, t.lowPassPoles, p.filter_circuit, p.resonance_compensation_scaled, input);
    if (t.highPassMode) result = high.run(true, t.highPassPoles, p.filter_circuit, 0.0, result);
    return result;
}

void FilterChain::processPair(double input, double filterEnvelope, const ParameterBlock& p,
                              double glide, BusValues& buses, double output[2]) {
    if (choiceOf<FilterCircuit>(p.filter_circuit) == FilterCircuit::Bypass) {
        output[0] = output[1] = input;
        return;
    }

    // The targets read the buses, which hold their values for the whole
    // sample, so channel 1's would equal channel 0's: they are taken once.
    // The smoothers still step once per channel, in channel order; the
    // stages read no bus, so they may run after both.
    const Targets t = targets(filterEnvelope, p, glide, buses);
    const Settings s[2] = {settle(t, 0, p), settle(t, 1, p)};
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel]->setCoefficients(p.filter_circuit, s[channel].lowPassHz, t.resonance);
        if (t.highPassMode)
            highPass[channel]->setCoefficients(p.filter_circuit, s[channel].highPassHz, 0.0);
    }

    const double in[2] = {input, input};
    if (t.highPassMode) {
        FilterStage::runChainPair(*lowPass[0], *lowPass[1], lowPassHistory, t.lowPassPoles,
                                  *highPass[0], *highPass[1], highPassHistory, t.highPassPoles,
                                  p.filter_circuit, p.resonance_compensation_scaled, in, output);
        return;
    }
    FilterStage::runPair(*lowPass[0], *lowPass[1], lowPassHistory, false, t.lowPassPoles,
                         p.filter_circuit, p.resonance_compensation_scaled, in, output);
}
