// How the note list's events reach the rest of the voice.
#include "engine/synth_engine.h"

#include "params/parameter_limits.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kLfoKeyPhase = 0.5;

class VoiceReactions final : public NoteListener {
public:
    explicit VoiceReactions(SynthEngine& engine) : engine(engine) {}

    void keyPressed(bool soundingKeyHeld) override {
        const ParameterBlock& p = *engine.params;
        const LfoSync sync = choiceOf<LfoSync>(limited::lfo_sync(p));
        const bool retrigger = choiceOf<GateSource>(limited::gate(p)) == GateSource::Retrigger;
        if ((sync == LfoSync::Gate && (!soundingKeyHeld || retrigger)) || sync == LfoSync::Keyboard)
            engine.lfo.phase = kLfoKeyPhase;
    }

    void voiceMoved(bool legato) override { engine.envelopes.trigger(legato); }

private:
    SynthEngine& engine;
};

} // namespace

void SynthEngine::queueNote(int32_t deltaFrames, int32_t note, int32_t velocity) {
    const int32_t frame = std::max(deltaFrames, 0);
    if (!noteList.hasFreeNode()) {
        // The events up to this one's frame act now rather than be lost;
        // then any later ones (a host that sends them out of order); then a
        // held key makes room.
        processNotesUpTo(frame);
        if (!noteList.hasFreeNode()) processNotesUpTo(std::numeric_limits<int32_t>::max());
        if (!noteList.hasFreeNode()) noteList.forgetOneKey();
    }
    noteList.queue(frame, note, velocity);
}

void SynthEngine::allNotesOff() {
    noteList.allNotesOff();
}

void SynthEngine::processNotesAt(int32_t index) {
    VoiceReactions reactions(*this);
    noteList.processAt(index, choiceOf<KeyboardMode>(limited::kb_mode(*params)), reactions);
}

void SynthEngine::processNotesUpTo(int32_t upTo) {
    VoiceReactions reactions(*this);
    noteList.processUpTo(upTo, choiceOf<KeyboardMode>(limited::kb_mode(*params)), reactions);
}
