// Windowed-sinc tables and the output resampler. The engine renders at
// 44,100 Hz; the converter carries its frames to the host rate with a Kaiser
// windowed sinc of 6 zero crossings, tabulated at 512 points per crossing and
// read with linear interpolation. Below 44,100 Hz the kernel is stretched so
// that it also removes what the lower rate cannot carry.
#pragma once

#include "engine/engine_frame.h"
#include "engine/ring_buffer.h"

#include <array>
#include <cstdint>

// Modified Bessel function of the first kind, order 0, from the first ten
// terms of its power series. Ten terms fall short at large arguments
// (427.46823 at 8 instead of 427.5641); the windows divide by this value, so
// it is kept as it is.
float besselI0(double x);

// n! in 32-bit unsigned arithmetic (wraps above 12!).
uint32_t factorial(uint32_t n);

// The oscillator bank's 4x decimation filter: 64 taps summing to about 4, each
// stored in all four lanes so one vector multiply applies it to a whole frame.
using Decimate4Kernel = std::array<EngineFrame, 64>;

// Fills the decimation filter; run once when the oscillator bank is built.
void buildOversamplingFir(Decimate4Kernel& decimate4Kernel);

struct SampleRateConverter {
    static constexpr int32_t kPointsPerCrossing = 512;
    static constexpr int32_t kZeroCrossings = 6;
    static constexpr int32_t kKernelSize = kPointsPerCrossing * kZeroCrossings;

    // Entry n: the kernel at n / 512 input frames from its centre.
    std::array<float, kKernelSize> kernel{};
    double phaseUp = 0.0;   // next output position while the host rate is 44,100 Hz or more
    double phaseDown = 0.0; // the same while the host rate is below 44,100 Hz

    // Run once by the engine constructor.
    void buildKernel();

    // Audio thread: consumes every frame waiting in input, pushes the output
    // frames now due at ratio = host rate / 44,100 and returns their number.
    // The output is delayed by 6 input frames (6 / ratio when stretched) so
    // that the future side of the kernel only reads frames already written.
    int32_t process(RingBuffer<EngineFrame>& input, RingBuffer<EngineFrame>& output, double ratio);
};
