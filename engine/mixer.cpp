/*
 * Adds the sources that are switched on into one sample, then derives the pan position and output
 * gain to apply to it. A bus is read only where its routing names the matching destination, so one
 * routed elsewhere is not asked for here. The mix itself keeps no state, but pan and gain advance
 * one-pole smoothers, so an extra call within a sample would speed up their glide.
 */
#include "engine/mixer.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMixerLimit = 5.0;

// Pan and bus-modulated gain: one-pole smoothers with a = 0.99.
constexpr double kSmootherKeep = 0.99;
constexpr double kSmootherTake = 1.0 - 0.99; // 0.010000000000000009

constexpr double kGainScale = 2.25; // master volume 1.0 gives this gain

// Whether a bus reaches pgmDestination through "Programmer".
bool mwReaches(const ParameterBlock& p, PgmDestination pgmDestination) {
    return choiceOf<BusDestination>(limited::mw_destination(p)) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(limited::mw_pgm_dest(p)) == pgmDestination;
}

bool onReaches(const ParameterBlock& p, PgmDestination pgmDestination) {
    return choiceOf<BusDestination>(limited::on_destination(p)) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(limited::on_pgm_dest(p)) == pgmDestination;
}

} // namespace

double Mixer::mix(const ParameterBlock& p, MixerSources& sources, BusValues& buses) {
    // A source's level with the buses that reach its amount, cubed.
    const auto level = [&](float base, PgmDestination pgmDestination) {
        double l = base;
        // The sum is limited after each bus, so the order matters: a level of 0.8 with MW at 0.5
        // and On at -0.3 goes to 1.0 and then 0.7, where one final clamp would give 1.0.
        if (mwReaches(p, pgmDestination)) l = std::clamp(buses.mw() + l, 0.0, 1.0);
        if (onReaches(p, pgmDestination)) l = std::clamp(buses.on() + l, 0.0, 1.0);
        return l;
    };

    double sum = 0.0;
    if (limited::osc1_on(p)) {
        if (limited::three_one_fm(p)) sources.oscillator(2); // the FM source must be current
        const double l = level(p.osc1_mix_smoothed, PgmDestination::Osc1Amount);
        // The cube makes the knob finer at the low end: a level of 0.5 gives 0.0875 and full level
        // 0.7.
        sum += sources.oscillator(0) * (l * 0.7 * l * l);
    }
    if (limited::osc2_on(p)) {
        if (limited::one_two_sync(p)) { // the sync source (and its FM source) must be current
            if (limited::three_one_fm(p)) sources.oscillator(2);
            sources.oscillator(0);
        }
        const double l = level(p.osc2_mix_smoothed, PgmDestination::Osc2Amount);
        sum += sources.oscillator(1) * (l * 0.7 * l * l);
    }
    if (limited::osc3_on(p)) {
        const double l = level(p.osc3_mix_smoothed, PgmDestination::Osc3Amount);
        sum += sources.oscillator(2) * (l * 0.7 * l * l);
    }
    if (limited::noise_on(p)) {
        const double l = level(p.noise_mix_smoothed, PgmDestination::NoiseAmount);
        sum += sources.noise() * (l * 0.6 * l * l);
    }
    // Tested before the clamp, because a NaN fails both of its comparisons and would pass through
    // unchanged.
    if (std::isnan(sum)) return 0.0;
    return std::clamp(sum, -kMixerLimit, kMixerLimit);
}

double Mixer::pan(const ParameterBlock& p, BusValues& buses) {
    double panTarget = 0.0;
    bool panModulated = false;
    if (mwReaches(p, PgmDestination::Pan)) {
        panTarget += buses.mw();
        panModulated = true;
    }
    if (onReaches(p, PgmDestination::Pan)) {
        panTarget += buses.on();
        panModulated = true;
    }
    // Without modulation the position glides back to the centre and then rests.
    if (panModulated || panPosition_ != 0.0) {
        // One step covers a hundredth of the distance: towards a target of 1.0 the smoother goes
        // from 0 to 0.01 and then 0.0199.
        panSmoother_ = panTarget * kSmootherTake + panSmoother_ * kSmootherKeep;
        panPosition_ = panSmoother_;
    }
    // Two buses together can exceed the range. Just the position is limited; the smoother keeps
    // its larger value, so the pan stays at the edge until the smoother has come back inside.
    panPosition_ = std::clamp(panPosition_, -1.0, 1.0);
    return panPosition_;
}

double Mixer::gain(const ParameterBlock& p, BusValues& buses) {
    double g = p.master_volume_smoothed;
    bool gainModulated = false;
    if (mwReaches(p, PgmDestination::MasterVolume)) {
        g = std::clamp(buses.mw() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (onReaches(p, PgmDestination::MasterVolume)) {
        g = std::clamp(buses.on() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (gainModulated) {
        // The smoother runs only while a bus reaches the volume; otherwise it rests and the master
        // volume goes through directly.
        gainSmoother_ = g * kSmootherTake + gainSmoother_ * kSmootherKeep;
        g = gainSmoother_;
    }
    // A volume of 0.5 gives 0.125 * 2.25 = 0.28125.
    return g * g * g * kGainScale;
}
