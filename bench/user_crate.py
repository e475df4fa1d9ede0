"""Crates that depend on `quib`, built and measured the same way by every
bench of a user crate (fields.py, has_fields.py, enums.py, convert.py)."""
import argparse
import json
import os
import re

import cg_profile
from shell import run


def quib_artifacts(manifest, target_dir, release=False):
    """Builds quib (and the macro) once, for the crate of `manifest`, in
    `target_dir`; returns rustc's arguments that make `quib` available to a
    crate: its metadata, or with `release` its optimised rlib."""
    env = dict(os.environ, CARGO_TARGET_DIR=target_dir)
    command = ["cargo", "build" if release else "check", "--message-format=json",
               "--manifest-path", manifest] + (["--release"] if release else [])
    proc = run(command, env=env)
    suffix = ".rlib" if release else ".rmeta"
    # The artifact cargo reports, not the newest file: the target dir may
    # also hold builds of another copy of quib.
    for line in proc.stdout.decode().splitlines():
        message = json.loads(line)
        if message.get("reason") == "compiler-artifact" and message["target"]["name"] == "quib":
            found = [f for f in message["filenames"] if f.endswith(suffix)][0]
            return ["-L", "dependency=" + os.path.dirname(found), "--extern", "quib=" + found]
    raise SystemExit("cargo reported no quib artifact")


def check_instructions(rustc, deps, crate_dir, crate_name, out, extra=()):
    """rustc's instructions under callgrind for checking the crate in
    `crate_dir` as `cargo check` does (`--emit=metadata`), its output and
    profile in `out`."""
    os.makedirs(out, exist_ok=True)
    profile = os.path.join(out, "rustc%s.cg" % "".join(extra))
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile,
         rustc, "--crate-name", crate_name, "--edition=2021", "src/lib.rs", "--crate-type", "lib",
         "--emit=metadata", "--out-dir", out] + deps + list(extra),
        cwd=crate_dir, env=dict(os.environ, RUSTC_BOOTSTRAP="1"))
    total = cg_profile.total(profile)
    if total is None:
        raise SystemExit("no total in " + profile)
    return total


def run_instructions(rustc, release, directory, program):
    """The instructions under callgrind of running `program` (a `main.rs`),
    built optimised in `directory` against `release`."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "main.rs"), "w") as f:
        f.write(program)
    binary = os.path.join(directory, "run")
    run([rustc, "--edition=2021", "main.rs", "-C", "opt-level=3", "-o", binary] + release,
        cwd=directory)
    profile = os.path.join(directory, "run.cg")
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile, binary])
    return cg_profile.total(profile)


def function_code(disassembly, name):
    """The instructions of function `name` in objdump's output, without
    addresses, offsets or the symbols of jump targets."""
    body, inside = [], False
    for line in disassembly.splitlines():
        if re.match(r"^[0-9a-f]+ <%s>:$" % re.escape(name), line):
            inside = True
            continue
        if inside:
            if not line.strip():
                break
            parts = line.split("\t")
            if len(parts) >= 2:
                instruction = re.sub(r"#.*", "", parts[-1]).strip()
                body.append(re.sub(r"[0-9a-f]+ <[^>]*>", "<target>", instruction))
    return body


def machine_code(rustc, release, crate_dir, crate_name, out, functions):
    """The instructions of each of `functions`, from the crate in `crate_dir`
    built optimised into one object in `out`."""
    os.makedirs(out, exist_ok=True)
    run([rustc, "--crate-name", crate_name, "--edition=2021", "src/lib.rs", "--crate-type", "lib",
         "--emit=obj", "-C", "opt-level=3", "-C", "codegen-units=1", "--out-dir", out] + release,
        cwd=crate_dir)
    objects = [f for f in os.listdir(out) if f.endswith(".o")]
    text = run(["objdump", "-d", "--no-show-raw-insn", os.path.join(out, objects[0])]).stdout.decode()
    return tuple(function_code(text, name) for name in functions)


def mark(ok):
    return "met" if ok else "**missed**"


def main(doc, measure):
    """The command line of a bench script: `--quib PATH` measures another
    copy of quib/; the report goes to standard output."""
    parser = argparse.ArgumentParser(description=doc,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quib", help="the quib crate to measure (default: quib/)")
    args = parser.parse_args()
    print("\n".join(measure(args.quib)))
