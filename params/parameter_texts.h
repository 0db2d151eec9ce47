// Names, unit labels and value texts of the 76 host parameters.
// Portable: no Windows, no VST types.
#pragma once

#include "params/parameter_block.h"

#include <cstdint>

// The host's text buffers hold 25 bytes: up to 24 characters and a zero.
constexpr int32_t kParameterTextLimit = 24;

// Each copies its text with the limit 24 (zero fill to byte 24, zero at byte 24)
// and answers true, or answers false and leaves text untouched: a name outside
// 0..75, a label for a parameter without a unit, a value text for a parameter
// without one or for a stepped value outside its list.
bool parameterName(int32_t index, char* text);
bool parameterLabel(int32_t index, char* text);

// A number is formatted into text with its terminating zero only (no zero
// fill), at most 24 characters; a step writes its item with the limit 24. The
// text describes the value stored in block, not the one sent.
bool parameterDisplay(const ParameterBlock& block, int32_t index, char* text);
