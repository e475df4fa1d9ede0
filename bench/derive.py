#!/usr/bin/env python3
"""What the impls of field access cost a user crate, by the front end that
writes them: `quib::fields!`, a derive on syn (bench/syn_anchor) and
`#[derive(quib::Fields)]`, side by side.

    bench/derive.py                 the rows for 1x50, 1x200 and 20x20 structs
    bench/derive.py --quib PATH     the same against another copy of quib/

Instruction counts need one run, so `bench/run --quick` runs all of it too
(about 40 seconds on 15 cores).

For each shape (types x fields; `u64` fields named `field_000`..., all
`pub`) it writes crates that depend on `quib` (bench/target/derive/):

  * `plain`: the structs written out, no macro;
  * `fields`: each struct inside `quib::fields! { ... }`;
  * `anchor`: each struct with `#[derive(quib_syn_anchor::Fields)]`, a
    derive on Debian's syn 1, quote and proc-macro2 that emits the impls
    `fields!` emits for such a struct (its keys spelt as `quib!` spells
    them);
  * `derive`: each struct with `#[derive(quib::Fields)]`, left out with a
    notice while `quib` exports no such derive.

Each crate is checked with the crate's own rustc command (`--emit=metadata`,
the work `cargo check` does) under callgrind. A front end's cost is its
crate less `plain`: the macro's run and the compiler's work on what it
wrote. The macros' own run is the instructions inside calls from rustc into
a proc-macro object, the compiler's round trips included (for `fields!`,
its keys' `__qb_impl`); rustc's work on the output is the rest of the cost.

Before measuring, a crate of each front end that reads every field through
its `quib!` key (`get`, `get_mut`, `get_many_mut`, `into_field`) and checks
`FieldNames` is built, so every column is known to give the same keys.
"""
import concurrent.futures as futures
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cg_profile  # noqa: E402
import readback  # noqa: E402
import user_crate  # noqa: E402
from shell import run  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "derive")
ANCHOR = os.path.join(HERE, "syn_anchor")
# (types, fields per type)
SHAPES = ((1, 50), (1, 200), (20, 20))
GROWTH = ((1, 50), (1, 200))
FRONTS = ("fields", "anchor", "derive")
TITLES = {"fields": "`quib::fields!`", "anchor": "syn derive (anchor)",
          "derive": "`#[derive(quib::Fields)]`"}
# The derive's impls, checked, may cost at most this many times the
# anchor's; from 50 to 200 fields they may grow at most this many times
# (4.0 would be exactly linear); and the derive's own run may cost at most
# this share of what rustc then spends on its output.
ANCHOR_TARGET = 0.8
GROWTH_TARGET = 4.5
RUN_TARGET = 0.05


def log(*parts):
    print("[derive]", *parts, file=sys.stderr, flush=True)


def names(size):
    return ["field_%03d" % i for i in range(size)]


def struct(front, index, size):
    head = {"plain": [], "fields": [], "anchor": ["#[derive(quib_syn_anchor::Fields)]"],
            "derive": ["#[derive(quib::Fields)]"]}[front]
    body = head + ["pub struct Record%02d {" % index] + [
        "    pub %s: u64," % n for n in names(size)] + ["}"]
    if front == "fields":
        return ["quib::fields! {"] + ["    " + line for line in body] + ["}"]
    return body


def source(front, shape):
    types, size = shape
    lines = ["#![allow(dead_code)]"]
    for index in range(types):
        lines += struct(front, index, size)
    return "\n".join(lines) + "\n"


def reads(front, size):
    """One struct and a function that uses every key of it through each
    access trait, and a constant that checks its `FieldNames`."""
    fields = names(size)
    lines = ["use quib::{quib, FieldNames, Fields as _};"] + struct(front, 0, size)
    lines.append("pub fn reads(mut s: Record00) -> u64 {")
    lines.append("    let mut total = 0u64;")
    for n in fields:
        lines.append("    total += *s.get::<quib!(%s)>();" % n)
        lines.append("    *s.get_mut::<quib!(%s)>() += 1;" % n)
    lines.append("    let (a, b) = s.get_many_mut::<(quib!(%s), quib!(%s))>();"
                 % (fields[0], fields[-1]))
    lines.append("    core::mem::swap(a, b);")
    lines.append("    total + s.into_field::<quib!(%s)>()" % fields[-1])
    lines.append("}")
    # The names' texts in order, compared byte by byte at compile time.
    lines.append("const _: () = {")
    lines.append("    let names = <Record00 as FieldNames>::NAMES;")
    lines.append("    let expected: [&str; %d] = [%s];" % (
        size, ", ".join('"%s"' % n for n in fields)))
    lines.append("    assert!(names.len() == expected.len());")
    lines.append("    let mut i = 0;")
    lines.append("    while i < names.len() {")
    lines.append("        let (a, b) = (names[i].as_bytes(), expected[i].as_bytes());")
    lines.append("        assert!(a.len() == b.len());")
    lines.append("        let mut j = 0;")
    lines.append("        while j < a.len() {")
    lines.append("            assert!(a[j] == b[j]);")
    lines.append("            j += 1;")
    lines.append("        }")
    lines.append("        i += 1;")
    lines.append("    }")
    lines.append("};")
    return "\n".join(lines) + "\n"


