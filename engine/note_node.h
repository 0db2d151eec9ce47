// One entry of the engine's note list: a queued note event or a held key. The
// nodes form a fixed ring; only their contents and the list head change.
#pragma once

#include <cstdint>

struct NoteNode {
    // Offset in host frames from the block's start, compared with the engine
    // sample index within the call; below 0 for an event carried over.
    int32_t deltaFrames = 0;
    int32_t note = 60;    // MIDI note number
    int32_t velocity = 0; // 1..127 for a note-on, 0 for a note-off
    bool pending = false; // queued, not yet applied
    bool held = false;    // this node's key is down
    NoteNode* next = nullptr;
    NoteNode* prev = nullptr;
};
