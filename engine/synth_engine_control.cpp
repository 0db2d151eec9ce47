// The per-sample control step and the mixer.
#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMixerScale = static_cast<double>(0.333f);
constexpr double kMixerLimit = 5.0;

// Pan and bus-modulated gain: one-pole smoothers with a = 0.99.
constexpr double kSmootherKeep = 0.99;
constexpr double kSmootherTake = 1.0 - 0.99; // 0.010000000000000009

constexpr double kGainScale = 2.25; // master volume 1.0 gives this gain

} // namespace

namespace {

// Whether a bus reaches pgmDestination through "Programmer".
bool mwReaches(const ParameterBlock& p, PgmDestination pgmDestination) {
    return choiceOf<BusDestination>(p.mw_destination) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(p.mw_pgm_dest) == pgmDestination;
}

bool onReaches(const ParameterBlock& p, PgmDestination pgmDestination) {
    return choiceOf<BusDestination>(p.on_destination) == BusDestination::Programmer &&
           choiceOf<PgmDestination>(p.on_pgm_dest) == pgmDestination;
}

} // namespace

void SynthEngine::controlStep(int32_t index) {
    processNotesAt(index);

    buses.newSample();
    bankFrameReady = false;
    osc1Ready = false;
    osc2Ready = false;
    osc3Ready = false;

    envelopes.startSample(noteList.head().held, sampleCounter);
    sample.filterEnvelope = envelopes.filterValue();
    sample.volumeEnvelope = envelopes.volumeValue();

    // A silent voice stands still: nothing below advances.
    if (sample.volumeEnvelope <= kSilenceThreshold) return;

    updateLfo();
    updatePitch();

    sample.mixer = mix() * kMixerScale;

    double panTarget = 0.0;
    bool panModulated = false;
    if (mwReaches(*params, PgmDestination::Pan)) {
        panTarget += mwBus();
        panModulated = true;
    }
    if (onReaches(*params, PgmDestination::Pan)) {
        panTarget += onBus();
        panModulated = true;
    }
    // Without modulation the position glides back to the centre and then rests.
    if (panModulated || panPosition != 0.0) {
        panSmoother = panTarget * kSmootherTake + panSmoother * kSmootherKeep;
        panPosition = panSmoother;
    }
    panPosition = std::clamp(panPosition, -1.0, 1.0);
    sample.pan = panPosition;

    double g = params->master_volume_smoothed;
    bool gainModulated = false;
    if (mwReaches(*params, PgmDestination::MasterVolume)) {
        g = std::clamp(mwBus() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (onReaches(*params, PgmDestination::MasterVolume)) {
        g = std::clamp(onBus() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (gainModulated) {
        gainSmoother = g * kSmootherTake + gainSmoother * kSmootherKeep;
        g = gainSmoother;
    }
    sample.gain = g * g * g * kGainScale;
}

void SynthEngine::updatePitch() {
    BusRequests requests(*this);
    const OscillatorFrequencies f = pitch.process(*params, noteList.head().note, requests);
    osc1Frequency = f.hz[0];
    osc2Frequency = f.hz[1];
    osc3Frequency = f.hz[2];
}

double SynthEngine::filter(double input, double envelope, int32_t channel) {
    BusRequests requests(*this);
    return filterChain.process(input, envelope, channel, *params, pitch.glide(), requests);
}

double SynthEngine::mwBus() {
    Sources sources(*this);
    return buses.mw(*params, sources);
}

double SynthEngine::onBus() {
    Sources sources(*this);
    return buses.on(*params, sources);
}

double SynthEngine::mix() {
    // A source's level with the buses that reach its amount, cubed.
    const auto level = [this](float base, PgmDestination pgmDestination) {
        double l = base;
        if (mwReaches(*params, pgmDestination)) l = std::clamp(mwBus() + l, 0.0, 1.0);
        if (onReaches(*params, pgmDestination)) l = std::clamp(onBus() + l, 0.0, 1.0);
        return l;
    };

    double sum = 0.0;
    if (params->osc1_on) {
        if (params->three_one_fm) oscillator3(); // the FM source must be current
        const double l = level(params->osc1_mix_smoothed, PgmDestination::Osc1Amount);
        sum += oscillator1() * (l * 0.7 * l * l);
    }
    if (params->osc2_on) {
        if (params->one_two_sync) { // the sync source (and its FM source) must be current
            if (params->three_one_fm) oscillator3();
            oscillator1();
        }
        const double l = level(params->osc2_mix_smoothed, PgmDestination::Osc2Amount);
        sum += oscillator2() * (l * 0.7 * l * l);
    }
    if (params->osc3_on) {
        const double l = level(params->osc3_mix_smoothed, PgmDestination::Osc3Amount);
        sum += oscillator3() * (l * 0.7 * l * l);
    }
    if (params->noise_on) {
        const double l = level(params->noise_mix_smoothed, PgmDestination::NoiseAmount);
        sum +=
            noiseSource.process(choiceOf<NoiseCircuit>(params->noise_circuit)) * (l * 0.6 * l * l);
    }
    if (std::isnan(sum)) return 0.0;
    return std::clamp(sum, -kMixerLimit, kMixerLimit);
}

double SynthEngine::nextNoiseValue() {
    return noiseSource.nextValue();
}
