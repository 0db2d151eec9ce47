// The three table oscillators, rendered together one four-lane frame per
// engine sample. (Placeholder until the bank lands: renders silence.)
#pragma once

#include "engine/display_block.h"
#include "engine/engine_frame.h"
#include "engine/wavetable_cache.h"
#include "plugin/parameter_block.h"

struct OscillatorBank {
    OscillatorBank(WavetableCache* cache, ParameterBlock* params, DisplayBlock* display)
        : cache(cache), params(params) {
        (void)display;
    }

    // The next frame: oscillators 1 to 3 in lanes 0 to 2, lane 3 zero.
    EngineFrame renderFrame() { return EngineFrame{}; }

    WavetableCache* cache;
    ParameterBlock* params;
    float oscFrequency[3] = {440.0f, 440.0f, 440.0f}; // Hz, handed over by the accessors
    float oscWave[3] = {0.0f, 0.0f, 0.0f};            // 0..1, handed over by the accessors
};
