// The noise source and the voice's shared random generator. The generator
// feeds the noise, the LFO's sample-and-hold and PGM source "Noise" alike, so
// the order of their draws within an engine sample is part of the sound.
#pragma once

#include "params/choices.h"

#include <cstdint>

class NoiseSource {
public:
    // Audio thread: steps the shared generator and answers its bipolar value.
    double nextValue();
    // Audio thread: one sample of circuit, drawing one value; a circuit
    // outside the list is silent and draws nothing but that value.
    double process(NoiseCircuit circuit);

    int32_t seed() const { return seed_; }

private:
    int32_t seed_ = 0;
    double classicLowPass_[2] = {0.0, 0.0};  // lastInput, lastOutput
    double classicHighPass_[2] = {0.0, 0.0}; // lastInput, lastOutput
    double pink_[6] = {};                    // x1, x2, x3, y1, y2, y3 (newest first)
};
