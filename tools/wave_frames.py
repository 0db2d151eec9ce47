#!/usr/bin/env python3
"""Generates waveFrames: 256 single cycles of 2048 samples, one continuous sweep.

    python3 tools/wave_frames.py OUT.cpp     write the C++ table
    python3 tools/wave_frames.py --stats     print the measures of the reference frames

Every frame is defined by a few shape parameters and built in the frequency
domain: the exact Fourier series of a piecewise waveform (straight, exponential
and exponentially drooping segments) is rounded by a smooth low-pass, rotated
so that its fundamental lies in negative cosine phase, stripped of DC and
brought to 2048 samples by one inverse FFT. The frames are therefore
band-limited (no harmonic at or above 1024, no Gibbs ringing), have zero mean
and an exact fundamental phase.

Frames 0 to 86 are a ramp: a rising segment of length `rise` and a falling
segment, each bent by an exponential curvature, from a rounded triangle to a
sawtooth with a concave rise. Frames 87 to 255 add a pulse to that sawtooth,
ending where the sawtooth falls: a rectangle of duty `duty` passed through a
one-pole high-pass of time constant `tau` (the exponential droop of its flat
parts), while the sawtooth underneath fades out. The parameters are fitted at
a few knot frames (tools/fit_wave_frames.py) and interpolated between them
with monotone cubics, so the sweep has no jumps.

Only the standard library is used, and every step is deterministic: the same
interpreter on the same machine writes the same bytes.
"""

import cmath
import math
import sys

FRAME_COUNT = 256
FRAME_LENGTH = 2048
HARMONICS = FRAME_LENGTH // 2 - 1  # bin 1024 stays empty
LAST_RAMP_FRAME = 86

# BEGIN FITTED (rewritten by tools/fit_wave_frames.py)
RAMP_KNOTS = [0, 32, 64, 86]
RAMP_PARAMS = {
    "rise": [0.52, 0.68, 0.86, 0.99],
    "bend_up": [0.0, 1.0, 2.0, 2.5],
    "bend_down": [0.0, 0.0, 0.0, 0.0],
    "level": [0.25, 0.25, 0.25, 0.25],
    "blend": [0.3, 0.1, 0.0, 0.0],
    "soft": [20.0, 4.0, 2.0, 2.0],
}
PULSE_KNOTS = [87, 112, 144, 176, 208, 240, 255]
PULSE_PARAMS = {
    "height": [0.17, 0.3, 0.45, 0.46, 0.45, 0.42, 0.40],
    "ramp": [1.0, 0.8, 0.4, 0.0, 0.0, 0.0, 0.0],
    "log_tau": [1.5, 1.2, 0.8, 0.2, -0.1, -0.3, -0.4],
    "soft": [2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0],
}
DUTY_KNOTS = [87, 100, 112, 128, 144, 176, 200, 208, 230, 240, 255]
DUTY = [0.0073, 0.08, 0.15, 0.24, 0.33, 0.5, 0.63, 0.667, 0.79, 0.833, 0.925]
# END FITTED


def pchip(knots, values, x):
    """Monotone cubic (Fritsch-Carlson) interpolation through (knots, values)."""
    n = len(knots)
    if x <= knots[0]:
        return values[0]
    if x >= knots[-1]:
        return values[-1]
    h = [knots[i + 1] - knots[i] for i in range(n - 1)]
    delta = [(values[i + 1] - values[i]) / h[i] for i in range(n - 1)]
    slope = [0.0] * n
    slope[0], slope[-1] = delta[0], delta[-1]
    for i in range(1, n - 1):
        if delta[i - 1] * delta[i] > 0.0:
            w1 = 2.0 * h[i] + h[i - 1]
            w2 = h[i] + 2.0 * h[i - 1]
            slope[i] = (w1 + w2) / (w1 / delta[i - 1] + w2 / delta[i])
    for end, inner in ((0, 0), (n - 1, n - 2)):
        if slope[end] * delta[inner] <= 0.0:
            slope[end] = 0.0
    i = max(j for j in range(n - 1) if knots[j] <= x)
    t = (x - knots[i]) / h[i]
    t2, t3 = t * t, t * t * t
    return ((2 * t3 - 3 * t2 + 1) * values[i] + (t3 - 2 * t2 + t) * h[i] * slope[i] +
            (-2 * t3 + 3 * t2) * values[i + 1] + (t3 - t2) * h[i] * slope[i + 1])


