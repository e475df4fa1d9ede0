#!/usr/bin/env python3
"""What a conversion by field name, `B::from_fields(a)`, costs a user crate,
against a hand-written `From` impl doing the same.

    bench/convert.py                 the rows for structs of 50 and 200 fields
    bench/convert.py --quib PATH     the same against another copy of quib/

For each size it writes crates that depend on `quib` (bench/target/convert/),
all with the same two structs inside `#[fields(convert)] fields!`: `Source`
with the fields of `Target` in another order (`u64` and `String` in turn)
and one `String` field more, which a conversion drops:

  * `base`: the two structs alone;
  * `keyed`: `base` and `pub fn convert(s: Source) -> Target {
    Target::from_fields(s) }`;
  * `hand`: `base` and `impl From<Source> for Target`, the struct
    expression written out.

Type checking is measured as the crate's own rustc command with
`--emit=metadata` (the work `cargo check` does) under callgrind: a
conversion costs `keyed` - `base`, the hand-written one `hand` - `base`.

The optimised code is compared in two ways, both built with `-C
opt-level=3`:

  * the instructions of the two functions in one object, as objdump prints
    them (reported, not a target: the same work is scheduled differently);
  * the run time, as instructions under callgrind, of a program that
    converts RUNS values with each function (`#[inline(never)]`), less a
    program that makes and drops the same values without converting them:
    at most RUN_TARGET times the hand-written one.
"""
import concurrent.futures as futures
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import readback  # noqa: E402
import user_crate  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "convert")
SIZES = (50, 200)
# Checking a conversion may cost at most this many times the hand-written
# one at 50 fields, and at 200 fields at most this many times its cost at
# 50 (4.0 would be exactly linear).
CHECK_TARGET = 5.0
GROWTH_TARGET = 4.5
MODES = ("base", "keyed", "hand")
RUNS = 10000
RUN_TARGET = 1.05
PROGRAMS = ("none", "keyed", "hand")


def log(*parts):
    print("[convert]", *parts, file=sys.stderr, flush=True)


def names(size):
    return ["field_%03d" % i for i in range(size)]


def kind(i):
    return "u64" if i % 2 == 0 else "String"


def structs(size):
    target = ["    pub %s: %s," % (n, kind(i)) for i, n in enumerate(names(size))]
    # The source declares the same fields backwards, and one more.
    source = list(reversed(target)) + ["    pub extra: String,"]
    return (["quib::fields! {", "    #[fields(convert)]", "    pub struct Source {"] + source
            + ["    }", "}", "quib::fields! {", "    #[fields(convert)]", "    pub struct Target {"]
            + target + ["    }", "}"])


def keyed():
    return ["#[no_mangle]", "pub fn convert_keyed(s: Source) -> Target {",
            "    Target::from_fields(s)", "}"]


def expression(size):
    return ["        Target {"] + ["            %s: s.%s," % (n, n) for n in names(size)] + ["        }"]


def hand(size):
    return (["impl From<Source> for Target {", "    fn from(s: Source) -> Target {"]
            + expression(size) + ["    }", "}"])


def hand_function(size):
    """The struct expression in a function of its own, for the machine code:
    `From::from` would be a second function behind a jump."""
    return (["#[no_mangle]", "pub fn convert_hand(s: Source) -> Target {"] + expression(size)
            + ["}"])


def source(mode, size):
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]"] + structs(size)
    if mode in ("keyed", "both"):
        lines += keyed()
    if mode == "hand":
        lines += hand(size)
    if mode == "both":
        lines += hand_function(size)
    return "\n".join(lines) + "\n"


def program(mode, size):
    """A program of RUNS conversions with one function, or none."""
    lines = ["#![allow(dead_code)]"] + structs(size) + keyed() + hand_function(size)
    lines = [line.replace("#[no_mangle]", "#[inline(never)]") for line in lines]
    values = ", ".join("%s: %s" % (n, "i as u64" if kind(i) == "u64" else "String::new()")
                       for i, n in enumerate(names(size)))
    call = {"none": "core::hint::black_box(s);",
            "keyed": "core::hint::black_box(convert_keyed(core::hint::black_box(s)));",
            "hand": "core::hint::black_box(convert_hand(core::hint::black_box(s)));"}[mode]
    lines += ["fn main() {",
              "    for i in 0..%d {" % RUNS,
              "        let s = Source { %s, extra: String::new() };" % values,
              "        " + call,
              "    }",
              "}"]
    return "\n".join(lines) + "\n"


