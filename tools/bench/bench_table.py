#!/usr/bin/env python3
"""Turns the engine benchmark results into one Markdown table.

Usage: bench_table.py RESULTS_DIR OUTPUT.md

RESULTS_DIR holds one Google Benchmark JSON file per recorded step, named
NN-label.json and listed in steps.txt as "NN-label<TAB>description<TAB>machine".
Every
step becomes one column; the newest step is the last one.
"""
import json
import os
import re
import sys

CIRCUITS = {0: "Standard", 1: "HQ", 2: "Bypass", 3: "Drive I", 4: "Drive II", 5: "Drive III"}
MODES = {0: "Dual LP", 1: "HP/LP"}


def args_of(name):
    return {k: int(v) for k, v in re.findall(r"(\w+):(\d+)", name)}


# Rows with a cost per stereo frame at 44.1 kHz that the speed targets name,
# first among the ratio rows, in this order.
TARGETS = ["RTF held note: program 0 \"Default\", 44.1 kHz",
           "RTF held note: Standard, HP/LP, FM off, 44.1 kHz",
           "RTF held note: HQ, Dual LP, FM off, 44.1 kHz",
           "RTF held note: HQ, HP/LP, FM off, 44.1 kHz",
           "RTF held note: program 117 \"FX - Blast\", 44.1 kHz"]
PROGRAMS = {0: "Default", 117: "FX - Blast"}
RATIO = "Per stereo frame over the reference: "  # what a ratio row's label starts with
REFERENCE = "Reference ladder (4 stages, 2x oversampled, 5 tanh per step, mono), per sample"


def row_of(entry):
    """(sort key, row label, value, unit) of one benchmark entry, or None."""
    name = entry.get("run_name", entry["name"])
    a = args_of(name)
    if name.startswith("ReferenceLadderCost"):
        return ((-2,), REFERENCE, entry["seconds_per_sample"] * 1e9, "ns")
    if name.startswith("HeldProgram"):
        label = "RTF held note: program %d \"%s\", 44.1 kHz" % (a["program"],
                                                                PROGRAMS.get(a["program"], "?"))
        return ((0, 0, -1, a["program"]), label, entry["rtf"], "x")
    if name.startswith("HeldNote"):
        label = "RTF held note: %s, %s, FM %s, %.1f kHz" % (
            CIRCUITS[a["circuit"]], MODES[a["mode"]], "on" if a["fm"] else "off", a["rate"] / 1000)
        order = [0, 1, 5, 2].index(a["circuit"])
        return ((0, a["rate"], order, a["mode"], a["fm"]), label, entry["rtf"], "x")
    if name.startswith("HostBlock"):
        label = "Host block of %d frames, %s, 44.1 kHz" % (a["frames"], CIRCUITS[a["circuit"]])
        return ((1, a["circuit"], a["frames"]), label, entry["real_time"], entry["time_unit"])
    if name.startswith("Tail"):
        label = "RTF %s, %s, %s" % (
            "held note, every source off" if a["silent"] else "release tail",
            CIRCUITS[a["circuit"]], "FTZ+DAZ" if a["flush"] else "no flush")
        seen = " (subnormal flags raised)" if entry.get("subnormal_seen", 0) > 0 else ""
        return ((0.5, a["silent"], a["circuit"], a["flush"]), label + seen, entry["rtf"], "x")
    if name.startswith("Construct"):
        return ((2,), "Construction of one engine", entry["real_time"], entry["time_unit"])
    if name.startswith("Instance"):
        return ((2, 1), "Construction of one instance's sound part (2 engines) with program 1",
                entry["real_time"], entry["time_unit"])
    if name.startswith("LoadProgram"):
        return ((2, 2), "Loading program 1 into a parameter block", entry["real_time"],
                entry["time_unit"])
    if name.startswith("WineInstance"):
        return ((5, 6), "Construction of a second instance under Wine (entry, open, rate, "
                "block size, on)", entry["second_instance_ms"], "ms")
    if name.startswith("DllHeldNote"):
        label = "RTF whole DLL under Wine, renderer: program %d, %.1f kHz, block %d" % (
            a["program"], a["rate"] / 1000, a["block"])
        return ((4, a["program"], a["rate"], a["block"]), label, entry["rtf"], "x")
    return None


