// The per-sample control step, the mixer, the noise source and the two
// per-sample envelope values.
#include "engine/random_generator.h"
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

// Destinations a bus reaches through "Programmer".
constexpr int32_t kProgrammerDestination = 5;
constexpr int32_t kPgmPan = 3;
constexpr int32_t kPgmOsc1Amount = 4;
constexpr int32_t kPgmOsc2Amount = 5;
constexpr int32_t kPgmOsc3Amount = 6;
constexpr int32_t kPgmNoiseAmount = 7;
constexpr int32_t kPgmMasterVolume = 8;

constexpr int32_t kGateOn = 1;

// Classic noise: a bilinear first-order low-pass at 252 Hz, then a DC blocker.
const double kClassicK = 1.0 / std::tan(0.017951958020513102); // pi x 252 / 44100
constexpr double kClassicHighPassInput = 0.9964507456437883;
constexpr double kClassicHighPassFeedback = 0.9929014912875768;
constexpr double kClassicGain = 4.0;

// Pink noise: a third-order pinking filter.
constexpr double kPinkB0 = 0.049922035;
constexpr double kPinkB1 = -0.095993537;
constexpr double kPinkB2 = 0.050612699;
constexpr double kPinkB3 = -0.004408786;
constexpr double kPinkA1 = 2.494956002;
constexpr double kPinkA2 = -2.017265875;
constexpr double kPinkA3 = 0.5221894;
constexpr double kPinkGain = 6.0;

} // namespace

namespace {

bool mwReaches(const ParameterBlock& p, int32_t pgmDestination) {
    return p.mw_destination == kProgrammerDestination && p.mw_pgm_dest == pgmDestination;
}

bool onReaches(const ParameterBlock& p, int32_t pgmDestination) {
    return p.on_destination == kProgrammerDestination && p.on_pgm_dest == pgmDestination;
}

} // namespace

void SynthEngine::controlStep(int32_t index) {
    processNotesAt(index);

    mwBusReady = false;
    onBusReady = false;
    bankFrameReady = false;
    osc1Ready = false;
    osc2Ready = false;
    osc3Ready = false;
    filterEnvelopeReady = false;
    volumeEnvelopeReady = false;

    sample.filterEnvelope = filterEnvelope();
    sample.volumeEnvelope = volumeEnvelope();
    lastGateMode = params->gate;

    // A silent voice stands still: nothing below advances.
    if (sample.volumeEnvelope <= kSilenceThreshold) return;

    updateLfo();
    updatePitch();

    sample.mixer = mix() * kMixerScale;

    double panTarget = 0.0;
    bool panModulated = false;
    if (mwReaches(*params, kPgmPan)) {
        panTarget += mwBus();
        panModulated = true;
    }
    if (onReaches(*params, kPgmPan)) {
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
    if (mwReaches(*params, kPgmMasterVolume)) {
        g = std::clamp(mwBus() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (onReaches(*params, kPgmMasterVolume)) {
        g = std::clamp(onBus() + g, 0.0, 1.0);
        gainModulated = true;
    }
    if (gainModulated) {
        gainSmoother = g * kSmootherTake + gainSmoother * kSmootherKeep;
        g = gainSmoother;
    }
    sample.gain = g * g * g * kGainScale;
}

double SynthEngine::mix() {
    // A source's level with the buses that reach its amount, cubed.
    const auto level = [this](float base, int32_t pgmDestination) {
        double l = base;
        if (mwReaches(*params, pgmDestination)) l = std::clamp(mwBus() + l, 0.0, 1.0);
        if (onReaches(*params, pgmDestination)) l = std::clamp(onBus() + l, 0.0, 1.0);
        return l;
    };

    double sum = 0.0;
    if (params->osc1_on) {
        if (params->three_one_fm) oscillator3(); // the FM source must be current
        const double l = level(params->osc1_mix_smoothed, kPgmOsc1Amount);
        sum += oscillator1() * (l * 0.7 * l * l);
    }
    if (params->osc2_on) {
        if (params->one_two_sync) { // the sync source (and its FM source) must be current
            if (params->three_one_fm) oscillator3();
            oscillator1();
        }
        const double l = level(params->osc2_mix_smoothed, kPgmOsc2Amount);
        sum += oscillator2() * (l * 0.7 * l * l);
    }
    if (params->osc3_on) {
        const double l = level(params->osc3_mix_smoothed, kPgmOsc3Amount);
        sum += oscillator3() * (l * 0.7 * l * l);
    }
    if (params->noise_on) {
        const double l = level(params->noise_mix_smoothed, kPgmNoiseAmount);
        sum += noise() * (l * 0.6 * l * l);
    }
    if (std::isnan(sum)) return 0.0;
    return std::clamp(sum, -kMixerLimit, kMixerLimit);
}

double SynthEngine::nextNoiseValue() {
    noiseSeed = randomStep(noiseSeed);
    return randomBipolar(noiseSeed);
}

double SynthEngine::noise() {
    const double x = nextNoiseValue();
    switch (params->noise_circuit) {
    case 0: {
        double& lowIn = classicNoiseLowPass[0];
        double& lowOut = classicNoiseLowPass[1];
        const double y = x / (kClassicK + 1.0) + lowIn / (kClassicK + 1.0) -
                         ((1.0 - kClassicK) / (kClassicK + 1.0)) * lowOut;
        lowIn = x;
        lowOut = y;

        double& highIn = classicNoiseHighPass[0];
        double& highOut = classicNoiseHighPass[1];
        const double u = y * kClassicHighPassInput;
        const double z = u - highIn + highOut * kClassicHighPassFeedback;
        highIn = u;
        highOut = z;
        return z * kClassicGain;
    }
    case 1:
        return x;
    case 2: {
        double* s = pinkNoiseState; // x1 x2 x3 y1 y2 y3
        const double y = kPinkB0 * x + kPinkB1 * s[0] + kPinkB2 * s[1] + kPinkB3 * s[2] +
                         kPinkA1 * s[3] + kPinkA2 * s[4] + kPinkA3 * s[5];
        s[2] = s[1];
        s[1] = s[0];
        s[0] = x;
        s[5] = s[4];
        s[4] = s[3];
        s[3] = y;
        return y * kPinkGain;
    }
    default:
        return 0.0;
    }
}

namespace {

// Both envelopes alike: "On" holds the gate open (and restarts the envelope
// when switched to), otherwise the sounding key is the gate. The envelope
// steps on even engine samples only and holds its value in between.
double envelopeForSample(Envelope& generator, double& cachedValue, bool& ready,
                         const ParameterBlock& params, int32_t lastGateMode, const NoteNode& head,
                         int32_t sampleCounter) {
    if (ready) return cachedValue;
    bool gate = head.held;
    if (params.gate == kGateOn) {
        if (lastGateMode != kGateOn) generator.trigger(false);
        gate = true;
    }
    if (sampleCounter % 2 == 0) cachedValue = generator.tick(gate);
    ready = true;
    return cachedValue;
}

} // namespace

double SynthEngine::filterEnvelope() {
    return envelopeForSample(filterEnvelopeGenerator, filterEnvelopeValue, filterEnvelopeReady,
                             *params, lastGateMode, noteList.head(), sampleCounter);
}

double SynthEngine::volumeEnvelope() {
    return envelopeForSample(volumeEnvelopeGenerator, volumeEnvelopeValue, volumeEnvelopeReady,
                             *params, lastGateMode, noteList.head(), sampleCounter);
}
