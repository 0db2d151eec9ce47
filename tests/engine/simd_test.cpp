/*
 * Checks that the vector types give the same bits as plain scalar arithmetic, so that code may
 * switch between one lane, the scalar fallback and the default vector type without changing its
 * results. Each check is a template that fills lanes from a table of awkward values, runs the
 * vector operation and compares lane by lane with the scalar expression. The tests then run each
 * template on both the scalar type and the default type, which ties the two to each other through
 * a shared reference. Apart from a few value comparisons, results are compared as integers,
 * because == treats 0.0 and -0.0 as equal and a NaN as unequal to itself.
 */
#include "engine/simd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace {

uint64_t bits(double x) {
    return std::bit_cast<uint64_t>(x);
}

// Every operation of the vector types on a table of operand pairs, lane by
// lane against the plain-double operation, bit for bit: the SSE2 lanes, the
// scalar fallback and one lane alone must never disagree.
template <typename V> void expectLanesMatchOneLane() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The table mixes signed zeros, a subnormal (3e-310) that flushing to zero would lose, a value
    // whose double overflows (1e308) and a NaN. Its 9 values make 81 operand pairs.
    const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 3e-310, -7.25e12, 1e308, nan};
    std::vector<double> a, b;
    for (double x : values)
        for (double y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    // Neighbouring vectors overlap by one pair: pair 5 is lane 1 of vector 4 and lane 0 of vector
    // 5. Apart from the first and last, each pair is therefore tried in both lanes.
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const V va(a[i], a[i + 1]), vb(b[i], b[i + 1]);
        struct Result {
            V vector;
            // A lambda without captures converts to this plain function pointer, so the reference
            // operations must not capture anything. One-operand operations ignore the second
            // argument.
            double (*one)(double, double);
            const char* name;
        };
        const Result results[] = {
            {va + vb, [](double x, double y) { return x + y; }, "+"},
            {va - vb, [](double x, double y) { return x - y; }, "-"},
            {va * vb, [](double x, double y) { return x * y; }, "*"},
            {va / vb, [](double x, double y) { return x / y; }, "/"},
            {min(va, vb), [](double x, double y) { return simd::min(x, y); }, "min"},
            {copySign(va, vb), [](double x, double y) { return simd::copySign(x, y); }, "copySign"},
            {abs(va), [](double x, double) { return simd::abs(x); }, "abs"},
            {max(va, vb), [](double x, double y) { return simd::max(x, y); }, "max"},
            {-va, [](double x, double) { return -x; }, "negate"},
            {select(lessThan(va, vb), va, vb), [](double x, double y) { return x < y ? x : y; },
             "select"},
            {va * 2.0 - 1.0 / vb, [](double x, double y) { return x * 2.0 - 1.0 / y; }, "mixed"},
        };
        for (const Result& r : results)
            for (int lane = 0; lane < 2; ++lane) {
                const double x = a[i + lane], y = b[i + lane];
                const double expected = r.one(x, y);
                // For a NaN only its being a NaN is compared, since its sign and payload may
                // differ between two ways of computing it, as with 0.0 / 0.0.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(r.vector.get(lane))) << r.name << " " << x << " " << y;
                else
                    EXPECT_EQ(bits(r.vector.get(lane)), bits(expected))
                        << r.name << " " << x << " " << y;
            }
    }
    // Masks combine lane by lane.
    for (int m = 0; m < 16; ++m) {
        // The four bits of m run through all 16 pairs of two-lane masks. With m = 6, a has only
        // lane 1 set and b only lane 0, so the AND is empty, the OR is full and maskAndNot leaves
        // lane 1.
        const bool a0 = m & 1, a1 = m & 2, b0 = m & 4, b1 = m & 8;
        const V a = V::mask(a0, a1), b = V::mask(b0, b1);
        EXPECT_EQ(anyLane(a), a0 || a1) << m;
        const V both = maskAnd(a, b), either = maskOr(a, b), only = maskAndNot(a, b);
        EXPECT_EQ(both.laneSet(0), a0 && b0) << m;
        EXPECT_EQ(both.laneSet(1), a1 && b1) << m;
        EXPECT_EQ(either.laneSet(0), a0 || b0) << m;
        EXPECT_EQ(either.laneSet(1), a1 || b1) << m;
        EXPECT_EQ(only.laneSet(0), a0 && !b0) << m;
        EXPECT_EQ(only.laneSet(1), a1 && !b1) << m;
        // Four different constants show both which operand was picked and whether it stayed in its
        // own lane.
        const V picked = select(a, V(1.0, 2.0), V(3.0, 4.0));
        EXPECT_EQ(picked.get(0), a0 ? 1.0 : 3.0) << m;
        EXPECT_EQ(picked.get(1), a1 ? 2.0 : 4.0) << m;
    }
    // min is minpd: the second operand when the first is not smaller.
    EXPECT_TRUE(std::isnan(min(V(1.0), V(nan)).get(0)));
    // A comparison with NaN is false, so the second operand comes back: 1.0 here, NaN in the line
    // above. The operands of min therefore cannot be swapped freely.
    EXPECT_EQ(min(V(nan), V(1.0)).get(1), 1.0);
    // Zero is not smaller than negative zero, so the second operand is returned; only the bit
    // comparison can tell the two apart.
    EXPECT_EQ(bits(min(V(0.0), V(-0.0)).get(0)), bits(-0.0));
    // These are the exponents of the normal doubles. One lower would need a subnormal result and
    // one higher would overflow to infinity.
    for (int n = -1022; n <= 1023; ++n) {
        const V p = pow2(V(n, -n > 1023 ? 1023 : -n));
        ASSERT_EQ(p.get(0), std::ldexp(1.0, n)) << n;
        ASSERT_EQ(simd::pow2(static_cast<double>(n)), std::ldexp(1.0, n)) << n;
    }
}

