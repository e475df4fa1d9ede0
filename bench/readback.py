#!/usr/bin/env python3
"""What reading texts back costs a user crate of the companion crate `quib`.

    bench/readback.py                 the rows for 500 keys of 10, 30, 70 bytes
    bench/readback.py --quib PATH     the same against another copy of quib/
    bench/readback.py --quick         one timing run, no release binaries

For each length it writes crates that depend on `quib` (bench/target/
readback/): `empty` (no key), `types` (500 distinct keys as the field types
of one struct) and `readback` (the same, and each key's `STR` in one
`const` array). Each crate is checked with the crate's own rustc command
(`--emit=metadata`, the work `cargo check` does) and measured:

  * instructions (callgrind, deterministic): reading back is
    `readback` - `types`; expanding is `types` - `empty`, both stopped after
    expansion (-Zno-analysis), which is the macro and the parsing of what it
    returns;
  * the `type_check_crate` pass of `types` and `readback` (-Ztime-passes),
    median of alternating runs;
  * the bytes the read-back texts occupy in a release binary that uses all
    of them: its .rodata against the same program with no key, next to the
    same program with plain string literals.
"""
import argparse
import concurrent.futures as futures
import json
import os
import random
import re
import shutil
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cg_profile  # noqa: E402
from shell import run  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "readback")
KEYS = 500
LENGTHS = (10, 30, 70)
# Reading a key back should cost the compiler at most this many times what
# expanding it costs, and a text at most this many times its length in a
# binary.
IR_TARGET = 2.0
SIZE_TARGET = 2.0
ALPHABET = "abcdefghijklmnopqrstuvwxyz_"


def log(*parts):
    print("[readback]", *parts, file=sys.stderr, flush=True)


def keys(length):
    """KEYS distinct texts of `length` letters and underscores, fixed seed."""
    rng = random.Random(length)
    seen, out = set(), []
    while len(out) < KEYS:
        key = "".join(rng.choice(ALPHABET) for _ in range(length))
        if key not in seen:
            seen.add(key)
            out.append(key)
    return out


def library(mode, texts):
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]", "use quib as _;"]
    if mode != "empty":
        lines.append("pub struct Keys(")
        lines += ['    pub quib::quib!("%s"),' % t for t in texts]
        lines.append(");")
    if mode == "readback":
        lines.append("pub const STRS: [&str; %d] = [" % len(texts))
        lines += ['    <quib::quib!("%s")>::STR,' % t for t in texts]
        lines.append("];")
    return "\n".join(lines) + "\n"


def program(mode, texts):
    """A binary that keeps every text: `quib` reads them back, `literal` has
    them as string literals, `none` has none."""
    items = {"quib": ['    <quib::quib!("%s")>::STR,' % t for t in texts],
             "literal": ['    "%s",' % t for t in texts], "none": []}[mode]
    return "\n".join(
        ["const STRS: [&str; %d] = [" % len(items)] + items + ["];",
         "fn main() {",
         "    let strs = std::hint::black_box(&STRS);",
         "    println!(\"{}\", strs.iter().map(|s| s.len()).sum::<usize>());",
         "}"]) + "\n"


def write_crate(path, name, kind, source, quib):
    shutil.rmtree(os.path.join(path, "src"), ignore_errors=True)
    os.makedirs(os.path.join(path, "src"))
    with open(os.path.join(path, "Cargo.toml"), "w") as f:
        f.write('[package]\nname = "%s"\nversion = "0.0.0"\nedition = "2021"\n'
                'publish = false\n\n[dependencies]\nquib = { path = "%s" }\n\n'
                '[workspace]\n' % (name, quib))
    with open(os.path.join(path, "src", "lib.rs" if kind == "lib" else "main.rs"), "w") as f:
        f.write(source)


