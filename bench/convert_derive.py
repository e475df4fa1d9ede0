#!/usr/bin/env python3
"""What a conversion by field name costs as `#[derive(quib::Fields)]` writes
it (the expansion of quib/src/from_fields.rs, written out here), against a
hand-written `From` impl doing the same.

    bench/convert_derive.py                 the rows for structs of 50 and 200 fields
    bench/convert_derive.py --quib PATH     the same against another copy of quib/

The structs are those of bench/convert.py: `Source` with the fields of
`Target` backwards (`u64` and `String` in turn) and one `String` more. For
each size it writes crates that depend on `quib` (bench/target/convert_derive/):

  * `base`: the two structs inside `quib::fields!`, with their access
    impls, whose key types the conversion's impls name again;
  * `keyed`: `base`, the conversion's impls of both structs (each is a
    source and a target, as `#[fields(convert)]` makes it) and
    `pub fn convert(s: Source) -> Target { Target::from_fields(s) }`;
  * `one`: `base`, the impls that this one conversion needs (`Source` as a
    source, `Target` as a target) and the same function;
  * `aliases`, `one_aliased`: `base` and, per struct, one `const _` with the
    key aliases that the struct's impls declare, then the same with `one`'s
    items inside it, naming the keys through the aliases;
  * `hand`: `base` and `impl From<Source> for Target`, the struct
    expression written out;
  * `derived_base`, `derived`: the two structs through
    `#[derive(quib::Fields)]`, without and with `#[fields(convert)]`, the
    latter with the same function: what the derive itself costs.

And a nested conversion through the derive itself (`nested_*` crates): a
target of 50 fields, three of them structs built by their own conversion
and one a `Vec` of such, from a source whose fields (and the nested
sources') are the target's backwards and one more, against the four
`From` impls written by hand (the `Vec` by `into_iter().map(Into::into)
.collect()`). `nested_base` is the structs with `#[derive(quib::Fields)]`
alone; `nested` adds `convert` and `nested(...)` to each and the call;
`nested_hand` adds the `From` impls instead; `nested_flat` is `nested` with
the target's nested fields typed as the source's (no field nested), what
the conversions cost without the nested steps.

Checking is rustc's instructions under callgrind with `--emit=metadata`:
the conversion costs `keyed` - `base`, the hand-written one `hand` - `base`.
The run time is measured as in bench/convert.py: instructions under
callgrind of RUNS conversions, optimised, less a program converting none.
"""
import concurrent.futures as futures
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import convert  # noqa: E402
import readback  # noqa: E402
import user_crate  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "target", "convert_derive")
SIZES = (50, 200)
CHECK_TARGET = 3.0
GROWTH_TARGET = 4.5
RUN_TARGET = 1.05
RUNS = convert.RUNS
MODES = ("base", "keyed", "one", "aliases", "one_aliased", "hand", "derived_base", "derived")
PROGRAMS = ("none", "keyed", "hand", "derived")
ROOT_PATH = "::quib"


def log(*parts):
    print("[convert_derive]", *parts, file=sys.stderr, flush=True)


# The key types, spelt as the derive writes them: `Quib<T>` with the bytes
# in nested tuples of at most eight (quib's own layout).
def marker(byte):
    c = chr(byte)
    if c.isascii() and c.isalnum():
        return "%s::__%s" % (ROOT_PATH, c)
    if c == "_":
        return "%s::____" % ROOT_PATH
    return "%s::__0x%02X" % (ROOT_PATH, byte)


def layout(data):
    if not data:
        return "()"
    if len(data) <= 8:
        return "(" + "".join(marker(b) + ", " for b in data) + ")"
    chunk = 1
    while 8 * chunk < len(data):
        chunk *= 8
    return "(" + "".join(layout(data[i:i + chunk]) + ", "
                         for i in range(0, len(data), chunk)) + ")"


