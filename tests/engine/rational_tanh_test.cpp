#include "engine/rational_tanh.h"

#include "lane_bits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Arguments over the whole curve and past its clamp, in units of the limit:
// a dense sweep off the grid of round numbers, the powers of two from the
// smallest subnormal up, and the edges.
std::vector<double> arguments(double limit) {
    std::vector<double> x;
    for (int i = -300000; i <= 300000; ++i)
        x.push_back((i * 1e-4 + 1e-7 * (i % 7)) * limit);
    for (int e = -1074; e <= 6; ++e) {
        x.push_back(std::ldexp(1.0, e));
        x.push_back(-std::ldexp(1.37, e));
    }
    for (double edge : {12.999, 13.0, 13.001, 1e300, -1e300})
        x.push_back(edge * limit);
    return x;
}

// The ladder's limit and the unit curve.
constexpr double kLimits[] = {0.77, 1.0};

TEST(RationalTanh, WithinItsBoundOfTheScaledTanhAndOdd) {
    for (double limit : kLimits) {
        const RationalTanh curve(limit);
        double worstAbsolute = 0.0, worstRelative = 0.0;
        for (double x : arguments(limit)) {
            const long double l = limit;
            const double expected = static_cast<double>(l * std::tanh(x / l));
            const double got = curve(x);
            ASSERT_TRUE(std::isfinite(got)) << x;
            ASSERT_LE(std::fabs(got), limit) << x;
            const double error = std::fabs(got - expected);
            worstAbsolute = std::max(worstAbsolute, error / limit);
            if (std::fabs(x) < limit && expected != 0.0)
                worstRelative = std::max(worstRelative, error / std::fabs(expected));
            ASSERT_EQ(std::bit_cast<uint64_t>(curve(-x)), std::bit_cast<uint64_t>(-got)) << x;
        }
        EXPECT_LT(worstAbsolute, 1e-11) << limit;
        EXPECT_LT(worstRelative, 1e-11) << limit;
        EXPECT_TRUE(std::signbit(curve(-0.0)));
        // What is not a number still gives a value within the limit.
        EXPECT_LE(std::fabs(curve(std::numeric_limits<double>::quiet_NaN())), limit);
        EXPECT_NEAR(curve(std::numeric_limits<double>::infinity()), limit, 1e-11 * limit);
    }
}

TEST(RationalTanh, TwoLanesGiveTheBitsOfOne) {
    const RationalTanh curve(0.77);
    expectTwoLanesGiveTheBitsOfOne(curve, arguments(0.77));
}

} // namespace
