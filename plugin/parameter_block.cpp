/*
 * Copies a whole block into another while the destination keeps its own smooth_countdown.
 */
#include "plugin/parameter_block.h"

ParameterBlock::ParameterBlock() = default;

void ParameterBlock::copyFrom(const ParameterBlock& source) {
    const int32_t countdown = smooth_countdown;
    *this = source;
    smooth_countdown = countdown;
}

void ParameterBlock::smooth() {}
