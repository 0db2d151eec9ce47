#include "engine/fast_tanh.h"

#include "lane_bits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Arguments the ladder and HQ sections see, and beyond: a dense sweep, the
// powers of two from the smallest subnormal up, and the saturation edge.
std::vector<double> arguments() {
    std::vector<double> x;
    for (int i = -250000; i <= 250000; ++i)
        x.push_back(i * 1e-4 + 1e-7 * (i % 7)); // off the grid of round numbers too
    for (int e = -1074; e <= 6; ++e) {
        x.push_back(std::ldexp(1.0, e));
        x.push_back(-std::ldexp(1.37, e));
    }
    for (double edge : {19.999, 20.0, 20.001, 1e300, -1e300})
        x.push_back(edge);
    return x;
}

TEST(FastTanh, WithinTwoUnitsInTheLastPlaceOfTanh) {
    double worstRelative = 0.0, worstAbsolute = 0.0;
    for (double x : arguments()) {
        const double expected = static_cast<double>(std::tanh(static_cast<long double>(x)));
        const double got = fastTanh(x);
        ASSERT_TRUE(std::isfinite(got)) << x;
        const double error = std::fabs(got - expected);
        worstAbsolute = std::max(worstAbsolute, error);
        if (expected != 0.0) worstRelative = std::max(worstRelative, error / std::fabs(expected));
        // Odd, bit for bit.
        ASSERT_EQ(std::bit_cast<uint64_t>(fastTanh(-x)), std::bit_cast<uint64_t>(-got)) << x;
    }
    EXPECT_LT(worstRelative, 5e-16);
    EXPECT_LT(worstAbsolute, 2.5e-16);
    EXPECT_EQ(fastTanh(25.0), 1.0);
    EXPECT_TRUE(std::signbit(fastTanh(-0.0)));
}

TEST(FastTanh, TwoLanesGiveTheBitsOfOne) {
    expectTwoLanesGiveTheBitsOfOne([](auto x) { return fastTanh(x); }, arguments());
}

} // namespace
