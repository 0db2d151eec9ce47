#!/usr/bin/env python3
"""Fits the coefficients of engine/rational_tanh.h.

    python3 tools/fit_rational_tanh.py [DEGREE [CLAMP [POINTS]]]

tanh x is approximated by x P(z) / Q(z), z = x^2, with P and Q of degree
DEGREE (default 6) and P(0) = Q(0) = 1, on 0 <= x <= CLAMP (default 13; the
header clamps its argument there). The error counts absolutely above x = 1 and
relatively below, since tanh x is x there. The fit is weighted minimax, found
on a grid of POINTS (default 1200) points that crowds both ends: each round
solves a linear least-squares problem in the coefficients with the previous
round's denominator dividing the residual out (Loeb), and multiplies each
point's weight by its error (Lawson), so that the largest errors pull hardest
until the error ripples evenly. It prints the largest error on the grid and
the coefficients, to be pasted into the header; its test measures the bound
densely. Standard library only, in 40-digit decimal arithmetic; about a
minute.
"""

import math
import sys
from decimal import Decimal, getcontext

getcontext().prec = 40


def tanh(x):
    e = (2 * x).exp()
    return (e - 1) / (e + 1)


def solve(a, b):
    """a x = b by Gaussian elimination with partial pivoting."""
    n = len(b)
    a = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        pivot = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[pivot] = a[pivot], a[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            for k in range(c, n + 1):
                a[r][k] -= f * a[c][k]
    x = [Decimal(0)] * n
    for r in range(n - 1, -1, -1):
        x[r] = (a[r][n] - sum(a[r][k] * x[k] for k in range(r + 1, n))) / a[r][r]
    return x


def fit(degree, clamp, points, rounds=60):
    xs = [Decimal(clamp * (1 - math.cos(math.pi * (i + 0.5) / points)) / 2)
          for i in range(points)]
    zs = [x * x for x in xs]
    gs = [tanh(x) / x for x in xs]  # tanh x / x, what P / Q approximates
    ws = [max(x, Decimal(1)) for x in xs]
    powers = [[z**k for k in range(degree + 1)] for z in zs]
    lam = [Decimal(1) / points] * points
    previous_q = [Decimal(1)] * points
    unknowns = 2 * degree  # p1..pD, q1..qD
    best = None
    for _ in range(rounds):
        # g Q - P = (g - 1) - sum p_k z^k + sum g q_k z^k, least squares.
        normal = [[Decimal(0)] * unknowns for _ in range(unknowns)]
        rhs = [Decimal(0)] * unknowns
        for i in range(points):
            s = lam[i] * ws[i] ** 2 / previous_q[i] ** 2
            row = [-powers[i][k] for k in range(1, degree + 1)] + \
                  [gs[i] * powers[i][k] for k in range(1, degree + 1)]
            target = 1 - gs[i]
            for r in range(unknowns):
                sr = s * row[r]
                rhs[r] += sr * target
                for c in range(unknowns):
                    normal[r][c] += sr * row[c]
        coefficients = solve(normal, rhs)
        p = [Decimal(1)] + coefficients[:degree]
        q = [Decimal(1)] + coefficients[degree:]
        errors = []
        for i in range(points):
            pz = sum(p[k] * powers[i][k] for k in range(degree + 1))
            qz = sum(q[k] * powers[i][k] for k in range(degree + 1))
            previous_q[i] = qz
            errors.append(abs(ws[i] * (gs[i] - pz / qz)))
        worst = max(errors)
        if best is None or worst < best[0]:
            best = (worst, p, q)
        total = sum(lam[i] * errors[i] for i in range(points))
        lam = [max(lam[i] * errors[i] / total, Decimal("1e-30")) for i in range(points)]
    return best


def main():
    degree = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    clamp = float(sys.argv[2]) if len(sys.argv) > 2 else 13.0
    points = int(sys.argv[3]) if len(sys.argv) > 3 else 1200
    worst, p, q = fit(degree, clamp, points)
    print("degree %d, clamp %g: largest weighted error on the grid %.3e" % (degree, clamp, worst))
    print("1 - tanh(clamp) = %.3e" % (1 - tanh(Decimal(clamp))))
    print("P:", ", ".join("%.25g" % c for c in p))
    print("Q:", ", ".join("%.25g" % c for c in q))


if __name__ == "__main__":
    main()
