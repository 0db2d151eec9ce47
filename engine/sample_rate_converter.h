// The output resampler. The engine renders at 44,100 Hz; the converter
// carries its frames to the host rate with a Kaiser windowed sinc of 6 zero
// crossings, tabulated at 512 points per crossing (the shared table of
// windowed_sinc.h) and read with linear interpolation. Below 44,100 Hz the kernel is stretched so
// that it also removes what the lower rate cannot carry.
#pragma once

#include "engine/engine_frame.h"
#include "engine/ring_buffer.h"
#include "engine/windowed_sinc.h"

#include <array>
#include <cstdint>

struct SampleRateConverter {
    static constexpr int32_t kPointsPerCrossing = kSincPointsPerCrossing;
    static constexpr int32_t kZeroCrossings = kSincZeroCrossings;
    static constexpr int32_t kKernelSize = kPointsPerCrossing * kZeroCrossings;

    // Entry n: the kernel at n / 512 input frames from its centre.
    const ResamplerKernel& kernel = sharedResamplerKernel();
    double phaseUp = 0.0;   // next output position while the host rate is 44,100 Hz or more
    double phaseDown = 0.0; // the same while the host rate is below 44,100 Hz

    // Audio thread: consumes every frame waiting in input, pushes the output
    // frames now due at ratio = host rate / 44,100 and returns their number.
    // The output is delayed by 6 input frames (6 / ratio when stretched) so
    // that the future side of the kernel only reads frames already written.
    int32_t process(RingBuffer<EngineFrame>& input, RingBuffer<EngineFrame>& output, double ratio);
};
