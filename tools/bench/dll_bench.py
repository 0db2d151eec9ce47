#!/usr/bin/env python3
"""Real-time factor of the whole DLL under Wine, through the command-line renderer.

Usage: dll_bench.py RENDERER WINE_RUN OUTPUT.json

For each case the renderer plays a standard MIDI file with one note held for
HELD seconds and one with the note released at once; the difference of the two
runs' CPU time (user + system of the renderer's process) over HELD is the cost
of one second of sound, free of Wine's start-up, the DLL's loading and the
instance's construction. Each pair runs three times; the median is kept.
"""
import json
import os
import resource
import struct
import subprocess
import sys
import tempfile
import time

HELD = 20.0
CASES = [(0, 44100, 512), (0, 96000, 512), (1, 44100, 512), (8, 44100, 512), (8, 96000, 64)]


def midi_file(path, seconds):
    """Format 0, 480 ticks per quarter, 120 bpm: key 48 held for seconds."""
    ticks = int(seconds * 960)

    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    track = (vlq(0) + bytes([0x90, 48, 100]) + vlq(ticks) + bytes([0x80, 48, 0]) +
             vlq(0) + bytes([0xFF, 0x2F, 0x00]))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    renderer, wine_run, output = sys.argv[1:4]
    results = []
    with tempfile.TemporaryDirectory() as folder:
        held, short = os.path.join(folder, "held.mid"), os.path.join(folder, "short.mid")
        midi_file(held, HELD)
        midi_file(short, 0.0)
        wav = os.path.join(folder, "out.wav")
        for program, rate, block in CASES:
            runs = []
            for _ in range(3):
                costs = {}
                for name, path in (("held", held), ("short", short)):
                    costs[name] = cpu_seconds(["bash", wine_run, renderer, "--midi", path,
                                               "--program", str(program), "--rate", str(rate),
                                               "--block", str(block), "--tail", "0",
                                               "--out", wav])
                runs.append((costs["held"] - costs["short"]) / HELD)
            runs.sort()
            rtf = runs[1]
            name = "DllHeldNote/program:%d/rate:%d/block:%d" % (program, rate, block)
            print("%-45s rtf=%.4f  (runs %s)" % (name, rtf, ", ".join("%.4f" % r for r in runs)))
            results.append({"name": name, "run_name": name, "run_type": "iteration",
                            "rtf": rtf, "real_time": rtf, "time_unit": "x"})
    context = {"date": time.strftime("%Y-%m-%dT%H:%M:%S%z"),
               "load_avg": list(os.getloadavg())}
    with open(output, "w") as f:
        json.dump({"context": context, "benchmarks": results}, f, indent=1)


if __name__ == "__main__":
    main()