// The scalar type is named directly, so the fallback is tested even where the default type is a
// different one.
TEST(Simd, ScalarLanesMatchOneLane) {
    expectLanesMatchOneLane<simd::ScalarDouble2>();
}

TEST(Simd, DefaultLanesMatchOneLane) {
    expectLanesMatchOneLane<simd::Double2>();
}

} // namespace

namespace {

// The four float lanes: each lane's multiply, add and divide as one float operation,
// in both vector types, loaded from and stored to an aligned frame.
template <typename V> void expectFloatLanesMatchOneLane() {
    // The pairs include a subnormal (1e-40), a product that overflows to infinity (7.0e30 * 3.0e9)
    // and a division by negative zero (2.5 / -0.0). None of them yields a NaN, so the results can
    // be compared by bits without a special case.
    alignas(16) const float a[8] = {0.1f, -3.5f, 1e-40f, 7.0e30f, -0.0f, 2.5f, 1.0f / 3.0f, -1e-3f};
    alignas(16) const float b[8] = {0.7f, 1e-3f, -2.0f, 3.0e9f, 5.0f, -0.0f, 3.0f, 1e38f};
    // Moving by 4 floats is 16 bytes, so both loads stay on the alignment the arrays are declared
    // with.
    for (int offset : {0, 4}) {
        const V va = V::load(a + offset), vb = V::load(b + offset);
        alignas(16) float sum[4], product[4], scaled[4], quotient[4];
        (va + vb).store(sum);
        (va * vb).store(product);
        (va * V(0.25f) + vb).store(scaled);
        (va / vb).store(quotient);
        for (int lane = 0; lane < 4; ++lane) {
            const float x = a[offset + lane], y = b[offset + lane];
            EXPECT_EQ(std::bit_cast<uint32_t>(sum[lane]), std::bit_cast<uint32_t>(x + y)) << x;
            EXPECT_EQ(std::bit_cast<uint32_t>(product[lane]), std::bit_cast<uint32_t>(x * y)) << x;
            EXPECT_EQ(std::bit_cast<uint32_t>(quotient[lane]), std::bit_cast<uint32_t>(x / y)) << x;
            // A fused multiply-add rounds once where separate operations round twice, so the
            // vector and scalar forms must either both fuse or both not, or the last bit can
            // differ.
            EXPECT_EQ(std::bit_cast<uint32_t>(scaled[lane]), std::bit_cast<uint32_t>(x * 0.25f + y))
                << x;
        }
    }
}

TEST(Simd, FloatLanesMatchOneLane) {
    expectFloatLanesMatchOneLane<simd::ScalarFloat4>();
    expectFloatLanesMatchOneLane<simd::Float4>();
}

// The phase wrap in both vector types against floor itself, bit for bit,
// across signed zeros, whole and nearly whole values, the 2^23 edge, the
// integer conversion's range and the non-finite inputs.
template <typename V> void expectWrapMatchesFloor() {
    const float inf = std::numeric_limits<float>::infinity();
    alignas(16) const float x[] = {0.0f,
                                   -0.0f,
                                   0.25f,
                                   -0.25f,
                                   1.0f,
                                   -1.0f,
                                   0.99999994f,
                                   -0.99999994f,
                                   1.00000012f,
                                   -1.5f,
                                   3.75f,
                                   -1e-40f,
                                   1e-40f,
                                   8388607.5f,
                                   -8388607.5f,
                                   8388608.0f,
                                   -8388609.0f,
                                   3.0e9f,
                                   -3.0e9f,
                                   1e38f,
                                   inf,
                                   -inf,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   -123.456f};
    // The loop loads four floats at a time, so an entry added without filling up its group would
    // make the last load read past the end.
    static_assert(std::size(x) % 4 == 0);
    for (size_t offset = 0; offset < std::size(x); offset += 4) {
        alignas(16) float wrapped[4], difference[4];
        simd::wrapUnit(V::load(x + offset)).store(wrapped);
        (V::load(x + offset) - V(0.5f)).store(difference);
        for (size_t lane = 0; lane < 4; ++lane) {
            const float v = x[offset + lane];
            const float fresh = v - std::floor(v);
            // The result has to stay below 1. For -1e-40 the floor is -1 and the difference rounds
            // up to exactly 1.0, which becomes 0. Infinities and NaN give a NaN difference, which
            // fails the comparison and also becomes 0. An ordinary value such as -0.25 gives 0.75.
            const float expected = fresh < 1.0f ? fresh : 0.0f;
            EXPECT_EQ(std::bit_cast<uint32_t>(wrapped[lane]), std::bit_cast<uint32_t>(expected))
                << v;
            // The NaN entry is compared by bits here as well, so the vector subtraction must pass
            // it through just as the scalar one does.
            EXPECT_EQ(std::bit_cast<uint32_t>(difference[lane]), std::bit_cast<uint32_t>(v - 0.5f))
                << v;
        }
    }
}

TEST(Simd, PhaseWrapMatchesFloor) {
    expectWrapMatchesFloor<simd::ScalarFloat4>();
    expectWrapMatchesFloor<simd::Float4>();
}

// Lanes set one by one come back where they were set, bit for bit (signed
// zero, subnormal, NaN payload), whether stored or read singly.
template <typename V> void expectLanesSetAndRead() {
    // The third value is a quiet NaN with a nonzero payload, so a lane that was rebuilt as a
    // default NaN instead of copied would show.
    const float x[4] = {-0.0f, 1e-40f, std::bit_cast<float>(0x7fc01234u), -7.25f};
    // The first argument belongs to lane 0, which is also the first float in memory after a store.
    const V v = simd::setLanes<V>(x[0], x[1], x[2], x[3]);
    alignas(16) float stored[4];
    v.store(stored);
    // The lane index is a template argument and must be known at compile time, so the four reads
    // are written out instead of looped.
    const float read[4] = {simd::laneOf<0>(v), simd::laneOf<1>(v), simd::laneOf<2>(v),
                           simd::laneOf<3>(v)};
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(std::bit_cast<uint32_t>(stored[lane]), std::bit_cast<uint32_t>(x[lane])) << lane;
        EXPECT_EQ(std::bit_cast<uint32_t>(read[lane]), std::bit_cast<uint32_t>(x[lane])) << lane;
    }
}

