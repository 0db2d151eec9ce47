// The rate at which the voice is computed, whatever the host's rate is.
#pragma once

#include <cstdint>

inline constexpr int32_t kEngineRate = 44100; // Hz
