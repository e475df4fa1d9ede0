//! Determinism: the same crate expands to byte-identical output on every run,
//! and a crate of thousands of invocations spells every string back exactly,
//! also when nightly rustc runs its front end on eight threads. Checks that
//! need what this machine may lack (RUSTC_BOOTSTRAP, a nightly toolchain) say
//! why they skip and pass, except under CI (`CI=true`), where they fail.

mod e2e_support;

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

use e2e_support::Crate;

const MARKERS: &str = include_str!("expand_fixtures/markers.rs");
const INVOCATIONS: usize = 4_000;

/// Invocation `i`: its tokens after the path group, and the texts it stands for.
fn case(i: usize) -> (String, Vec<String>) {
    match i % 11 {
        0 => (format!("\"s{i}\\x41\\u{{e9}}\\\n   z\""), vec![format!("s{i}A\u{e9}z")]),
        1 => (format!("r#\"raw\"{i}\"#"), vec![format!("raw\"{i}")]),
        2 => (format!("0x{i:x}"), vec![i.to_string()]),
        3 if i % 22 == 3 => (format!("r#id{i}"), vec![format!("id{i}")]),
        3 => (format!("id{i}"), vec![format!("id{i}")]),
        4 => (format!("concat!(\"c{i}\", {i}, x{i},)"), vec![format!("c{i}{i}x{i}")]),
        5 => (format!("stringify!(a + {i})"), vec![format!("a + {i}")]),
        6 => (format!("\"x{i}\" \"y\""), vec![format!("x{i}"), "y".to_string()]),
        7 => {
            let long = format!("L{i}-{}", "0123456789".repeat(10));
            (format!("\"{long}\""), vec![long])
        }
        8 => {
            let (spelling, text) = escaped(i as u64);
            (spelling, vec![text])
        }
        9 => {
            let (tokens, text) = concat_tree(i as u64, 3);
            (tokens, vec![text])
        }
        _ => {
            // Fragments of a macro_rules macro arrive in invisible groups.
            let (spelling, text) = escaped(i as u64 + 1);
            (format!("{{via}} {spelling} x{i} "), vec![text, format!("x{i}")])
        }
    }
}

/// A random `concat!` of literals, integers, identifiers and nested
/// `concat!`s, and the text it stands for.
fn concat_tree(seed: u64, depth: u32) -> (String, String) {
    let mut state = seed.wrapping_mul(0xD1B5_4A32_D192_ED03) | 1;
    let mut next = move |n: u64| {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        state % n
    };
    let (mut tokens, mut text) = ("concat!(".to_string(), String::new());
    let parts = next(5);
    for k in 0..parts {
        let (part, part_text) = match next(if depth > 0 { 5 } else { 4 }) {
            0 => escaped(seed * 7 + k),
            1 => {
                let v = next(1 << 40);
                (format!("{v:#x}"), v.to_string())
            }
            2 => (format!("r#\"{k}\\\"#"), format!("{k}\\")),
            3 => (format!("id_{k}"), format!("id_{k}")),
            _ => concat_tree(seed * 31 + k, depth - 1),
        };
        tokens.push_str(&part);
        text.push_str(&part_text);
        if k + 1 < parts || next(2) == 0 {
            tokens.push_str(", ");
        }
    }
    tokens.push(')');
    (tokens, text)
}