def key(text):
    return "%s::Quib<%s>" % (ROOT_PATH, layout(text.encode()))


# The expansion. A field is (member, key text or None, type): member is the
# field's name or index; None for a field without a key.
P = ROOT_PATH + "::__private"


ALLOW = ("#[allow(dead_code, clippy::elidable_lifetime_names, clippy::inline_always, "
         "clippy::init_numbered_fields, clippy::multiple_bound_locations, "
         "clippy::needless_lifetimes, clippy::type_repetition_in_bounds)]")


def source_side(name, fields, key=key):
    """The items that make a type a source."""
    slots = ", ".join("%s::FieldSlot<%s>" % (P, ty) for _, _, ty in fields)
    binds = ", ".join("%s: __quib_%d" % (m, i) for i, (m, _, _) in enumerate(fields))
    fills = ", ".join("%s::FieldSlot::new(__quib_%d)" % (P, i) for i in range(len(fields)))
    out = ["    pub struct __QuibParts(%s,);" % slots,
           "    impl %s::IntoParts for %s {" % (P, name),
           "        type Parts = __QuibParts;",
           "        #[inline(always)]",
           "        fn into_parts(self) -> __QuibParts {",
           "            let Self { %s, } = self;" % binds,
           "            __QuibParts(%s,)" % fills,
           "        }",
           "    }"]
    for i, (m, k, ty) in enumerate(fields):
        if k is None:
            continue
        out += ["    impl %s::TakeField<%s, %s> for %s {" % (P, key(k), ty, name),
                "        #[inline(always)]",
                "        fn take_field(parts: &mut __QuibParts) -> %s { parts.%d.take() }" % (ty, i),
                "    }"]
    return out


def target_side(name, fields, key=key):
    """The items that make a type a target."""
    out = ["    impl %s {" % name,
           "        #[doc = \"Builds the value.\"]",
           "        #[inline]",
           "        pub fn from_fields<__S>(source: __S) -> Self where Self: %s::FromFields<__S> {" % ROOT_PATH,
           "            <Self as %s::FromFields<__S>>::from_fields(source)" % ROOT_PATH,
           "        }",
           "    }"]
    if any(k is None for _, k, _ in fields):
        return out
    bounds = " + ".join("%s::TakeField<%s, %s>" % (P, key(k), ty) for _, k, ty in fields)
    out += ["    #[doc(hidden)]",
            "    impl<__S,> %s::FromFields<__S> for %s where __S: %s {" % (ROOT_PATH, name, bounds),
            "        #[inline]",
            "        fn from_fields(source: __S) -> Self {",
            "            let mut __quib_parts = %s::IntoParts::into_parts(source);" % P,
            "            Self {"]
    for m, k, ty in fields:
        out.append("                %s: <__S as %s::TakeField<%s, %s>>::take_field(&mut __quib_parts),"
                   % (m, P, key(k), ty))
    return out + ["            }", "        }", "    }"]


def expansion(name, fields, source=True, target=True, key=key):
    """What the derive writes for `#[fields(convert)]` (quib/src/from_fields.rs):
    one `const _` with the source side and the target side."""
    return ([ALLOW, "const _: () = {"] + (source_side(name, fields, key) if source else [])
            + (target_side(name, fields, key) if target else []) + ["};"])


def aliased(fields, conversion):
    """One `const _` holding the key aliases that a struct's impls declare
    (`type __QuibKey<index> = ...;`), and `conversion(key)`, the conversion's
    items naming the keys through them."""
    index = {k: i for i, (_, k, _) in enumerate(fields)}
    aliases = ["    type __QuibKey%d = %s;" % (i, key(k)) for i, (_, k, _) in enumerate(fields)]
    return ["const _: () = {"] + aliases + conversion(lambda k: "__QuibKey%d" % index[k]) + ["};"]


def fields_of(size):
    target = [(n, n, convert.kind(i)) for i, n in enumerate(convert.names(size))]
    return list(reversed(target)) + [("extra", "extra", "String")], target