def shape_name(shape):
    return "%dx%d" % shape


def crate_dir(front, shape):
    return os.path.join(OUT, "%s_%s" % (front, shape_name(shape)))


def generate(quib):
    for shape in SHAPES:
        for front in ("plain",) + FRONTS:
            readback.write_crate(crate_dir(front, shape), "dv_%s_%s" % (front, shape_name(shape)),
                                 "lib", source(front, shape), quib)


def anchor_artifact():
    """Builds the syn derive in its own directory, where its .cargo/config.toml
    points cargo at Debian's crates; returns the path of its library."""
    env = dict(os.environ, CARGO_TARGET_DIR=os.path.join(OUT, "anchor"))
    proc = run(["cargo", "build", "--message-format=json"], cwd=ANCHOR, env=env, check=False)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode(errors="replace")[-4000:])
        raise SystemExit("bench/syn_anchor did not build; it takes syn, quote and proc-macro2 "
                         "from /usr/share/cargo/registry: apt-get install librust-syn-dev")
    for line in proc.stdout.decode().splitlines():
        message = json.loads(line)
        if (message.get("reason") == "compiler-artifact"
                and message["target"]["name"] == "quib_syn_anchor"):
            return message["filenames"][0]
    raise SystemExit("cargo reported no quib_syn_anchor artifact")


def rustc_check(rustc, deps, directory, crate_name, source_text):
    """Checks one small crate outside callgrind; returns the process."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "lib.rs"), "w") as f:
        f.write(source_text)
    return run([rustc, "--crate-name", crate_name, "--edition=2021", "lib.rs", "--crate-type",
                "lib", "--emit=metadata", "--out-dir", directory] + deps,
               cwd=directory, check=False)


def has_derive(rustc, deps):
    """Whether `quib` exports a derive named `Fields`: a crate using it is
    checked, and the one message that says it does not is told apart from
    any other failure, which stops the run."""
    probe = "#[derive(quib::Fields)]\npub struct Probe {\n    pub a: u8,\n}\n"
    proc = rustc_check(rustc, deps, os.path.join(OUT, "probe"), "dv_probe", probe)
    if proc.returncode == 0:
        return True
    err = proc.stderr.decode(errors="replace")
    if "cannot find `Fields` in `quib`" in err or "expected derive macro" in err:
        return False
    sys.stderr.write(err[-4000:])
    raise SystemExit("#[derive(quib::Fields)] failed on a one-field struct")


def check_keys(rustc, deps, fronts):
    """Every front end's impls serve the same `quib!` keys and names."""
    size = SHAPES[0][1]
    for front in fronts:
        proc = rustc_check(rustc, deps, os.path.join(OUT, "reads_%s" % front),
                           "dv_reads_%s" % front, reads(front, size))
        if proc.returncode != 0:
            sys.stderr.write(proc.stderr.decode(errors="replace")[-4000:])
            raise SystemExit("reads through keys failed for %s" % front)


def macro_run(profile, objects):
    """Instructions inside the calls from rustc's proc-macro bridge into the
    proc-macro objects (paths ending in `objects`), the compiler's round
    trips included. Only the bridge's calls start a run: the macro's calls
    into the standard library that rustc exports come back into its object
    (an allocation, a `Display` impl called by `fmt`), inside a run."""
    prof = cg_profile.parse(profile)
    return sum(cost for (caller, callee), cost in prof.calls.items()
               if "rustc_proc_macro::bridge::server::" in caller
               and (prof.obj.get(callee) or "").endswith(objects))


def macro_objects(deps, anchor):
    """The file names of the proc-macro libraries a crate may load: those
    beside `quib` (its macro crates) and the anchor."""
    folder = deps[1].split("=", 1)[1]
    found = tuple(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".so"))
    return found + (anchor,)


