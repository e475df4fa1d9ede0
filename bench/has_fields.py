#!/usr/bin/env python3
"""What a bound of a `quib::has_fields!` trait costs a user crate, in
rustc's instructions, against the same bounds written out.

    bench/has_fields.py                 the row
    bench/has_fields.py --quib PATH     the same against another copy of quib/

It writes four crates that depend on `quib` (bench/target/has_fields/), each
with STRUCTS structs of the same five `u64` fields (and one of their own)
inside `fields!`, and one generic function that adds up the five fields:

  * `trait_decl`: the function bounded by a trait of `has_fields!`, `T:
    Five`, reading through its accessors, `*t.a()`;
  * `bounds_decl`: the function bounded by the five field bounds written
    out, `T: GetField<quib!(a), Type = u64> + ...`, reading `*t.get::<quib!(a)>()`;
  * `free_decl`: the function generic but unbounded, returning 0;
  * `trait_calls`, `bounds_calls`, `free_calls`: the same and CALLS calls
    of the function, cycling through the structs;
  * `many_traits`: TRAITS traits of `has_fields!` over the same fields
    (one of them mutable), each with a generic function bounded by it
    that reads the fields through the accessors and through `get`, each
    called once on every struct: a crate that uses many field traits.

Each crate is checked with the crate's own rustc command (`--emit=metadata`,
the work `cargo check` does) under callgrind. A call costs (`*_calls` -
`*_decl`) / CALLS; the trait's declaration, its expansion and its impl,
costs `trait_decl` - `bounds_decl`. The unbounded call is the floor of a
call statement: what a bound adds is the rest. A trait of `many_traits`,
with its function and calls, costs (`many_traits` - `free_decl`) / TRAITS.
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
OUT = os.path.join(HERE, "target", "has_fields")
STRUCTS = 10
CALLS = 1000
TRAITS = 20
FIELDS = ("a", "b", "c", "d", "e")
# A call bounded by the trait may cost at most this many times one bounded
# by the field bounds written out.
CALL_TARGET = 1.2
MODES = ("trait_decl", "bounds_decl", "free_decl", "trait_calls", "bounds_calls", "free_calls",
         "many_traits")


def log(*parts):
    print("[has_fields]", *parts, file=sys.stderr, flush=True)


def implies_fields(quib):
    """Whether a bound of a `has_fields!` trait gives its field traits in
    this copy of quib (since its generics reader moved beside it); before,
    the field bound is written beside the trait's, as its docs said."""
    return os.path.exists(os.path.join(quib, "src", "has_fields", "generics.rs"))


def many_traits(implied):
    lines = []
    for t in range(TRAITS):
        key = FIELDS[t % len(FIELDS)]
        beside = "" if implied else " + quib::GetField<quib::quib!(%s), Type = u64>" % key
        fields = ", ".join("%s: u64%s" % (f, " { mut %s_mut }" % f if f == key else "")
                           for f in FIELDS)
        lines += ["quib::has_fields! { pub trait T%d { %s } }" % (t, fields),
                  "pub fn total_%d<T: T%d%s>(t: &T) -> u64 {" % (t, t, beside),
                  "    " + " + ".join("*t.%s()" % f for f in FIELDS)
                  + " + *t.get::<quib::quib!(%s)>()" % key,
                  "}"]
    lines.append("pub fn calls(%s) -> u64 {" % ", ".join("s%d: &S%d" % (i, i) for i in range(STRUCTS)))
    lines.append("    let mut sum = 0u64;")
    lines += ["    sum = sum.wrapping_add(total_%d(s%d));" % (t, i)
              for t in range(TRAITS) for i in range(STRUCTS)]
    lines += ["    sum", "}"]
    return lines


def function(mode, implied):
    if mode == "many_traits":
        return many_traits(implied)
    if mode.startswith("trait"):
        return ["quib::has_fields! {",
                "    pub trait Five { %s }" % ", ".join("%s: u64" % f for f in FIELDS),
                "}",
                "pub fn total<T: Five>(t: &T) -> u64 {",
                "    " + " + ".join("*t.%s()" % f for f in FIELDS),
                "}"]
    if mode.startswith("free"):
        return ["pub fn total<T>(_: &T) -> u64 {", "    0", "}"]
    bounds = " + ".join("quib::GetField<quib::quib!(%s), Type = u64>" % f for f in FIELDS)
    return ["pub fn total<T: %s>(t: &T) -> u64 {" % bounds,
            "    " + " + ".join("*t.get::<quib::quib!(%s)>()" % f for f in FIELDS),
            "}"]