def structs(size, derive=None):
    """The two structs inside `quib::fields!`, or with `derive` (the
    attributes after `#[derive(quib::Fields)]`) through the derive."""
    source, target = fields_of(size)
    lines = []
    for name, fields in (("Source", source), ("Target", target)):
        if derive is None:
            lines += ["quib::fields! {", "    pub struct %s {" % name]
        else:
            lines += ["#[derive(quib::Fields)]"] + derive + ["pub struct %s {" % name]
        lines += ["        pub %s: %s," % (m, ty) for m, _, ty in fields]
        lines += ["    }", "}"] if derive is None else ["}"]
    return lines


def conversion(size):
    source, target = fields_of(size)
    return expansion("Source", source) + expansion("Target", target)


def one_way(size):
    source, target = fields_of(size)
    return expansion("Source", source, target=False) + expansion("Target", target, source=False)


def one_way_aliased(size, with_conversion):
    source, target = fields_of(size)
    none = lambda key: []
    return (aliased(source, (lambda key: expansion("Source", source, target=False, key=key))
                    if with_conversion else none)
            + aliased(target, (lambda key: expansion("Target", target, source=False, key=key))
                      if with_conversion else none))


def keyed():
    return ["#[no_mangle]", "pub fn convert_keyed(s: Source) -> Target {",
            "    Target::from_fields(s)", "}"]


def source(mode, size):
    if mode in ("derived_base", "derived"):
        derive = ["#[fields(convert)]"] if mode == "derived" else []
        lines = ["#![allow(dead_code)]"] + structs(size, derive)
        return "\n".join(lines + (keyed() if mode == "derived" else [])) + "\n"
    lines = ["#![allow(dead_code)]", "#![allow(clippy::type_complexity)]"] + structs(size)
    if mode in ("keyed", "both"):
        lines += conversion(size) + keyed()
    if mode == "one":
        lines += one_way(size) + keyed()
    if mode == "aliases":
        lines += one_way_aliased(size, False)
    if mode == "one_aliased":
        lines += one_way_aliased(size, True) + keyed()
    if mode == "hand":
        lines += convert.hand(size)
    if mode == "both":
        lines += convert.hand_function(size)
    return "\n".join(lines) + "\n"


def program(mode, size):
    if mode == "derived":
        lines = ["#![allow(dead_code)]"] + structs(size, ["#[fields(convert)]"]) + keyed()
    else:
        lines = ["#![allow(dead_code)]"] + structs(size) + conversion(size) + keyed()
    lines += convert.hand_function(size)
    lines = [line.replace("#[no_mangle]", "#[inline(never)]") for line in lines]
    values = ", ".join("%s: %s" % (n, "i as u64" if convert.kind(i) == "u64" else "String::new()")
                       for i, n in enumerate(convert.names(size)))
    call = {"none": "core::hint::black_box(s);",
            "keyed": "core::hint::black_box(convert_keyed(core::hint::black_box(s)));",
            "derived": "core::hint::black_box(convert_keyed(core::hint::black_box(s)));",
            "hand": "core::hint::black_box(convert_hand(core::hint::black_box(s)));"}[mode]
    lines += ["fn main() {", "    for i in 0..%d {" % RUNS,
              "        let s = Source { %s, extra: String::new() };" % values,
              "        " + call, "    }", "}"]
    return "\n".join(lines) + "\n"


# The nested conversion: the target's plain fields, then three nested
# structs and a `Vec` of the first.
NESTED_SIZE = 50
NESTED = (("a", "PartA", 6), ("b", "PartB", 5), ("c", "PartC", 4))
NESTED_MODES = ("nested_base", "nested", "nested_flat", "nested_hand")
NESTED_PROGRAMS = ("none", "nested", "hand")


