#!/usr/bin/env python3
"""Fits the shape parameters of tools/wave_frames.py to the reference frames.

    python3 tools/fit_wave_frames.py            fit, rewrite the FITTED block, report
    python3 tools/fit_wave_frames.py sweep      refit only the knots between reference frames
    python3 tools/fit_wave_frames.py 87 255     refit only these reference frames
    python3 tools/fit_wave_frames.py --report   only report the current deviations

For each reference frame the knot values of that frame are searched with a
bounded Nelder-Mead simplex so that the largest deviation of max, min, RMS and
harmonics 1 to 6 from the reference measures is as small as possible, with
mild penalties that keep the character of the sweep (where the extremes of the
triangle and the fall of the sawtooth lie, how much the pulses droop). The ramp
frames are fitted first, since every pulse frame rides on the sawtooth of frame
86. The result replaces the block between "# BEGIN FITTED" and "# END FITTED" of
the generator; the generator itself only evaluates it. Standard library only;
a full fit takes a few minutes.
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wave_frames as wf  # noqa: E402

# Reference measures: max, min, RMS, h1..h6.
TARGETS = {
    0: [0.232, -0.228, 0.144, 0.202, 0.005, 0.015, 0.001, 0.005, 0.000],
    32: [0.244, -0.219, 0.156, 0.209, 0.044, 0.026, 0.025, 0.016, 0.013],
    64: [0.216, -0.247, 0.165, 0.199, 0.082, 0.050, 0.035, 0.028, 0.023],
    86: [0.186, -0.265, 0.146, 0.169, 0.076, 0.049, 0.036, 0.029, 0.024],
    87: [0.350, -0.264, 0.146, 0.168, 0.075, 0.049, 0.036, 0.029, 0.024],
    112: [0.377, -0.250, 0.183, 0.177, 0.118, 0.092, 0.067, 0.044, 0.024],
    144: [0.349, -0.268, 0.229, 0.269, 0.135, 0.020, 0.062, 0.056, 0.012],
    176: [0.276, -0.289, 0.229, 0.292, 0.005, 0.097, 0.003, 0.058, 0.002],
    208: [0.197, -0.325, 0.200, 0.233, 0.121, 0.006, 0.056, 0.050, 0.005],
    240: [0.100, -0.345, 0.141, 0.117, 0.103, 0.083, 0.057, 0.031, 0.008],
    255: [0.051, -0.343, 0.097, 0.056, 0.055, 0.052, 0.048, 0.044, 0.039],
}
NAMES = ["max", "min", "rms", "h1", "h2", "h3", "h4", "h5", "h6"]

# Free knot values per reference frame: (table, parameter, low bound, high bound).
RAMP_FREE = [("rise", 0.5, 0.998), ("bend_up", -6.0, 8.0), ("bend_down", -1.0, 8.0),
             ("level", 0.1, 0.6), ("blend", 0.0, 0.9), ("soft", 1.5, 80.0)]
PULSE_FREE = [("height", 0.05, 1.0), ("ramp", 0.0, 1.5), ("log_tau", -1.0, 2.0),
              ("soft", 2.0, 6.0), ("duty", 0.0, 1.0)]
# Narrower bounds where the sweep asks for it: a visibly rounded triangle at
# frame 0 (its harmonics up to the sixth hardly feel it), a sharp fall at
# frame 86, little droop while the pulse is narrow and more from frame 144 on.
BOUNDS = {(0, "soft"): (12.0, 40.0), (86, "rise"): (0.97, 0.998), (112, "log_tau"): (0.823, 2.0),
          (144, "log_tau"): (0.21, 0.823)}
# Knots whose value the fit does not touch at a reference frame.
FIXED = {86: {"bend_down"}, 87: {"ramp"}, 176: {"ramp"}, 208: {"ramp"}, 240: {"ramp"},
         255: {"ramp"}}
# Frames whose knots others interpolate from are fitted first.
ORDER = [0, 32, 64, 86, 87, 176, 255, 112, 144, 208, 240]
# Width of the high part where the sweep describes it (the spike of frame 87 is
# about 15 samples wide), and how far the fit may move the duty from it.
DESCRIBED_DUTY = {87: 15.0 / 2048, 100: 0.08, 128: 0.24, 176: 0.5, 200: 0.63, 230: 0.79,
                  255: 0.925}
DUTY_SLACK = {87: 0.0005, 176: 0.005}
DUTY_SLACK_DEFAULT = 0.015
# Droop of the high part across its width where the sweep prescribes it.
DROOP = {176: 1.0 / 3.0, 255: 0.75}


def fast_measures(k):
    """Measures of frame k from its spectrum (harmonics and RMS) and samples."""
    coeffs = wf.frame_spectrum(wf.frame_params(k))
    samples = wf.synthesize(coeffs)
    rms = math.sqrt(sum(2.0 * abs(c) ** 2 for c in coeffs))
    return [max(samples), min(samples), rms] + [2.0 * abs(coeffs[n]) for n in range(1, 7)], samples


def knot_index(table, name, k):
    knots = table[name][0]
    return knots.index(k) if k in knots else None


def character_penalty(k, samples):
    n = wf.FRAME_LENGTH
    if k == 0:
        # Minimum near sample 63, maximum near sample 1128.
        lo = min(range(n), key=lambda s: samples[s])
        hi = max(range(n), key=lambda s: samples[s])
        dist = lambda a, b: min(abs(a - b), n - abs(a - b)) / n
        return 0.1 * (max(0.0, dist(lo, 63) - 0.01) + max(0.0, dist(hi, 1128) - 0.01))
    if k == 86:
        # The steepest fall at about 78 % of the cycle.
        fall = min(range(n), key=lambda s: samples[(s + 1) % n] - samples[s])
        return 0.2 * max(0.0, abs(fall / n - 0.78) - 0.005)
    if k in DROOP:
        p = wf.frame_params(k)["pulse"]
        loss = 1.0 - math.exp(-p["duty"] / math.exp(p["log_tau"]))
        return 0.05 * max(0.0, abs(loss - DROOP[k]) - 0.02)
    return 0.0


def objective(k):
    measured, samples = fast_measures(k)
    dev = [abs(a - b) for a, b in zip(measured, TARGETS[k])]
    worst = max(dev)
    return worst + 0.1 * math.sqrt(sum(d * d for d in dev) / len(dev)) + character_penalty(k, samples)


def nelder_mead(f, x0, iterations, scale=0.1):
    """Minimises f over the unit cube (points are clipped into it)."""
    clip = lambda x: [min(1.0, max(0.0, v)) for v in x]
    dim = len(x0)
    simplex = [clip(x0)]
    for i in range(dim):
        x = list(x0)
        x[i] = x[i] + scale if x[i] + scale <= 1.0 else x[i] - scale
        simplex.append(clip(x))
    values = [f(x) for x in simplex]
    for _ in range(iterations):
        order = sorted(range(dim + 1), key=lambda i: values[i])
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        centre = [sum(x[j] for x in simplex[:-1]) / dim for j in range(dim)]
        worst = simplex[-1]
        reflect = clip([c + (c - w) for c, w in zip(centre, worst)])
        fr = f(reflect)
        if fr < values[0]:
            expand = clip([c + 2.0 * (c - w) for c, w in zip(centre, worst)])
            fe = f(expand)
            simplex[-1], values[-1] = (expand, fe) if fe < fr else (reflect, fr)
        elif fr < values[-2]:
            simplex[-1], values[-1] = reflect, fr
        else:
            contract = clip([c + 0.5 * (w - c) for c, w in zip(centre, worst)])
            fc = f(contract)
            if fc < values[-1]:
                simplex[-1], values[-1] = contract, fc
            else:
                best = simplex[0]
                simplex = [best] + [clip([b + 0.5 * (x - b) for b, x in zip(best, xs)])
                                    for xs in simplex[1:]]
                values = [values[0]] + [f(x) for x in simplex[1:]]
    i = min(range(dim + 1), key=lambda i: values[i])
    return simplex[i], values[i]


def fit_frame(k, rounds=4, iterations=300):
    table = wf.RAMP_PARAMS if k <= wf.LAST_RAMP_FRAME else wf.PULSE_PARAMS
    free = RAMP_FREE if table is wf.RAMP_PARAMS else PULSE_FREE
    slots = []
    for name, lo, hi in free:
        i = knot_index(table, name, k)
        if i is None or name in FIXED.get(k, ()):
            continue
        lo, hi = BOUNDS.get((k, name), (lo, hi))
        if name == "duty":
            # Stay near the described width, or between the described neighbours.
            described = sorted(DESCRIBED_DUTY.items())
            guess = wf.pchip([kk for kk, _ in described], [v for _, v in described], k)
            slack = DUTY_SLACK.get(k, DUTY_SLACK_DEFAULT)
            lo, hi = max(0.0, guess - slack), min(1.0, guess + slack)
        slots.append((table[name][1], i, lo, hi))

    def apply(x):
        for (values, i, lo, hi), u in zip(slots, x):
            values[i] = lo + u * (hi - lo)

    def f(x):
        apply(x)
        return objective(k)

    x = [(values[i] - lo) / (hi - lo) for values, i, lo, hi in slots]
    x = [min(1.0, max(0.0, v)) for v in x]
    best = f(x)
    for r in range(rounds):
        x, best = nelder_mead(f, x, iterations, scale=0.15 / (r + 1))
    apply(x)
    return best


# Knots between the reference frames that shape the sweep as a whole, in two
# groups fitted one after the other:
# - frame 128: the high part rises at 46 % and falls at 70 % of the cycle and
#   loses about a tenth of its level across its width, ramp included;
# - the triangle of frame 0 has the smallest peak of all frames, and the
#   loudest frame, about 0.378, lies near frame 115.
# Bounds of None keep the knot between its neighbours (the pulse only grows,
# the sawtooth under it only fades).
SWEEP_GROUPS = [
    ("pulse at 128", [("PULSE_PARAMS", "ramp", 128, None, None),
                      ("PULSE_PARAMS", "log_tau", 128, -0.5, 2.0)]),
    ("peaks", [("RAMP_PARAMS", "level", 40, 0.2, 0.35),
               ("PULSE_PARAMS", "height", 100, None, None),
               ("PULSE_PARAMS", "height", 120, None, None)]),
]
LOUDEST = (115, 0.378)
EDGES_128 = (0.46, 0.70)
DROOP_128 = 0.10


def samples(k):
    return wf.synthesize(wf.frame_spectrum(wf.frame_params(k)))


def peak(k):
    return max(abs(v) for v in samples(k))


def pulse_shape(k):
    """Rise and fall (steepest slopes, in cycles) and the level lost across the
    high part, read 25 samples inside both edges."""
    x = samples(k)
    n = len(x)
    slope = [x[(s + 1) % n] - x[s] for s in range(n)]
    rise = max(range(n), key=lambda s: slope[s])
    fall = min(range(n), key=lambda s: slope[s])
    loss = 1.0 - x[(fall - 25) % n] / x[(rise + 25) % n]
    return (rise + 0.5) / n, (fall + 0.5) / n, loss


def sweep_objective(group):
    if group == "pulse at 128":
        rise, fall, loss = pulse_shape(128)
        return abs(loss - DROOP_128) + 3.0 * (abs(rise - EDGES_128[0]) + abs(fall - EDGES_128[1]))
    quiet = peak(0)
    cost = sum(max(0.0, quiet - peak(k)) for k in range(1, wf.LAST_RAMP_FRAME + 1, 2))
    loud_frame, loud = LOUDEST
    top = peak(loud_frame)
    cost += abs(top - loud)
    cost += sum(max(0.0, peak(k) - top) for k in range(96, 136, 2))
    return cost


def fit_sweep(iterations=60):
    total = 0.0
    for group, knots_of_group in SWEEP_GROUPS:
        slots = []
        for title, name, k, lo, hi in knots_of_group:
            knots, values = getattr(wf, title)[name]
            if k not in knots:
                i = next(j for j, kk in enumerate(knots) if kk > k)
                value = wf.pchip(knots, values, k)
                knots.insert(i, k)
                values.insert(i, value)
            i = knots.index(k)
            if lo is None:
                lo, hi = sorted((values[i - 1], values[i + 1]))
            slots.append((values, i, lo, hi))

        def f(x):
            for (values, i, lo, hi), u in zip(slots, x):
                values[i] = lo + u * (hi - lo)
            return sweep_objective(group)

        x = [min(1.0, max(0.0, (values[i] - lo) / (hi - lo))) for values, i, lo, hi in slots]
        x, best = nelder_mead(f, x, iterations, scale=0.2)
        f(x)
        print("  %s: %.4f" % (group, best), flush=True)
        total += best
    return total


def format_block():
    def row(values):
        return "[" + ", ".join("%.6g" % v for v in values) + "]"

    lines = ["# BEGIN FITTED (rewritten by tools/fit_wave_frames.py)",
             "# Each parameter: (knot frames, values at the knots)."]
    for title, table in (("RAMP_PARAMS", wf.RAMP_PARAMS), ("PULSE_PARAMS", wf.PULSE_PARAMS)):
        lines.append(title + " = {")
        for name, (knots, values) in table.items():
            lines.append('    "%s": (%s,\n        %s),' % (name, row(knots), row(values)))
        lines.append("}")
    return "\n".join(lines) + "\n"


def rewrite_generator():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wave_frames.py")
    text = open(path).read()
    text = re.sub(r"# BEGIN FITTED.*?(?=# END FITTED)", lambda _: format_block(), text, flags=re.S)
    with open(path, "w", newline="\n") as out:
        out.write(text)


def report():
    """Deviations of the generated single-precision frames, worst first per frame."""
    print("frame  worst   " + " ".join("%7s" % n for n in NAMES))
    for k, target in TARGETS.items():
        measured = wf.measures([wf.to_float32(v) for v in wf.make_frame(k)])
        dev = [a - b for a, b in zip(measured, target)]
        worst = max(abs(d) for d in dev)
        print("%5d  %.4f  " % (k, worst) + " ".join("%+.4f" % d for d in dev))


def main(argv):
    if "--report" not in argv:
        chosen = [] if argv[1:] == ["sweep"] else [int(a) for a in argv[1:]] or ORDER
        for k in chosen:
            score = fit_frame(k)
            print("frame %3d fitted, score %.4f" % (k, score), flush=True)
        if len(argv) == 1 or argv[1:] == ["sweep"]:
            print("sweep fitted, score %.4f" % fit_sweep(), flush=True)
        rewrite_generator()
    report()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
