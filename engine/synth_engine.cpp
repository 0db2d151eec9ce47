#include "engine/synth_engine.h"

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

    pitch.takeVoiceFrom(outgoing.pitch);
    lfo.phase = outgoing.lfo.phase;

    envelopes.takeVoiceFrom(outgoing.envelopes);
}

// One call renders engine samples until the output stage holds the block's
// frames; a call that fits within the output ring runs as a single pass.
void SynthEngine::render(float* const* outputs, int32_t frames) {
    output->startBlock(outputs, frames, params->sample_rate);

    int64_t i = 0;
    while (i == 0 || output->needsMore()) {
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

        output->push(frame);
        ++i;
    }

    // Events past the last engine sample take effect from the next call on.
    for (int64_t index = i; index < output->blockFrames(); ++index)
        processNotesAt(static_cast<int32_t>(index));

    output->finishBlock();

    display->gateLed =
        noteList.head().held || choiceOf<GateSource>(params->gate) == GateSource::On ? 10 : 0;
}