def nested_structs(convert_options, flat=False):
    """The structs of the nested conversion, each with `#[derive(quib::Fields)]`
    and, when `convert_options` is a function, `#[fields(...)]` of what it
    gives for the struct's nested fields. `flat`: the target's nested fields
    typed as the source's, so that no field is nested."""
    def struct(name, fields, nested):
        head = ["#[derive(quib::Fields)]"]
        if convert_options is not None:
            head.append("#[fields(%s)]" % convert_options(nested))
        return head + ["pub struct %s {" % name] + ["    pub %s: %s," % f for f in fields] + ["}"]
    lines = []
    for _, name, size in NESTED:
        own = [("%s_%d" % (name.lower(), i), convert.kind(i)) for i in range(size)]
        lines += struct(name, own, [])
        lines += struct(name + "Row", list(reversed(own)) + [("extra", "String")], [])
    plain = NESTED_SIZE - len(NESTED) - 1
    target = [(n, convert.kind(i)) for i, n in enumerate(convert.names(plain))]
    target += [(field, name) for field, name, _ in NESTED] + [("lines", "Vec<PartA>")]
    row = [(n, ty if ty in ("u64", "String") else ty.replace("Vec<PartA>", "Vec<PartARow>") if
            ty.startswith("Vec") else ty + "Row") for n, ty in target]
    nested = [field for field, _, _ in NESTED] + ["lines"]
    if flat:
        lines += struct("Target", row, [])
        return lines + struct("Row", list(reversed(row)) + [("extra", "String")], []), target
    lines += struct("Target", target, nested)
    lines += struct("Row", list(reversed(row)) + [("extra", "String")], [])
    return lines, target


def nested_options(nested):
    return "convert, nested(%s)" % ", ".join(nested) if nested else "convert"


def nested_hand():
    """The four `From` impls, each a struct expression written out."""
    lines = []
    for _, name, size in NESTED:
        fields = ["%s_%d" % (name.lower(), i) for i in range(size)]
        lines += ["impl From<%sRow> for %s {" % (name, name),
                  "    fn from(s: %sRow) -> %s {" % (name, name),
                  "        %s { %s }" % (name, ", ".join("%s: s.%s" % (f, f) for f in fields)),
                  "    }", "}"]
    _, target = nested_structs(None)
    values = []
    for n, ty in target:
        if ty in ("u64", "String"):
            values.append("%s: s.%s" % (n, n))
        elif ty.startswith("Vec"):
            values.append("%s: s.%s.into_iter().map(Into::into).collect()" % (n, n))
        else:
            values.append("%s: s.%s.into()" % (n, n))
    return lines + ["impl From<Row> for Target {", "    fn from(s: Row) -> Target {",
                    "        Target { %s }" % ", ".join(values), "    }", "}"]


def nested_source(mode):
    lines = ["#![allow(dead_code)]"]
    structs_, _ = nested_structs(nested_options if mode in ("nested", "nested_flat") else None,
                                 mode == "nested_flat")
    lines += structs_
    if mode in ("nested", "nested_flat"):
        lines += ["pub fn convert_nested(s: Row) -> Target {", "    Target::from_fields(s)", "}"]
    if mode == "nested_hand":
        lines += nested_hand()
    return "\n".join(lines) + "\n"


