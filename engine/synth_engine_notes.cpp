// The note list: a fixed ring of nodes holding queued events and held keys,
// and the keyboard priority that decides which key sounds.
#include "engine/synth_engine.h"

namespace {

constexpr int32_t kLfoGate = 1;
constexpr int32_t kLfoKeyboard = 2;
constexpr double kLfoKeyPhase = 0.5;

constexpr int32_t kGateRetrigger = 2;

constexpr int32_t kModeLast = 0;
constexpr int32_t kModeLowest = 1;
constexpr int32_t kModeHighest = 2;
constexpr int32_t kModeSingle = 3;

} // namespace

NoteNode* SynthEngine::queueNote(int32_t deltaFrames, int32_t note, int32_t velocity) {
    NoteNode* node = noteListHead->next;
    while (node != noteListHead && (node->pending || node->held))
        node = node->next;
    // A full list overwrites the head.
    node->pending = true;
    node->held = false;
    node->note = note;
    node->velocity = velocity;
    node->deltaFrames = deltaFrames;
    return node;
}

void SynthEngine::allNotesOff() {
    for (NoteNode& node : notes) {
        node.pending = false;
        node.held = false;
        node.deltaFrames = 0;
    }
}

void SynthEngine::processNotesAt(int32_t index) {
    // Nearly every engine sample has no event due: a pass over the nodes in
    // memory order finds that without following the list's links one by one.
    bool due = false;
    for (const NoteNode& n : notes)
        due |= n.pending && n.deltaFrames == index && n.velocity >= 0;
    if (!due) return;

    const int32_t mode = params->kb_mode;
    NoteNode* const start = noteListHead;
    NoteNode* node = start;
    for (int32_t visited = 0; visited < kNoteCount; ++visited, node = node->next) {
        if (!node->pending || node->deltaFrames != index || node->velocity < 0) continue;
        node->pending = false;

        if (node->velocity > 0) {
            NoteNode* const head = noteListHead;
            if ((params->lfo_sync == kLfoGate && (!head->held || params->gate == kGateRetrigger)) ||
                params->lfo_sync == kLfoKeyboard)
                lfoPhase = kLfoKeyPhase;

            bool takesOver = true;
            if (mode == kModeLowest) {
                takesOver = !head->held || node->note < head->note;
            } else if (mode == kModeHighest) {
                takesOver = !head->held || node->note > head->note;
            } else if (mode == kModeSingle) {
                const NoteNode* held = head;
                for (int32_t k = 0; k < kNoteCount && takesOver; ++k, held = held->prev)
                    takesOver = !held->held;
            }

            if (takesOver) {
                // In "Single" mode nothing was held, so this is always a fresh start.
                const bool keyWasHeld = head->held;
                filterEnvelopeGenerator.trigger(keyWasHeld);
                volumeEnvelopeGenerator.trigger(keyWasHeld);
                noteListHead = node;
            }
            node->held = true;
        } else {
            for (NoteNode& other : notes)
                if (other.note == node->note) other.held = false;
            if (mode == kModeSingle) continue;

            // Hand the voice to a key that is still down.
            NoteNode* candidate = nullptr;
            NoteNode* walk = noteListHead;
            for (int32_t k = 0; k < kNoteCount; ++k, walk = walk->prev) {
                if (!walk->held) continue;
                if (candidate == nullptr) {
                    candidate = walk;
                    if (mode == kModeLast) break;
                } else if ((mode == kModeLowest && walk->note < candidate->note) ||
                           (mode == kModeHighest && walk->note > candidate->note)) {
                    candidate = walk;
                }
            }
            if (candidate != nullptr && candidate != noteListHead) {
                noteListHead = candidate;
                filterEnvelopeGenerator.trigger(true);
                volumeEnvelopeGenerator.trigger(true);
            }
        }
    }
}
