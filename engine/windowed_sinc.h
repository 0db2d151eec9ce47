// Kaiser-windowed sinc tables (beta 8) for the oscillator bank's FM
// decimator, the filter stages' 4x resampling pair and the output resampler.
// Each table is built once, by the first engine constructed, and only read
// after that; the audio thread never builds one.
#pragma once

#include "engine/engine_frame.h"

#include <array>
#include <cstdint>

// Modified Bessel function of the first kind, order 0, from the first ten
// terms of its power series. Ten terms fall short at large arguments
// (427.46823 at 8 instead of 427.5641); the windows divide by this value, so
// it is kept as it is.
float besselI0(double x);

// n! in 32-bit unsigned arithmetic (wraps above 12!).
uint32_t factorial(uint32_t n);

// The Kaiser window at a position -1..+1 across the taps, its square taken in
// single precision.
float kaiserWindowAt(float position);

// The Kaiser window at a distance 0 (centre) .. 1 (edge), its square taken in
// double precision. Not interchangeable with kaiserWindowAt: the two round
// differently, and each table keeps the one it was tuned with.
float kaiserWindowAtDistance(double distance);

// sin(pi t) / (pi t), with pi t in double precision.
float sinc(float t);

// The filter stages' resampling pair.
struct FilterFir {
    double interpolatorTaps[3][16]; // phases 1/4, 1/2, 3/4
    double decimatorTaps[64];       // a quarter band, the cutoff of a 4x decimator
};

FilterFir buildFilterFir();
const FilterFir& sharedFilterFir();

// The oscillator bank's 4x decimation filter: 64 taps summing to about 4, each
// stored in all four lanes so one vector multiply applies it to a whole frame.
using Decimate4Kernel = std::array<EngineFrame, 64>;

Decimate4Kernel buildOversamplingFir();
const Decimate4Kernel& sharedOversamplingFir();

// The output resampler's sinc of 6 zero crossings at 512 points per crossing;
// entry n is the kernel at n / 512 input frames from its centre.
inline constexpr int32_t kSincPointsPerCrossing = 512;
inline constexpr int32_t kSincZeroCrossings = 6;
using ResamplerKernel = std::array<float, kSincPointsPerCrossing * kSincZeroCrossings>;

ResamplerKernel buildResamplerKernel();
const ResamplerKernel& sharedResamplerKernel();