// Truncation towards zero in both vector types against static_cast, bit for
// bit, for the integers and the floats: signs, whole and nearly whole values,
// signed zeros and the largest floats below 2^31 in magnitude.
template <typename V> void expectTruncationMatchesCast() {
    // New entries must truncate to a value that fits int32_t, because the cast used as reference
    // is undefined beyond that. -2147483648 still fits, while +2147483648 would not.
    alignas(16) const float x[] = {0.0f,          -0.0f,          0.25f,      -0.25f,
                                   0.99999994f,   -0.99999994f,   1.0f,       -1.5f,
                                   2047.9999f,    1234.5f,        8388609.0f, -8388607.5f,
                                   2147483520.0f, -2147483648.0f, 1e-40f,     -3.75f};
    static_assert(std::size(x) % 4 == 0);
    for (size_t offset = 0; offset < std::size(x); offset += 4) {
        alignas(16) int32_t whole[4];
        alignas(16) float asFloat[4];
        // One call gives both results: the integers go into whole, and the same values come back
        // as floats to be stored.
        simd::truncateLanes(V::load(x + offset), whole).store(asFloat);
        for (size_t lane = 0; lane < 4; ++lane) {
            const float v = x[offset + lane];
            const int32_t expected = static_cast<int32_t>(v);
            EXPECT_EQ(whole[lane], expected) << v;
            // The expected float is made from the integer, so -0.25 must give +0.0. Rounding that
            // stays in floating point, as std::trunc does, would keep the sign and give -0.0.
            EXPECT_EQ(std::bit_cast<uint32_t>(asFloat[lane]),
                      std::bit_cast<uint32_t>(static_cast<float>(expected)))
                << v;
        }
    }
}

TEST(Simd, TruncationMatchesCast) {
    expectTruncationMatchesCast<simd::ScalarFloat4>();
    expectTruncationMatchesCast<simd::Float4>();
}

TEST(Simd, FloatLanesSetAndReadSingly) {
    expectLanesSetAndRead<simd::ScalarFloat4>();
    expectLanesSetAndRead<simd::Float4>();
}

} // namespace
