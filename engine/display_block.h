// The engine's status record towards the plug-in object, written at the end of
// every render.
#pragma once

#include <cstdint>

struct DisplayBlock {
    int32_t gateLed = 0; // 10 while the sounding key is held or the gate is "On", else 0
};
