#include "engine/wave_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Amplitude of harmonic n as a sinusoid: 2 |X[n]| / N.
double harmonic(int k, int n) {
    return 2.0 * std::abs(frameBin(k, n)) / kWaveFrameLength;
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
        std::complex<double> fundamental = frameBin(k, 1);
        EXPECT_LT(fundamental.real(), 0.0) << "frame " << k;
        EXPECT_LT(std::abs(fundamental.imag()), 1e-5 * std::abs(fundamental.real()))
            << "frame " << k;
    }
}

TEST(WaveFrames, TellingFramesMatchTheirMeasures) {
    struct Case {
        int frame;
        double max, min, rms, h[6];
    };
    const Case cases[] = {
        {0, 0.232, -0.228, 0.144, {0.202, 0.005, 0.015, 0.001, 0.005, 0.000}},
        {32, 0.244, -0.219, 0.156, {0.209, 0.044, 0.026, 0.025, 0.016, 0.013}},
        {64, 0.216, -0.247, 0.165, {0.199, 0.082, 0.050, 0.035, 0.028, 0.023}},
        {86, 0.186, -0.265, 0.146, {0.169, 0.076, 0.049, 0.036, 0.029, 0.024}},
        {87, 0.350, -0.264, 0.146, {0.168, 0.075, 0.049, 0.036, 0.029, 0.024}},
        {112, 0.377, -0.250, 0.183, {0.177, 0.118, 0.092, 0.067, 0.044, 0.024}},
        {144, 0.349, -0.268, 0.229, {0.269, 0.135, 0.020, 0.062, 0.056, 0.012}},
        {176, 0.276, -0.289, 0.229, {0.292, 0.005, 0.097, 0.003, 0.058, 0.002}},
        {208, 0.197, -0.325, 0.200, {0.233, 0.121, 0.006, 0.056, 0.050, 0.005}},
        {240, 0.100, -0.345, 0.141, {0.117, 0.103, 0.083, 0.057, 0.031, 0.008}},
        {255, 0.051, -0.343, 0.097, {0.056, 0.055, 0.052, 0.048, 0.044, 0.039}},
    };
    constexpr double kTolerance = 0.01;
    for (const Case& c : cases) {
        const float* frame = waveFrames[c.frame];
        double squares = 0.0;
        for (int s = 0; s < kWaveFrameLength; ++s)
            squares += double(frame[s]) * frame[s];
        EXPECT_NEAR(*std::max_element(frame, frame + kWaveFrameLength), c.max, kTolerance)
            << "frame " << c.frame;
        EXPECT_NEAR(*std::min_element(frame, frame + kWaveFrameLength), c.min, kTolerance)
            << "frame " << c.frame;
        EXPECT_NEAR(std::sqrt(squares / kWaveFrameLength), c.rms, kTolerance)
            << "frame " << c.frame;
        for (int n = 1; n <= 6; ++n)
            EXPECT_NEAR(harmonic(c.frame, n), c.h[n - 1], kTolerance)
                << "frame " << c.frame << " h" << n;
    }
}
