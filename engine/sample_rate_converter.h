// Converts engine-rate frames to the host rate with a windowed-sinc kernel.
// (Placeholder until the resampler lands: passes frames through one for one.)
#pragma once

#include "engine/engine_frame.h"
#include "engine/ring_buffer.h"

#include <cstdint>
#include <memory>

struct SampleRateConverter {
    static constexpr int32_t kKernelLength = 3072;

    void buildKernel() {}

    // Consumes every frame available in input and pushes the due host-rate
    // frames to output; ratio = host rate / 44100. Returns how many it pushed.
    int32_t process(RingBuffer<EngineFrame>& input, RingBuffer<EngineFrame>& output, double ratio) {
        (void)ratio;
        int32_t pushed = 0;
        while (input.available() > 0) {
            output.push(input.pop());
            ++pushed;
        }
        return pushed;
    }

    std::unique_ptr<float[]> kernel{new float[kKernelLength]()};
    double phaseUp = 0.0;
    double phaseDown = 0.0;
};
