#include "engine/synth_engine.h"

#include <algorithm>

namespace {

// Drift walkers start spread around the centre so the three oscillators never
// begin in step.
constexpr double kOsc1DriftStart = -2.0;
constexpr int32_t kOsc1DriftSeed = -9876536;
constexpr double kOsc2DriftStart = 0.0;
constexpr int32_t kOsc2DriftSeed = 0;
constexpr double kOsc3DriftStart = 2.0;
constexpr int32_t kOsc3DriftSeed = 9876536;

// Every 1024th engine sample the wavetable cache ages its slots.
constexpr int32_t kAgeingPeriod = 1024;

// Highest host rate the resampler is driven at: above it one engine sample
// could push more frames than the output ring's safety margin below allows.
constexpr int32_t kMaxHostRate = 32 * kEngineRate;

// Unread frames the output ring may hold after an engine sample. The margin
// above it covers what one engine sample can push at up to kMaxHostRate, so a
// push never overwrites an unread frame.
constexpr int32_t kMaxHeldFrames = RingBuffer<EngineFrame>::kCapacity - 1 - 64;

} // namespace

SynthEngine::SynthEngine(ParameterBlock* params, DisplayBlock* display)
    : filterEnvelopeGenerator(0, params), volumeEnvelopeGenerator(1, params),
      osc1FastDrift(kOsc1DriftStart, kOsc1DriftSeed), osc1Drift(kOsc1DriftStart, kOsc1DriftSeed),
      osc1Frequency(params->a4_frequency), osc2FastDrift(kOsc2DriftStart, kOsc2DriftSeed),
      osc2Drift(kOsc2DriftStart, kOsc2DriftSeed), osc2Frequency(params->a4_frequency),
      osc3FastDrift(kOsc3DriftStart, kOsc3DriftSeed), osc3Drift(kOsc3DriftStart, kOsc3DriftSeed),
      osc3Frequency(params->a4_frequency), params(params), display(display) {
    // The scalar members, the envelopes, the drift walkers and the smoothers
    // hold no storage and take their starting values above; the parts that
    // own storage are built here in a fixed order.
    wavetableCache = std::make_unique<WavetableCache>(params, display);
    oscillatorBank = std::make_unique<OscillatorBank>(wavetableCache.get(), params, display);
    bankFrame = EngineFrame{};

    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel] = std::make_unique<FilterStage>();
        highPass[channel] = std::make_unique<FilterStage>();
    }

    resamplerInput = std::make_unique<RingBuffer<EngineFrame>>();
    outputRing = std::make_unique<RingBuffer<EngineFrame>>();
    resampler = std::make_unique<SampleRateConverter>();
    resampler->phaseUp = 0.0;
    resampler->phaseDown = 0.0;
}

SynthEngine::~SynthEngine() {
    wavetableCache.reset();
    oscillatorBank.reset();
    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel].reset();
        highPass[channel].reset();
    }
    resamplerInput.reset();
    outputRing.reset();
    resampler.reset();
}

void SynthEngine::takeVoiceFrom(const SynthEngine& outgoing) {
    noteList.copyFrom(outgoing.noteList);

    for (int32_t channel = 0; channel < 2; ++channel) {
        lowPass[channel]->forgetCoefficients();
        highPass[channel]->forgetCoefficients();
    }
    cachedCutoffHz = -1.0;
    cachedNoteHz = -1.0;
    cachedNote = -1.0;
    cachedSpacing = -1.0;

    glidePitch = outgoing.glidePitch;
    osc1Drift.value = outgoing.osc1Drift.value;
    osc2Drift.value = outgoing.osc2Drift.value;
    osc3Drift.value = outgoing.osc3Drift.value;
    lfoPhase = outgoing.lfoPhase;

    filterEnvelopeGenerator.takeStateFrom(outgoing.filterEnvelopeGenerator);
    volumeEnvelopeGenerator.takeStateFrom(outgoing.volumeEnvelopeGenerator);
}

// One call renders engine samples until the output ring holds the block's
// frames. A call larger than the output ring renders in pieces: frames are
// copied out of the ring early whenever it fills up, so nothing is ever
// overwritten. A call that fits within the ring runs exactly as a single pass.
void SynthEngine::render(float* const* outputs, int32_t frames) {
    const int32_t wanted = std::max(frames, 0);
    // A rate the host never reported (0 or below) renders as at the engine rate.
    const int32_t hostRate =
        params->sample_rate > 0 ? std::min(params->sample_rate, kMaxHostRate) : kEngineRate;
    const double ratio = hostRate / static_cast<double>(kEngineRate);
    int32_t copied = 0;

    const auto copyOut = [&](int32_t count) {
        for (; count > 0; --count, ++copied) {
            const EngineFrame frame = outputRing->pop();
            outputs[0][copied] = frame.lane[0];
            outputs[1][copied] = frame.lane[1];
        }
    };

    int64_t i = 0;
    while (i == 0 || copied + outputRing->available() < wanted) {
        if (sampleCounter % kAgeingPeriod == 0) {
            wavetableCache->ageSlots();
            sampleCounter = 0;
        }
        ++sampleCounter;

        params->smooth();

        EngineFrame frame;
        const int32_t index = static_cast<int32_t>(std::min<int64_t>(i, INT32_MAX));
        controlStep(index);

        const double v = sample.volumeEnvelope;
        if (v > kSilenceThreshold) {
            const double input = sample.mixer;
            const double envelope = sample.filterEnvelope;
            const double pan = sample.pan;
            const double gain = sample.gain;
            const double left = filter(input, envelope, 0) * (((1.0 - pan) * v) * gain);
            const double right = filter(input, envelope, 1) * (((pan + 1.0) * gain) * v);
            frame.lane[0] = static_cast<float>(left);
            frame.lane[1] = static_cast<float>(right);
        }

        if (hostRate == kEngineRate) {
            outputRing->push(frame);
        } else {
            resamplerInput->push(frame);
            resampler->process(*resamplerInput, *outputRing, ratio);
        }

        // Keep room in the ring: hand the block what it still needs, and drop
        // the oldest frames that no call has asked for.
        const int32_t excess = outputRing->available() - kMaxHeldFrames;
        if (excess > 0) {
            const int32_t toCopy = std::min(excess, wanted - copied);
            copyOut(toCopy);
            for (int32_t k = toCopy; k < excess; ++k)
                outputRing->pop();
        }

        ++i;
    }

    // Events past the last engine sample take effect from the next call on.
    for (int64_t index = i; index < wanted; ++index)
        processNotesAt(static_cast<int32_t>(index));

    copyOut(wanted - copied);

    display->gateLed = noteList.head().held || params->gate == 1 ? 10 : 0;
}
