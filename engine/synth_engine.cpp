#include "engine/synth_engine.h"

#include "params/parameter_limits.h"

#include <algorithm>

namespace {

// Every 1024th engine sample the wavetable cache ages its slots.
constexpr int32_t kAgeingPeriod = 1024;

} // namespace

SynthEngine::SynthEngine(ParameterBlock* params, DisplayBlock* display)
    : envelopes(params), oscillators(params->a4_frequency), params(params), display(display) {
    // The scalar members, the envelopes, the drift walkers and the smoothers
    // hold no storage and take their starting values above; the parts that
    // own storage are built here in a fixed order.
    wavetableCache = std::make_unique<WavetableCache>(params, display);
    oscillatorBank = std::make_unique<OscillatorBank>(wavetableCache.get(), params, display);

    output = std::make_unique<OutputStage>();
}

SynthEngine::~SynthEngine() {
    wavetableCache.reset();
    oscillatorBank.reset();
    output.reset();
}

void SynthEngine::takeVoiceFrom(const SynthEngine& outgoing) {
    noteList.copyFrom(outgoing.noteList);

    filterChain.forgetCoefficients();
    filterChain.clearIfNotFinite();

    pitch.takeVoiceFrom(outgoing.pitch);
    lfo.phase = outgoing.lfo.phase;

    envelopes.takeVoiceFrom(outgoing.envelopes);

    // Whatever is not finite, taken over or this engine's own, starts afresh.
    pitch.clearIfNotFinite();
    lfo.clearIfNotFinite();
    envelopes.clearIfNotFinite();
}

// One call renders engine samples until the output stage holds the block's
// frames, and no more: the engine samples rendered so far depend only on the
// host frames asked for so far, however the calls split them (a call of 0
// frames renders none). A call that fits within the output ring runs as a
// single pass. Note events take effect at the engine sample whose index
// within the call reaches their offset.
void SynthEngine::render(float* const* outputs, int32_t frames) {
    output->startBlock(outputs, frames, params->sample_rate);
    noteList.limitPending(std::max(output->blockFrames() - 1, 0));

    while (output->needsMore()) {
        if (sampleCounter % kAgeingPeriod == 0) {
            wavetableCache->ageSlots();
            sampleCounter = 0;
        }
        ++sampleCounter;

        params->smooth();

        EngineFrame frame;
        // Note events carry host frames: each acts at the engine sample whose
        // output reaches its frame, so its timing follows the host's clock at
        // every rate (at the engine rate this is the sample's own index).
        controlStep(output->outputPosition());

        const double v = sample.volumeEnvelope;
        if (v > kSilenceThreshold) {
            const double input = sample.mixer;
            const double envelope = sample.filterEnvelope;
            const double pan = sample.pan;
            const double gain = sample.gain;
            double filtered[2];
            filterBoth(input, envelope, filtered);
            const double left = filtered[0] * (((1.0 - pan) * v) * gain);
            const double right = filtered[1] * (((pan + 1.0) * gain) * v);
            frame.lane[0] = static_cast<float>(left);
            frame.lane[1] = static_cast<float>(right);
        }

        output->push(frame);
    }

    // Events the last engine sample did not reach act at the next one,
    // before those of the next call.
    noteList.shiftPending(output->blockFrames());

    output->finishBlock();

    const bool gateOn = choiceOf<GateSource>(limited::gate(*params)) == GateSource::On;
    display->gateLed = noteList.head().held || gateOn ? 10 : 0;
}
