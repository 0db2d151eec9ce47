// limit * tanh(x / limit) for the ladder's soft limit, for one lane (double)
// or two (simd::Double2) alike: branch-free, with no library call and no
// exponential, and within 1e-11 * limit of it at every argument (tested),
// relatively as close below |x| = limit. That is far below anything the
// 32-bit output can show, and the ladder is faster for it: each of its steps
// waits for this value, so its speed is its latency, about half that of
// fastTanh's exponential and division.
//
// It is a rational function, x P(x^2) / Q(x^2) with P and Q of degree 6 and
// P(0) = Q(0) = 1, fitted to tanh (weighted minimax: the error counts
// absolutely above |x| = 1 and relatively below) on |x| <= 13 by
// tools/fit_rational_tanh.py, the argument clamped there (tanh 13 is
// 1 - 1.0e-11). The limit is folded into the coefficients, so it takes no
// multiply before or after. All coefficients are positive, so nothing
// cancels as it is evaluated. Both polynomials go by Estrin's scheme in x^2,
// x^4 and x^8, and x multiplies P's coefficients before x^2 is at hand
// rather than P after it, so that the numerator and the denominator are
// ready together, one division from the result.
#pragma once

#include "engine/simd.h"

class RationalTanh {
public:
    explicit constexpr RationalTanh(double limit) : clamp(kUnitClamp * limit) {
        const double scale = 1.0 / (limit * limit);
        double power = 1.0;
        for (int k = 0; k < 7; ++k) {
            p[k] = kUnitP[k] * power;
            q[k] = kUnitQ[k] * power;
            power *= scale;
        }
    }

    template <typename V> V operator()(V x) const {
        using simd::max;
        using simd::min;
        // Odd bit for bit: the clamp is symmetric, and x^2 loses the sign.
        // A NaN argument clamps to -clamp, so the result stays finite.
        const V a = min(max(x, V(-clamp)), V(clamp));
        const V z = a * a;
        const V z2 = z * z;
        const V z4 = z2 * z2;
        const V numerator = ((a + (a * V(p[1])) * z) + (a * V(p[2]) + (a * V(p[3])) * z) * z2) +
                            ((a * V(p[4]) + (a * V(p[5])) * z) + (a * V(p[6])) * z2) * z4;
        const V denominator = ((V(1.0) + V(q[1]) * z) + (V(q[2]) + V(q[3]) * z) * z2) +
                              ((V(q[4]) + V(q[5]) * z) + V(q[6]) * z2) * z4;
        return numerator / denominator;
    }

private:
    static constexpr double kUnitClamp = 13.0;
    static constexpr double kUnitP[7] = {1.0,
                                         0.1445516420626457576581458,
                                         0.004919260789498518596229992,
                                         5.689776849044102290456348e-05,
                                         2.333326912753490828782285e-07,
                                         2.786510409775748640479125e-10,
                                         4.234438277520440321841664e-14};
    static constexpr double kUnitQ[7] = {1.0,
                                         0.4778849753350832285647698,
                                         0.0308809193603111695192176,
                                         0.0006007947097554983866343759,
                                         4.171555341115410462955043e-06,
                                         9.651336349709092534954441e-09,
                                         5.015352695671431683124697e-12};
    double clamp;
    double p[7] = {};
    double q[7] = {};
};
