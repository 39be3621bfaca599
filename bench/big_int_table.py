#!/usr/bin/env python3
"""Turns bench_big_int's JSON output into a table of times and ratios to GMP.

Usage: bench_big_int --benchmark_format=json > out.json; big_int_table.py out.json
With --benchmark_repetitions, each cell takes the fastest repetition (the least disturbed by
other load on the machine).
"""
import json
import sys

LIBRARIES = ["morva", "gmp", "cpp_int", "apint"]


def main(path):
    runs = json.load(open(path))["benchmarks"]
    times = {}
    runs = [run for run in runs if run.get("run_type", "iteration") == "iteration"]
    for run in runs:
        operation, library, bits = run["name"].split("/")[:3]
        key = (operation, int(bits), library)
        times[key] = min(times.get(key, run["cpu_time"]), run["cpu_time"])
    operations = sorted({key[0] for key in times}, key=lambda o: [r["name"] for r in runs].index(
        next(r["name"] for r in runs if r["name"].startswith(o + "/"))))
    present = [lib for lib in LIBRARIES if any(key[2] == lib for key in times)]
    print("| operation | bits | " + " | ".join(f"{lib} ns (x GMP)" for lib in present) + " |")
    print("|---|---:|" + "---:|" * len(present))
    for operation in operations:
        for bits in sorted({key[1] for key in times if key[0] == operation}):
            base = times.get((operation, bits, "gmp"))
            cells = []
            for lib in present:
                t = times.get((operation, bits, lib))
                cells.append("-" if t is None else f"{t:.1f} ({t / base:.2f})")
            print(f"| {operation} | {bits} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