def frame_params(k):
    """The shape parameters of frame k, interpolated between the knots."""
    ramp = {name: pchip(RAMP_KNOTS, v, min(k, LAST_RAMP_FRAME)) for name, v in RAMP_PARAMS.items()}
    if k <= LAST_RAMP_FRAME:
        return {"saw": ramp}
    pulse = {name: pchip(PULSE_KNOTS, v, k) for name, v in PULSE_PARAMS.items()}
    pulse["duty"] = pchip(DUTY_KNOTS, DUTY, k)
    return {"saw": ramp, "pulse": pulse}


# A segment is (start, length, c0, c1, c2, beta): on start <= t < start + length
# (in cycles) the waveform is c0 + c1 u + c2 exp(beta u) with u = t - start.


def bent_segment(start, length, y0, y1, bend, scale):
    """From y0 to y1 along (1 - exp(-bend x)) / (1 - exp(-bend)), x = 0..1.

    A positive bend moves fast first (concave for a rise), zero is straight."""
    if abs(bend) < 1e-9:
        return (start, length, scale * y0, scale * (y1 - y0) / length, 0.0, 0.0)
    norm = (y1 - y0) / (1.0 - math.exp(-bend))
    return (start, length, scale * (y0 + norm), 0.0, -scale * norm, -bend / length)


def ramp_segments(p, scale):
    rise = p["rise"]
    segs = [bent_segment(0.0, rise, -1.0, 1.0, p["bend_up"], scale * p["level"])]
    if rise < 1.0:
        segs.append(bent_segment(rise, 1.0 - rise, 1.0, -1.0, p["bend_down"], scale * p["level"]))
    return segs


def pulse_segments(p, fall):
    """A rectangle of height `height` on the duty cycle ending at `fall`, after a
    one-pole high-pass with time constant tau: each flat part decays towards 0."""
    duty, height, tau = p["duty"], p["height"], math.exp(p["log_tau"])
    top = height * (1.0 - math.exp(-(1.0 - duty) / tau)) / (1.0 - math.exp(-1.0 / tau))
    bottom = top * math.exp(-duty / tau) - height
    return [(fall - duty, duty, 0.0, 0.0, top, -1.0 / tau),
            (fall, 1.0 - duty, 0.0, 0.0, bottom, -1.0 / tau)]


def segment_series(segs, n):
    """Complex Fourier coefficient n (n >= 1) of the piecewise waveform."""
    w = 2.0 * math.pi * n
    s = -1j * w
    total = 0j
    for start, length, c0, c1, c2, beta in segs:
        esl = cmath.exp(s * length)
        part = c0 * (esl - 1.0) / s
        if c1:
            part += c1 * (length * esl / s - (esl - 1.0) / (s * s))
        if c2:
            part += c2 * (cmath.exp((beta + s) * length) - 1.0) / (beta + s)
        total += cmath.exp(s * start) * part
    return total


def rounding(n, soft, blend):
    """Low-pass that rounds the corners: a Gaussian of `soft` samples, mixed with a
    much smoother copy (weight `blend`) that keeps little but the fundamental."""
    g = math.exp(-0.5 * (2.0 * math.pi * n * soft / FRAME_LENGTH) ** 2)
    return g * ((1.0 - blend) + blend * math.exp(-0.5 * n * n))