def generate(quib):
    for length in LENGTHS:
        texts = keys(length)
        for mode in ("empty", "types", "readback"):
            write_crate(os.path.join(OUT, "%s_%d" % (mode, length)),
                        "rb_%s_%d" % (mode, length), "lib", library(mode, texts), quib)
        for mode in ("quib", "literal", "none"):
            write_crate(os.path.join(OUT, "bin_%s_%d" % (mode, length)),
                        "rb_bin_%s_%d" % (mode, length), "bin", program(mode, texts), quib)


def rustc_path():
    sysroot = run(["rustc", "--print", "sysroot"]).stdout.decode().strip()
    return os.path.join(sysroot, "bin", "rustc")


def dependencies():
    """Builds quib (and the macro) once; returns rustc's arguments that make
    `quib` available to a crate."""
    target = os.path.join(OUT, "cargo")
    env = dict(os.environ, CARGO_TARGET_DIR=target)
    proc = run(["cargo", "check", "--message-format=json", "--manifest-path",
                os.path.join(OUT, "empty_%d" % LENGTHS[0], "Cargo.toml")], env=env)
    # The artifact cargo reports, not the newest file: the target dir may
    # also hold builds of another copy of quib.
    for line in proc.stdout.decode().splitlines():
        message = json.loads(line)
        if message.get("reason") == "compiler-artifact" and message["target"]["name"] == "quib":
            meta = [f for f in message["filenames"] if f.endswith(".rmeta")][0]
            deps = os.path.dirname(meta)
            return ["-L", "dependency=" + deps, "--extern", "quib=" + meta]
    raise SystemExit("cargo reported no quib artifact")


def rustc_command(rustc, deps, crate):
    out = os.path.join(OUT, "out", crate)
    os.makedirs(out, exist_ok=True)
    return [rustc, "--crate-name", "rb", "--edition=2021", "src/lib.rs", "--crate-type", "lib",
            "--emit=metadata", "--out-dir", out] + deps


def instructions(rustc, deps, crate, extra=()):
    out = os.path.join(OUT, "out", "%s%s.cg" % (crate, "".join(extra)))
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
        + rustc_command(rustc, deps, crate) + list(extra),
        cwd=os.path.join(OUT, crate), env=dict(os.environ, RUSTC_BOOTSTRAP="1"))
    total = cg_profile.total(out)
    if total is None:
        raise SystemExit("no total in " + out)
    return total


def type_check_seconds(rustc, deps, crate):
    proc = run(rustc_command(rustc, deps, crate) + ["-Ztime-passes"],
               cwd=os.path.join(OUT, crate), env=dict(os.environ, RUSTC_BOOTSTRAP="1"))
    m = re.search(r"time:\s+([\d.]+);[^\n]*\ttype_check_crate\n", proc.stderr.decode())
    if not m:
        raise SystemExit("no type_check_crate time for " + crate)
    return float(m.group(1))


def rodata_bytes(binary):
    """Size of the binary's .rodata section, from readelf."""
    text = run(["readelf", "-S", "-W", binary]).stdout.decode()
    for line in text.splitlines():
        fields = line.replace("[", " ").replace("]", " ").split()
        if ".rodata" in fields:
            i = fields.index(".rodata")
            return int(fields[i + 4], 16)
    raise SystemExit("no .rodata in " + binary)


def release_binaries():
    """{(mode, length): .rodata bytes} for the three programs of each length."""
    target = os.path.join(OUT, "cargo-release")
    env = dict(os.environ, CARGO_TARGET_DIR=target)
    sizes = {}
    for length in LENGTHS:
        for mode in ("quib", "literal", "none"):
            name = "rb_bin_%s_%d" % (mode, length)
            run(["cargo", "build", "-q", "--release", "--manifest-path",
                 os.path.join(OUT, "bin_%s_%d" % (mode, length), "Cargo.toml")], env=env)
            sizes[(mode, length)] = rodata_bytes(os.path.join(target, "release", name))
    return sizes