/// A random string, seeded by `seed`, and a string literal that spells it
/// with a mix of plain characters, escapes and line continuations, all of
/// which rustc reads the same way as the macro.
fn escaped(seed: u64) -> (String, String) {
    let mut state = seed.wrapping_mul(0x9E37_79B9_7F4A_7C15) | 1;
    let mut next = move |n: u64| {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        state % n
    };
    let (mut spelling, mut text) = ("\"".to_string(), String::new());
    let mut after_continuation = false;
    for _ in 0..next(24) {
        if next(8) == 0 {
            // rustc drops only ASCII white space after the line break.
            spelling.push_str(["\\\n", "\\\r\n"][next(2) as usize]);
            for _ in 0..next(4) {
                spelling.push([' ', '\t', '\n'][next(3) as usize]);
            }
            after_continuation = true;
            continue;
        }
        let c = match next(4) {
            0 => char::from_u32(next(0x80) as u32).unwrap(),
            1 => char::from_u32(0x80 + next(0x780) as u32).unwrap(),
            2 => char::from_u32(0xE000 + next(0x2000) as u32).unwrap(),
            _ => char::from_u32(0x10000 + next(0x100000) as u32).unwrap(),
        };
        text.push(c);
        let hex = |v: u32, digits: usize, upper: bool| {
            let h = format!("{v:0digits$x}");
            if upper { h.to_uppercase() } else { h }
        };
        let named = match c {
            '\n' => Some("\\n"),
            '\r' => Some("\\r"),
            '\t' => Some("\\t"),
            '\0' => Some("\\0"),
            '\\' => Some("\\\\"),
            '"' => Some("\\\""),
            '\'' => Some("\\'"),
            _ => None,
        };
        let how = next(4);
        // A bare carriage return is no valid Rust, and white space straight
        // after a continuation would be dropped.
        let must_escape = matches!(c, '"' | '\\' | '\r') || (after_continuation && c.is_whitespace());
        match (how, named) {
            (0, Some(escape)) => spelling.push_str(escape),
            (1, _) if (c as u32) < 0x80 => spelling.push_str(&format!("\\x{}", hex(c as u32, 2, next(2) == 0))),
            _ if how == 2 || must_escape => {
                let digits = format!("{:x}", c as u32).len() + next(3) as usize;
                spelling.push_str(&format!("\\u{{{}}}", hex(c as u32, digits.min(6), next(2) == 0)));
            }
            _ => spelling.push(c),
        }
        after_continuation = false;
    }
    spelling.push('"');
    (spelling, text)
}

/// A program that prints, for every invocation, its index and its texts read
/// back through the markers; and the output it must print. Where the tokens
/// are one string literal, the program also checks the texts against that
/// literal's value as rustc reads it.
fn program() -> (String, String) {
    let mut source = format!("#[allow(dead_code)]\nmod p {{\n{MARKERS}\n}}\n");
    source.push_str(
        "fn show(i: usize, texts: Vec<Vec<u8>>) {\n    \
         let texts: Vec<String> = texts.into_iter().map(|t| String::from_utf8(t).unwrap()).collect();\n    \
         println!(\"{i}:{texts:?}\");\n}\n\
         fn check(i: usize, rust: &str, texts: Vec<Vec<u8>>) {\n    \
         assert!(texts == [rust.as_bytes()], \"invocation {i}: rustc reads {rust:?}, the macro {texts:?}\");\n    \
         show(i, texts);\n}\n\
         macro_rules! via {\n    \
         ($s:literal $x:ident) => { <quib_macros::__qb_impl!((p) $s $x) as p::Texts>::texts() };\n}\n\
         fn main() {\n",
    );
    let mut expected = String::new();
    for i in 0..INVOCATIONS {
        let (tokens, texts) = case(i);
        let call = match tokens.strip_prefix("{via} ") {
            Some(rest) => format!("via!({rest})"),
            None => format!("<quib_macros::__qb_impl!((p) {tokens}) as p::Texts>::texts()"),
        };
        if tokens.starts_with('"') && texts.len() == 1 {
            source.push_str(&format!("    check({i}, {tokens}, {call});\n"));
        } else {
            source.push_str(&format!("    show({i}, {call});\n"));
        }
        expected.push_str(&format!("{i}:{texts:?}\n"));
    }
    source.push_str("}\n");
    (source, expected)
}

/// A fresh directory `name` of this process's (another run of these tests
/// may share the target directory).
fn scratch(name: &str) -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("threads").join(format!("{name}-{}", std::process::id()));
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("creating a scratch directory");
    dir
}