def nested_program(mode):
    structs_, target = nested_structs(nested_options)
    lines = (["#![allow(dead_code)]"] + structs_ + nested_hand()
             + ["#[inline(never)]", "fn convert_nested(s: Row) -> Target {",
                "    Target::from_fields(s)", "}",
                "#[inline(never)]", "fn convert_hand(s: Row) -> Target {", "    Target::from(s)",
                "}"])

    def part_row(name, size):
        return "%sRow { %s, extra: String::new() }" % (name, ", ".join(
            "%s_%d: %s" % (name.lower(), i, "i as u64" if convert.kind(i) == "u64"
                           else "String::new()") for i in range(size)))
    values = []
    for n, ty in target:
        if ty == "u64":
            values.append("%s: i as u64" % n)
        elif ty == "String":
            values.append("%s: String::new()" % n)
        elif ty.startswith("Vec"):
            values.append("%s: vec![%s]" % (n, ", ".join([part_row("PartA", NESTED[0][2])] * 3)))
        else:
            size = [s for _, name, s in NESTED if name == ty][0]
            values.append("%s: %s" % (n, part_row(ty, size)))
    call = {"none": "core::hint::black_box(s);",
            "nested": "core::hint::black_box(convert_nested(core::hint::black_box(s)));",
            "hand": "core::hint::black_box(convert_hand(core::hint::black_box(s)));"}[mode]
    lines += ["fn main() {", "    for i in 0..%d {" % RUNS,
              "        let s = Row { %s, extra: String::new() };" % ", ".join(values),
              "        " + call, "    }", "}"]
    return "\n".join(lines) + "\n"


def nested_run(rustc, release, mode):
    return user_crate.run_instructions(rustc, release, os.path.join(OUT, "run_nested_%s" % mode),
                                       nested_program(mode))


def measure_nested(rustc, deps, release, quib, jobs=None):
    for mode in NESTED_MODES:
        readback.write_crate(os.path.join(OUT, mode), "cd_" + mode, "lib", nested_source(mode),
                             quib)

    def check(mode):
        return user_crate.check_instructions(rustc, deps, os.path.join(OUT, mode), "cd",
                                             os.path.join(OUT, "out", mode))
    with futures.ThreadPoolExecutor(jobs or 6) as pool:
        ir = dict(zip(NESTED_MODES, pool.map(check, NESTED_MODES)))
        timed = dict(zip(NESTED_PROGRAMS,
                         pool.map(lambda m: nested_run(rustc, release, m), NESTED_PROGRAMS)))
    return report_nested(ir, timed)


def measure_nested_alone(quib=None, jobs=None):
    """The nested conversion's rows alone, as bench/run reports them."""
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    manifest_dir = os.path.join(OUT, "nested_base")
    readback.write_crate(manifest_dir, "cd_nested_base", "lib", nested_source("nested_base"), quib)
    manifest = os.path.join(manifest_dir, "Cargo.toml")
    deps = user_crate.quib_artifacts(manifest, os.path.join(OUT, "cargo"), False)
    release = user_crate.quib_artifacts(manifest, os.path.join(OUT, "cargo"), True)
    return measure_nested(readback.rustc_path(), deps, release, quib, jobs)


def report_nested(ir, timed):
    n = ir["nested"] - ir["nested_base"]
    f = ir["nested_flat"] - ir["nested_base"]
    h = ir["nested_hand"] - ir["nested_base"]
    k = (timed["nested"] - timed["none"]) / RUNS
    r = (timed["hand"] - timed["none"]) / RUNS
    return ["", "A nested conversion through the derive: a target of %d fields, three of them "
            "structs built by their own conversion and one a `Vec` of such, against the four "
            "`From` impls written by hand; checking less the structs with their access impls, "
            "and the run time of %s conversions as above:" % (NESTED_SIZE, "{:,}".format(RUNS)),
            "",
            "| measure | derive, `nested` | by hand | ratio | target | |",
            "|---|---:|---:|---:|---:|---|",
            "| checking the conversions, Ir | %s | %s | %.2fx | <= %.1fx | %s |" % (
                "{:,}".format(n), "{:,}".format(h), n / h, CHECK_TARGET,
                user_crate.mark(n / h <= CHECK_TARGET)),
            "| run time, Ir per call | %.1f | %.1f | %.2fx | <= %.2fx | %s |" % (
                k, r, k / r, RUN_TARGET, user_crate.mark(k / r <= RUN_TARGET)),
            "| the same crate with the target's nested fields typed as the source's, so "
            "that no field is nested, Ir | %s | | %.2fx | | |" % ("{:,}".format(f), f / h),
            "", "(the structs with their access impls: %s Ir)" % "{:,}".format(ir["nested_base"])]


