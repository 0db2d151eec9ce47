// The 76 host parameters: the one conversion from a normalized value into the
// parameter block, the conversion back, and the texts the host shows.
// Portable: no Windows, no VST types.
#pragma once

#include "plugin/parameter_block.h"

#include <cstdint>

constexpr int32_t kNumParameters = 76;

// Writes the normalized value of parameter index into block (with the second
// fields some parameters carry). Lock-free; an index outside 0..75 does nothing.
void applyParameterValue(ParameterBlock& block, int32_t index, float value);

// The normalized value of parameter index as stored in block (0 outside 0..75).
float parameterValue(const ParameterBlock& block, int32_t index);

bool parameterCanBeAutomated(int32_t index);

// Each copies its text with the limit 24 (zero fill to byte 24, zero at byte 24)
// and answers true, or answers false and leaves text untouched.
bool parameterName(int32_t index, char* text);
bool parameterLabel(int32_t index, char* text);
bool parameterDisplay(const ParameterBlock& block, int32_t index, char* text);
