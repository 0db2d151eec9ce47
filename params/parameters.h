// The 76 host parameters: the one conversion from a normalized value into the
// parameter block, the conversion back, and the texts the host shows.
// Portable: no Windows, no VST types.
//
// Every parameter travels as a normalized float. A stepped parameter with
// N + 1 steps travels step k as k / N and is stored as its step index (the two
// Semi parameters as the signed offset step - 7); a continuous parameter is
// stored exactly as received. Values are not clamped: the sound reads them
// through params/parameter_limits.h.
#pragma once

#include "params/parameter_block.h"
#include "params/parameter_texts.h"

#include <cstdint>

// One for each row of the table.
constexpr int32_t kNumParameters = 0
#define PARAMETER(...) +1
#include "params/parameter_table.h"
    ;

// Parameter indices, named by each parameter's patch key (which is also the
// name of the ParameterBlock field it is stored in).
namespace param {
enum Index : int32_t {
#define PARAMETER(key, ...) key,
#include "params/parameter_table.h"
};
} // namespace param

static_assert(param::drift_amount + 1 == kNumParameters);

// The steps and starting point of each parameter, for tables built at compile
// time (the editor's controls).
struct ParameterShape {
    int32_t steps;  // N, 0 for a continuous parameter
    int32_t offset; // the field holds step - offset
    float initial;  // the field's starting value, as a float
};

inline constexpr ParameterShape kParameterShapes[] = {
#define PARAMETER(key, name, steps, offset, initial, ...) {steps, offset, initial},
#include "params/parameter_table.h"
};

// The normalized value the host reads from a new block: the starting step over
// N in single precision, or the starting value.
constexpr float parameterDefaultValue(int32_t index) {
    const ParameterShape& shape = kParameterShapes[index];
    if (shape.steps == 0) return shape.initial;
    return (shape.initial + static_cast<float>(shape.offset)) / static_cast<float>(shape.steps);
}

// The starting step of a stepped parameter (for the Semi parameters the offset + 7).
constexpr int32_t parameterDefaultStep(int32_t index) {
    const ParameterShape& shape = kParameterShapes[index];
    return static_cast<int32_t>(shape.initial) + shape.offset;
}

// Writes the normalized value of parameter index into block (with the second
// fields some parameters carry). Lock-free: each field is stored whole. An index
// outside 0..75 does nothing.
//
// A stepped parameter stores trunc(value x N + 0.5), in single precision. Where
// that is not a 32-bit integer (NaN, an infinity, a huge value) the result is
// the nearest end of the list instead: step N for large positive values, step 0
// for large negative ones and for NaN. A continuous parameter stores a value
// that is not finite the same way: 1 for +infinity, 0 for -infinity and NaN.
// The value written beside a continuous one is derived from the value limited
// to 0..1.
void applyParameterValue(ParameterBlock& block, int32_t index, float value);

// The normalized value of parameter index as stored in block: the float itself,
// or step / N (0 outside 0..75).
float parameterValue(const ParameterBlock& block, int32_t index);

// N of a stepped parameter (its steps are 0..N), 0 for a continuous one or an
// index outside 0..75.
int32_t parameterStepCount(int32_t index);

// The stored step index of a stepped parameter (for the Semi parameters the
// offset + 7); 0 for a continuous one or an index outside 0..75. Wide enough
// for any stored value.
int64_t parameterStep(const ParameterBlock& block, int32_t index);

// The offset a stepped field holds its step by (the field is step - offset):
// 7 for the Semi parameters, 0 for every other index.
int32_t parameterStepOffset(int32_t index);

// The patch key of parameter index, or nullptr outside 0..75.
const char* parameterPatchKey(int32_t index);

bool parameterCanBeAutomated(int32_t index);