def crate_dir(mode, size):
    return os.path.join(OUT, "%s_%d" % (mode, size))


def run_instructions(rustc, release, mode, size):
    return user_crate.run_instructions(rustc, release, os.path.join(OUT, "run_%s_%d" % (mode, size)),
                                       program(mode, size))


def machine_code(rustc, deps, size):
    return user_crate.machine_code(rustc, deps, crate_dir("both", size), "cv",
                                   os.path.join(OUT, "out", "both_%d" % size),
                                   ("convert_keyed", "convert_hand"))


def measure(quib=None, jobs=None):
    quib = os.path.abspath(quib or os.path.join(ROOT, "quib"))
    shutil.rmtree(os.path.join(OUT, "out"), ignore_errors=True)
    for size in SIZES:
        for mode in MODES + ("both",):
            readback.write_crate(crate_dir(mode, size), "cd_%s_%d" % (mode, size), "lib",
                                 source(mode, size), quib)
    rustc = readback.rustc_path()
    deps = user_crate.quib_artifacts(os.path.join(crate_dir("base", SIZES[0]), "Cargo.toml"),
                                     os.path.join(OUT, "cargo"), False)
    release = user_crate.quib_artifacts(os.path.join(crate_dir("base", SIZES[0]), "Cargo.toml"),
                                        os.path.join(OUT, "cargo"), True)
    log("counting instructions under callgrind")
    jobs_list = [(m, s) for s in SIZES for m in MODES]

    def check(job):
        mode, size = job
        return user_crate.check_instructions(rustc, deps, crate_dir(mode, size), "cd",
                                             os.path.join(OUT, "out", "%s_%d" % job))
    with futures.ThreadPoolExecutor(jobs or 6) as pool:
        ir = dict(zip(jobs_list, pool.map(check, jobs_list)))
    log("comparing the optimised machine code")
    code = {size: machine_code(rustc, release, size) for size in SIZES}
    runs = [(m, s) for s in SIZES for m in PROGRAMS]
    with futures.ThreadPoolExecutor(jobs or 6) as pool:
        timed = dict(zip(runs, pool.map(lambda j: run_instructions(rustc, release, *j), runs)))
    return report(quib, ir, code, timed) + measure_nested(rustc, deps, release, quib, jobs)


def one_conversion(ir, mode, base):
    """The table of one conversion's impls and the call, `mode` less `base`,
    against the hand-written `From`."""
    L = ["| structs | one conversion, Ir | `From` by hand, Ir | ratio | target | |",
         "|---|---:|---:|---:|---:|---|"]
    for size in SIZES:
        o = ir[(mode, size)] - ir[(base, size)]
        h = ir[("hand", size)] - ir[("base", size)]
        first = size == SIZES[0]
        L.append("| %d fields | %s | %s | %.2fx | %s | %s |" % (
            size, "{:,}".format(o), "{:,}".format(h), o / h,
            "<= %.1fx" % CHECK_TARGET if first else "",
            user_crate.mark(o / h <= CHECK_TARGET) if first else ""))
    return L


