#!/usr/bin/env python3
"""What a visit of every field costs as `#[derive(quib::Fields)]` writes it,
against the same calls written out.

    bench/visit_derive.py                 the rows for a struct of 50 fields
    bench/visit_derive.py --quib PATH     the same against another copy of quib/

The struct is bench/convert.py's `Target`: 50 fields, `u64` and `String` in
turn. The visitor adds each field's weight and its key's length, through one
generic impl, `impl<K: QuibStr, T: Weight> FieldVisitor<K, T> for Scale`.

Checking, rustc's instructions under callgrind with `--emit=metadata`, of
crates (bench/target/visit_derive/) that hold the struct, without access
impls, and one `const _` declaring each field's key alias
(`type __QuibKey<index> = ...;`), as the derive's block does:

  * `base`: only that;
  * `derived`: `base` with the derive's `VisitFields` impl inside the block
    (quib_core/src/derive/emit_visit.cpp's tokens, written out here) and
    `pub fn visit_derived(s: &Target, v: &mut Scale) { s.visit_fields(v) }`;
  * `hand`: `base` with `visit_hand` inside the block, the 50 calls
    `<Scale as FieldVisitor<__QuibKey0, u64>>::visit(v, &s.field_000);`
    written out through the same aliases;
  * `hand_quib`: `base` with the same calls naming each key as a user writes
    it, `quib::quib!(field_000)`.

The visit's cost is `derived` - `base`, the calls' `hand` - `base`.

Run time and machine code come from the derive itself: a program with
`#[derive(quib::Fields)]` on the struct, `visit_derived` and `visit_hand`
(keys by `quib!`), optimised. The run time is instructions under callgrind
of RUNS visits less a program visiting none; the machine code is the two
functions' instructions in objdump, compared.
"""
import concurrent.futures as futures
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import convert  # noqa: E402
import convert_derive  # noqa: E402
import readback  # noqa: E402
import user_crate  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "visit_derive")
SIZE = 50
CHECK_TARGET = 3.0
RUN_TARGET = 1.05
RUNS = convert.RUNS
MODES = ("base", "derived", "hand", "hand_quib")
PROGRAMS = ("none", "derived", "hand")
R = convert_derive.ROOT_PATH


def log(*parts):
    print("[visit_derive]", *parts, file=sys.stderr, flush=True)


def fields():
    return [(n, convert.kind(i)) for i, n in enumerate(convert.names(SIZE))]


VISITOR = [
    "pub trait Weight { fn weight(&self) -> u64; }",
    "impl Weight for u64 { #[inline] fn weight(&self) -> u64 { *self } }",
    "impl Weight for String { #[inline] fn weight(&self) -> u64 { self.len() as u64 } }",
    "pub struct Scale(pub u64);",
    "impl<K: quib::QuibStr, T: Weight> quib::FieldVisitor<K, T> for Scale {",
    "    #[inline]",
    "    fn visit(&mut self, value: &T) {",
    "        self.0 = self.0.wrapping_mul(31).wrapping_add(value.weight()).wrapping_add(K::LEN as u64);",
    "    }",
    "}",
]


def struct(derive):
    lines = (["#[derive(quib::Fields)]"] if derive else []) + ["pub struct Target {"]
    return lines + ["    pub %s: %s," % (n, ty) for n, ty in fields()] + ["}"]


def aliases():
    return ["    type __QuibKey%d = %s;" % (i, convert_derive.key(n))
            for i, (n, _) in enumerate(fields())]


def derived_impl():
    """The derive's `VisitFields` impl, as emit_visit.cpp writes it."""
    bounds = " + ".join("%s::FieldVisitor<__QuibKey%d, %s>" % (R, i, ty)
                        for i, (_, ty) in enumerate(fields()))
    out = ["    impl<__QuibV: ?%s::__private::Sized,> %s::VisitFields<__QuibV> for Target"
           " where __QuibV: %s, {" % (R, R, bounds),
           "        #[inline]",
           "        fn visit_fields(&self, __quib_visitor: &mut __QuibV) {"]
    out += ["            <__QuibV as %s::FieldVisitor<__QuibKey%d, %s>>::visit(__quib_visitor, &self.%s);"
            % (R, i, ty, n) for i, (n, ty) in enumerate(fields())]
    return out + ["        }", "    }"]


def hand(key):
    out = ["    #[no_mangle]", "    pub fn visit_hand(s: &Target, v: &mut Scale) {"]
    out += ["        <Scale as quib::FieldVisitor<%s, %s>>::visit(v, &s.%s);" % (key(i, n), ty, n)
            for i, (n, ty) in enumerate(fields())]
    return out + ["    }"]


def source(mode):
    lines = ["#![allow(dead_code, non_camel_case_types)]"] + VISITOR + struct(False)
    block = aliases()
    if mode == "derived":
        block += derived_impl()
    if mode == "hand":
        block += hand(lambda i, n: "__QuibKey%d" % i)
    lines += ["const _: () = {"] + block + ["};"]
    if mode == "derived":
        lines += ["#[no_mangle]", "pub fn visit_derived(s: &Target, v: &mut Scale) {",
                  "    quib::VisitFields::visit_fields(s, v);", "}"]
    if mode == "hand_quib":
        lines += [line[4:] for line in hand(lambda i, n: "quib::quib!(%s)" % n)]
    return "\n".join(lines) + "\n"


