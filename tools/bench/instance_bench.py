#!/usr/bin/env python3
"""One instance's memory and a second instance's construction under Wine.

Usage: instance_bench.py INSTANCE_BENCH_EXE WINE_RUN OUTPUT.json

Runs the Windows tool (tools/bench/instance_bench.cpp) in three fresh
processes and keeps the median of each figure.
"""
import json
import os
import statistics
import subprocess
import sys
import time

RUNS = 3


def main():
    tool, wine_run, output = sys.argv[1:4]
    runs = []
    for _ in range(RUNS):
        done = subprocess.run(["bash", wine_run, tool], check=True, capture_output=True, text=True)
        line = [l for l in done.stdout.splitlines() if l.startswith("{")][-1]
        runs.append(json.loads(line))
    entry = {"name": "WineInstance", "run_name": "WineInstance", "run_type": "iteration"}
    for field in runs[0]:
        entry[field] = statistics.median(r[field] for r in runs)
    mib = 2.0**20
    print("WineInstance: one instance +%.1f MiB (playing +%.1f MiB), second instance %.0f ms "
          "(runs %s)" % ((entry["one_instance_bytes"] - entry["before_load_bytes"]) / mib,
                         (entry["playing_bytes"] - entry["before_load_bytes"]) / mib,
                         entry["second_instance_ms"],
                         ", ".join("%.0f" % r["second_instance_ms"] for r in runs)))
    context = {"date": time.strftime("%Y-%m-%dT%H:%M:%S%z"), "load_avg": list(os.getloadavg())}
    with open(output, "w") as f:
        json.dump({"context": context, "benchmarks": [entry]}, f, indent=1)


if __name__ == "__main__":
    main()
