#!/usr/bin/env python3
"""A user's first `cargo check`: a small crate on `quib` (the package test's
user crate, tests/package/user/src/main.rs), checked from an empty target
dir on two cores (`taskset -c 0,1`), without incremental compilation, as a
crate from a registry is built. This is what rust-analyzer runs when a
project is opened. Wall and CPU time (cargo and everything it ran) and
Cargo's own timing of each unit, medians of alternating runs.

    bench/first_check.py                     this checkout
    bench/first_check.py --against DIR       and another checkout, paired
    bench/first_check.py --build             `cargo build -p quib_macros
                                             --lib` instead, with
                                             bench/baseline beside it

Everything lives in bench/target/first-check/.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "first-check")
CORES = "0,1"


def user_crate(label, quib_dir):
    """The user crate on the `quib` in `quib_dir`, in its own folder."""
    path = os.path.join(OUT, label, "user")
    os.makedirs(os.path.join(path, "src"), exist_ok=True)
    with open(os.path.join(path, "Cargo.toml"), "w") as f:
        f.write('[package]\nname = "quib_user"\nversion = "0.1.0"\nedition = "2021"\n\n'
                '[dependencies]\nquib = { path = %s }\n\n[workspace]\n' % json.dumps(quib_dir))
    shutil.copy(os.path.join(ROOT, "tests", "package", "user", "src", "main.rs"),
                os.path.join(path, "src", "main.rs"))
    return os.path.join(path, "Cargo.toml")


def unit_times(folder):
    """{package and target: seconds} from `cargo --timings`' report."""
    units = {}
    for name in os.listdir(folder) if os.path.isdir(folder) else ():
        if name.startswith("cargo-timing-"):
            with open(os.path.join(folder, name)) as f:
                m = re.search(r"const UNIT_DATA = (\[.*?\]);", f.read(), re.S)
            for unit in json.loads(m.group(1)) if m else ():
                label = (unit["name"] + " " + (unit.get("target") or "").strip()).strip()
                units[label] = units.get(label, 0) + unit["duration"]
    return units


def clean_run(label, command):
    """Wall and CPU seconds of `command` from an empty target dir, and its units."""
    target = os.path.join(OUT, label, "target")
    shutil.rmtree(target, ignore_errors=True)
    env = dict(os.environ, CARGO_TARGET_DIR=target, CARGO_INCREMENTAL="0")
    start = time.monotonic()
    proc = subprocess.Popen(["taskset", "-c", CORES] + command + ["--timings"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed:\n%s" % (label, err.decode(errors="replace")[-3000:]))
    return wall, usage.ru_utime + usage.ru_stime, unit_times(os.path.join(target, "cargo-timings"))


def measure(commands, reps):
    """Alternating runs of each (label, command); lines of a report."""
    runs = {label: [] for label, _ in commands}
    for _ in range(reps):
        for label, command in commands:
            runs[label].append(clean_run(label, command))
    lines = []
    first = commands[0][0]
    for label, _ in commands:
        wall = statistics.median(r[0] for r in runs[label])
        cpu = statistics.median(r[1] for r in runs[label])
        w0 = statistics.median(r[0] for r in runs[first])
        c0 = statistics.median(r[1] for r in runs[first])
        lines.append("%s: wall %.2f s, CPU %.2f s (median of %d; %.2fx and %.2fx %s)"
                     % (label, wall, cpu, reps, wall / w0, cpu / c0, first))
        labels = sorted({k for r in runs[label] for k in r[2]})
        lines.append("  units, medians: " + "; ".join(
            "%s %.2f s" % (k, statistics.median(r[2].get(k, 0) for r in runs[label]))
            for k in labels))
        lines.append("  every run, wall (CPU): " + " ".join(
            "%.2f (%.2f)" % (r[0], r[1]) for r in runs[label]))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--against", help="another checkout of this repository, measured beside")
    parser.add_argument("--build", action="store_true",
                        help="the clean build of quib_macros and of bench/baseline instead")
    parser.add_argument("--reps", type=int, default=7)
    args = parser.parse_args()
    trees = [("ours", ROOT)] + ([("against", os.path.abspath(args.against))] if args.against else [])
    if args.build:
        commands = [("baseline", ["cargo", "build", "-p", "quib_baseline", "--lib", "--manifest-path",
                                  os.path.join(HERE, "baseline", "Cargo.toml")])]
        commands += [(label, ["cargo", "build", "-p", "quib_macros", "--lib", "--manifest-path",
                              os.path.join(tree, "Cargo.toml")]) for label, tree in trees]
    else:
        commands = [(label, ["cargo", "check", "--manifest-path",
                             user_crate(label, os.path.join(tree, "quib"))])
                    for label, tree in trees]
    print("\n".join(measure(commands, args.reps)))


if __name__ == "__main__":
    main()
