// The LFO: a phase that runs at a free or tempo-synced rate (which the buses
// may modulate) and its triangle, square and sample-and-hold outputs. The
// note list resets the phase on keys, the plug-in sets it from the host's
// song position, and an engine exchange carries it over.
#pragma once

#include "engine/bus_values.h"
#include "engine/noise_source.h"
#include "params/parameter_block.h"

struct Lfo {
    // One engine sample: the rate of the block (the buses asked only when
    // they reach it), then the phase, drawing a new held value from noise at
    // each wrap, and the outputs.
    void process(const ParameterBlock& params, BusValues& buses, NoiseSource& noise);
    // Starts afresh when a phase, output or smoother is infinite or NaN.
    void clearIfNotFinite();

    double phase = 0.0;              // 0..1
    double rateHz = 50.0;            // this sample's rate
    double triangle = 0.0;           // -1..1
    double square = 0.0;             // 1.225 in the first half of the cycle, else -0.025
    double sampleHold = 0.0;         // the value held for this cycle, -1..1
    double sampleHoldSmoothed = 0.0; // sampleHold through a slow one-pole
    double sampleHoldSmoother = 0.0;
};
