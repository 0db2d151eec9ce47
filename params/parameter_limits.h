// The stored parameter values as the sound uses them. A host, a state chunk or
// a patch file may store any finite value, and the block keeps it as received
// (it reads back unchanged); everything that turns a stored value into sound
// reads it through these limits, so that a value outside its range sounds
// exactly as the nearest end of the range and nothing derived from it becomes
// infinite or NaN.
#pragma once

#include "params/parameter_block.h"
#include "params/whole_field.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// A continuous value limited to 0..1. NaN, negative values and the values
// below single precision's normal range (denormals) count as 0.
inline float limitedUnit(float stored) {
    if (!(stored >= std::numeric_limits<float>::min())) return 0.0f;
    return std::min(stored, 1.0f);
}

// A stepped field (step - offset) limited to its first and last step.
inline int32_t limitedField(int32_t stored, int32_t steps, int32_t offset) {
    return std::clamp(stored, -offset, steps - offset);
}

inline float limitedField(float stored, int32_t, int32_t) {
    return limitedUnit(stored);
}

// limited::key(block): the field of each parameter, read whole and limited;
// the type is the field's (the step index, or the normalized value).
namespace limited {
#define PARAMETER(key, name, steps, offset, ...)                                                   \
    inline auto key(const ParameterBlock& block) {                                                 \
        return limitedField(loadWhole(block.key), steps, offset);                                  \
    }
#include "params/parameter_table.h"

// MIDI channel pressure, 0..1 like the wheels.
inline float channel_pressure(const ParameterBlock& block) {
    return limitedUnit(loadWhole(block.channel_pressure));
}
} // namespace limited
