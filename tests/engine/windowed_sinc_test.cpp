#include "engine/windowed_sinc.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WindowedSinc, TenTermBesselSeriesAndFactorial) {
    EXPECT_EQ(besselI0(0.0), 1.0f);
    EXPECT_FLOAT_EQ(besselI0(8.0), 427.46823f); // not the exact 427.5641
    EXPECT_FLOAT_EQ(besselI0(2.0), 2.2795853f); // converged at small arguments
    EXPECT_EQ(factorial(0), 1u);
    EXPECT_EQ(factorial(1), 1u);
    EXPECT_EQ(factorial(9), 362880u);
    EXPECT_EQ(factorial(13), 1932053504u); // 13! wraps in 32 bits
}

TEST(WindowedSinc, OscillatorDecimationTaps) {
    const Decimate4Kernel fir = buildOversamplingFir();
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_NEAR(fir[31].lane[lane], 0.973577559f, 2e-7f);
        EXPECT_NEAR(fir[32].lane[lane], 0.973577559f, 2e-7f);
        EXPECT_NEAR(fir[0].lane[lane], -3.6186e-5f, 1e-9f);
        EXPECT_NEAR(fir[63].lane[lane], -3.6186e-5f, 1e-9f);
    }
    double sum = 0.0;
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(fir[k].lane[0], fir[63 - k].lane[0]) << "symmetric at " << k;
        sum += fir[k].lane[0];
    }
    EXPECT_NEAR(sum, 4.0, 0.01);
}

// The tables every engine reads are the ones the builders make, whichever
// engine asked first.
TEST(WindowedSinc, SharedTablesAreTheBuiltOnes) {
    const FilterFir filter = buildFilterFir();
    const FilterFir& sharedFilter = sharedFilterFir();
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(sharedFilter.interpolatorTaps[p][k], filter.interpolatorTaps[p][k]);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(sharedFilter.decimatorTaps[k], filter.decimatorTaps[k]) << k;

    const Decimate4Kernel oscillator = buildOversamplingFir();
    for (int k = 0; k < 64; ++k)
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(sharedOversamplingFir()[k].lane[lane], oscillator[k].lane[lane]) << k;

    EXPECT_EQ(sharedResamplerKernel(), buildResamplerKernel());
    EXPECT_EQ(&sharedResamplerKernel(), &sharedResamplerKernel());
}

// The two windows round their square differently; the oscillator bank's taps
// and the filter stages' decimator taps are therefore not the same numbers
// even though both describe a quarter-band 64-tap decimator.
TEST(WindowedSinc, WindowsAgreeToSinglePrecisionAtTheEdgesAndCentre) {
    EXPECT_EQ(kaiserWindowAt(0.0f), 1.0f);
    EXPECT_EQ(kaiserWindowAtDistance(0.0), 1.0f);
    EXPECT_NEAR(kaiserWindowAt(1.0f), 1.0f / besselI0(8.0), 1e-9f);
    EXPECT_NEAR(kaiserWindowAtDistance(1.0), 1.0f / besselI0(8.0), 1e-9f);
    for (float position : {-0.9f, -0.5f, 0.25f, 0.75f})
        EXPECT_NEAR(kaiserWindowAt(position), kaiserWindowAtDistance(std::fabs(position)), 1e-6f)
            << position;
    EXPECT_EQ(sinc(0.0f), 1.0f);
    EXPECT_NEAR(sinc(0.5f), 2.0 / 3.14159265358979323846, 1e-7);
    EXPECT_NEAR(sinc(3.0f), 0.0f, 1e-7f);
}
