#!/usr/bin/env python3
"""Writes the benchmark crates: one library source per case, and two
manifests beside it that differ only in which macro crate `qb` names.

    gen_cases.py OUT_DIR [case ...]

OUT_DIR/<case>/lib.rs, OUT_DIR/<case>/{ours,base}/Cargo.toml. The text is
generated from a fixed seed, so every run measures the same input.
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MACRO_CRATES = {
    "ours": ("quib_macros", os.path.dirname(HERE)),
    "base": ("quib_baseline", os.path.join(HERE, "baseline")),
}

WORDS = ["quib", "type", "level", "string", "marker", "tuple", "Rust", "macro",
         "token", "span", "byte", "2026", "x86_64", "élan", "naïve", "日本語",
         "fn", "impl", "where", "T", "u8", "0xFF", "a_b", "[i]", "{x}", "<T>",
         "#[attr]", "path::to", "&mut", "'a", "=>", "+", "-", "*", "/", "%"]


def marker_decls():
    """The `Quib` type and the 256 byte markers, at the crate root and again
    in module `m`, for the prefix `crate::m`."""
    names = []
    for b in range(256):
        c = chr(b)
        if c.isascii() and c.isalnum():
            names.append("__" + c)
        elif c == "_":
            names.append("____")
        else:
            names.append("__0x%02X" % b)
    decls = ["pub struct Quib<T>(core::marker::PhantomData<T>);"]
    decls += ["pub struct %s;" % n for n in names]
    lines = ["#![allow(non_camel_case_types, dead_code)]"] + decls
    lines += ["pub mod m {"] + decls + ["}"]
    return "\n".join(lines) + "\n"


def plain_text(rng, size):
    """Exactly `size` UTF-8 bytes of words and spaces, no quote or backslash."""
    out, n = [], 0
    while n < size:
        word = rng.choice(WORDS) + " "
        if n + len(word.encode()) > size:
            word = "x" * (size - n)
        out.append(word)
        n += len(word.encode())
    return "".join(out)


def escaped_literal(rng, size):
    """A string literal whose value is exactly `size` bytes, a third of it
    written as escapes of every kind, line continuations included."""
    escapes = [("\\n", 1), ("\\t", 1), ("\\\"", 1), ("\\\\", 1), ("\\0", 1),
               ("\\'", 1), ("\\x41", 1), ("\\x7F", 1), ("\\u{E9}", 2),
               ("\\u{65E5}", 3), ("\\u{1F600}", 4), ("\\\n        ", 0)]
    out, n = [], 0
    while n < size:
        if rng.random() < 0.33:
            src, width = rng.choice(escapes)
            if n + width > size:
                continue
        else:
            src = plain_text(rng, min(size - n, rng.randint(1, 12)))
            width = len(src.encode())
        out.append(src)
        n += width
    return '"' + "".join(out) + '"'


def invocation(spec, prefix="crate"):
    return "qb::__qb_impl!((%s) %s)" % (prefix, spec)


def case_short(write):
    """2,000 invocations of one short identifier or literal each; `write`
    makes the invocation of one of them."""
    forms = [lambda i: "ident_%d" % i, lambda i: '"lit %d"' % i,
             lambda i: "0x%X" % i, lambda i: 'r#"raw %d"#' % i,
             lambda i: "r#type", lambda i: "%d_000" % i]
    return lambda rng: [write(forms[i % len(forms)](i)) for i in range(2000)]


def case_escaped(rng):
    return [invocation(escaped_literal(rng, 1024)) for _ in range(200)]


def case_one(size):
    return lambda rng: [invocation('"%s"' % plain_text(rng, size))]


def case_forms(rng):
    """Every accepted form once, for comparing the two expansions."""
    specs = [
        '', '"a"', '"a" "b"', '"" r"" r#"x"y"# 0 0x41 0b1010 0o17 1_000',
        "ident r#type r#concat Concat", '"é日本😀"',
        '"\\n\\t\\\\\\"\\0\\x41\\x7f\\u{E9}\\u{1F600}\\u{000041}"',
        '"a\\\n \t  b"', 'concat!()', 'concat!("a", "b",)',
        'concat!(concat!("a", 1), x, stringify!(y + z))', 'stringify!()',
        'stringify!(, ,)', 'stringify!({x} [ "a" , "b" ])',
        '340282366920938463463374607431768211455',
        '0x' + 'f' * 32, '"%s"' % ("abcdefgh" * 70 + "xyz"),
    ]
    items = [invocation(s) for s in specs]
    # Fragments reach the macro inside invisible groups.
    items.append("via_rules!(\"in\")")
    items.append("via_rules!(some_ident)")
    return items


def case_errors(rng):
    """One failing invocation per message and form; compared on rustc's
    diagnostics, which carry the message and where it points."""
    bad = [
        '', '[x] "a"', '{x}', 'x "a"', '"lit"', '+',
        '(crate) "a", "b"', '(crate) ("a")', '(crate) -1', '(crate) [1]',
        '(crate) concat!("a",, "b")', '(crate) concat!(, "a")',
        '(crate) concat!("a" "b")', '(crate) concat!("a"; "b")',
        '(crate) concat', '(crate) stringify "x"', '(crate) concat!',
        '(crate) concat!["a"]', '(crate) concat!{"a"}', '(crate) concat! "a"',
        '(crate) "a"suffix', '(crate) "\\u{1_F600}"', '(crate) "\\u{}"',
        '(crate) "\\u{41"', '(crate) "0123456789abcdefé\\u{D800}"',
        '(crate) 0u8', '(crate) 00', '(crate) 0_0', '(crate) 0X1F',
        '(crate) 5_u8', '(crate) 1.5', "(crate) 'a'", "(crate) '_'",
        '(crate) b"x"', '(crate) c"x"', '(crate) r"a"x', '(crate) r#"a"#x',
        '(crate) 340282366920938463463374607431768211456',
        '(crate) 0x' + 'f' * 33,
        '(crate) "ok" concat!("a", concat!(1.0))',
        '(crate) "\\xé"', '(crate) "ab\\x4"', '(crate) "\\x€"', '(crate) "\\x+5"',
        '(crate) "\\x80"', '(crate) "\\xG1"', '(crate) "日本語のテキスト\\é"',
        '(crate) "\\u{110000}"', '(crate) "\\u{0000000041}\\q"',
        '(crate) concat!(r#"a"#, 0b1010, 0o17, 0x_ff, "\\u{1F600}") "x\\a"',
        '(crate) concat!(stringify!(a b), "c" "d")',
    ]
    return ["qb::__qb_impl!(%s)" % b for b in bad]


RULES = """macro_rules! via_rules {
    ($x:literal) => { qb::__qb_impl!((crate) $x) };
    ($x:ident) => { qb::__qb_impl!((crate) $x) };
}
// What every user writes: the companion crate's wrapper, which passes `$crate`.
macro_rules! quib {
    ($($text:tt)*) => { qb::__qb_impl!(($crate) $($text)*) };
}
"""


# name: (generator, decoded bytes in all its strings)
CASES = {
    "a_short": (case_short(invocation), None),
    "a_short_path": (case_short(lambda spec: invocation(spec, "crate::m")), None),
    "a_short_dollar": (case_short(lambda spec: "quib!(%s)" % spec), None),
    "b_escaped_1k": (case_escaped, 200 * 1024),
    "s_1k": (case_one(1024), 1024),
    "c_64k": (case_one(64 * 1024), 64 * 1024),
    "c_1m": (case_one(1024 * 1024), 1024 * 1024),
    # Not measured: the two expansions must agree on these.
    "v_forms": (case_forms, None),
    "v_errors": (case_errors, None),
}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def generate(out_dir, name):
    make, _ = CASES[name]
    items = make(random.Random(name))
    lib = marker_decls() + RULES + "".join(
        "pub type T%d = %s;\n" % (i, item) for i, item in enumerate(items))
    case_dir = os.path.join(out_dir, name)
    write(os.path.join(case_dir, "lib.rs"), lib)
    for variant, (package, path) in MACRO_CRATES.items():
        write(os.path.join(case_dir, variant, "Cargo.toml"), f"""\
[package]
name = "qb_bench_{name}"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
path = "../lib.rs"

[dependencies]
qb = {{ package = "{package}", path = "{path}" }}

[workspace]
""")


def main():
    out_dir = sys.argv[1]
    for name in sys.argv[2:] or CASES:
        generate(out_dir, name)


if __name__ == "__main__":
    main()
