#!/usr/bin/env python3
"""What `quib::fields!` costs a user crate, in rustc's instructions.

    bench/fields.py                 the rows for structs of 50 and 200 fields
    bench/fields.py --quib PATH     the same against another copy of quib/

For each size it writes crates that depend on `quib` (bench/target/fields/):

  * `plain`: the struct written out, no macro;
  * `impls`: the same struct inside `fields!`, no read;
  * `keyed`: `impls` and a function of 1,000 reads through keys,
    `*s.get::<quib!(name)>()`, the names cycling through the fields in a
    fixed shuffled order;
  * `direct`: `impls` and the same 1,000 reads written `s.name`;
  * `named`: `direct`, each read followed by its key named in an
    expression with no trait, `PhantomData::<quib!(name)>`: the floor a
    read through a key cannot go below, since it names the same type;
  * `generic_plain`, `generic_fields`: a generic struct (a lifetime, a type
    parameter with bounds and a default, a const generic with a default, a
    where clause) written out, and the same inside `fields!`.

Each crate is checked with the crate's own rustc command (`--emit=metadata`,
the work `cargo check` does) under callgrind, and the figures are
differences between crates:

  * a read through a key: (`keyed` - `impls`) / 1,000, the expansion of its
    `quib!` included, against a plain read, (`direct` - `impls`) / 1,000;
    the key alone is (`named` - `direct`) / 1,000, and what the traits add
    is the rest;
  * the impls alone: `impls` - `plain`;
  * the expansion of `fields!`: `generic_fields` - `generic_plain`, both
    stopped after expansion (-Zno-analysis).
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
OUT = os.path.join(HERE, "target", "fields")
SIZES = (50, 200)
READS = 1000
# A read through a key, its key's expansion included, may cost at most this
# many times a plain read; a read on the large struct at most this many
# times one on the small; and `fields!` on the large struct at most this
# many times its cost on the small one (4.0 would be exactly linear).
READ_TARGET = 3.0
READ_GROWTH_TARGET = 1.5
EXPAND_GROWTH_TARGET = 4.5
MODES = ("plain", "impls", "keyed", "direct", "named", "aliased", "generic_plain",
         "generic_fields")


def log(*parts):
    print("[fields]", *parts, file=sys.stderr, flush=True)


def names(size):
    return ["field_%03d" % i for i in range(size)]


def read_order(size):
    """READS field names, every field as often as the others, shuffled with
    a fixed seed."""
    fields = names(size)
    order = [fields[i % size] for i in range(READS)]
    random.Random(size).shuffle(order)
    return order


def struct(size, generic):
    if generic:
        head = ("pub struct Record<'a, T: Clone + Default + core::fmt::Debug = u8, "
                "const N: usize = 4>\nwhere\n    T: PartialEq,\n{")
        kinds = ["&'a T", "T", "[T; N]", "u64"]
        fields = ["    pub %s: %s," % (n, kinds[i % 4]) for i, n in enumerate(names(size))]
    else:
        head = "pub struct Record {"
        fields = ["    pub %s: u64," % n for n in names(size)]
    return [head] + fields + ["}"]


def source(mode, size):
    generic = mode.startswith("generic")
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]",
             "use quib::Fields as _;"]
    body = struct(size, generic)
    if mode in ("plain", "generic_plain"):
        lines += body
    else:
        lines += ["quib::fields! {"] + ["    " + line for line in body] + ["}"]
    if mode == "aliased":
        lines += ["type K_%s = quib::quib!(%s);" % (n, n) for n in names(size)]
    if mode in ("keyed", "direct", "named", "aliased"):
        read = {"keyed": "*s.get::<quib::quib!(%s)>()", "direct": "s.%s", "named": "s.%s",
                "aliased": "*s.get::<K_%s>()"}[mode]
        after = {"named": " let _ = core::marker::PhantomData::<quib::quib!(%s)>;"}.get(mode, "")
        lines.append("pub fn reads(s: &Record) -> u64 {")
        lines.append("    let mut total = 0u64;")
        lines += ["    total = total.wrapping_add(%s);%s" % (read % n, after.replace("%s", n))
                  for n in read_order(size)]
        lines.append("    total")
        lines.append("}")
    return "\n".join(lines) + "\n"


def crate_dir(mode, size):
    return os.path.join(OUT, "%s_%d" % (mode, size))


def generate(quib):
    for size in SIZES:
        for mode in MODES:
            readback.write_crate(crate_dir(mode, size), "fl_%s_%d" % (mode, size), "lib",
                                 source(mode, size), quib)


def dependencies():
    return user_crate.quib_artifacts(os.path.join(crate_dir("plain", SIZES[0]), "Cargo.toml"),
                                     os.path.join(OUT, "cargo"))

def instructions(rustc, deps, mode, size, extra=()):
    crate = "%s_%d" % (mode, size)
    return user_crate.check_instructions(rustc, deps, crate_dir(mode, size), "fl",
                                         os.path.join(OUT, "out", crate), extra)

def measure(quib=None, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    generate(quib)
    rustc, deps = readback.rustc_path(), dependencies()
    log("counting instructions under callgrind")
    tasks = []
    for size in SIZES:
        tasks += [(m, size, ()) for m in ("plain", "impls", "keyed", "direct", "named", "aliased")]
        tasks += [(m, size, ("-Zno-analysis",)) for m in ("generic_plain", "generic_fields")]
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        ir = dict(zip(tasks, pool.map(lambda t: instructions(rustc, deps, *t), tasks)))
    return report(quib, {(m, s): v for (m, s, _), v in ir.items()})


def report(quib, ir):
    L = ["`quib::fields!` in a user crate (bench/fields.py), rustc's instructions for the "
         "crate, `quib` from %s:" % os.path.relpath(quib, ROOT), ""]
    L.append("| struct | read through a key, Ir | plain read, Ir | key / plain | target | | "
             "the key alone, Ir | the traits, Ir | impls alone, Ir per field | "
             "`fields!` on a generic struct, Ir per field |")
    L.append("|---|---:|---:|---:|---:|---|---:|---:|---:|---:|")
    keyed, expand = {}, {}
    for size in SIZES:
        keyed[size] = (ir[("keyed", size)] - ir[("impls", size)]) / READS
        direct = (ir[("direct", size)] - ir[("impls", size)]) / READS
        key = (ir[("named", size)] - ir[("direct", size)]) / READS
        impls = (ir[("impls", size)] - ir[("plain", size)]) / size
        expand[size] = ir[("generic_fields", size)] - ir[("generic_plain", size)]
        q = keyed[size] / direct
        L.append("| %d fields | %s | %s | %.2fx | <= %.1fx | %s | %s | %s | %s | %s |" % (
            size, "{:,.0f}".format(keyed[size]), "{:,.0f}".format(direct), q, READ_TARGET,
            user_crate.mark(q <= READ_TARGET), "{:,.0f}".format(key),
            "{:,.0f}".format(keyed[size] - direct - key), "{:,.0f}".format(impls),
            "{:,.0f}".format(expand[size] / size)))
    small, large = SIZES
    L.append("")
    L.append("With each key named once as a type alias (`type K = quib!(name);`), not a target: "
             + "; ".join("%d fields, %s Ir per read, %.2fx a plain read" % (
                 size, "{:,.0f}".format((ir[("aliased", size)] - ir[("impls", size)]) / READS),
                 (ir[("aliased", size)] - ir[("impls", size)]) / (ir[("direct", size)] - ir[("impls", size)]))
                 for size in SIZES) + ".")
    growth = keyed[large] / keyed[small]
    expand_growth = expand[large] / expand[small]
    L.append("")
    L.append("| measure | %d fields | %d fields | ratio | target | |" % (small, large))
    L.append("|---|---:|---:|---:|---:|---|")
    L.append("| a read through a key, Ir | %s | %s | %.2fx | <= %.1fx | %s |" % (
        "{:,.0f}".format(keyed[small]), "{:,.0f}".format(keyed[large]), growth,
        READ_GROWTH_TARGET, user_crate.mark(growth <= READ_GROWTH_TARGET)))
    L.append("| expansion of `fields!` on the generic struct, Ir | %s | %s | %.2fx | <= %.1fx | %s |"
             % ("{:,.0f}".format(expand[small]), "{:,.0f}".format(expand[large]), expand_growth,
                EXPAND_GROWTH_TARGET, user_crate.mark(expand_growth <= EXPAND_GROWTH_TARGET)))
    # The same target held to the whole check of the impls, not only their
    # expansion.
    impls = {size: ir[("impls", size)] - ir[("plain", size)] for size in SIZES}
    impls_growth = impls[large] / impls[small]
    L.append("| the impls, expanded and checked, Ir | %s | %s | %.2fx | <= %.1fx | %s |"
             % ("{:,.0f}".format(impls[small]), "{:,.0f}".format(impls[large]), impls_growth,
                EXPAND_GROWTH_TARGET, user_crate.mark(impls_growth <= EXPAND_GROWTH_TARGET)))
    return L


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
