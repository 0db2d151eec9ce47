// Two-lane double vectors for the filter's independent stages: the same
// operations in the same order on both lanes. SSE2 (the x86-64 baseline) where
// the compiler offers it, plain doubles otherwise; both give the same results
// bit for bit, since each operation is one IEEE operation per lane either way.
// The only place in the engine that uses intrinsics.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define CORVEL_SIMD_SSE2 1
#endif

namespace simd {

// Operations on plain doubles with the lane semantics of the vectors below,
// so that one template serves one lane and two.
inline double abs(double x) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(1ull << 63));
}
// The magnitude of m with the sign of s.
inline double copySign(double m, double s) {
    return std::bit_cast<double>((std::bit_cast<uint64_t>(m) & ~(1ull << 63)) |
                                 (std::bit_cast<uint64_t>(s) & (1ull << 63)));
}
// a where a < b, else b (also b when either is NaN), as minpd.
inline double min(double a, double b) {
    return a < b ? a : b;
}
// a where a > b, else b, as maxpd.
inline double max(double a, double b) {
    return a > b ? a : b;
}
// 2^n for an integral n in -1022..1023, held as a double.
inline double pow2(double n) {
    // Adding 1.5 * 2^52 leaves n in the low bits of the sum.
    const uint64_t bits = std::bit_cast<uint64_t>(n + 0x1.8p52);
    return std::bit_cast<double>((bits + 1023) << 52);
}

// Two lanes as plain doubles.
struct ScalarDouble2 {
    double lane[2];

    ScalarDouble2() : lane{0.0, 0.0} {}
    ScalarDouble2(double a, double b) : lane{a, b} {}
    explicit ScalarDouble2(double x) : lane{x, x} {}
    double get(int i) const { return lane[i]; }

    friend ScalarDouble2 operator+(ScalarDouble2 a, ScalarDouble2 b) {
        return {a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]};
    }
    friend ScalarDouble2 operator-(ScalarDouble2 a, ScalarDouble2 b) {
        return {a.lane[0] - b.lane[0], a.lane[1] - b.lane[1]};
    }
    friend ScalarDouble2 operator*(ScalarDouble2 a, ScalarDouble2 b) {
        return {a.lane[0] * b.lane[0], a.lane[1] * b.lane[1]};
    }
    friend ScalarDouble2 operator/(ScalarDouble2 a, ScalarDouble2 b) {
        return {a.lane[0] / b.lane[0], a.lane[1] / b.lane[1]};
    }
    ScalarDouble2& operator+=(ScalarDouble2 b) { return *this = *this + b; }
    friend ScalarDouble2 operator-(ScalarDouble2 a) { return {-a.lane[0], -a.lane[1]}; }
    friend ScalarDouble2 abs(ScalarDouble2 a) {
        return {simd::abs(a.lane[0]), simd::abs(a.lane[1])};
    }
    friend ScalarDouble2 copySign(ScalarDouble2 m, ScalarDouble2 s) {
        return {simd::copySign(m.lane[0], s.lane[0]), simd::copySign(m.lane[1], s.lane[1])};
    }
    friend ScalarDouble2 min(ScalarDouble2 a, ScalarDouble2 b) {
        return {simd::min(a.lane[0], b.lane[0]), simd::min(a.lane[1], b.lane[1])};
    }
    friend ScalarDouble2 pow2(ScalarDouble2 n) {
        return {simd::pow2(n.lane[0]), simd::pow2(n.lane[1])};
    }
    friend ScalarDouble2 max(ScalarDouble2 a, ScalarDouble2 b) {
        return {simd::max(a.lane[0], b.lane[0]), simd::max(a.lane[1], b.lane[1])};
    }

    // Masks: a lane of all ones where a condition holds, else all zeros.
    static ScalarDouble2 mask(bool a, bool b) { return {ones(a), ones(b)}; }
    friend ScalarDouble2 lessThan(ScalarDouble2 a, ScalarDouble2 b) {
        return mask(a.lane[0] < b.lane[0], a.lane[1] < b.lane[1]);
    }
    friend ScalarDouble2 maskAnd(ScalarDouble2 a, ScalarDouble2 b) {
        return {bitsOf(bits(a.lane[0]) & bits(b.lane[0])),
                bitsOf(bits(a.lane[1]) & bits(b.lane[1]))};
    }
    friend ScalarDouble2 maskOr(ScalarDouble2 a, ScalarDouble2 b) {
        return {bitsOf(bits(a.lane[0]) | bits(b.lane[0])),
                bitsOf(bits(a.lane[1]) | bits(b.lane[1]))};
    }
    // Where m is set, a; elsewhere b.
    friend ScalarDouble2 select(ScalarDouble2 m, ScalarDouble2 a, ScalarDouble2 b) {
        return {bits(m.lane[0]) ? a.lane[0] : b.lane[0], bits(m.lane[1]) ? a.lane[1] : b.lane[1]};
    }
    // Set in a and clear in b.
    friend ScalarDouble2 maskAndNot(ScalarDouble2 a, ScalarDouble2 b) {
        return {bitsOf(bits(a.lane[0]) & ~bits(b.lane[0])),
                bitsOf(bits(a.lane[1]) & ~bits(b.lane[1]))};
    }
    friend bool anyLane(ScalarDouble2 m) { return (bits(m.lane[0]) | bits(m.lane[1])) != 0; }
    bool laneSet(int i) const { return bits(lane[i]) != 0; }