def frame_spectrum(params):
    """Coefficients c[1..HARMONICS] of the frame: x(t) = sum 2 Re(c[n] e^{2 pi i n t})."""
    saw = params["saw"]
    pulse = params.get("pulse")
    if pulse is None:
        segs = ramp_segments(saw, 1.0)
        soft, blend = saw["soft"], saw["blend"]
    else:
        segs = ramp_segments(saw, pulse["ramp"]) + pulse_segments(pulse, saw["rise"])
        soft, blend = pulse["soft"], 0.0
    coeffs = [0j] * (HARMONICS + 1)
    for n in range(1, HARMONICS + 1):
        r = rounding(n, soft, blend)
        if r < 1e-13:
            break
        coeffs[n] = segment_series(segs, n) * r
    # Delay the whole cycle so that the fundamental becomes -A cos(2 pi t).
    shift = cmath.phase(coeffs[1]) - math.pi
    for n in range(1, HARMONICS + 1):
        if coeffs[n]:
            coeffs[n] *= cmath.exp(-1j * n * shift)
    coeffs[1] = complex(-abs(coeffs[1]), 0.0)
    return coeffs


_twiddles = [cmath.exp(2j * math.pi * i / FRAME_LENGTH) for i in range(FRAME_LENGTH // 2)]
_bitrev = []
for _i in range(FRAME_LENGTH):
    _r, _v = 0, _i
    for _ in range(FRAME_LENGTH.bit_length() - 1):
        _r, _v = (_r << 1) | (_v & 1), _v >> 1
    _bitrev.append(_r)


def synthesize(coeffs):
    """Samples x[s] = sum over n of 2 Re(c[n] e^{2 pi i n s / N}) (radix-2 FFT)."""
    z = [0j] * FRAME_LENGTH
    for n, c in enumerate(coeffs):
        z[_bitrev[n]] = 2.0 * c
    size = 2
    while size <= FRAME_LENGTH:
        half, step = size // 2, FRAME_LENGTH // size
        for base in range(0, FRAME_LENGTH, size):
            for j in range(half):
                a = z[base + j]
                b = z[base + j + half] * _twiddles[j * step]
                z[base + j] = a + b
                z[base + j + half] = a - b
        size *= 2
    return [v.real for v in z]


def make_frame(k):
    return synthesize(frame_spectrum(frame_params(k)))


def to_float32(x):
    import struct
    return struct.unpack("<f", struct.pack("<f", x))[0]


def measures(samples):
    """Max, min, RMS and the amplitudes of harmonics 1 to 6 of one cycle."""
    n = len(samples)
    rms = math.sqrt(sum(v * v for v in samples) / n)
    harm = []
    for h in range(1, 7):
        acc = sum(v * cmath.exp(-2j * math.pi * h * s / n) for s, v in enumerate(samples))
        harm.append(2.0 * abs(acc) / n)
    return [max(samples), min(samples), rms] + harm


def hex_literal(x):
    """Exact C++ literal of a single-precision value: hexadecimal, no trailing zeros."""
    mantissa, exponent = float.hex(x).split("p")
    mantissa = mantissa.rstrip("0").rstrip(".")
    return mantissa + "p" + exponent + "f"


def write_cpp(path):
    lines = [
        "// Generated by tools/wave_frames.py; do not edit.",
        "// Regenerate: python3 tools/wave_frames.py wave_frames.cpp (the build does this).",
        '#include "engine/wave_frames.h"',
        "",
        "alignas(64) const float waveFrames[kWaveFrameCount][kWaveFrameLength] = {",
    ]
    for k in range(FRAME_COUNT):
        samples = make_frame(k)
        lines.append("{")
        row = []
        for v in samples:
            row.append(hex_literal(to_float32(v)))
            if len(row) == 8:
                lines.append(",".join(row) + ",")
                row = []
        lines.append("},")
    lines.append("};")
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) == 2 and argv[1] == "--stats":
        for k in (0, 32, 64, 86, 87, 112, 144, 176, 208, 240, 255):
            m = measures([to_float32(v) for v in make_frame(k)])
            print(k, " ".join("%.4f" % v for v in m))
        return 0
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    write_cpp(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
