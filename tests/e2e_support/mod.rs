//! Compiles small Rust crates against the built `quib_macros` and reads what
//! rustc reports, for end-to-end tests of the macro's expansions and errors.
//!
//! ```ignore
//! mod e2e_support;
//! use e2e_support::Crate;
//!
//! #[test]
//! fn empty_invocation_is_an_error() {
//!     let diagnostics = Crate::new("empty", "type T = quib_macros::__qb_impl!();").check();
//!     let errors = e2e_support::errors(&diagnostics);
//!     assert_eq!(errors.len(), 1);
//!     let span = errors[0].primary_span().unwrap();
//!     assert_eq!((span.line_start, span.column_start), (1, 10));
//! }
//!
//! #[test]
//! fn runs_a_program() {
//!     let out = Crate::new("prog", "fn main() { println!(\"hi\"); }").run();
//!     assert_eq!(out, "hi\n");
//! }
//! ```
//!
//! From another crate's tests (the macro's dylib must then be among that
//! test's dependencies): `#[path = "../../tests/e2e_support/mod.rs"] mod e2e_support;`
//! and `.extern_crate("quib", &e2e_support::find_dep("quib", "rlib"))`.
//!
//! Every crate is built in its own directory under Cargo's
//! `CARGO_TARGET_TMPDIR`, named after the crate's name: names must be unique
//! within one test binary. `check` stops after type checking (`--emit=metadata`),
//! which is where every error of an expansion shows; what only code generation
//! or running can show needs `run`.
//!
//! The macro, and any library [`find_dep`] names, is the file Cargo built for
//! this test executable: the harness asks Cargo once per test process (`cargo
//! test --no-run --message-format=json`, with the selection of targets this
//! executable was built under, which Cargo finds fresh) and takes the
//! libraries of the build whose executable is this one, never a file picked
//! by its time among leftovers of other builds.

#![allow(dead_code)]

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

/// One span of a diagnostic, as rustc reports it (lines and columns from 1;
/// `column_end` is one past the last character).
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct DiagnosticSpan {
    pub file_name: String,
    pub line_start: u64,
    pub line_end: u64,
    pub column_start: u64,
    pub column_end: u64,
    pub is_primary: bool,
}

/// One diagnostic: `level` is "error", "warning", "note", ...
#[derive(Clone, Debug)]
pub struct Diagnostic {
    pub level: String,
    pub message: String,
    pub spans: Vec<DiagnosticSpan>,
    /// rustc's human-readable form, for failure messages.
    pub rendered: String,
}

impl Diagnostic {
    pub fn primary_span(&self) -> Option<&DiagnosticSpan> {
        self.spans.iter().find(|s| s.is_primary)
    }
}

/// The diagnostics of level "error".
pub fn errors(diagnostics: &[Diagnostic]) -> Vec<&Diagnostic> {
    diagnostics.iter().filter(|d| d.level == "error").collect()
}

/// All rendered diagnostics, for an assertion's message.
pub fn render(diagnostics: &[Diagnostic]) -> String {
    diagnostics.iter().map(|d| d.rendered.as_str()).collect()
}

/// One crate of many cases, each in its own module `case_{i}` that opens
/// with `prelude` (whole lines); `strip` takes a case's source and the
/// crate's line it starts on, and returns the source to compile and what
/// it marks. Returns the crate's source and, per case, the lines its module
/// holds with what `strip` found, so that each error can be matched to its
/// case.
pub fn case_modules<'a, A>(
    cases: impl IntoIterator<Item = &'a str>,
    prelude: &str,
    strip: impl Fn(&str, u64) -> (String, A),
) -> (String, Vec<(std::ops::RangeInclusive<u64>, A)>) {
    let mut source = String::from("#![allow(dead_code)]\n");
    let mut lines = 1u64;
    let mut placed = Vec::new();
    for (i, case) in cases.into_iter().enumerate() {
        source.push_str(&format!("mod case_{i} {{\n{prelude}"));
        lines += 1 + prelude.lines().count() as u64;
        let (plain, at) = strip(case, lines + 1);
        let first = lines + 1;
        lines += plain.lines().count() as u64;
        source.push_str(&plain);
        source.push_str("}\n");
        lines += 1;
        placed.push((first..=lines, at));
    }
    (source, placed)
}

