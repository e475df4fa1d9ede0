#!/usr/bin/env python3
"""What reading an enum's variant fields through keys costs a user crate,
in rustc's instructions.

    bench/enums.py                 the rows for an enum of 10 variants of 5 fields
    bench/enums.py --quib PATH     the same against another copy of quib/

It writes crates that depend on `quib` (bench/target/enums/):

  * `plain`: the enum written out, no macro;
  * `impls`: the same enum inside `fields!`, no read;
  * `keyed`: `impls` and a function of 1,000 reads through keys,
    `s.variant_field::<quib!(Variant), quib!(field)>()`, the (variant,
    field) pairs cycling through all of them in a fixed shuffled order;
  * `direct`: `impls` and the same 1,000 reads written as a `match`,
    `match s { Shape::Variant { field, .. } => Some(field), _ => None }`;
  * `common_impls`, `common_keyed`, `common_direct`: the same with a field
    `id` in every variant, named in `common(id)`, and 1,000 reads of it,
    `*s.get::<quib!(id)>()` against a `match` with an alternative per
    variant (no target).

Each crate is checked with the crate's own rustc command (`--emit=metadata`,
the work `cargo check` does) under callgrind, as bench/fields.py does, and
the figures are differences between crates: a read through keys is
(`keyed` - `impls`) / 1,000, against a read by `match`, (`direct` -
`impls`) / 1,000; the impls alone are `impls` - `plain`; a common field's
read is (`common_keyed` - `common_impls`) / 1,000.
"""
import concurrent.futures as futures
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import readback  # noqa: E402
import user_crate  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "enums")
VARIANTS = 10
FIELDS = 5
READS = 1000
# A read through keys, the keys' expansion included, may cost at most this
# many times the same read written as a `match`.
READ_TARGET = 3.0
MODES = ("plain", "impls", "keyed", "direct", "common_impls", "common_keyed", "common_direct")


def log(*parts):
    print("[enums]", *parts, file=sys.stderr, flush=True)


def pairs():
    """Every (variant, field) pair."""
    return [("Variant%02d" % v, "field_%d" % f) for v in range(VARIANTS) for f in range(FIELDS)]


def read_order():
    """READS pairs, each as often as the others, shuffled with a fixed seed."""
    every = pairs()
    order = [every[i % len(every)] for i in range(READS)]
    random.Random(VARIANTS * FIELDS).shuffle(order)
    return order


def enum(common):
    lines = ["#[fields(common(id))]"] if common else []
    lines.append("pub enum Shape {")
    for v in range(VARIANTS):
        fields = ["id: u64"] if common else []
        fields += ["field_%d: u64" % f for f in range(FIELDS)]
        lines.append("    Variant%02d { %s }," % (v, ", ".join(fields)))
    return lines + ["}"]


def source(mode):
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]",
             "use quib::Fields as _;"]
    common = mode.startswith("common")
    if mode == "plain":
        lines += enum(common)
    else:
        lines += ["quib::fields! {"] + ["    " + line for line in enum(common)] + ["}"]
    if mode in ("common_keyed", "common_direct"):
        every = " | ".join("Shape::Variant%02d { id, .. }" % v for v in range(VARIANTS))
        read = {"common_keyed": "*s.get::<quib::quib!(id)>()",
                "common_direct": "match s { %s => *id }" % every}[mode]
        lines.append("pub fn reads(s: &Shape) -> u64 {")
        lines.append("    let mut total = 0u64;")
        lines += ["    total = total.wrapping_add(%s);" % read] * READS
        lines.append("    total")
        lines.append("}")
    if mode in ("keyed", "direct"):
        read = {"keyed": "s.variant_field::<quib::quib!(%(v)s), quib::quib!(%(f)s)>()",
                "direct": "match s { Shape::%(v)s { %(f)s, .. } => Some(%(f)s), _ => None }"}[mode]
        lines.append("pub fn reads(s: &Shape) -> u64 {")
        lines.append("    let mut total = 0u64;")
        lines += ["    total = total.wrapping_add(%s.copied().unwrap_or(0));" % (read % {"v": v, "f": f})
                  for v, f in read_order()]
        lines.append("    total")
        lines.append("}")
    return "\n".join(lines) + "\n"


def crate_dir(mode):
    return os.path.join(OUT, mode)


def generate(quib):
    for mode in MODES:
        readback.write_crate(crate_dir(mode), "en_%s" % mode, "lib", source(mode), quib)


def dependencies():
    return user_crate.quib_artifacts(os.path.join(crate_dir("plain"), "Cargo.toml"),
                                     os.path.join(OUT, "cargo"))

def instructions(rustc, deps, mode):
    return user_crate.check_instructions(rustc, deps, crate_dir(mode), "en",
                                         os.path.join(OUT, "out", mode))

def measure(quib=None, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    generate(quib)
    rustc, deps = readback.rustc_path(), dependencies()
    log("counting instructions under callgrind")
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        ir = dict(zip(MODES, pool.map(lambda m: instructions(rustc, deps, m), MODES)))
    return report(quib, ir)


def report(quib, ir):
    keyed = (ir["keyed"] - ir["impls"]) / READS
    direct = (ir["direct"] - ir["impls"]) / READS
    impls = (ir["impls"] - ir["plain"]) / (VARIANTS * FIELDS)
    q = keyed / direct
    common_keyed = (ir["common_keyed"] - ir["common_impls"]) / READS
    common_direct = (ir["common_direct"] - ir["common_impls"]) / READS
    return [
        "Enums through `quib::fields!` in a user crate (bench/enums.py), rustc's instructions "
        "for the crate, `quib` from %s:" % os.path.relpath(quib, ROOT),
        "",
        "| enum | read through keys, Ir | read by `match`, Ir | keys / `match` | target | | "
        "impls alone, Ir per variant field |",
        "|---|---:|---:|---:|---:|---|---:|",
        "| %d variants of %d fields | %s | %s | %.2fx | <= %.1fx | %s | %s |" % (
            VARIANTS, FIELDS, "{:,.0f}".format(keyed), "{:,.0f}".format(direct), q, READ_TARGET,
            user_crate.mark(q <= READ_TARGET), "{:,.0f}".format(impls)),
        "",
        "A common field, `id` in every variant, not a target: %s Ir per read through its key, "
        "%s by a `match` with an alternative per variant, %.2fx." % (
            "{:,.0f}".format(common_keyed), "{:,.0f}".format(common_direct),
            common_keyed / common_direct),
    ]


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
