// The per-sample control step and the requests between the units.
#include "engine/synth_engine.h"

#include "params/parameter_limits.h"

// The buses as their consumers ask for them.
struct SynthEngine::BusRequests final : BusValues {
    // Only a reference to the engine is held, and the object lives on the stack for one call, so a
    // callee must not keep it. Nothing is computed until mw() or on() is asked.
    explicit BusRequests(SynthEngine& engine) : engine(engine) {}
    double mw() override { return engine.mwBus(); }
    double on() override { return engine.onBus(); }
    SynthEngine& engine;
};

// What the buses and the mixer read from the rest of the voice.
struct SynthEngine::Sources final : BusSources, MixerSources {
    explicit Sources(SynthEngine& engine) : engine(engine) {}
    double lfoTriangle() override { return engine.lfo.triangle; }
    double lfoSquare() override { return engine.lfo.square; }
    double lfoSampleHold() override { return engine.lfo.sampleHold; }
    double lfoSampleHoldSmoothed() override { return engine.lfo.sampleHoldSmoothed; }
    // Indices 0 and 1 pick the first two oscillators; every other value, 7 as much as 2, gives the
    // third.
    double oscillator(int32_t index) override {
        return index == 0   ? engine.oscillator1()
               : index == 1 ? engine.oscillator2()
                            : engine.oscillator3();
    }
    double filterEnvelope() override { return engine.filterEnvelope(); }
    double volumeEnvelope() override { return engine.volumeEnvelope(); }
    const NoteNode& soundingNote() override { return engine.noteList.head(); }
    double nextNoise() override { return engine.nextNoiseValue(); }
    double noise() override {
        return engine.noiseSource.process(
            choiceOf<NoiseCircuit>(limited::noise_circuit(*engine.params)));
    }
    SynthEngine& engine;
};

// Due notes go first, so that head() below already reflects them. The buses and oscillators are
// told of the new sample before anything in this step can ask them for a value.
void SynthEngine::controlStep(int32_t index) {
    if (noteList.mayBeDue(index)) processNotesUpTo(index); // most samples have none due

    buses.newSample();
    oscillators.newSample();

    // Stepped ahead of the silence test because the volume envelope decides it: placed after the
    // return, a silent voice could never rise again. On that return sample.mixer, sample.pan and
    // sample.gain keep their former values.
    envelopes.startSample(noteList.head().held, sampleCounter);
    sample.filterEnvelope = envelopes.filterValue();
    sample.volumeEnvelope = envelopes.volumeValue();

    // A silent voice stands still: nothing below advances.
    if (sample.volumeEnvelope <= kSilenceThreshold) return;

    // The order matters: pitch can ask for a bus that reads the LFO's fields, and mix() can ask
    // for oscillators whose frequencies updatePitch() has just set.
    updateLfo();
    updatePitch();

    sample.mixer = mix() * Mixer::kOutputScale;
    BusRequests requests(*this);
    sample.pan = mixer.pan(*params, requests);
    sample.gain = mixer.gain(*params, requests);
}

void SynthEngine::updateLfo() {
    BusRequests requests(*this);
    lfo.process(*params, requests, noiseSource);
}

void SynthEngine::updatePitch() {
    BusRequests requests(*this);
    const OscillatorFrequencies f = pitch.process(*params, noteList.head().note, requests);
    for (int32_t k = 0; k < 3; ++k)
        oscillators.setFrequency(k, f.hz[k]);
}

// Takes the glide as the last updatePitch() left it; a silent voice does not run that step.
double SynthEngine::filter(double input, double envelope, int32_t channel) {
    BusRequests requests(*this);
    return filterChain.process(input, envelope, channel, *params, pitch.glide(), requests);
}

void SynthEngine::filterBoth(double input, double envelope, double output[2]) {
    BusRequests requests(*this);
    filterChain.processPair(input, envelope, *params, pitch.glide(), requests, output);
}

// A bus can draw on an oscillator, and that oscillator can ask for a bus in turn, so a call may
// re-enter here before the first returns. Ending such a loop is up to buses and oscillators, not
// to these forwarders.
double SynthEngine::mwBus() {
    Sources sources(*this);
    return buses.mw(*params, sources);
}

double SynthEngine::onBus() {
    Sources sources(*this);
    return buses.on(*params, sources);
}

double SynthEngine::oscillator1() {
    BusRequests requests(*this);
    return oscillators.output(0, *oscillatorBank, *params, requests);
}

double SynthEngine::oscillator2() {
    BusRequests requests(*this);
    return oscillators.output(1, *oscillatorBank, *params, requests);
}

double SynthEngine::oscillator3() {
    BusRequests requests(*this);
    return oscillators.output(2, *oscillatorBank, *params, requests);
}

double SynthEngine::mix() {
    Sources sources(*this);
    BusRequests requests(*this);
    return mixer.mix(*params, sources, requests);
}

double SynthEngine::nextNoiseValue() {
    return noiseSource.nextValue();
}