private:
    static uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
    static double bitsOf(uint64_t b) { return std::bit_cast<double>(b); }
    static double ones(bool set) { return bitsOf(set ? ~0ull : 0ull); }
};

// Four single-precision lanes as plain floats, loaded from and stored to
// 16-byte aligned memory.
struct ScalarFloat4 {
    float lane[4];

    ScalarFloat4() : lane{0.0f, 0.0f, 0.0f, 0.0f} {}
    explicit ScalarFloat4(float x) : lane{x, x, x, x} {}
    static ScalarFloat4 load(const float* p) {
        ScalarFloat4 v;
        for (int i = 0; i < 4; ++i)
            v.lane[i] = p[i];
        return v;
    }
    void store(float* p) const {
        for (int i = 0; i < 4; ++i)
            p[i] = lane[i];
    }

    friend ScalarFloat4 operator+(ScalarFloat4 a, ScalarFloat4 b) {
        for (int i = 0; i < 4; ++i)
            a.lane[i] += b.lane[i];
        return a;
    }
    friend ScalarFloat4 operator*(ScalarFloat4 a, ScalarFloat4 b) {
        for (int i = 0; i < 4; ++i)
            a.lane[i] *= b.lane[i];
        return a;
    }
};

#if CORVEL_SIMD_SSE2
// Two lanes in one SSE2 register.
struct Sse2Double2 {
    __m128d v;

    Sse2Double2() : v(_mm_setzero_pd()) {}
    Sse2Double2(double a, double b) : v(_mm_set_pd(b, a)) {}
    explicit Sse2Double2(double x) : v(_mm_set1_pd(x)) {}
    explicit Sse2Double2(__m128d x) : v(x) {}
    double get(int i) const {
        alignas(16) double out[2];
        _mm_store_pd(out, v);
        return out[i];
    }

