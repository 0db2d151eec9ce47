// tanh for the filter's HQ sections, for one lane (double) or two
// (simd::Double2) alike: branch-free, with no library call, and within 2.5e-16
// of std::tanh at every argument (tested). It follows
//   tanh |x| = -m / (2 + m),  m = expm1(-2 |x|),
// with expm1 from the split -2 |x| = n ln 2 + r, |r| <= ln 2 / 2, as
// 2^n expm1(r) + (2^n - 1), and expm1(r) from its Taylor series to r^13
// (the first term left out is below 4e-18). Near 0 expm1(r) keeps its
// relative precision, so small arguments lose none. The other circuits'
// ladder takes the shorter curve of engine/rational_tanh.h instead.
#pragma once

#include "engine/simd.h"

namespace fast_tanh_detail {

inline constexpr double kLn2High = 0x1.62e42fefa3800p-1; // ln 2 to 43 bits: n ln2High is exact
inline constexpr double kLn2Low = 0x1.ef35793c76730p-45; // ln 2 - kLn2High
inline constexpr double kLog2e = 1.4426950408889634;
// Beyond 20, tanh is 1 - 8e-18 and rounds to 1; the clamp keeps 2^n normal.
inline constexpr double kLargest = 20.0;

} // namespace fast_tanh_detail

template <typename V> inline V fastTanh(V x) {
    using namespace fast_tanh_detail;
    using simd::abs;
    using simd::copySign;
    using simd::min;
    using simd::pow2;
    const V a = min(abs(x), V(kLargest));
    const V y = V(-2.0) * a; // -40 .. 0
    // n = round(y / ln 2), by the 1.5 * 2^52 trick (round to nearest even).
    // y log2e is a (-2 log2e) exactly, since both scale by 2 without
    // rounding; so n need not wait for y.
    const V n = (a * V(-2.0 * kLog2e) + V(0x1.8p52)) - V(0x1.8p52);
    const V r = (y - n * V(kLn2High)) - n * V(kLn2Low);
    // expm1(r) = r q(r), q(r) = sum of r^i / (i + 1)! for i = 0..12, by
    // Estrin's scheme: fewer dependent steps than Horner's.
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V b0 = V(1.0) + r * V(1.0 / 2.0);
    const V b1 = V(1.0 / 6.0) + r * V(1.0 / 24.0);
    const V b2 = V(1.0 / 120.0) + r * V(1.0 / 720.0);
    const V b3 = V(1.0 / 5040.0) + r * V(1.0 / 40320.0);
    const V b4 = V(1.0 / 362880.0) + r * V(1.0 / 3628800.0);
    const V b5 = V(1.0 / 39916800.0) + r * V(1.0 / 479001600.0);
    const V b6 = V(1.0 / 6227020800.0);
    const V c0 = b0 + b1 * r2;
    const V c1 = b2 + b3 * r2;
    const V c2 = b4 + b5 * r2;
    const V d0 = c0 + c1 * r4;
    const V d1 = c2 + b6 * r4;
    const V q = d0 + d1 * r8;
    const V s = pow2(n);
    const V m = s * (r * q) + (s - V(1.0));
    return copySign((V(0.0) - m) / (V(2.0) + m), x);
}