def measure(quib=None, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    generate(quib)
    rustc = readback.rustc_path()
    quib_deps = user_crate.quib_artifacts(os.path.join(crate_dir("plain", SHAPES[0]),
                                                       "Cargo.toml"), os.path.join(OUT, "cargo"))
    anchor = anchor_artifact()
    deps = quib_deps + ["--extern", "quib_syn_anchor=" + anchor]
    fronts = list(FRONTS)
    if not has_derive(rustc, deps):
        log("quib exports no derive `Fields` yet: its column is left out")
        fronts.remove("derive")
    log("reading every field through its key with each front end")
    check_keys(rustc, deps, fronts)
    log("counting instructions under callgrind")
    tasks = [(front, shape) for shape in SHAPES for front in ["plain"] + fronts]

    def one(task):
        front, shape = task
        out = os.path.join(OUT, "out", "%s_%s" % (front, shape_name(shape)))
        total = user_crate.check_instructions(rustc, deps, crate_dir(front, shape), "dv", out)
        # check_instructions leaves its profile there under this name.
        return total, os.path.join(out, "rustc.cg")

    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        done = dict(zip(tasks, pool.map(one, tasks)))
    ir = {task: total for task, (total, _) in done.items()}
    log("the macros' own run, from each profile")
    objects = macro_objects(quib_deps, anchor)
    split = [t for t in tasks if t[0] != "plain"]
    with futures.ProcessPoolExecutor(min(len(split), jobs or os.cpu_count() or 1)) as pool:
        runs = dict(zip(split, pool.map(macro_run, [done[t][1] for t in split],
                                        [objects] * len(split))))
    return report(quib, fronts, ir, runs)


def fmt(n):
    return "{:,.0f}".format(n)


def report(quib, fronts, ir, runs):
    cost = {(f, s): ir[(f, s)] - ir[("plain", s)] for s in SHAPES for f in fronts}
    L = ["The impls of field access by front end (bench/derive.py), rustc's instructions for "
         "checking the crate less those of the same structs written out, `quib` from %s:"
         % os.path.relpath(quib, ROOT), ""]
    L.append("| types x fields | structs alone, Ir | " + " | ".join(
        "%s, Ir" % TITLES[f] for f in fronts) + " | `fields!` / anchor | derive / anchor "
        "| target | |")
    L.append("|---|---:|" + "---:|" * len(fronts) + "---:|---:|---:|---|")
    for shape in SHAPES:
        row = ["%d x %d" % shape, fmt(ir[("plain", shape)])]
        row += [fmt(cost[(f, shape)]) for f in fronts]
        row.append("%.2fx" % (cost[("fields", shape)] / cost[("anchor", shape)]))
        if "derive" in fronts:
            q = cost[("derive", shape)] / cost[("anchor", shape)]
            row += ["%.2fx" % q, "<= %.1fx" % ANCHOR_TARGET, user_crate.mark(q <= ANCHOR_TARGET)]
        else:
            row += ["", "<= %.1fx" % ANCHOR_TARGET, "no derive yet"]
        L.append("| " + " | ".join(row) + " |")
    small, large = GROWTH
    L += ["", "| growth, %d to %d fields | ratio | target | |" % (small[1], large[1]),
          "|---|---:|---:|---|"]
    for f in fronts:
        g = cost[(f, large)] / cost[(f, small)]
        target = "<= %.1fx" % GROWTH_TARGET if f == "derive" else ""
        verdict = user_crate.mark(g <= GROWTH_TARGET) if f == "derive" else ""
        L.append("| %s | %.2fx | %s | %s |" % (TITLES[f], g, target, verdict))
    if "derive" not in fronts:
        L.append("| %s | | <= %.1fx | no derive yet |" % (TITLES["derive"], GROWTH_TARGET))
    L += ["", "The macros' own run (inside calls from rustc into a proc-macro library, the "
          "compiler's round trips included; for `fields!`, its keys' `__qb_impl`) against "
          "rustc's work on what they wrote (the cost above less that run):", "",
          "| types x fields | front end | own run, Ir | rustc on the output, Ir | share | "
          "target | |", "|---|---|---:|---:|---:|---:|---|"]
    for shape in SHAPES:
        for f in fronts:
            own = runs[(f, shape)]
            rest = cost[(f, shape)] - own
            share = own / rest
            target = "<= %.0f %%" % (100 * RUN_TARGET) if f == "derive" else ""
            verdict = user_crate.mark(share <= RUN_TARGET) if f == "derive" else ""
            L.append("| %d x %d | %s | %s | %s | %.1f %% | %s | %s |" % (
                shape + (TITLES[f], fmt(own), fmt(rest), 100 * share, target, verdict)))
    return L


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