    friend Sse2Double2 operator+(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_add_pd(a.v, b.v));
    }
    friend Sse2Double2 operator-(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_sub_pd(a.v, b.v));
    }
    friend Sse2Double2 operator*(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_mul_pd(a.v, b.v));
    }
    friend Sse2Double2 operator/(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_div_pd(a.v, b.v));
    }
    Sse2Double2& operator+=(Sse2Double2 b) { return *this = *this + b; }
    friend Sse2Double2 operator-(Sse2Double2 a) { return Sse2Double2(_mm_xor_pd(a.v, signMask())); }
    friend Sse2Double2 abs(Sse2Double2 a) { return Sse2Double2(_mm_andnot_pd(signMask(), a.v)); }
    friend Sse2Double2 copySign(Sse2Double2 m, Sse2Double2 s) {
        return Sse2Double2(_mm_or_pd(_mm_andnot_pd(signMask(), m.v), _mm_and_pd(signMask(), s.v)));
    }
    friend Sse2Double2 min(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_min_pd(a.v, b.v));
    }
    friend Sse2Double2 max(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_max_pd(a.v, b.v));
    }

    // Masks: a lane of all ones where a condition holds, else all zeros.
    static Sse2Double2 mask(bool a, bool b) {
        return Sse2Double2(_mm_castsi128_pd(_mm_set_epi64x(b ? -1 : 0, a ? -1 : 0)));
    }
    friend Sse2Double2 lessThan(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_cmplt_pd(a.v, b.v));
    }
    friend Sse2Double2 maskAnd(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_and_pd(a.v, b.v));
    }
    friend Sse2Double2 maskOr(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_or_pd(a.v, b.v));
    }
    // Where m is set, a; elsewhere b.
    friend Sse2Double2 select(Sse2Double2 m, Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v)));
    }
    // Set in a and clear in b.
    friend Sse2Double2 maskAndNot(Sse2Double2 a, Sse2Double2 b) {
        return Sse2Double2(_mm_andnot_pd(b.v, a.v));
    }
    friend bool anyLane(Sse2Double2 m) { return _mm_movemask_pd(m.v) != 0; }
    bool laneSet(int i) const { return (_mm_movemask_pd(v) >> i) & 1; }

    friend Sse2Double2 pow2(Sse2Double2 n) {
        const __m128i bits = _mm_castpd_si128(_mm_add_pd(n.v, _mm_set1_pd(0x1.8p52)));
        const __m128i biased = _mm_add_epi64(bits, _mm_set1_epi64x(1023));
        return Sse2Double2(_mm_castsi128_pd(_mm_slli_epi64(biased, 52)));
    }

private:
    static __m128d signMask() { return _mm_set1_pd(-0.0); }
};

// Four lanes in one SSE register.
struct Sse2Float4 {
    __m128 v;

    Sse2Float4() : v(_mm_setzero_ps()) {}
    explicit Sse2Float4(float x) : v(_mm_set1_ps(x)) {}
    explicit Sse2Float4(__m128 x) : v(x) {}
    static Sse2Float4 load(const float* p) { return Sse2Float4(_mm_load_ps(p)); }
    void store(float* p) const { _mm_store_ps(p, v); }

    friend Sse2Float4 operator+(Sse2Float4 a, Sse2Float4 b) {
        return Sse2Float4(_mm_add_ps(a.v, b.v));
    }
    friend Sse2Float4 operator*(Sse2Float4 a, Sse2Float4 b) {
        return Sse2Float4(_mm_mul_ps(a.v, b.v));
    }
};

using Double2 = Sse2Double2;
using Float4 = Sse2Float4;
#else
using Double2 = ScalarDouble2;
using Float4 = ScalarFloat4;
#endif

// A double with a vector broadcasts to every lane, so that one expression
// serves one lane and two.
template <typename V>
concept Vector2 = std::same_as<V, ScalarDouble2>
#if CORVEL_SIMD_SSE2
    || std::same_as<V, Sse2Double2>
#endif
    ;
template <Vector2 V> V operator+(double a, V b) {
    return V(a) + b;
}
template <Vector2 V> V operator+(V a, double b) {
    return a + V(b);
}
template <Vector2 V> V operator-(double a, V b) {
    return V(a) - b;
}
template <Vector2 V> V operator-(V a, double b) {
    return a - V(b);
}
template <Vector2 V> V operator*(double a, V b) {
    return V(a) * b;
}
template <Vector2 V> V operator*(V a, double b) {
    return a * V(b);
}
template <Vector2 V> V operator/(double a, V b) {
    return V(a) / b;
}
template <Vector2 V> V operator/(V a, double b) {
    return a / V(b);
}

} // namespace simd

#include <cmath>

