/*
 * Checks each built-in frame for finite samples, zero mean and a fundamental in negative cosine
 * phase, measuring that one bin with a direct DFT sum.
 */
#include "engine/wave_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bin `bin` of the 2048-point DFT of frame k, in double precision.
std::complex<double> frameBin(int k, int bin) {
    std::complex<double> acc = 0.0;
    for (int s = 0; s < kWaveFrameLength; ++s) {
        double angle = -2.0 * kPi * bin * s / kWaveFrameLength;
        acc += double(waveFrames[k][s]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    return acc;
}

} // namespace

TEST(WaveFrames, EveryFrameHasZeroMeanAndNegativeCosineFundamental) {
    for (int k = 0; k < kWaveFrameCount; ++k) {
        double sum = 0.0;
        for (float v : waveFrames[k]) {
            ASSERT_TRUE(std::isfinite(v)) << "frame " << k;
            sum += v;
        }
        EXPECT_LT(std::abs(sum / kWaveFrameLength), 1e-7) << "frame " << k;
        // A negative cosine of amplitude a sums to -1024a in bin 1 with no imaginary part, so the
        // real part must be negative and the imaginary part tiny beside it.
        std::complex<double> fundamental = frameBin(k, 1);
        EXPECT_LT(fundamental.real(), 0.0) << "frame " << k;
        EXPECT_LT(std::abs(fundamental.imag()), 1e-5 * std::abs(fundamental.real()))
            << "frame " << k;
    }
}
