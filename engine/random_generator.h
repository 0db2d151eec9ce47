// The engine's linear congruential generator. Every user owns its own 32-bit
// state; stepping wraps in two's-complement arithmetic.
#pragma once

#include <cstdint>

// state x 1103515245 - 740563387, modulo 2^32.
inline int32_t randomStep(int32_t state) {
    return static_cast<int32_t>(static_cast<uint32_t>(state) * 1103515245u - 740563387u);
}

// About -1 to 1: the state over 2^31 - 1.
inline double randomBipolar(int32_t state) {
    return state / 2147483647.0;
}

// 0 to 1 in single precision; 4.656613e-10 is 2^-31.
inline float randomUnipolar(int32_t state) {
    return static_cast<float>(state) * 0.5f * 4.656613e-10f + 0.5f;
}