/// A crate of one source file, compiled by the same rustc as Cargo uses.
pub struct Crate {
    name: String,
    source: String,
    edition: String,
    externs: Vec<(String, PathBuf)>,
}

impl Crate {
    /// `name` is the crate's name (a valid identifier) and its directory.
    pub fn new(name: &str, source: &str) -> Self {
        Crate {
            name: name.to_string(),
            source: source.to_string(),
            edition: "2021".to_string(),
            externs: vec![("quib_macros".to_string(), macro_dylib())],
        }
    }

    pub fn edition(mut self, edition: &str) -> Self {
        self.edition = edition.to_string();
        self
    }

    /// Makes another built library available as `extern crate name`.
    pub fn extern_crate(mut self, name: &str, path: &Path) -> Self {
        self.externs.push((name.to_string(), path.to_path_buf()));
        self
    }

    /// Compiles the crate as a library (through type checking) and returns
    /// every diagnostic, the final "aborting due to" summary left out.
    /// Panics if rustc did not finish normally (a crash, an internal error).
    pub fn check(&self) -> Vec<Diagnostic> {
        self.diagnostics(&["--emit=metadata"])
    }

    /// Compiles the crate as a library with code generation, as `cargo
    /// build` does, and returns every diagnostic: constants that only an
    /// instantiated function reaches are evaluated here, not in
    /// [`Crate::check`]. Panics if rustc did not finish normally.
    pub fn build(&self) -> Vec<Diagnostic> {
        self.diagnostics(&[])
    }

    fn diagnostics(&self, args: &[&str]) -> Vec<Diagnostic> {
        let dir = self.dir();
        let output = self.rustc(&dir, "lib").args(args).output().expect("running rustc");
        let stderr = String::from_utf8_lossy(&output.stderr);
        // 0: compiled; 1: reported errors. Anything else is rustc failing.
        if !matches!(output.status.code(), Some(0 | 1)) {
            panic!("rustc failed on crate `{}` ({}):\n{stderr}", self.name, output.status);
        }
        parse_diagnostics(&stderr)
    }

    /// Compiles the crate as a library (`.rlib`) for other crates to use
    /// through [`Crate::extern_crate`], and returns its path; panics with
    /// rustc's messages if it does not compile.
    pub fn build_lib(&self) -> PathBuf {
        let dir = self.dir();
        let output = self.rustc(&dir, "lib").output().expect("running rustc");
        if !output.status.success() {
            let diagnostics = parse_diagnostics(&String::from_utf8_lossy(&output.stderr));
            panic!("crate `{}` did not compile:\n{}", self.name, render(&diagnostics));
        }
        dir.join(format!("lib{}.rlib", self.name))
    }

    /// Compiles the crate as a procedural-macro library, for other crates to
    /// use through [`Crate::extern_crate`], and returns its path; panics with
    /// rustc's messages if it does not compile.
    pub fn build_proc_macro(&self) -> PathBuf {
        let dir = self.dir();
        let output = self.rustc(&dir, "proc-macro").output().expect("running rustc");
        if !output.status.success() {
            let diagnostics = parse_diagnostics(&String::from_utf8_lossy(&output.stderr));
            panic!("crate `{}` did not compile:\n{}", self.name, render(&diagnostics));
        }
        dir.join(format!("{}{}{}", env::consts::DLL_PREFIX, self.name, env::consts::DLL_SUFFIX))
    }

