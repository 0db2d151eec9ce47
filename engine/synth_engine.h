// One complete monophonic voice at the fixed engine rate of 44,100 Hz. It turns
// the values of one ParameterBlock and the events of its note list into stereo
// frames, one engine sample at a time, and resamples them to the host's rate.
//
// The voice is composed of units: the note list, the envelopes, the LFO, the
// pitch, the oscillator bank, the noise source, the modulation buses, the
// mixer, the filter chain and the output stage. Units that need another
// unit's value of the current sample ask the engine for it, and the unit that
// makes it evaluates it at the first request and holds it for the rest of the
// sample.
#pragma once

#include "engine/display_block.h"
#include "engine/engine_frame.h"
#include "engine/engine_rate.h"
#include "engine/filter_chain.h"
#include "engine/lfo.h"
#include "engine/mixer.h"
#include "engine/modulation_buses.h"
#include "engine/noise_source.h"
#include "engine/note_list.h"
#include "engine/oscillator_bank.h"
#include "engine/oscillator_outputs.h"
#include "engine/output_stage.h"
#include "engine/pitch.h"
#include "engine/voice_envelopes.h"
#include "engine/wavetable_cache.h"
#include "params/parameter_block.h"

#include <cstdint>
#include <memory>

struct SynthEngine {
    // At or below this volume envelope value (the single-precision 2e-8) the
    // voice is silent and stands still.
    static constexpr double kSilenceThreshold = static_cast<double>(2e-8f);

    SynthEngine(ParameterBlock* params, DisplayBlock* display);
    ~SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Audio thread, under the render lock: writes frames samples to outputs[0]
    // (left) and outputs[1] (right) and updates display.
    void render(float* const* outputs, int32_t frames);

    // Audio thread, under the render lock, at an engine exchange: takes over
    // the running voice of outgoing (the note list node by node and its head
    // by index, glide pitch, the slow drift walkers' positions, the LFO phase
    // and both envelopes) and resets the filter stages' coefficients and the
    // filter value caches so that they are computed afresh. Any of these (and
    // the filter's smoothers and stages) whose state is not finite starts
    // afresh, an envelope silent. Nothing else changes.
    void takeVoiceFrom(const SynthEngine& outgoing);

    // --- Note input (audio thread, under the render lock) ---
    // Queues a note event (velocity 0 for a note-off) at host frame
    // deltaFrames of the coming block; a negative offset acts at frame 0, one
    // past the block's end at its last frame. On a full list the events
    // already pending are applied first, so that none is lost.
    void queueNote(int32_t deltaFrames, int32_t note, int32_t velocity);
    // No key held and no event pending; the sounding note keeps its pitch.
    void allNotesOff();
    // Applies every pending event whose deltaFrames equals index: the key
    // priority of kb_mode, the LFO's key reset and the envelopes' triggers.
    void processNotesAt(int32_t index);
    // The same for every pending event whose deltaFrames is at most upTo, in
    // the order of their offsets.
    void processNotesUpTo(int32_t upTo);
    const NoteList& notes() const { return noteList; }

    // --- One engine sample ---
    // Everything of engine sample index of the call that comes before the
    // filter: the note events due by then first.
    void controlStep(int32_t index);
    // The mixed oscillators and noise before the output scaling, -5..5.
    double mix();
    // Steps the shared generator (see NoiseSource) and returns its bipolar value.
    double nextNoiseValue();

    // Envelope values of the current engine sample.
    double filterEnvelope() const { return envelopes.filterValue(); }
    double volumeEnvelope() const { return envelopes.volumeValue(); }

    void updateLfo();
    void updatePitch();

    // Oscillator outputs of the current engine sample.
    double oscillator1();
    double oscillator2();
    double oscillator3();

    // Modulation bus values of the current engine sample.
    double mwBus();
    double onBus();

    // One output channel's filter chain for one engine sample.
    double filter(double input, double envelope, int32_t channel);
    // Both channels' chains, as filter() on channel 0 and then 1, side by
    // side: output[0] left, output[1] right.
    void filterBoth(double input, double envelope, double output[2]);

    // What the control step hands the output stage for the current engine
    // sample. While the voice is silent only the envelopes are current.
    struct VoiceSample {
        double filterEnvelope = 0.0;
        double volumeEnvelope = 0.0;
        double mixer = 0.0; // the scaled mixer output
        double pan = 0.0;   // -1 left .. +1 right
        double gain = 0.0;  // master volume with its buses, cubed and scaled
    };
    const VoiceSample& currentSample() const { return sample; }

    // --- Units, in signal order ---
    NoteList noteList;
    VoiceEnvelopes envelopes;
    Lfo lfo;
    Pitch pitch;
    std::unique_ptr<WavetableCache> wavetableCache;
    std::unique_ptr<OscillatorBank> oscillatorBank;
    OscillatorOutputs oscillators; // the bank's values as the voice reads them
    NoiseSource noiseSource;
    ModulationBuses buses;
    Mixer mixer;
    FilterChain filterChain;
    std::unique_ptr<OutputStage> output; // to the host's buffers at the host's rate

    // --- Between the units ---
    VoiceSample sample;
    int32_t sampleCounter = 0; // runs 1..1024; ages the tables and paces the envelopes
    ParameterBlock* params;    // not owned
    DisplayBlock* display;     // not owned

private:
    // What one unit asks of the others, answered by the engine (see
    // synth_engine_control.cpp).
    struct BusRequests;
    struct Sources;
};