def frame_seconds(label, value, unit):
    """Seconds per stereo frame of a row that has one, else None."""
    if unit == "x":
        rate = re.search(r"([\d.]+) kHz", label)
        return value / (float(rate.group(1)) * 1000 if rate else 44100.0)
    block = re.match(r"Host block of (\d+) frames", label)
    if block and unit == "us":
        return value * 1e-6 / int(block.group(1))
    return None


def ratio_rows(rows):
    """Every per-frame cost over the reference ladder's cost per sample."""
    if REFERENCE not in rows:
        return {}
    reference = rows[REFERENCE][1] * 1e-9
    out = {}
    for label, (key, value, unit) in rows.items():
        seconds = frame_seconds(label, value, unit)
        if seconds is None or label.startswith("RTF whole DLL"):
            continue
        order = TARGETS.index(label) if label in TARGETS else len(TARGETS)
        ratio_label = RATIO + (label[len("RTF "):] if label.startswith("RTF ") else label)
        out[ratio_label] = ((-1, order) + key, seconds / reference, "ref")
    return out


def instance_rows(entry):
    mib = 2.0**20
    return [((5, 1), "Resident memory of the process under Wine before loading the DLL",
             entry["before_load_bytes"] / mib, "MiB"),
            ((5, 2), "Resident memory added by loading the DLL under Wine",
             (entry["after_load_bytes"] - entry["before_load_bytes"]) / mib, "MiB"),
            ((5, 3), "Resident memory added by the DLL and one instance under Wine",
             (entry["one_instance_bytes"] - entry["before_load_bytes"]) / mib, "MiB"),
            ((5, 3.5), "Resident memory added by the DLL and one instance under Wine, after a "
             "second of a held note", (entry["playing_bytes"] - entry["before_load_bytes"]) / mib,
             "MiB"),
            ((5, 4), "Resident memory added by a second instance under Wine",
             (entry["two_instances_bytes"] - entry["one_instance_bytes"]) / mib, "MiB"),
            ((5, 5), "Construction of the first instance under Wine (entry, open, rate, "
             "block size, on)", entry["first_instance_ms"], "ms")]


def memory_rows(entry):
    return [((3, 0), "Heap held by one engine", entry["heap_bytes"] / 2**20, "MiB"),
            ((3, 1), "Resident memory added by one engine", entry["resident_bytes"] / 2**20, "MiB")]


def load(path, statistic=None):
    """The rows of one results file, each from the statistic's aggregate: by
    default the fastest repetition ("min") of each benchmark that kept it,
    else its median (construction and memory, and the steps recorded before
    the fastest was kept)."""
    with open(path) as f:
        data = json.load(f)
    with_fastest = {e.get("run_name") for e in data["benchmarks"]
                    if e.get("aggregate_name") == "min"}
    rows = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") == "aggregate":
            wanted = statistic or ("min" if entry.get("run_name") in with_fastest else "median")
            if entry.get("aggregate_name") != wanted:
                continue
        r = row_of(entry)
        if r is None:
            continue
        extra = []
        if entry["name"].startswith("Construct"):
            extra = memory_rows(entry)
        elif entry["name"].startswith("Instance"):
            extra = [((3, 2), "Heap held by one instance's sound part", entry["heap_bytes"] / 2**20,
                      "MiB"),
                     ((3, 3), "Resident memory added by one instance's sound part",
                      entry["resident_bytes"] / 2**20, "MiB")]
        elif entry["name"].startswith("WineInstance"):
            extra = instance_rows(entry)
        for key, label, value, unit in [r] + extra:
            rows[label] = (key, value, unit)
    return data["context"], rows


def fmt(value, unit):
    if unit == "x":
        return "%.4f" % value
    if unit == "ref":
        return "%.2f" % value
    return "%.3g" % value


def spread(results, label):
    """The target rows of the newest step, fastest beside median, where that
    step kept the fastest."""
    path = os.path.join(results, label + ".json")
    fastest = load(path)[1]
    median = load(path, "median")[1]
    if fastest == median or REFERENCE not in fastest:
        return []
    fastest, median = ratio_rows(fastest), ratio_rows(median)
    out = ["", "## Spread of the newest step", "",
           "The speed targets' rows of step `%s`: the fastest repetition, as in the" % label,
           "table, and the median of the ten, each over the reference's own.", "",
           "| Figure | Fastest (x ref) | Median (x ref) |", "|---|---:|---:|"]
    for target in TARGETS:
        figure = target[len("RTF "):]
        if RATIO + figure in fastest and RATIO + figure in median:
            out.append("| %s | %.2f | %.2f |" % (figure, fastest[RATIO + figure][1],
                                                median[RATIO + figure][1]))
    return out


