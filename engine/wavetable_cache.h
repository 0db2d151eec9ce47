// The oscillators' band-limited tables, built on demand and kept in aged slots.
// (Placeholder until the cache lands: holds slot ages only.)
#pragma once

#include "engine/display_block.h"
#include "plugin/parameter_block.h"

#include <cstdint>

struct WavetableSlot {
    int32_t age = 0; // 2 when used, lowered by the ageing
    bool built = false;
};

struct WavetableCache {
    static constexpr int32_t kOscillators = 3;
    static constexpr int32_t kSlots = 1024;

    WavetableCache(ParameterBlock* params, DisplayBlock* display) {
        (void)params;
        (void)display;
    }

    // Every slot age above 0 drops by 1.
    void ageSlots() {
        for (auto& oscillatorSlots : slots)
            for (auto& slot : oscillatorSlots)
                if (slot.age > 0) --slot.age;
    }

    WavetableSlot slots[kOscillators][kSlots];
};
