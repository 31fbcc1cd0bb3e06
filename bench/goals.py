#!/usr/bin/env python3
"""Prints one GOAL line per goal of goals.tsv, computed from the JSON results of one run; exits
non-zero when a goal is missed or could not be measured."""
import glob
import json
import os
import re
import statistics
import sys

# Times are compared in milliseconds, whatever unit a benchmark reports in.
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
PREFERENCE = {"mean": 1, "median": 2}


def load(results_dir):
    """Figures by benchmark name (and name@counter) from every JSON file under results_dir."""
    # With repetitions a benchmark reports every run and then its aggregates: the median is the
    # figure least moved by other work on the machine, the mean the next best. A benchmark run
    # once per process (the first of a process) leaves one lone run in each of many files: the
    # median of those.
    aggregated, rank, runs = {}, {}, {}
    for path in glob.glob(os.path.join(results_dir, "**", "*.json"), recursive=True):
        with open(path) as f:
            text = f.read()
        if not text.strip():
            continue  # a program none of whose benchmarks the filter chose writes nothing
        data = json.loads(text)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            figures = {name: b["real_time"] * UNIT[b.get("time_unit", "ns")]}
            for key, value in b.items():
                if isinstance(value, (int, float)) and not isinstance(value, bool) and key not in (
                    "real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                    "threads", "family_index", "per_family_instance_index", "aggregate_unit"):
                    figures[f"{name}@{key}"] = value
            if b.get("run_type") == "aggregate":
                r = PREFERENCE.get(b.get("aggregate_name"))
                if r is None or r < rank.get(name, -1):
                    continue
                rank[name] = r
                aggregated.update(figures)
            else:
                for key, value in figures.items():
                    runs.setdefault(key, []).append(value)
    values = {key: statistics.median(v) for key, v in runs.items()}
    values.update(aggregated)
    return values


def main():
    goals_file, results_dir = sys.argv[1], sys.argv[2]
    # With a benchmark filter (third argument) only the goals it chose a benchmark of count.
    chosen = re.compile(sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else ".")
    values = load(results_dir)
    failed = False
    with open(goals_file) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, expr, op, target = line.rstrip("\n").split("\t")
            if not any(chosen.search(m) for m in re.findall(r"\{([^}@]*)", expr)):
                continue
            missing = [m for m in re.findall(r"\{([^}]*)\}", expr) if m not in values]
            if missing:
                print(f"GOAL {name} measured=n/a target={op}{target} unmeasured  (no figure: {', '.join(missing)})")
                failed = True
                continue
            measured = eval(re.sub(r"\{([^}]*)\}", lambda m: repr(values[m.group(1)]), expr))
            t = float(target)
            met = {"<=": measured <= t, "<": measured < t, ">=": measured >= t, ">": measured > t}[op]
            # The figures behind a ratio, for a table of where the program stands.
            figures = ", ".join(f"{m}={values[m]:.4g}" for m in dict.fromkeys(re.findall(r"\{([^}]*)\}", expr)))
            print(f"GOAL {name} measured={measured:.4g} target={op}{target} {'met' if met else 'missed'}  ({figures})")
            failed |= not met
    # A goal missed or left unmeasured fails the run.
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
