// The two modulation buses, "MW" (depth on the mod wheel) and "On" (always
// active): source x shaping x amount, evaluated once per engine sample at the
// first request and cached.
#include "engine/synth_engine.h"

#include <algorithm>

namespace {

// The fields of one bus, so that both buses share one evaluation.
struct BusRouting {
    int32_t source;
    int32_t shaping;
    int32_t pgmSource;
    int32_t pgmShaping;
    double amount;
    double wheel; // the MW bus's depth; 1 for the On bus
    double* noiseSmoother;
    bool isMw;
};

constexpr double kMaximum = 1.3; // no lower bound

double pgmSourceValue(SynthEngine& engine, const BusRouting& bus) {
    const ParameterBlock& p = *engine.params;
    switch (bus.pgmSource) {
    case 0:
        return 0.0; // "Off"
    case 1:
        return 1.535; // "Constant"
    case 2:
        return -1.535; // "-Constant"
    case 3: {          // "Noise": the shared generator, smoothed per bus
        double& s = *bus.noiseSmoother;
        s = engine.nextNoiseValue() * 4.0 * (1.0 - 0.99) + 0.99 * s;
        return s;
    }
    case 4:
        return engine.filterEnvelope(); // "Filt Env"
    case 5:
        return -engine.filterEnvelope(); // "-Filt Env"
    case 6:
        return p.filter_sustain_smoothed - engine.filterEnvelope(); // "S - F. Env"
    case 7:
        return engine.filterEnvelope() - p.filter_sustain_smoothed; // "F. Env - S"
    case 8:
        return engine.volumeEnvelope(); // "Vol Env"
    case 9:
        return -engine.volumeEnvelope(); // "-Vol Env"
    case 10:
        return p.volume_sustain_smoothed - engine.volumeEnvelope(); // "S - V. Env"
    case 11:
        return engine.volumeEnvelope() - p.volume_sustain_smoothed; // "V. Env - S"
    case 12:
        return engine.lfoSampleHoldSmoothed; // "S+H Filt"
    case 13:
        return -engine.oscillator1(); // "Osc 1"
    case 14:
        return -engine.oscillator2(); // "Osc 2"
    default:
        return 0.0;
    }
}

// A frequency knob of oscillator 2 or 3 as -1..+1, from the control its mode shows.
double frequencyKnob(int32_t sensitivity, float sensitiveSmoothed, float normalSmoothed) {
    return ((sensitivity != 0 ? sensitiveSmoothed : normalSmoothed) - 0.5) * 2.0;
}

double pgmShapingValue(SynthEngine& engine, const BusRouting& bus) {
    const ParameterBlock& p = *engine.params;
    switch (bus.pgmShaping) {
    case 0:
        return 0.0; // "Off"
    case 1:
        return 1.0; // "Constant"
    case 2:
        return (p.pitch_bend_smoothed - 0.5) * 2.0; // "PW"
    case 3:
        return p.mod_wheel_smoothed; // "MW"
    case 4:
        return engine.notes().head().note / 127.0; // "Note"
    case 5:                                        // "LFO Rate"
        return p.lfo_sync == 3 ? p.lfo_rate_synced / 19.0 : p.lfo_rate_smoothed;
    case 6:
        return p.glide_rate; // "Glide"
    case 7:
        return p.mw_amount_smoothed; // "MW Amt"
    // Items 8 and 9 swap between the two lists: each bus offers the other
    // bus's value and the On amount.
    case 8:
        return bus.isMw ? p.on_amount_smoothed : engine.mwBus();
    case 9:
        return bus.isMw ? engine.onBus() : p.on_amount_smoothed;
    case 10:
        return p.osc1_octave / 5.0;
    case 11:
        return p.osc1_wave_smoothed;
    case 12:
        return frequencyKnob(p.osc2_freq_sensitivity, p.osc2_freq_sensitive_smoothed,
                             p.osc2_freq_normal_smoothed);
    case 13:
        return p.osc2_octave / 5.0;
    case 14:
        return p.osc2_wave_smoothed;
    case 15:
        return frequencyKnob(p.osc3_freq_sensitivity, p.osc3_freq_sensitive_smoothed,
                             p.osc3_freq_normal_smoothed);
    case 16:
        return p.osc3_octave / 5.0;
    case 17:
        return p.osc3_wave_smoothed;
    case 18:
        return p.osc1_mix_smoothed;
    case 19:
        return p.osc2_mix_smoothed;
    case 20:
        return p.osc3_mix_smoothed;
    case 21:
        return p.noise_mix_smoothed;
    case 22:
        return p.cutoff_smoothed;
    case 23:
        return p.spacing_smoothed;
    case 24:
        return p.resonance_smoothed;
    case 25:
        return p.kb_cont_amount_smoothed;
    case 26:
        return p.filter_attack_smoothed;
    case 27:
        return p.filter_decay_smoothed;
    case 28:
        return p.filter_sustain_smoothed;
    case 29:
        return p.filter_release_smoothed;
    case 30:
        return p.filter_amount_smoothed;
    case 31:
        return p.volume_attack_smoothed;
    case 32:
        return p.volume_decay_smoothed;
    case 33:
        return p.volume_sustain_smoothed;
    case 34:
        return p.volume_release_smoothed;
    case 35:
        return p.master_volume_smoothed;
    default:
        return 0.0;
    }
}

double evaluateBus(SynthEngine& engine, const BusRouting& bus) {
    double a;
    switch (bus.source) {
    case 0:
        a = engine.lfoTriangle;
        break; // "Triangle"
    case 1:
        a = std::max(0.0, engine.lfoSquare);
        break; // "Square"
    case 2:
        a = -engine.oscillator3();
        break; // "OSC 3"
    case 3:
        a = engine.lfoSampleHold;
        break; // "S+H"
    case 4:
        a = pgmSourceValue(engine, bus);
        break; // "Programmer"
    default:
        a = 0.0;
        break;
    }
    double c;
    switch (bus.shaping) {
    case 0:
        c = 3.7 * engine.filterEnvelope() + 0.2;
        break; // "Filter Envelope"
    case 1:
        c = engine.notes().head().velocity / 127.0;
        break; // "Velocity"
    case 2:
        c = engine.params->channel_pressure;
        break; // "Pressure"
    case 3:
        c = pgmShapingValue(engine, bus);
        break; // "Programmer"
    default:
        c = 0.0;
        break;
    }
    const double v = (0.89 * c + 1.0) * (0.565 * a) * bus.amount * bus.wheel;
    return std::min(v, kMaximum);
}

} // namespace

double SynthEngine::mwBus() {
    if (mwBusReady) return mwBusValue;
    // Ready before evaluating: a request that comes back here through the On
    // bus gets the previous sample's value instead of recursing.
    mwBusReady = true;
    const ParameterBlock& p = *params;
    const BusRouting bus{
        p.mw_source,          p.mw_shaping,         p.mw_pgm_source,  p.mw_pgm_shaping,
        p.mw_amount_smoothed, p.mod_wheel_smoothed, &mwNoiseSmoother, true};
    mwBusValue = evaluateBus(*this, bus);
    return mwBusValue;
}

double SynthEngine::onBus() {
    if (onBusReady) return onBusValue;
    onBusReady = true; // see mwBus
    const ParameterBlock& p = *params;
    const BusRouting bus{p.on_source,          p.on_shaping, p.on_pgm_source,  p.on_pgm_shaping,
                         p.on_amount_smoothed, 1.0,          &onNoiseSmoother, false};
    onBusValue = evaluateBus(*this, bus);
    return onBusValue;
}
