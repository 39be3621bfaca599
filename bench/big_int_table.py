#!/usr/bin/env python3
"""Turns bench_big_int's JSON output into tables of times and of ratios to each peer.

Usage: bench_big_int --benchmark_format=json > out.json; big_int_table.py out.json [--ratios]

Runs with --benchmark_repetitions and --benchmark_report_aggregates_only=true give only
aggregate rows: each cell then takes the median. Without aggregates each cell takes the
fastest repetition (the least disturbed by other load on the machine). With --ratios only the
ratios ours / peer are printed (lower is better).
"""
import json
import sys

OURS = "morva"
PEERS = ["gmp", "cpp_int", "apint"]


def read_times(path):
    """{(operation, bits, library): nanoseconds} from the benchmark's JSON."""
    runs = json.load(open(path))["benchmarks"]
    medians = {}
    fastest = {}
    order = []
    for run in runs:
        name = run.get("run_name", run["name"])
        operation, library, bits = name.split("/")[:3]
        key = (operation, int(bits), library)
        if operation not in order:
            order.append(operation)
        time = run["cpu_time"]
        if run.get("run_type", "iteration") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[key] = time
        else:
            fastest[key] = min(fastest.get(key, time), time)
    times = dict(fastest)
    times.update(medians)
    return times, order


def main(arguments):
    paths = [argument for argument in arguments if not argument.startswith("--")]
    ratios_only = "--ratios" in arguments
    if len(paths) != 1:
        sys.exit("usage: big_int_table.py out.json [--ratios]")
    times, order = read_times(paths[0])
    present = [lib for lib in PEERS if any(key[2] == lib for key in times)]
    if ratios_only:
        header = " | ".join(f"{OURS} / {lib}" for lib in present)
        print(f"| operation | bits | {header} |")
        print("|---|---:|" + "---:|" * len(present))
    else:
        header = " | ".join(f"{lib} ns ({OURS} / {lib})" for lib in present)
        print(f"| operation | bits | {OURS} ns | {header} |")
        print("|---|---:|---:|" + "---:|" * len(present))
    for operation in order:
        for bits in sorted({key[1] for key in times if key[0] == operation}):
            ours = times.get((operation, bits, OURS))
            cells = []
            for lib in present:
                peer = times.get((operation, bits, lib))
                ratio = "-" if ours is None or not peer else f"{ours / peer:.2f}"
                cells.append(ratio if ratios_only else
                             ("-" if peer is None else f"{peer:.1f} ({ratio})"))
            own = "-" if ours is None else f"{ours:.1f}"
            prefix = f"| {operation} | {bits} | " + ("" if ratios_only else f"{own} | ")
            print(prefix + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