def main():
    results, output = sys.argv[1], sys.argv[2]
    steps = []
    with open(os.path.join(results, "steps.txt")) as f:
        for line in f:
            if line.strip():
                fields = line.rstrip("\n").split("\t")
                steps.append((fields[0], fields[1], fields[2] if len(fields) > 2 else "?"))
    columns = []
    for label, description, machine in steps:
        context, rows = load(os.path.join(results, label + ".json"))
        for suffix in ("-dll.json", "-instance.json"):
            extra = os.path.join(results, label + suffix)
            if os.path.exists(extra):
                rows.update(load(extra)[1])
        rows.update(ratio_rows(rows))
        context["machine"] = machine
        columns.append((label, description, context, rows))

    all_rows = {}
    for _, _, _, rows in columns:
        for label, (key, _, unit) in rows.items():
            all_rows[label] = (key, unit)

    out = ["# Engine benchmarks", "",
           "Generated by `scripts/bench` (Google Benchmark, native build, preset `bench`:",
           "Release, optimized as the DLL ships; steps 1 to 8 were timed in the",
           "RelWithDebInfo build of preset `native`);",
           "regenerate after every change that moves the figures. RTF is CPU seconds per",
           "second of audio for one engine holding a note with all three oscillators and",
           "noise on at resonance 0.8 (lower is better). From step 12 on, each cost of",
           "rendering (RTF, host blocks, the reference) is the fastest of ten",
           "repetitions, taken in random order among all benchmarks, since the machine's",
           "other work only ever slows a repetition down (the medians of the newest step",
           "follow the table), and each construction time the median of ten; steps 1 to",
           "11 give medians of three runs.",
           "The whole-DLL rows play one note held for 20 s through `corvel_render` under",
           "Wine (tools/bench/dll_bench.py): CPU time of the held run minus that of a run",
           "without sound, over 20 s, so Wine's start-up and the construction drop out.",
           "Tail rows: 2 s into a long release tail or into a held note with every source",
           "off; \"subnormal flags raised\" marks rows whose renders set the denormal or",
           "underflow flags of the SSE control register.",
           "",
           "The reference ladder is the published improved non-linear model of the",
           "four-stage transistor ladder, run at twice the rate with five tanh per step",
           "(tools/bench/reference_ladder.h), timed in the same run; rows \"over the",
           "reference\" give an engine's cost per stereo frame as a multiple of the",
           "reference's cost per sample (x ref), which compares across runs and machines.",
           "The instance rows under Wine load the DLL through the test host",
           "(tools/bench/instance_bench.cpp): the process's working set before loading,",
           "after loading, with one instance and with two, and the time to construct",
           "each instance as a host does (medians of three processes).",
           "", "## Steps", ""]
    for i, (label, description, context, _) in enumerate(columns):
        out.append("%d. `%s`: %s. Run %s on %s, load average %s." % (
            i + 1, label, description, context.get("date", "?"), context["machine"],
            ", ".join("%.2f" % x for x in context.get("load_avg", []))))
    out += ["", "The machine is a virtual one, shared with other work: a median moves by up",
            "to a third from run to run, the fastest repetition by a few percent; compare",
            "rows of one column, and steps by large factors only.", ""]
    header = "| Figure | Unit | " + " | ".join("%d" % (i + 1) for i in range(len(columns))) + " |"
    out += ["## Figures", "", "Columns are the steps above, in order.", "", header,
            "|---|---|" + "---:|" * len(columns)]
    for label, (key, unit) in sorted(all_rows.items(), key=lambda kv: kv[1][0]):
        cells = []
        for _, _, _, rows in columns:
            cells.append(fmt(rows[label][1], unit) if label in rows else "")
        shown = {"x": "RTF", "ref": "x ref"}.get(unit, unit)
        out.append("| %s | %s | %s |" % (label, shown, " | ".join(cells)))
    out += spread(results, steps[-1][0]) if steps else []
    with open(output, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
