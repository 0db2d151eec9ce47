/*
 * Queues note events in a fixed ring of nodes, applies them when their offset comes due and moves
 * the head to the key that should sound. A node is first pending and then, for a key press, held;
 * it is free again once it is neither. A cached lower bound on the pending offsets lets most calls
 * skip the nodes, so code that changes offsets or pending flags must keep that bound from being
 * too high. The listener is told of presses and head moves as they are applied.
 */
#include "engine/note_list.h"

#include <algorithm>

NoteList::NoteList() {
    for (int32_t k = 0; k < kNoteCount; ++k) {
        nodes_[k].next = &nodes_[(k + 1) % kNoteCount];
        // Adding kNoteCount keeps the remainder from going negative: node 0 links back to node 63.
        nodes_[k].prev = &nodes_[(k + kNoteCount - 1) % kNoteCount];
    }
    head_ = &nodes_[0];
}

const NoteNode& NoteList::queue(int32_t deltaFrames, int32_t note, int32_t velocity) {
    // The search begins behind the head and stops on reaching it, so a released head, which still
    // gives the voice its pitch, is not reused while another node is free.
    NoteNode* node = head_->next;
    while (node != head_ && (node->pending || node->held))
        node = node->next;
    // A full list overwrites the head.
    node->pending = true;
    node->held = false;
    node->note = note;
    node->velocity = velocity;
    node->deltaFrames = deltaFrames;
    // An overwritten head may have been due earlier: the bound stays low, and
    // the next walk makes it exact.
    if (velocity >= 0) nextDue_ = std::min<int64_t>(nextDue_, deltaFrames);
    return *node;
}

bool NoteList::hasFreeNode() const {
    for (const NoteNode* node = head_->next; node != head_; node = node->next)
        if (!node->pending && !node->held) return true;
    return false;
}

void NoteList::forgetOneKey() {
    NoteNode* oldest = nullptr;
    for (NoteNode* node = head_->next; node != head_; node = node->next) {
        if (!node->held) continue;
        if (oldest == nullptr) oldest = node;
        // A key held in two nodes loses nothing when one of them goes.
        for (const NoteNode* other = node->next; other != node; other = other->next) {
            // The inner walk includes the head, so a second node of the sounding key counts as a
            // duplicate, yet the head itself is not released because the outer walk skips it.
            if (other->held && other->note == node->note) {
                node->held = false;
                return;
            }
        }
    }
    if (oldest != nullptr) oldest->held = false;
}

// The filter must match the one in processAt. An offset counted here but not applied there would
// keep the loop in applyUpTo running forever.
int64_t NoteList::earliestPending() const {
    int64_t earliest = kNothingDue;
    for (const NoteNode& n : nodes_)
        if (n.pending && n.velocity >= 0) earliest = std::min<int64_t>(earliest, n.deltaFrames);
    return earliest;
}

void NoteList::applyUpTo(int32_t upTo, KeyboardMode mode, NoteListener& listener) {
    // Each pass applies the earliest offset; processAt leaves the bound exact.
    nextDue_ = earliestPending();
    // Offsets 3, 3 and 7 with upTo at 7 take two passes. The cast fits, as the bound is an int32_t
    // offset here and no larger than upTo.
    while (nextDue_ <= upTo)
        processAt(static_cast<int32_t>(nextDue_), mode, listener);
}

// Events moved onto the same offset lose their time order and are applied in ring order.
void NoteList::limitPending(int32_t last) {
    for (NoteNode& node : nodes_)
        if (node.pending) node.deltaFrames = std::min(node.deltaFrames, last);
    nextDue_ = earliestPending();
}

// An offset of 10 after a block of 64 frames becomes -54 and is due at once in the next block. The
// subtraction is done in 64 bits and limited, so it cannot wrap round to a late offset.
void NoteList::shiftPending(int32_t frames) {
    constexpr int64_t kEarliest = std::numeric_limits<int32_t>::min();
    for (NoteNode& node : nodes_)
        if (node.pending)
            node.deltaFrames = static_cast<int32_t>(
                std::max<int64_t>(int64_t{node.deltaFrames} - frames, kEarliest));
    nextDue_ = earliestPending();
}

