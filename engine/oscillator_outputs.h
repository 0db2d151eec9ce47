// The oscillators' values as the rest of the voice reads them. The first
// oscillator asked in an engine sample renders the bank's frame; each asked
// oscillator then hands its frequency (clamped) and wave value (with the wave
// buses) over to the bank for the next frame.
#pragma once

#include "engine/bus_values.h"
#include "engine/engine_frame.h"
#include "engine/oscillator_bank.h"
#include "params/parameter_block.h"

#include <cstdint>

class OscillatorOutputs {
public:
    explicit OscillatorOutputs(float a4Frequency);

    // Audio thread, at the start of every engine sample: forgets the frame
    // and the values.
    void newSample();
    // Audio thread: oscillator index's (0..2) value in the current sample.
    // Inline, since most asks in a sample come after the first and only read
    // the held value.
    double output(int32_t index, OscillatorBank& bank, const ParameterBlock& p, BusValues& buses) {
        if (ready[index]) return value_[index];
        return firstOutput(index, bank, p, buses);
    }

    // The frequency in Hz the oscillator hands over when next asked.
    double frequency(int32_t index) const { return frequency_[index]; }
    void setFrequency(int32_t index, double hz) { frequency_[index] = hz; }

    // Holds a value for the rest of the current sample, as if asked.
    void hold(int32_t index, double value) {
        ready[index] = true;
        value_[index] = value;
    }
    bool asked(int32_t index) const { return ready[index]; }
    bool frameRendered() const { return frameReady; }
    const EngineFrame& frame() const { return frame_; }

private:
    // The first ask for the oscillator in the sample: renders the frame if
    // need be, holds the value and hands the settings over.
    double firstOutput(int32_t index, OscillatorBank& bank, const ParameterBlock& p,
                       BusValues& buses);

    bool frameReady = false; // per sample
    EngineFrame frame_;
    double frequency_[3];
    bool ready[3] = {false, false, false}; // per sample
    double value_[3] = {0.0, 0.0, 0.0};
};
