// A check shared by the tests of functions written once for one lane
// (double) and two (simd::Double2, or its plain fallback): both lane types
// must give, lane by lane, the bits the one-lane form gives.
#pragma once

#include "engine/simd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

// f is called as f(double), f(simd::Double2) and f(simd::ScalarDouble2), on
// consecutive pairs of x.
template <typename F>
void expectTwoLanesGiveTheBitsOfOne(const F& f, const std::vector<double>& x) {
    for (size_t i = 0; i + 1 < x.size(); i += 2) {
        const double one[2] = {f(x[i]), f(x[i + 1])};
        const simd::Double2 two = f(simd::Double2(x[i], x[i + 1]));
        const simd::ScalarDouble2 plain = f(simd::ScalarDouble2(x[i], x[i + 1]));
        for (int lane = 0; lane < 2; ++lane) {
            ASSERT_EQ(std::bit_cast<uint64_t>(two.get(lane)), std::bit_cast<uint64_t>(one[lane]))
                << x[i + lane];
            ASSERT_EQ(std::bit_cast<uint64_t>(plain.get(lane)), std::bit_cast<uint64_t>(one[lane]))
                << x[i + lane];
        }
    }
}
