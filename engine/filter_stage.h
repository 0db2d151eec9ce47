// One oversampled ladder stage of one output channel, low-pass or high-pass.
// (Placeholder until the filter lands: passes its input through.)
#pragma once

#include <cstdint>

struct FilterStage {
    // One engine sample through the stage; never called with circuit 2.
    double process(bool highPass, int32_t poles, int32_t circuit, double cutoffHz, double resonance,
                   double compensation, double input) {
        (void)highPass;
        (void)poles;
        (void)circuit;
        (void)cutoffHz;
        (void)resonance;
        (void)compensation;
        return input;
    }
};