def source(mode, implied):
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]",
             "use quib::Fields as _;"]
    for i in range(STRUCTS):
        lines.append("quib::fields! { pub struct S%d { %s, pub own_%d: u8 } }" % (
            i, ", ".join("pub %s: u64" % f for f in FIELDS), i))
    lines += function(mode, implied)
    if mode.endswith("_calls"):
        lines.append("pub fn calls(%s) -> u64 {" % ", ".join("s%d: &S%d" % (i, i)
                                                          for i in range(STRUCTS)))
        lines.append("    let mut sum = 0u64;")
        lines += ["    sum = sum.wrapping_add(total(s%d));" % (i % STRUCTS) for i in range(CALLS)]
        lines.append("    sum")
        lines.append("}")
    return "\n".join(lines) + "\n"


def crate_dir(mode):
    return os.path.join(OUT, mode)


def dependencies():
    return user_crate.quib_artifacts(os.path.join(crate_dir(MODES[0]), "Cargo.toml"),
                                     os.path.join(OUT, "cargo"))

def instructions(rustc, deps, mode):
    return user_crate.check_instructions(rustc, deps, crate_dir(mode), "hf",
                                         os.path.join(OUT, "out", mode))

def measure(quib=None, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    for mode in MODES:
        readback.write_crate(crate_dir(mode), "hf_%s" % mode, "lib",
                             source(mode, implies_fields(quib)), quib)
    rustc, deps = readback.rustc_path(), dependencies()
    log("counting instructions under callgrind")
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        ir = dict(zip(MODES, pool.map(lambda m: instructions(rustc, deps, m), MODES)))
    return report(quib, ir)


def report(quib, ir):
    by_trait = (ir["trait_calls"] - ir["trait_decl"]) / CALLS
    by_bounds = (ir["bounds_calls"] - ir["bounds_decl"]) / CALLS
    floor = (ir["free_calls"] - ir["free_decl"]) / CALLS
    q = by_trait / by_bounds
    whole = ir["trait_calls"] / ir["bounds_calls"]
    L = ["`quib::has_fields!` in a user crate (bench/has_fields.py), rustc's instructions, "
         "`quib` from %s: %s calls of a generic function bounded by a %d-field trait, "
         "on %d structs, against the same bounds written out:" % (
             os.path.relpath(quib, ROOT), "{:,}".format(CALLS), len(FIELDS), STRUCTS), ""]
    L.append("| measure | trait, Ir | bounds written out, Ir | trait / bounds | target | |")
    L.append("|---|---:|---:|---:|---:|---|")
    L.append("| a call | %s | %s | %.2fx | <= %.1fx | %s |" % (
        "{:,.0f}".format(by_trait), "{:,.0f}".format(by_bounds), q, CALL_TARGET,
        user_crate.mark(q <= CALL_TARGET)))
    L.append("| the bound alone: a call less an unbounded one (%s Ir) | %s | %s | %.2fx | | |" % (
        "{:,.0f}".format(floor), "{:,.0f}".format(by_trait - floor),
        "{:,.0f}".format(by_bounds - floor), (by_trait - floor) / (by_bounds - floor)))
    L.append("| the whole crate, with the calls | %s | %s | %.2fx | | |" % (
        "{:,.0f}".format(ir["trait_calls"]), "{:,.0f}".format(ir["bounds_calls"]), whole))
    L.append("| the declarations: the trait and its impl, or the function alone | %s | %s | "
             "%s more | | |" % ("{:,.0f}".format(ir["trait_decl"]),
                                "{:,.0f}".format(ir["bounds_decl"]),
                                "{:,.0f}".format(ir["trait_decl"] - ir["bounds_decl"])))
    per_trait = (ir["many_traits"] - ir["free_decl"]) / TRAITS
    L.append("| %d traits, each with a bounded function called on the %d structs: per trait "
             "(the crate: %s) | %s | | | | |" % (
                 TRAITS, STRUCTS, "{:,.0f}".format(ir["many_traits"]),
                 "{:,.0f}".format(per_trait)))
    return L


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