def measure(quib=None, quick=False, binaries=True, jobs=None):
    """Runs everything and returns the Markdown lines of the report."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    generate(quib)
    rustc, deps = rustc_path(), dependencies()
    log("counting instructions under callgrind")
    tasks = []
    for length in LENGTHS:
        tasks += [("types_%d" % length, ()), ("readback_%d" % length, ()),
                  ("types_%d" % length, ("-Zno-analysis",)),
                  ("empty_%d" % length, ("-Zno-analysis",))]
    with futures.ThreadPoolExecutor(jobs or os.cpu_count() or 1) as pool:
        ir = dict(zip(tasks, pool.map(lambda t: instructions(rustc, deps, *t), tasks)))
    log("timing type_check_crate")
    times = {}
    for _ in range(1 if quick else 5):
        for length in LENGTHS:
            for mode in ("types", "readback"):
                crate = "%s_%d" % (mode, length)
                times.setdefault(crate, []).append(type_check_seconds(rustc, deps, crate))
    sizes = None
    if binaries:
        log("release binaries")
        sizes = release_binaries()
    return report(quib, ir, times, sizes)


def report(quib, ir, times, sizes):
    L = ["Reading texts back (bench/readback.py), %d distinct keys per crate, `quib` from %s:"
         % (KEYS, os.path.relpath(quib, ROOT)), ""]
    L.append("| keys of | expanding, Ir per key | reading back, Ir per key | "
             "reading back / expanding | target | | type_check_crate, types only | "
             "type_check_crate, with read-back |")
    L.append("|---|---:|---:|---:|---:|---|---:|---:|")
    per_key = {}
    for length in LENGTHS:
        expand = (ir[("types_%d" % length, ("-Zno-analysis",))]
                  - ir[("empty_%d" % length, ("-Zno-analysis",))]) / KEYS
        back = (ir[("readback_%d" % length, ())] - ir[("types_%d" % length, ())]) / KEYS
        per_key[length] = back
        q = back / expand
        L.append("| %d bytes | %s | %s | %.2fx | <= %.1fx | %s | %.3f s | %.3f s |" % (
            length, "{:,.0f}".format(expand), "{:,.0f}".format(back), q, IR_TARGET,
            "met" if q <= IR_TARGET else "**missed**",
            statistics.median(times["types_%d" % length]),
            statistics.median(times["readback_%d" % length])))
    first, last = LENGTHS[0], LENGTHS[-1]
    growth = (per_key[last] / per_key[first]) / (last / first)
    L.append("")
    L.append("Growth with the length: reading back a %d-byte key costs %.2fx a %d-byte one, "
             "%.2fx of linear (target: at most linear, 1.0x): %s." % (
                 last, per_key[last] / per_key[first], first, growth,
                 "met" if growth <= 1.0 else "**missed**"))
    if sizes:
        L.append("")
        L.append("| keys of | text bytes | .rodata they add, read back | ratio | target | | "
                 ".rodata they add as string literals |")
        L.append("|---|---:|---:|---:|---:|---|---:|")
        for length in LENGTHS:
            total = KEYS * length
            added = sizes[("quib", length)] - sizes[("none", length)]
            literal = sizes[("literal", length)] - sizes[("none", length)]
            q = added / total
            L.append("| %d bytes | %s | %s | %.2fx | <= %.1fx | %s | %s |" % (
                length, "{:,}".format(total), "{:,}".format(added), q, SIZE_TARGET,
                "met" if q <= SIZE_TARGET else "**missed**", "{:,}".format(literal)))
    return L


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quib", help="the quib crate to measure (default: quib/)")
    parser.add_argument("--quick", action="store_true", help="one timing run")
    parser.add_argument("--no-binaries", action="store_true",
                        help="without the release binaries")
    args = parser.parse_args()
    print("\n".join(measure(args.quib, args.quick, not args.no_binaries)))


if __name__ == "__main__":
    main()