    /// Compiles the crate as a program, runs it and returns its standard
    /// output; panics with rustc's messages if it does not compile, or with
    /// the program's output if it fails.
    pub fn run(&self) -> String {
        let dir = self.dir();
        let program = dir.join(format!("{}{}", self.name, env::consts::EXE_SUFFIX));
        let output =
            self.rustc(&dir, "bin").arg("-o").arg(&program).output().expect("running rustc");
        if !output.status.success() {
            let diagnostics = parse_diagnostics(&String::from_utf8_lossy(&output.stderr));
            panic!("crate `{}` did not compile:\n{}", self.name, render(&diagnostics));
        }
        let run = Command::new(&program).output().expect("running the compiled program");
        let stdout = String::from_utf8_lossy(&run.stdout).into_owned();
        assert!(
            run.status.success(),
            "program `{}` failed ({}):\n{stdout}{}",
            self.name,
            run.status,
            String::from_utf8_lossy(&run.stderr)
        );
        stdout
    }

    fn dir(&self) -> PathBuf {
        let dir = Path::new(env!("CARGO_TARGET_TMPDIR"))
            .join("e2e")
            .join(format!("{}-{}", self.name, std::process::id()));
        let _ = fs::remove_dir_all(&dir);
        fs::create_dir_all(&dir).expect("creating the crate's directory");
        dir
    }

    fn rustc(&self, dir: &Path, crate_type: &str) -> Command {
        let source = dir.join("lib.rs");
        fs::write(&source, &self.source).expect("writing the crate's source");
        let mut command = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
        command
            .current_dir(dir)
            .arg("--crate-name")
            .arg(&self.name)
            .arg("--crate-type")
            .arg(crate_type)
            .arg("--edition")
            .arg(&self.edition)
            .arg("--error-format=json")
            .arg("--out-dir")
            .arg(dir)
            .arg("-L")
            .arg(format!("dependency={}", deps_dir().display()));
        for (name, path) in &self.externs {
            command.arg("--extern").arg(format!("{name}={}", path.display()));
        }
        command.arg("lib.rs");
        command
    }
}

/// The directory Cargo put this test's dependencies in: the test executable
/// lives in it.
pub fn deps_dir() -> PathBuf {
    let exe = env::current_exe().expect("the test executable's path");
    exe.parent().expect("the test executable's directory").to_path_buf()
}

/// The library `lib<name>-<hash>.<extension>` that Cargo built for this test
/// executable, e.g. `find_dep("quib", "rlib")`.
pub fn find_dep(name: &str, extension: &str) -> PathBuf {
    // Windows names a dynamic library `<name>-<hash>.dll`, with no `lib`.
    let dylib = extension == env::consts::DLL_SUFFIX.trim_start_matches('.');
    let prefix = format!("{}{name}-", if dylib { env::consts::DLL_PREFIX } else { "lib" });
    let (_, files) = this_build()
        .iter()
        .find(|(crate_name, _)| crate_name == name)
        .unwrap_or_else(|| panic!("Cargo built no `{name}` for this test"));
    files
        .iter()
        .find(|file| {
            let file_name = file.file_name().unwrap_or_default().to_string_lossy();
            file_name.starts_with(&prefix) && file_name.ends_with(&format!(".{extension}"))
        })
        .unwrap_or_else(|| panic!("none of {files:?} is a {prefix}*.{extension}"))
        .clone()
}

/// The built `quib_macros` procedural-macro library.
pub fn macro_dylib() -> PathBuf {
    find_dep("quib_macros", env::consts::DLL_SUFFIX.trim_start_matches('.'))
}

/// Each library crate of this test executable's build, by name: its files as
/// Cargo reported them. Asked once per process.
fn this_build() -> &'static [(String, Vec<PathBuf>)] {
    static BUILT: std::sync::OnceLock<Vec<(String, Vec<PathBuf>)>> = std::sync::OnceLock::new();
    BUILT.get_or_init(ask_cargo)
}