def functions(attribute):
    return ([attribute, "pub fn visit_derived(s: &Target, v: &mut Scale) {",
             "    quib::VisitFields::visit_fields(s, v);", "}"]
            + [line[4:].replace("#[no_mangle]", attribute)
               for line in hand(lambda i, n: "quib::quib!(%s)" % n)])


def library():
    """The derive itself, with both functions, for their machine code."""
    lines = ["#![allow(dead_code)]"] + VISITOR + struct(True) + functions("#[no_mangle]")
    return "\n".join(lines) + "\n"


def program(mode):
    lines = ["#![allow(dead_code)]"] + VISITOR + struct(True) + functions("#[inline(never)]")
    values = ", ".join("%s: %s" % (n, "i as u64" if ty == "u64" else "String::new()")
                       for (n, ty), i in zip(fields(), range(SIZE)))
    call = {"none": "", "derived": "visit_derived(core::hint::black_box(&s), &mut v);",
            "hand": "visit_hand(core::hint::black_box(&s), &mut v);"}[mode]
    lines += ["fn main() {", "    let mut v = Scale(0);", "    for i in 0..%d {" % RUNS,
              "        let s = Target { %s };" % values.replace("i as u64", "i as u64"),
              "        " + call, "        core::hint::black_box(&s);", "    }",
              "    core::hint::black_box(v.0);", "}"]
    return "\n".join(lines) + "\n"


def crate_dir(mode):
    return os.path.join(OUT, mode)


def run_instructions(rustc, release, mode):
    return user_crate.run_instructions(rustc, release, os.path.join(OUT, "run_%s" % mode),
                                       program(mode))


def machine_code(rustc, release):
    return user_crate.machine_code(rustc, release, crate_dir("both"), "vd",
                                   os.path.join(OUT, "out", "both"),
                                   ("visit_derived", "visit_hand"))


def measure(quib=None, jobs=None):
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    for mode in MODES:
        readback.write_crate(crate_dir(mode), "vd_%s" % mode, "lib", source(mode), quib)
    readback.write_crate(crate_dir("both"), "vd_both", "lib", library(), quib)
    rustc = readback.rustc_path()
    manifest = os.path.join(crate_dir("base"), "Cargo.toml")
    deps = user_crate.quib_artifacts(manifest, os.path.join(OUT, "cargo"), False)
    release = user_crate.quib_artifacts(manifest, os.path.join(OUT, "cargo"), True)
    log("counting instructions under callgrind")

    def check(mode):
        return user_crate.check_instructions(rustc, deps, crate_dir(mode), "vd",
                                             os.path.join(OUT, "out", mode))
    with futures.ThreadPoolExecutor(jobs or 4) as pool:
        ir = dict(zip(MODES, pool.map(check, MODES)))
    log("comparing the optimised machine code")
    code = machine_code(rustc, release)
    with futures.ThreadPoolExecutor(jobs or 3) as pool:
        timed = dict(zip(PROGRAMS, pool.map(lambda m: run_instructions(rustc, release, m),
                                            PROGRAMS)))
    return report(quib, ir, code, timed)


def report(quib, ir, code, timed):
    d = ir["derived"] - ir["base"]
    h = ir["hand"] - ir["base"]
    q = ir["hand_quib"] - ir["base"]
    mine, theirs = code
    rd = (timed["derived"] - timed["none"]) / RUNS
    rh = (timed["hand"] - timed["none"]) / RUNS
    return [
        "Every field visited as the derive writes it (bench/visit_derive.py), `quib` from %s: "
        "a struct of %d fields, rustc's instructions for checking, less those of the struct "
        "with its key aliases:" % (os.path.relpath(quib, ROOT), SIZE), "",
        "| measure | `visit_fields`, Ir | calls written out, Ir | ratio | target | |",
        "|---|---:|---:|---:|---:|---|",
        "| checking, keys by alias | %s | %s | %.2fx | <= %.1fx | %s |" % (
            "{:,}".format(d), "{:,}".format(h), d / h, CHECK_TARGET,
            user_crate.mark(d / h <= CHECK_TARGET)),
        "| checking, calls keyed by `quib!` | %s | %s | %.2fx | | |" % (
            "{:,}".format(d), "{:,}".format(q), d / q),
        "| run time, Ir per visit (%s visits, optimised) | %.1f | %.1f | %.2fx | <= %.2fx | %s |" % (
            "{:,}".format(RUNS), rd, rh, rd / rh, RUN_TARGET, user_crate.mark(rd / rh <= RUN_TARGET)),
        "| optimised code, instructions | %d | %d | %s | the same | %s |" % (
            len(mine), len(theirs), "the same" if mine == theirs and mine else "differ",
            user_crate.mark(mine == theirs and bool(mine))),
        "", "The struct with its key aliases: %s Ir." % "{:,}".format(ir["base"]),
    ]


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