namespace simd {

// Float lanes for the oscillator phases: subtraction, and the wrap of a phase
// into 0..1 by its floor, with a result not below 1 (from a NaN or infinite
// phase) landing on 0.
inline ScalarFloat4 operator-(ScalarFloat4 a, ScalarFloat4 b) {
    for (int i = 0; i < 4; ++i)
        a.lane[i] -= b.lane[i];
    return a;
}
inline ScalarFloat4 wrapUnit(ScalarFloat4 x) {
    for (int i = 0; i < 4; ++i) {
        const float wrapped = x.lane[i] - std::floor(x.lane[i]);
        x.lane[i] = wrapped < 1.0f ? wrapped : 0.0f;
    }
    return x;
}

#if CORVEL_SIMD_SSE2
inline Sse2Float4 operator-(Sse2Float4 a, Sse2Float4 b) {
    return Sse2Float4(_mm_sub_ps(a.v, b.v));
}
// SSE2 has no floor: below 2^23 in magnitude the floor is the truncation, one
// less where that lies above x, with x's sign so that -0 stays -0; from 2^23
// up every float is whole and is its own floor (NaN goes that way too).
inline Sse2Float4 wrapUnit(Sse2Float4 x) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, x.v), _mm_set1_ps(8388608.0f)); // 2^23
    __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(x.v));
    whole = _mm_or_ps(whole, _mm_and_ps(sign, x.v));
    whole = _mm_sub_ps(whole, _mm_and_ps(_mm_cmpgt_ps(whole, x.v), one));
    const __m128 floor = _mm_or_ps(_mm_and_ps(small, whole), _mm_andnot_ps(small, x.v));
    const __m128 wrapped = _mm_sub_ps(x.v, floor);
    return Sse2Float4(_mm_and_ps(_mm_cmplt_ps(wrapped, one), wrapped));
}
#endif

} // namespace simd

namespace simd {

// Float lanes built from and read as single floats, so that a value built
// lane by lane reaches memory in one store: narrow stores read back by one
// wide load stall the load until they drain.
template <typename V> V setLanes(float a, float b, float c, float d) {
#if CORVEL_SIMD_SSE2
    if constexpr (std::same_as<V, Sse2Float4>) {
        return Sse2Float4(_mm_setr_ps(a, b, c, d));
    } else
#endif
    {
        static_assert(std::same_as<V, ScalarFloat4>);
        ScalarFloat4 v;
        v.lane[0] = a;
        v.lane[1] = b;
        v.lane[2] = c;
        v.lane[3] = d;
        return v;
    }
}
template <int I> float laneOf(ScalarFloat4 v) {
    static_assert(I >= 0 && I < 4);
    return v.lane[I];
}

#if CORVEL_SIMD_SSE2
template <int I> float laneOf(Sse2Float4 v) {
    static_assert(I >= 0 && I < 4);
    return _mm_cvtss_f32(_mm_shuffle_ps(v.v, v.v, _MM_SHUFFLE(I, I, I, I)));
}
#endif

} // namespace simd

namespace simd {

// Each lane truncated towards zero: the integers (as static_cast gives them
// for values an int32_t holds) go to 16-byte aligned memory, and the same
// integers come back as floats.
inline ScalarFloat4 truncateLanes(ScalarFloat4 x, int32_t* whole) {
    for (int i = 0; i < 4; ++i) {
        whole[i] = static_cast<int32_t>(x.lane[i]);
        x.lane[i] = static_cast<float>(whole[i]);
    }
    return x;
}

#if CORVEL_SIMD_SSE2
inline Sse2Float4 truncateLanes(Sse2Float4 x, int32_t* whole) {
    const __m128i truncated = _mm_cvttps_epi32(x.v);
    _mm_store_si128(reinterpret_cast<__m128i*>(whole), truncated);
    return Sse2Float4(_mm_cvtepi32_ps(truncated));
}
#endif

} // namespace simd

namespace simd {

// Float lanes' quotient: one IEEE division per lane.
inline ScalarFloat4 operator/(ScalarFloat4 a, ScalarFloat4 b) {
    for (int i = 0; i < 4; ++i)
        a.lane[i] /= b.lane[i];
    return a;
}

#if CORVEL_SIMD_SSE2
inline Sse2Float4 operator/(Sse2Float4 a, Sse2Float4 b) {
    return Sse2Float4(_mm_div_ps(a.v, b.v));
}
#endif

} // namespace simd