/// Runs `cargo test --no-run` in this executable's profile and reads Cargo's
/// artifact messages, until a run reports this very executable, so that the
/// libraries come from the same build. Which targets were built together
/// changes the files' hashes (Cargo unifies a proc macro's host and target
/// builds when it can), so the selections are tried in turn: this test
/// target alone (`cargo test --test name`), the whole workspace (`./run-tests`),
/// this package. Cargo finds the matching one fresh.
fn ask_cargo() -> Vec<(String, Vec<PathBuf>)> {
    let exe = env::current_exe().expect("the test executable's path");
    let stem = exe.file_stem().expect("the test executable's name").to_string_lossy();
    let test = stem.rsplit_once('-').map_or(&*stem, |(test, _hash)| test);
    let package = env!("CARGO_PKG_NAME");
    let selections: [&[&str]; 3] = [&["-p", package, "--test", test], &["--workspace"], &["-p", package]];
    for selection in selections {
        let args: Vec<&str> = ["test", "--no-run"].iter().chain(selection).copied().collect();
        let mut is_this_build = false;
        let built = cargo_artifacts(&args, |executable| {
            is_this_build |= fs::canonicalize(executable).ok() == fs::canonicalize(&exe).ok();
        });
        if is_this_build {
            return built;
        }
    }
    panic!("no cargo test --no-run of {selections:?} built {}: another build's executable", exe.display());
}

/// The `.<extension>` file of library crate `name` as `cargo build --lib -p
/// <package>` builds it in this test executable's profile, for a library this
/// test does not depend on: `cargo_lib("quib", "quib", "rlib")`.
pub fn cargo_lib(package: &str, name: &str, extension: &str) -> PathBuf {
    let built = cargo_artifacts(&["build", "--lib", "-p", package], |_| {});
    let (_, files) = built
        .iter()
        .find(|(crate_name, _)| crate_name == name)
        .unwrap_or_else(|| panic!("cargo build -p {package} built no `{name}`"));
    // A package's own library is also copied up beside `deps/`, where the
    // next build of it replaces it: the copy in `deps/` is this build's.
    let in_deps = files
        .iter()
        .filter(|file| file.parent().and_then(Path::file_name).is_some_and(|d| d == "deps"))
        .map(|file| file.with_extension(extension));
    files
        .iter()
        .cloned()
        .chain(in_deps)
        .filter(|file| file.extension().is_some_and(|e| e == extension) && file.exists())
        .min_by_key(|file| file.parent().and_then(Path::file_name).is_none_or(|d| d != "deps"))
        .unwrap_or_else(|| panic!("none of {files:?} is a .{extension}"))
}