def run_instructions(rustc, release, mode, size):
    return user_crate.run_instructions(rustc, release, os.path.join(OUT, "run_%s_%d" % (mode, size)),
                                       program(mode, size))


def crate_dir(mode, size):
    return os.path.join(OUT, "%s_%d" % (mode, size))


def artifacts(release):
    """rustc's arguments that make `quib` available: its metadata, or with
    `release` its optimised rlib."""
    return user_crate.quib_artifacts(os.path.join(crate_dir("base", SIZES[0]), "Cargo.toml"),
                                     os.path.join(OUT, "cargo"), release)

def instructions(rustc, deps, mode, size):
    crate = "%s_%d" % (mode, size)
    return user_crate.check_instructions(rustc, deps, crate_dir(mode, size), "cv",
                                         os.path.join(OUT, "out", crate))

def machine_code(rustc, deps, size):
    """The two functions' instructions, from one crate built optimised."""
    return user_crate.machine_code(rustc, deps, crate_dir("both", size), "cv",
                                   os.path.join(OUT, "out", "both_%d" % size),
                                   ("convert_keyed", "convert_hand"))


def measure(quib=None, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    for size in SIZES:
        for mode in MODES + ("both",):
            readback.write_crate(crate_dir(mode, size), "cv_%s_%d" % (mode, size), "lib",
                                 source(mode, size), quib)
    rustc = readback.rustc_path()
    deps, release = artifacts(False), artifacts(True)
    log("counting instructions under callgrind")
    jobs_list = [(m, s) for s in SIZES for m in MODES]
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        ir = dict(zip(jobs_list, pool.map(lambda j: instructions(rustc, deps, *j), jobs_list)))
    log("comparing the optimised machine code")
    code = {size: machine_code(rustc, release, size) for size in SIZES}
    runs = [(m, s) for s in SIZES for m in PROGRAMS]
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        timed = dict(zip(runs, pool.map(lambda j: run_instructions(rustc, release, *j), runs)))
    return report(quib, ir, code, timed)


def report(quib, ir, code, timed):
    L = ["Conversions by field name (bench/convert.py), `quib` from %s: `Target::from_fields(s)` "
         "against a hand-written `From`, rustc's instructions for checking the crate, "
         "less those of the two structs alone:" % os.path.relpath(quib, ROOT), ""]
    L.append("| structs | `from_fields`, Ir | `From` by hand, Ir | keyed / hand | target | | "
             "the two structs alone, Ir | optimised code, instructions (keyed, hand) | |")
    L.append("|---|---:|---:|---:|---:|---|---:|---:|---|")
    keyed_cost = {}
    for size in SIZES:
        k = ir[("keyed", size)] - ir[("base", size)]
        h = ir[("hand", size)] - ir[("base", size)]
        keyed_cost[size] = k
        q = k / h
        target = "<= %.1fx" % CHECK_TARGET if size == SIZES[0] else ""
        verdict = user_crate.mark(q <= CHECK_TARGET) if size == SIZES[0] else ""
        mine, theirs = code[size]
        same = "the same" if mine == theirs and mine else "differ"
        L.append("| %d fields | %s | %s | %.2fx | %s | %s | %s | %d, %d | %s |" % (
            size, "{:,}".format(k), "{:,}".format(h), q, target, verdict,
            "{:,}".format(ir[("base", size)]), len(mine), len(theirs), same))
    L += ["", "Run time of %s conversions, optimised, as instructions under callgrind, "
          "less the same program converting nothing:" % "{:,}".format(RUNS), "",
          "| structs | `from_fields`, Ir per call | by hand, Ir per call | keyed / hand | target | |",
          "|---|---:|---:|---:|---:|---|"]
    for size in SIZES:
        k = (timed[("keyed", size)] - timed[("none", size)]) / RUNS
        h = (timed[("hand", size)] - timed[("none", size)]) / RUNS
        L.append("| %d fields | %.1f | %.1f | %.2fx | <= %.2fx | %s |" % (
            size, k, h, k / h, RUN_TARGET, user_crate.mark(k / h <= RUN_TARGET)))
    growth = keyed_cost[SIZES[1]] / keyed_cost[SIZES[0]]
    L += ["", "| measure | %d fields | %d fields | ratio | target | |" % SIZES,
          "|---|---:|---:|---:|---:|---|",
          "| checking `from_fields`, Ir | %s | %s | %.2fx | <= %.1fx | %s |" % (
              "{:,}".format(keyed_cost[SIZES[0]]), "{:,}".format(keyed_cost[SIZES[1]]),
              growth, GROWTH_TARGET, user_crate.mark(growth <= GROWTH_TARGET))]
    return L


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