void NoteList::allNotesOff() {
    for (NoteNode& node : nodes_) {
        node.pending = false;
        node.held = false;
        node.deltaFrames = 0;
    }
    nextDue_ = kNothingDue;
}

void NoteList::copyFrom(const NoteList& other) {
    for (int32_t k = 0; k < kNoteCount; ++k) {
        const NoteNode& from = other.nodes_[k];
        NoteNode& to = nodes_[k];
        to.deltaFrames = from.deltaFrames;
        to.note = from.note;
        to.velocity = from.velocity;
        to.pending = from.pending;
        to.held = from.held;
    }
    // The links and the head are pointers into each list's own array, so the head is carried over
    // by index.
    head_ = &nodes_[other.headIndex()];
    nextDue_ = other.nextDue_;
}

void NoteList::processAt(int32_t index, KeyboardMode mode, NoteListener& listener) {
    if (index < nextDue_) return;
    // A pass over the nodes in memory order tells whether an event is due at
    // index without following the list's links one by one.
    bool due = false;
    for (const NoteNode& n : nodes_)
        due |= n.pending && n.deltaFrames == index && n.velocity >= 0;
    if (!due) return;

    // The head may move during the walk, but the walk follows the links from where it began and
    // counts its steps, so it visits each node once.
    NoteNode* const start = head_;
    NoteNode* node = start;
    for (int32_t visited = 0; visited < kNoteCount; ++visited, node = node->next) {
        if (!node->pending || node->deltaFrames != index || node->velocity < 0) continue;
        node->pending = false;

        if (node->velocity > 0) {
            NoteNode* const head = head_;
            listener.keyPressed(head->held);

            bool takesOver = true;
            // With 60 sounding in "Lowest", a 55 takes over, while a 64 is merely marked held and
            // can sound later. In "Last" the new key takes over regardless.
            if (mode == KeyboardMode::Lowest) {
                takesOver = !head->held || node->note < head->note;
            } else if (mode == KeyboardMode::Highest) {
                takesOver = !head->held || node->note > head->note;
            } else if (mode == KeyboardMode::Single) {
                const NoteNode* held = head;
                for (int32_t k = 0; k < kNoteCount && takesOver; ++k, held = held->prev)
                    takesOver = !held->held;
            }

            if (takesOver) {
                // In "Single" mode nothing was held, so this is always a fresh start.
                listener.voiceMoved(head->held);
                // The head changes after the listener was told, so the listener still finds the
                // old key there; on a release the order is the reverse.
                head_ = node;
            }
            node->held = true;
        } else {
            // One release clears the key in every node, including repeated presses, so no copy of
            // it can take the voice back.
            for (NoteNode& other : nodes_)
                if (other.note == node->note) other.held = false;
            if (mode == KeyboardMode::Single) continue;

            // Hand the voice to a key that is still down.
            NoteNode* candidate = nullptr;
            // The walk starts at the head, so in "Last" releasing another key changes nothing
            // while the sounding one is down. "Lowest" and "Highest" go round the whole ring, and
            // equal notes keep the first node found.
            NoteNode* walk = head_;
            for (int32_t k = 0; k < kNoteCount; ++k, walk = walk->prev) {
                if (!walk->held) continue;
                if (candidate == nullptr) {
                    candidate = walk;
                    if (mode == KeyboardMode::Last) break;
                } else if ((mode == KeyboardMode::Lowest && walk->note < candidate->note) ||
                           (mode == KeyboardMode::Highest && walk->note > candidate->note)) {
                    candidate = walk;
                }
            }
            // With 60, 64 and 67 pressed in that order in "Last", releasing 67 returns to 64 as
            // legato. With no key left, the head stays and the listener hears nothing.
            if (candidate != nullptr && candidate != head_) {
                head_ = candidate;
                listener.voiceMoved(true);
            }
        }
    }
    nextDue_ = earliestPending();
}
