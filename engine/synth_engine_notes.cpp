// How the note list's events reach the rest of the voice.
#include "engine/synth_engine.h"

namespace {

constexpr double kLfoKeyPhase = 0.5;

class VoiceReactions final : public NoteListener {
public:
    explicit VoiceReactions(SynthEngine& engine) : engine(engine) {}

    void keyPressed(bool soundingKeyHeld) override {
        const ParameterBlock& p = *engine.params;
        const LfoSync sync = choiceOf<LfoSync>(p.lfo_sync);
        const bool retrigger = choiceOf<GateSource>(p.gate) == GateSource::Retrigger;
        if ((sync == LfoSync::Gate && (!soundingKeyHeld || retrigger)) || sync == LfoSync::Keyboard)
            engine.lfo.phase = kLfoKeyPhase;
    }

    void voiceMoved(bool legato) override { engine.envelopes.trigger(legato); }

private:
    SynthEngine& engine;
};

} // namespace

void SynthEngine::queueNote(int32_t deltaFrames, int32_t note, int32_t velocity) {
    noteList.queue(deltaFrames, note, velocity);
}

void SynthEngine::allNotesOff() {
    noteList.allNotesOff();
}

void SynthEngine::processNotesAt(int32_t index) {
    VoiceReactions reactions(*this);
    noteList.processAt(index, choiceOf<KeyboardMode>(params->kb_mode), reactions);
}
