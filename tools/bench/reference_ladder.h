// The benchmarks' yardstick: the improved non-linear digital model of the
// four-pole transistor ladder, mono, in double precision at twice the sample
// rate. Each step drives the input stage through tanh of the input less the
// resonance feedback and keeps the tanh of every section's output for the
// next step: five library tanh per step, ten per sample. The output is the
// mean of the last section's two newest values, half a step late, which
// lines the oversampled output up with the input. Its cost per sample, timed
// in the same run, is the unit of the engine's figures, so that figures from
// different runs and machines compare.
#pragma once

#include <cstdint>

class ReferenceLadder {
public:
    // cutoffHz below half of sampleRate; resonance 0..1, self-oscillating
    // from about 1.
    void init(double sampleRate, double cutoffHz, double resonance);
    void reset();
    // One sample at the base rate.
    double process(double input);
    // A block in place.
    void process(float* samples, int32_t count);

private:
    void step(double input);

    double gain = 0.0;     // per step, in units of twice the thermal voltage
    double feedback = 0.0; // four times the resonance
    double stage[4] = {};
    double stageTanh[4] = {}; // tanh of each section's output, in thermal units
    double lastOutput = 0.0;  // the last section's output one step back
    double output = 0.0;      // half a step late
};
