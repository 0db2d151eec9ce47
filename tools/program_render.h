// Plays a factory program through a fresh engine at 44,100 Hz, as the program
// survey and the tests that keep the programs audible need it.
#pragma once

#include "engine/engine_rate.h"

#include <cstdint>
#include <vector>

constexpr int32_t kRenderRate = kEngineRate; // no resampling

struct NoteEvent {
    int32_t frame; // from the start of the take
    int32_t note;
    int32_t velocity; // 0 releases
};

struct Take {
    std::vector<float> left, right;
};

// Loads program into a fresh parameter block, lets the smoothed parameters
// settle for a fifth of a second, then renders frames frames with the events.
Take playProgram(int32_t program, const std::vector<NoteEvent>& events, int32_t frames);

// The keys of a short phrase in the register of program's bank: basses low,
// leads and effects around middle C.
std::vector<int32_t> bankRegister(int32_t program);