/// Runs `command`; its standard output, or why it failed.
fn output_of(command: &mut Command) -> Result<String, String> {
    let output = command.output().map_err(|e| format!("cannot start {command:?}: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "{command:?} failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    String::from_utf8(output.stdout).map_err(|e| format!("output is not UTF-8: {e}"))
}

/// `rustc -Zunpretty=expanded` of `source` as a program, using `macro_lib`.
fn expanded(mut rustc: Command, dir: &Path, source: &str, macro_lib: &Path, extra: &[&str]) -> Result<String, String> {
    let file = dir.join("main.rs");
    fs::write(&file, source).expect("writing the crate");
    rustc
        .current_dir(dir)
        .args(["--edition", "2021", "--crate-type", "bin", "-Zunpretty=expanded"])
        .args(extra)
        .arg("--extern")
        .arg(format!("quib_macros={}", macro_lib.display()))
        .arg(&file);
    output_of(&mut rustc)
}

fn stable_rustc() -> Command {
    let mut rustc = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
    // Lets the stable compiler take the one unstable flag used here.
    rustc.env("RUSTC_BOOTSTRAP", "1");
    rustc
}

#[test]
fn thousands_of_invocations_spell_their_strings_back() {
    let (source, expected) = program();
    let out = Crate::new("thousands", &source).run();
    assert!(out == expected, "the program's output differs from the texts it was given");
}

#[test]
fn the_same_crate_expands_to_identical_output_on_every_run() {
    let (source, _) = program();
    let dir = scratch("stable");
    let lib = e2e_support::macro_dylib();
    let first = match expanded(stable_rustc(), &dir, &source, &lib, &[]) {
        Ok(out) => out,
        Err(why) if why.contains("-Z") => {
            e2e_support::skip_without("a rustc that takes -Z flags with RUSTC_BOOTSTRAP=1", &why);
            return;
        }
        Err(why) => panic!("{why}"),
    };
    assert!(first.matches("Quib").count() >= INVOCATIONS, "the expansion holds the types");
    for run in 1..3 {
        let again = expanded(stable_rustc(), &dir, &source, &lib, &[]).expect("expanding again");
        assert!(again == first, "run {run} expanded differently");
    }
}

/// The nightly toolchain's rustc, if rustup has one.
fn nightly(tool: &str) -> Command {
    let mut command = Command::new("rustup");
    command.args(["run", "nightly", tool]);
    // Cargo's variables for this test name the stable toolchain's tools and
    // directories; the nightly build must choose its own.
    for var in ["RUSTC", "RUSTC_WRAPPER", "RUSTC_WORKSPACE_WRAPPER", "CARGO_TARGET_DIR", "CARGO_BUILD_TARGET_DIR",
                "CARGO_ENCODED_RUSTFLAGS", "RUSTDOC", "CARGO"]
    {
        command.env_remove(var);
    }
    command
}

/// The macro built by nightly Cargo (a proc macro must come from the
/// compiler that loads it), or why it could not be built.
fn nightly_macro() -> Result<PathBuf, String> {
    output_of(nightly("rustc").arg("--version"))?;
    let target = Path::new(env!("CARGO_TARGET_TMPDIR")).join("threads").join("nightly-target");
    output_of(
        nightly("cargo")
            .args(["build", "--quiet", "--locked", "--lib", "-p", "quib_macros", "--manifest-path"])
            .arg(Path::new(env!("CARGO_MANIFEST_DIR")).join("Cargo.toml"))
            .arg("--target-dir")
            .arg(&target),
    )?;
    let lib = target.join("debug").join(format!(
        "{}quib_macros{}",
        env::consts::DLL_PREFIX,
        env::consts::DLL_SUFFIX
    ));
    if lib.exists() {
        Ok(lib)
    } else {
        Err(format!("nightly Cargo built no {}", lib.display()))
    }
}

#[test]
fn eight_front_end_threads_give_the_same_results() {
    let lib = match nightly_macro() {
        Ok(lib) => lib,
        Err(why) => {
            e2e_support::skip_without("a nightly toolchain to build the macro with", &why);
            return;
        }
    };
    let (source, expected) = program();
    let dir = scratch("nightly");

    // The expansion on one thread and on eight.
    let one = expanded(nightly("rustc"), &dir, &source, &lib, &["-Zthreads=1"]).expect("expanding on one thread");
    let eight = expanded(nightly("rustc"), &dir, &source, &lib, &["-Zthreads=8"]).expect("expanding on eight threads");
    assert!(one.matches("Quib").count() >= INVOCATIONS, "the expansion holds the types");
    assert!(one == eight, "eight threads expanded differently from one");

    // The program compiled on eight threads reads every string back.
    let program = dir.join(format!("thousands{}", env::consts::EXE_SUFFIX));
    output_of(
        nightly("rustc")
            .current_dir(&dir)
            .args(["--edition", "2021", "--crate-type", "bin", "-Zthreads=8", "--extern"])
            .arg(format!("quib_macros={}", lib.display()))
            .arg("-o")
            .arg(&program)
            .arg(dir.join("main.rs")),
    )
    .expect("compiling on eight threads");
    let out = output_of(&mut Command::new(&program)).expect("running the program");
    assert!(out == expected, "the program built on eight threads prints other texts");
}