def report(quib, ir, code, timed):
    L = ["Conversions by field name as the derive writes them (bench/convert_derive.py), `quib` "
         "from %s: both structs' conversion impls and `Target::from_fields(s)` against a "
         "hand-written `From`, rustc's instructions for checking the crate, less those of the "
         "two structs with their access impls:" % os.path.relpath(quib, ROOT), ""]
    L.append("| structs | conversion, Ir | `From` by hand, Ir | keyed / hand | target | | "
             "the two structs, Ir | optimised code, instructions (keyed, hand) | |")
    L.append("|---|---:|---:|---:|---:|---|---:|---:|---|")
    cost = {}
    for size in SIZES:
        k = ir[("keyed", size)] - ir[("base", size)]
        h = ir[("hand", size)] - ir[("base", size)]
        cost[size] = k
        first = size == SIZES[0]
        mine, theirs = code[size]
        L.append("| %d fields | %s | %s | %.2fx | %s | %s | %s | %d, %d | %s |" % (
            size, "{:,}".format(k), "{:,}".format(h), k / h,
            "<= %.1fx" % CHECK_TARGET if first else "",
            user_crate.mark(k / h <= CHECK_TARGET) if first else "",
            "{:,}".format(ir[("base", size)]), len(mine), len(theirs),
            "the same" if mine == theirs and mine else "differ"))
    L += ["", "Run time of %s conversions, optimised, as instructions under callgrind, less the "
          "same program converting nothing:" % "{:,}".format(RUNS), "",
          "| structs | `from_fields`, Ir per call | by hand, Ir per call | keyed / hand | target | |",
          "|---|---:|---:|---:|---:|---|"]
    for size in SIZES:
        k = (timed[("keyed", size)] - timed[("none", size)]) / RUNS
        h = (timed[("hand", size)] - timed[("none", size)]) / RUNS
        L.append("| %d fields | %.1f | %.1f | %.2fx | <= %.2fx | %s |" % (
            size, k, h, k / h, RUN_TARGET, user_crate.mark(k / h <= RUN_TARGET)))
    L += ["", "The impls of one conversion alone (`Source` as a source, `Target` as a target) "
          "and the call, against the same `From`:", ""] + one_conversion(ir, "one", "base")
    L += ["", "The same, written inside the struct's impls, where each key's type is an "
          "alias those impls declare (the aliases' own cost left out):", ""]
    L += one_conversion(ir, "one_aliased", "aliases")
    L += ["", "Through `#[derive(quib::Fields)]` itself: the two structs with "
          "`#[fields(convert)]` and the call, less the same structs derived without it (the "
          "derive's own run included), against the same `From`; run time as above:", "",
          "| structs | conversion, Ir | `From` by hand, Ir | ratio | target | | "
          "`from_fields`, Ir per call | by hand, Ir per call | ratio | target | |",
          "|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---|"]
    derived = {}
    for size in SIZES:
        d = ir[("derived", size)] - ir[("derived_base", size)]
        h = ir[("hand", size)] - ir[("base", size)]
        derived[size] = d
        k = (timed[("derived", size)] - timed[("none", size)]) / RUNS
        t = (timed[("hand", size)] - timed[("none", size)]) / RUNS
        first = size == SIZES[0]
        L.append("| %d fields | %s | %s | %.2fx | %s | %s | %.1f | %.1f | %.2fx | <= %.2fx | %s |" % (
            size, "{:,}".format(d), "{:,}".format(h), d / h,
            "<= %.1fx" % CHECK_TARGET if first else "",
            user_crate.mark(d / h <= CHECK_TARGET) if first else "",
            k, t, k / t, RUN_TARGET, user_crate.mark(k / t <= RUN_TARGET)))
    dg = derived[SIZES[1]] / derived[SIZES[0]]
    L += ["", "| growth through the derive, %d to %d fields | %.2fx | <= %.1fx | %s |" % (
        SIZES[0], SIZES[1], dg, GROWTH_TARGET, user_crate.mark(dg <= GROWTH_TARGET))]
    growth = cost[SIZES[1]] / cost[SIZES[0]]
    L += ["", "| measure | %d fields | %d fields | ratio | target | |" % SIZES,
          "|---|---:|---:|---:|---:|---|",
          "| checking the conversion, Ir | %s | %s | %.2fx | <= %.1fx | %s |" % (
              "{:,}".format(cost[SIZES[0]]), "{:,}".format(cost[SIZES[1]]), growth,
              GROWTH_TARGET, user_crate.mark(growth <= GROWTH_TARGET))]
    return L


if __name__ == "__main__":
    user_crate.main(__doc__, measure)
