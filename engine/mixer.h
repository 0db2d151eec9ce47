// The mixer: the three oscillators and the noise at their cubed levels (each
// level taking the buses that reach its amount), then the pan position and the
// output gain of the sample, both with bus modulation through one-pole
// smoothers.
#pragma once

#include "engine/bus_values.h"
#include "params/parameter_block.h"

#include <cstdint>

// What the mixer plays. Asking renders (an oscillator) or steps the shared
// generator (the noise), so the mixer asks only for what is switched on, and
// for the sources a heard oscillator depends on.
class MixerSources {
public:
    virtual double oscillator(int32_t index) = 0; // 0..2 for oscillators 1..3
    virtual double noise() = 0;

protected:
    ~MixerSources() = default;
};

class Mixer {
public:
    // From the mix to the output stage's input.
    static constexpr double kOutputScale = static_cast<double>(0.333f);

    // Audio thread: the mixed sources before kOutputScale, -5..5.
    double mix(const ParameterBlock& p, MixerSources& sources, BusValues& buses);
    // Audio thread, once per audible sample after mix: the pan position,
    // -1 left .. +1 right.
    double pan(const ParameterBlock& p, BusValues& buses);
    // Audio thread, once per audible sample after pan: the master volume with
    // its buses, cubed and scaled.
    double gain(const ParameterBlock& p, BusValues& buses);

    double panSmoother() const { return panSmoother_; }
    double gainSmoother() const { return gainSmoother_; }

private:
    double panSmoother_ = 0.0;
    double panPosition_ = 0.0;
    double gainSmoother_ = 0.0;
};
