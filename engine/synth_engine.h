// One complete monophonic voice at the fixed engine rate of 44,100 Hz.
// (Placeholder until the engine lands: renders silence.)
#pragma once

#include "engine/display_block.h"
#include "plugin/parameter_block.h"

#include <cstdint>

struct SynthEngine {
    SynthEngine(ParameterBlock* params, DisplayBlock* display) : params(params), display(display) {}

    // Audio thread, under the render lock: writes frames samples to outputs[0]
    // (left) and outputs[1] (right) and updates display.
    void render(float* const* outputs, int32_t frames) {
        for (int32_t k = 0; k < frames; ++k) outputs[0][k] = outputs[1][k] = 0.0f;
        display->gateLed = params->gate == 1 ? 10 : 0;
    }

    ParameterBlock* params;
    DisplayBlock* display;
};