/// Runs Cargo with `args` on this workspace, in this test executable's
/// profile and target directory, and returns each crate it reports built
/// (fresh or not) with its files; `executable` sees each executable's path.
fn cargo_artifacts(args: &[&str], mut executable: impl FnMut(&Path)) -> Vec<(String, Vec<PathBuf>)> {
    let mut cargo = Command::new(env::var_os("CARGO").unwrap_or_else(|| "cargo".into()));
    cargo
        .args(args)
        .args(["--message-format=json", "--manifest-path"])
        .arg(Path::new(env!("CARGO_MANIFEST_DIR")).join("Cargo.toml"));
    // `<target dir>/[<triple>/]<profile dir>/deps/<exe>`; Cargo tags the
    // target directory with CACHEDIR.TAG.
    let profile_dir = deps_dir().parent().expect("a profile directory").to_path_buf();
    match profile_dir.file_name().and_then(|p| p.to_str()).expect("a profile directory's name") {
        "debug" => {}
        "release" => {
            cargo.arg("--release");
        }
        profile => {
            cargo.args(["--profile", profile]);
        }
    }
    let mut target_dir = profile_dir.parent().expect("a target directory").to_path_buf();
    if !target_dir.join("CACHEDIR.TAG").exists() {
        cargo.arg("--target").arg(target_dir.file_name().expect("a target triple"));
        target_dir.pop();
    }
    cargo.arg("--target-dir").arg(&target_dir);
    let output = cargo.output().expect("running cargo");
    assert!(
        output.status.success(),
        "{cargo:?} failed ({}):\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
    let mut built = Vec::new();
    for line in String::from_utf8_lossy(&output.stdout).lines() {
        let message = json::parse(line).unwrap_or_else(|| panic!("cargo printed a line that is not JSON: {line}"));
        if message.get("reason").and_then(json::Value::as_str) != Some("compiler-artifact") {
            continue;
        }
        if let Some(path) = message.get("executable").and_then(json::Value::as_str) {
            executable(Path::new(path));
        }
        let name = message.get("target").and_then(|t| t.get("name")).and_then(json::Value::as_str);
        let files = message.get("filenames").and_then(json::Value::as_array).unwrap_or_default();
        if let Some(name) = name {
            let files = files.iter().filter_map(json::Value::as_str).map(PathBuf::from).collect();
            built.push((name.to_string(), files));
        }
    }
    built
}

/// A check that needs what this machine lacks (`tool`; `why` says what was
/// found) passes after saying why it skips, except under CI (`CI=true`), where
/// `./run-tests` has installed every tool: there a skip would hide a test
/// that never ran, so it fails.
pub fn skip_without(tool: &str, why: &str) {
    if env::var_os("CI").is_some_and(|ci| ci == "true") {
        panic!("CI=true, but this machine lacks {tool}: {why}");
    }
    eprintln!("skipped, for want of {tool}: {why}");
}

/// Reads rustc's `--error-format=json` output: one JSON object per line.
pub fn parse_diagnostics(stderr: &str) -> Vec<Diagnostic> {
    let mut diagnostics = Vec::new();
    for line in stderr.lines().filter(|l| l.starts_with('{')) {
        let value = match json::parse(line) {
            Some(value) => value,
            None => panic!("rustc printed a line that is not JSON: {line}"),
        };
        let message = value.get("message").and_then(json::Value::as_str).unwrap_or_default();
        if message.starts_with("aborting due to") {
            continue;
        }
        let spans = value
            .get("spans")
            .and_then(json::Value::as_array)
            .unwrap_or_default()
            .iter()
            .map(|s| DiagnosticSpan {
                file_name: s.get("file_name").and_then(json::Value::as_str).unwrap_or_default().into(),
                line_start: s.get("line_start").and_then(json::Value::as_u64).unwrap_or(0),
                line_end: s.get("line_end").and_then(json::Value::as_u64).unwrap_or(0),
                column_start: s.get("column_start").and_then(json::Value::as_u64).unwrap_or(0),
                column_end: s.get("column_end").and_then(json::Value::as_u64).unwrap_or(0),
                is_primary: s.get("is_primary").and_then(json::Value::as_bool).unwrap_or(false),
            })
            .collect();
        diagnostics.push(Diagnostic {
            level: value.get("level").and_then(json::Value::as_str).unwrap_or_default().into(),
            message: message.into(),
            spans,
            rendered: value.get("rendered").and_then(json::Value::as_str).unwrap_or_default().into(),
        });
    }
    diagnostics
}

/// Just enough JSON for rustc's diagnostics: a complete reader of the
/// grammar, with numbers kept as `f64`.
pub mod json {
    #[derive(Clone, Debug, PartialEq)]
    pub enum Value {
        Null,
        Bool(bool),
        Number(f64),
        String(String),
        Array(Vec<Value>),
        Object(Vec<(String, Value)>),
    }

    impl Value {
        pub fn get(&self, key: &str) -> Option<&Value> {
            match self {
                Value::Object(members) => members.iter().find(|(k, _)| k == key).map(|(_, v)| v),
                _ => None,
            }
        }
        pub fn as_str(&self) -> Option<&str> {
            match self {
                Value::String(s) => Some(s),
                _ => None,
            }
        }
        pub fn as_u64(&self) -> Option<u64> {
            match self {
                Value::Number(n) if *n >= 0.0 && n.fract() == 0.0 => Some(*n as u64),
                _ => None,
            }
        }
        pub fn as_bool(&self) -> Option<bool> {
            match self {
                Value::Bool(b) => Some(*b),
                _ => None,
            }
        }
        pub fn as_array(&self) -> Option<&[Value]> {
            match self {
                Value::Array(items) => Some(items),
                _ => None,
            }
        }
    }

    /// The value that is the whole of `text`, or `None` if it is not JSON.
    pub fn parse(text: &str) -> Option<Value> {
        let mut reader = Reader { rest: text };
        let value = reader.value()?;
        reader.skip_blank();
        reader.rest.is_empty().then_some(value)
    }

    struct Reader<'a> {
        rest: &'a str,
    }

    impl Reader<'_> {
        fn skip_blank(&mut self) {
            self.rest = self.rest.trim_start_matches([' ', '\t', '\n', '\r']);
        }

        fn eat(&mut self, token: &str) -> bool {
            self.skip_blank();
            match self.rest.strip_prefix(token) {
                Some(rest) => {
                    self.rest = rest;
                    true
                }
                None => false,
            }
        }

        fn value(&mut self) -> Option<Value> {
            self.skip_blank();
            match self.rest.chars().next()? {
                '{' => self.object(),
                '[' => self.array(),
                '"' => self.string().map(Value::String),
                't' => self.eat("true").then_some(Value::Bool(true)),
                'f' => self.eat("false").then_some(Value::Bool(false)),
                'n' => self.eat("null").then_some(Value::Null),
                _ => self.number(),
            }
        }

        fn object(&mut self) -> Option<Value> {
            self.eat("{");
            let mut members = Vec::new();
            if self.eat("}") {
                return Some(Value::Object(members));
            }
            loop {
                self.skip_blank();
                let key = self.string()?;
                if !self.eat(":") {
                    return None;
                }
                members.push((key, self.value()?));
                if self.eat("}") {
                    return Some(Value::Object(members));
                }
                if !self.eat(",") {
                    return None;
                }
            }
        }

        fn array(&mut self) -> Option<Value> {
            self.eat("[");
            let mut items = Vec::new();
            if self.eat("]") {
                return Some(Value::Array(items));
            }
            loop {
                items.push(self.value()?);
                if self.eat("]") {
                    return Some(Value::Array(items));
                }
                if !self.eat(",") {
                    return None;
                }
            }
        }

        fn number(&mut self) -> Option<Value> {
            let end = self
                .rest
                .find(|c: char| !matches!(c, '0'..='9' | '-' | '+' | '.' | 'e' | 'E'))
                .unwrap_or(self.rest.len());
            let number = self.rest[..end].parse().ok()?;
            self.rest = &self.rest[end..];
            Some(Value::Number(number))
        }

        fn string(&mut self) -> Option<String> {
            self.rest = self.rest.strip_prefix('"')?;
            let mut out = String::new();
            let mut chars = self.rest.char_indices();
            while let Some((i, c)) = chars.next() {
                match c {
                    '"' => {
                        self.rest = &self.rest[i + 1..];
                        return Some(out);
                    }
                    '\\' => match chars.next()?.1 {
                        '"' => out.push('"'),
                        '\\' => out.push('\\'),
                        '/' => out.push('/'),
                        'b' => out.push('\u{8}'),
                        'f' => out.push('\u{c}'),
                        'n' => out.push('\n'),
                        'r' => out.push('\r'),
                        't' => out.push('\t'),
                        'u' => {
                            let unit = hex4(&mut chars)?;
                            let code = if (0xD800..0xDC00).contains(&unit) {
                                // A surrogate pair: `\uD83D\uDE00`.
                                if chars.next()?.1 != '\\' || chars.next()?.1 != 'u' {
                                    return None;
                                }
                                let low = hex4(&mut chars)?;
                                0x10000 + ((unit - 0xD800) << 10) + (low.checked_sub(0xDC00)?)
                            } else {
                                unit
                            };
                            out.push(char::from_u32(code)?);
                        }
                        _ => return None,
                    },
                    _ => out.push(c),
                }
            }
            None
        }
    }

    fn hex4(chars: &mut std::str::CharIndices<'_>) -> Option<u32> {
        let mut unit = 0;
        for _ in 0..4 {
            unit = unit * 16 + chars.next()?.1.to_digit(16)?;
        }
        Some(unit)
    }
}
