/*
 * Works out the two buses' values on demand for the current sample: a chosen source, scaled by a
 * shaping, an amount and, for one bus, the wheel. Both share one templated evaluation, with a
 * routing type selecting the parameter fields at compile time. The evaluation pulls what it needs
 * through BusSources, where a request may render or draw noise, so the order of requests matters.
 * A bus can be shaped by the other one, which re-enters this code; the ready flags end that cycle
 * and also hold a finished value. They have to be cleared before a sample's first request, or the
 * old value is returned again.
 */
#include "engine/modulation_buses.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <algorithm>

namespace {

// The fields of one bus, so that both buses share one evaluation. Each is
// read where the evaluation uses it: a routing that never reaches the
// programmer lists reads neither of their fields.
struct MwRouting {
    // Tells pgmShapingValue which meaning items 8 and 9 have for this bus.
    static constexpr bool kIsMw = true;
    static int32_t source(const ParameterBlock& p) { return limited::mw_source(p); }
    static int32_t shaping(const ParameterBlock& p) { return limited::mw_shaping(p); }
    static int32_t pgmSource(const ParameterBlock& p) { return limited::mw_pgm_source(p); }
    static int32_t pgmShaping(const ParameterBlock& p) { return limited::mw_pgm_shaping(p); }
    static double amount(const ParameterBlock& p) { return p.mw_amount_smoothed; }
    static double wheel(const ParameterBlock& p) { return p.mod_wheel_smoothed; } // the depth
};

struct OnRouting {
    static constexpr bool kIsMw = false;
    static int32_t source(const ParameterBlock& p) { return limited::on_source(p); }
    static int32_t shaping(const ParameterBlock& p) { return limited::on_shaping(p); }
    static int32_t pgmSource(const ParameterBlock& p) { return limited::on_pgm_source(p); }
    static int32_t pgmShaping(const ParameterBlock& p) { return limited::on_pgm_shaping(p); }
    static double amount(const ParameterBlock& p) { return p.on_amount_smoothed; }
    // A neutral factor, so the shared product needs no special case for a bus without a depth
    // control.
    static double wheel(const ParameterBlock&) { return 1.0; }
};

constexpr double kMaximum = 1.3; // no lower bound

template <class Routing>
double pgmSourceValue(const ParameterBlock& p, BusSources& sources, double& noiseSmoother) {
    switch (choiceOf<PgmSource>(Routing::pgmSource(p))) {
    case PgmSource::Off:
        return 0.0; // "Off"
    case PgmSource::Constant:
        return 1.535; // "Constant"
    case PgmSource::NegativeConstant:
        return -1.535;       // "-Constant"
    case PgmSource::Noise: { // "Noise": the shared generator, smoothed per bus
        double& s = noiseSmoother;
        // The reference writes straight into the bus's own state, which moves only in samples
        // where this source is evaluated. From 0, a draw of 0.5 gives 0.5 * 4.0 * 0.01 = 0.02.
        s = sources.nextNoise() * 4.0 * (1.0 - 0.99) + 0.99 * s;
        return s;
    }
    case PgmSource::FilterEnvelope:
        return sources.filterEnvelope(); // "Filt Env"
    case PgmSource::NegativeFilterEnvelope:
        return -sources.filterEnvelope(); // "-Filt Env"
    case PgmSource::SustainMinusFilterEnvelope:
        // Reaches zero when the envelope sits at its sustain level, so the bus acts during the
        // envelope's other stages.
        return p.filter_sustain_smoothed - sources.filterEnvelope(); // "S - F. Env"
    case PgmSource::FilterEnvelopeMinusSustain:
        return sources.filterEnvelope() - p.filter_sustain_smoothed; // "F. Env - S"
    case PgmSource::VolumeEnvelope:
        return sources.volumeEnvelope(); // "Vol Env"
    case PgmSource::NegativeVolumeEnvelope:
        return -sources.volumeEnvelope(); // "-Vol Env"
    case PgmSource::SustainMinusVolumeEnvelope:
        return p.volume_sustain_smoothed - sources.volumeEnvelope(); // "S - V. Env"
    case PgmSource::VolumeEnvelopeMinusSustain:
        return sources.volumeEnvelope() - p.volume_sustain_smoothed; // "V. Env - S"
    case PgmSource::FilteredSampleHold:
        return sources.lfoSampleHoldSmoothed(); // "S+H Filt"
    case PgmSource::Osc1:
        return -sources.oscillator(0); // "Osc 1"
    case PgmSource::Osc2:
        return -sources.oscillator(1); // "Osc 2"
    default:
        return 0.0;
    }
}

// A frequency knob of oscillator 2 or 3 as -1..+1, from the control its mode shows.
double frequencyKnob(int32_t sensitivity, float sensitiveSmoothed, float normalSmoothed) {
    // The middle of the knob is neutral: 0.5 gives 0 and 0.75 gives 0.5.
    return ((sensitivity != 0 ? sensitiveSmoothed : normalSmoothed) - 0.5) * 2.0;
}

// The result enters evaluateBus as c in 0.89 * c + 1, so 0.0 leaves the source unshaped instead of
// silencing it, and a negative value weakens it.
template <class Routing>
double pgmShapingValue(ModulationBuses& buses, const ParameterBlock& p, BusSources& sources) {
    switch (choiceOf<PgmShaping>(Routing::pgmShaping(p))) {
    case PgmShaping::Off:
        return 0.0; // "Off"
    case PgmShaping::Constant:
        return 1.0; // "Constant"
    case PgmShaping::PitchWheel:
        return (p.pitch_bend_smoothed - 0.5) * 2.0; // "PW"
    case PgmShaping::ModWheel:
        return p.mod_wheel_smoothed; // "MW"
    case PgmShaping::Note:
        return sources.soundingNote().note / 127.0; // "Note"
    case PgmShaping::LfoRate:                       // "LFO Rate"
        // The synced divisions have indices 0 to 19, so dividing by 19 puts the fastest at 1.0.
        return choiceOf<LfoSync>(limited::lfo_sync(p)) == LfoSync::Sync
                   ? limited::lfo_rate_synced(p) / 19.0
                   : p.lfo_rate_smoothed;
    case PgmShaping::Glide:
        return limited::glide_rate(p); // "Glide"
    case PgmShaping::MwAmount:
        return p.mw_amount_smoothed; // "MW Amt"
    // Items 8 and 9 swap between the two lists: each bus offers the other
    // bus's value and the On amount.
    case PgmShaping::OnAmount:
        // On the On bus this may evaluate MW on the spot, after which MW is settled for the rest
        // of the sample. If MW is itself waiting for On, the call returns MW's previous value.
        return Routing::kIsMw ? p.on_amount_smoothed : buses.mw(p, sources);
    case PgmShaping::OnBus:
        return Routing::kIsMw ? buses.on(p, sources) : p.on_amount_smoothed;
    case PgmShaping::Osc1Octave:
        // Five octaves correspond to 1.0, so an octave of 2 gives 0.4.
        return limited::osc1_octave(p) / 5.0;
    case PgmShaping::Osc1Wave:
        return p.osc1_wave_smoothed;
    case PgmShaping::Osc2Frequency:
        return frequencyKnob(limited::osc2_freq_sensitivity(p), p.osc2_freq_sensitive_smoothed,
                             p.osc2_freq_normal_smoothed);
    case PgmShaping::Osc2Octave:
        return limited::osc2_octave(p) / 5.0;
    case PgmShaping::Osc2Wave:
        return p.osc2_wave_smoothed;
    case PgmShaping::Osc3Frequency:
        return frequencyKnob(limited::osc3_freq_sensitivity(p), p.osc3_freq_sensitive_smoothed,
                             p.osc3_freq_normal_smoothed);
    case PgmShaping::Osc3Octave:
        return limited::osc3_octave(p) / 5.0;
    case PgmShaping::Osc3Wave:
        return p.osc3_wave_smoothed;
    case PgmShaping::Osc1Amount:
        return p.osc1_mix_smoothed;
    case PgmShaping::Osc2Amount:
        return p.osc2_mix_smoothed;
    case PgmShaping::Osc3Amount:
        return p.osc3_mix_smoothed;
    case PgmShaping::NoiseAmount:
        return p.noise_mix_smoothed;
    case PgmShaping::Cutoff:
        return p.cutoff_smoothed;
    case PgmShaping::Spacing:
        return p.spacing_smoothed;
    case PgmShaping::Resonance:
        return p.resonance_smoothed;
    case PgmShaping::KeyboardAmount:
        return p.kb_cont_amount_smoothed;
    case PgmShaping::FilterAttack:
        return p.filter_attack_smoothed;
    case PgmShaping::FilterDecay:
        return p.filter_decay_smoothed;
    case PgmShaping::FilterSustain:
        return p.filter_sustain_smoothed;
    case PgmShaping::FilterRelease:
        return p.filter_release_smoothed;
    case PgmShaping::FilterAmount:
        return p.filter_amount_smoothed;
    case PgmShaping::VolumeAttack:
        return p.volume_attack_smoothed;
    case PgmShaping::VolumeDecay:
        return p.volume_decay_smoothed;
    case PgmShaping::VolumeSustain:
        return p.volume_sustain_smoothed;
    case PgmShaping::VolumeRelease:
        return p.volume_release_smoothed;
    case PgmShaping::MasterVolume:
        return p.master_volume_smoothed;
    default:
        return 0.0;
    }
}

template <class Routing>
double evaluateBus(ModulationBuses& buses, const ParameterBlock& p, BusSources& sources,
                   double& noiseSmoother) {
    // Smoothed values: only the smoothing writes them, never a source.
    const double amount = Routing::amount(p);
    const double wheel = Routing::wheel(p);
    double a;
    // The source is asked before the shaping. When the shaping evaluates the other bus, this bus's
    // noise draw therefore comes first; swapping the two switches would change the order of draws
    // from the shared generator.
    switch (choiceOf<BusSource>(Routing::source(p))) {
    case BusSource::Triangle:
        a = sources.lfoTriangle();
        break; // "Triangle"
    case BusSource::Square:
        // The LFO's square rests at -0.025 in its low half; the floor turns that into exactly 0,
        // so the bus is then off.
        a = std::max(0.0, sources.lfoSquare());
        break; // "Square"
    case BusSource::Osc3:
        a = -sources.oscillator(2);
        break; // "OSC 3"
    case BusSource::SampleHold:
        a = sources.lfoSampleHold();
        break; // "S+H"
    case BusSource::Programmer:
        a = pgmSourceValue<Routing>(p, sources, noiseSmoother);
        break; // "Programmer"
    default:
        a = 0.0;
        break;
    }
    double c;
    switch (choiceOf<BusShaping>(Routing::shaping(p))) {
    case BusShaping::FilterEnvelope:
        // An envelope at 0 still gives 0.2, and at 1 it gives 3.9, so the source is scaled by
        // 1.178 up to 4.471.
        c = 3.7 * sources.filterEnvelope() + 0.2;
        break; // "Filter Envelope"
    case BusShaping::Velocity:
        // Full velocity, 127, gives 1.0 and thus a factor of 1.89.
        c = sources.soundingNote().velocity / 127.0;
        break; // "Velocity"
    case BusShaping::Pressure:
        c = limited::channel_pressure(p);
        break; // "Pressure"
    case BusShaping::Programmer:
        c = pgmShapingValue<Routing>(buses, p, sources);
        break; // "Programmer"
    default:
        c = 0.0;
        break;
    }
    // With a triangle at 1.0, full velocity, an amount of 0.5 and the wheel fully up, this is 1.89
    // * 0.565 * 0.5, about 0.534.
    const double v = (0.89 * c + 1.0) * (0.565 * a) * amount * wheel;
    // "Constant" with shaping 1.0 and full amount and wheel reaches about 1.639 and is cut to 1.3,
    // while "-Constant" passes at -1.639.
    return std::min(v, kMaximum);
}

} // namespace

double ModulationBuses::mw(const ParameterBlock& p, BusSources& sources) {
    // Also taken after holdMw, in which case the routing is not evaluated and its sources are not
    // asked.
    if (mwReady) return mwValue;
    // Ready before evaluating: a request that comes back here through the On
    // bus gets the previous sample's value instead of recursing.
    mwReady = true;
    // The member is assigned only once the evaluation returns, and newSample clears just the
    // flags, so a nested request still finds the last sample's value. If the buses shape each
    // other and MW is asked first, On uses the old MW, and MW then uses the new On.
    mwValue = evaluateBus<MwRouting>(*this, p, sources, mwNoiseSmoother);
    return mwValue;
}

double ModulationBuses::on(const ParameterBlock& p, BusSources& sources) {
    if (onReady) return onValue;
    // With mutually shaped buses, asking On first makes MW the one that sees an old value, so the
    // first request of a sample decides which bus lags.
    onReady = true; // see mw
    onValue = evaluateBus<OnRouting>(*this, p, sources, onNoiseSmoother);
    return onValue;
}
