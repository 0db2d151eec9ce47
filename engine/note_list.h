// The note list: a fixed ring of nodes holding queued note events and held
// keys, and the keyboard priority that decides which key sounds. The head is
// the sounding note; it stays where it is when every key is up, so a released
// voice keeps its pitch.
#pragma once

#include "engine/note_node.h"
#include "params/choices.h"

#include <cstdint>
#include <limits>

// What an applied event does to the rest of the voice, told in event order.
class NoteListener {
public:
    // A key went down; soundingKeyHeld tells whether the head's key was still
    // down just before.
    virtual void keyPressed(bool soundingKeyHeld) = 0;
    // The head moved to another key; legato when a key was sounding before.
    virtual void voiceMoved(bool legato) = 0;

protected:
    ~NoteListener() = default;
};

class NoteList {
public:
    static constexpr int32_t kNoteCount = 64;

    NoteList();
    NoteList(const NoteList&) = delete;
    NoteList& operator=(const NoteList&) = delete;

    // Audio thread: queues a note event (velocity 0 for a note-off) in the
    // first free node after the head, or in the head itself when none is
    // free; returns the node.
    const NoteNode& queue(int32_t deltaFrames, int32_t note, int32_t velocity);
    // Whether a queued event would find a free node.
    bool hasFreeNode() const;
    // Audio thread, on a full list once every pending event is applied: frees
    // one held node that is not the head, a second node of a key held twice
    // if there is one, else the key the release walk would reach last.
    void forgetOneKey();
    // Audio thread: no key held and no event pending; the head stays.
    void allNotesOff();
    // Audio thread: applies every pending event whose deltaFrames equals
    // index, in ring order from the head.
    void processAt(int32_t index, KeyboardMode mode, NoteListener& listener);
    // Audio thread, every engine sample: applies every pending event whose
    // deltaFrames is at most upTo, in rising deltaFrames and, at equal ones,
    // in ring order. Walks the nodes only when an event may be due.
    void processUpTo(int32_t upTo, KeyboardMode mode, NoteListener& listener) {
        if (mayBeDue(upTo)) applyUpTo(upTo, mode, listener);
    }
    // Whether processUpTo(upTo) may apply anything at all.
    bool mayBeDue(int32_t upTo) const { return upTo >= nextDue_; }
    // Audio thread, at a block's start: pending offsets past last become last.
    void limitPending(int32_t last);
    // Audio thread, at a block's end: pending offsets count from the next
    // block's start (they turn negative and keep their order).
    void shiftPending(int32_t frames);

    // Takes the other list's nodes (contents only: both rings link alike) and
    // its head by index.
    void copyFrom(const NoteList& other);

    const NoteNode& head() const { return *head_; }
    int32_t headIndex() const { return static_cast<int32_t>(head_ - nodes_); }
    const NoteNode& node(int32_t index) const { return nodes_[index]; }
    // The nodes in index order.
    const NoteNode* begin() const { return nodes_; }
    const NoteNode* end() const { return nodes_ + kNoteCount; }

private:
    // Past every int32_t offset, so that an event at the largest one is due.
    static constexpr int64_t kNothingDue = std::numeric_limits<int64_t>::max();

    void applyUpTo(int32_t upTo, KeyboardMode mode, NoteListener& listener);
    // The earliest deltaFrames of the events that can still be applied, or
    // kNothingDue.
    int64_t earliestPending() const;

    NoteNode* head_;
    // No pending event that can be applied has a deltaFrames below this: a
    // lower bound, exact after every walk, lowered by each queued event.
    int64_t nextDue_ = kNothingDue;
    NoteNode nodes_[kNoteCount]; // a fixed ring in index order
};
