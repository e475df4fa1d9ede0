//! The build script's manners: which compiler, flags and archiver it picks
//! from the environment, and what it says when they are missing or fail.
//!
//! Each case runs `cargo check` of this package (which runs the build script
//! as `cargo build` does, without generating the crate's code) in its own
//! target directory under `CARGO_TARGET_TMPDIR`: the outer cargo holds the
//! lock on the usual one. The tools are given through a small wrapper, `wrap LABEL PROGRAM...`,
//! that prints `via LABEL ARGS...` on stderr before running PROGRAM: the
//! build script turns that output into cargo warnings, which shows both which
//! variable won and that a successful run's output reaches the user. The
//! label `fail` makes the wrapper exit with an error instead.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// The host's triple, as rustc reports it.
fn host() -> String {
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
    let out = Command::new(rustc).arg("-vV").output().expect("running rustc -vV");
    let text = String::from_utf8(out.stdout).unwrap();
    text.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc names its host").to_string()
}

/// Every variable the build script reads for its tools.
fn tool_vars(triple: &str) -> Vec<String> {
    let mut vars = Vec::new();
    for base in ["CXX", "CXXFLAGS", "AR"] {
        vars.push(base.to_string());
        vars.push(format!("HOST_{base}"));
        vars.push(format!("{base}_{triple}"));
        vars.push(format!("{base}_{}", triple.replace(['-', '.'], "_")));
    }
    vars
}

fn scratch() -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("build_script");
    fs::create_dir_all(&dir).unwrap();
    let wrap = dir.join("wrap");
    fs::write(
        &wrap,
        "#!/bin/sh\nlabel=$1\nshift\necho \"via $label $*\" >&2\n[ \"$label\" = fail ] && exit 1\nexec \"$@\"\n",
    )
    .unwrap();
    #[cfg(unix)]
    {
        use std::os::unix::fs::PermissionsExt;
        fs::set_permissions(&wrap, fs::Permissions::from_mode(0o755)).unwrap();
    }
    dir
}

/// `cargo check` of this package in `target`, with only `vars` of the tool
/// variables set (`wrap` stands for the wrapper's path) and `args` added.
fn cargo_build(dir: &Path, target: &str, vars: &[(&str, &str)], args: &[&str]) -> Output {
    let wrap = dir.join("wrap");
    let triple = host();
    let mut command = Command::new(env::var("CARGO").unwrap_or_else(|_| "cargo".into()));
    command
        .args(["check", "-v", "--offline", "-p", "quib_macros", "--manifest-path"])
        .arg(Path::new(env!("CARGO_MANIFEST_DIR")).join("Cargo.toml"))
        .arg("--target-dir")
        .arg(dir.join(target))
        .args(args);
    for var in tool_vars(&triple).iter().map(String::as_str).chain(["CARGO_TARGET_DIR", "CARGO_BUILD_TARGET", "RUSTC_WRAPPER"]) {
        command.env_remove(var);
    }
    for (name, value) in vars {
        let name = name.replace("<triple>", &triple).replace("<triple_>", &triple.replace(['-', '.'], "_"));
        command.env(name, value.replace("wrap", &wrap.to_string_lossy()));
    }
    command.output().expect("running cargo")
}

/// The lines of cargo's stderr that are this package's build script warnings.
fn warnings(stderr: &str) -> Vec<&str> {
    stderr.lines().filter_map(|l| l.strip_prefix("warning: quib_macros@0.1.0: ")).collect()
}

/// Environment variables for one build: (name, value).
type Vars<'a> = &'a [(&'a str, &'a str)];

#[test]
fn tools_and_flags_come_from_the_most_specific_host_variable() {
    // (what it checks, variables, extra cargo arguments, the one warning expected)
    let cases: &[(&str, Vars, &[&str], &str)] = &[
        ("a wrapper in CXX", &[("CXX", "wrap plain c++")], &[], "via plain "),
        ("HOST_CXX beats CXX", &[("HOST_CXX", "wrap host c++"), ("CXX", "/bin/false")], &[], "via host "),
        (
            "CXX_<triple> beats the rest",
            &[("CXX_<triple>", "wrap dashed c++"), ("CXX_<triple_>", "/bin/false"), ("HOST_CXX", "/bin/false")],
            &[],
            "via dashed ",
        ),
        (
            "CXX_<triple_> beats HOST_CXX",
            &[("CXX_<triple_>", "wrap underscored c++"), ("HOST_CXX", "/bin/false")],
            &[],
            "via underscored ",
        ),
        (
            "host flags from every host variable, most specific last; CXXFLAGS left out",
            &[
                ("HOST_CXX", "wrap flags c++"),
                ("CXXFLAGS", "--not-a-flag"),
                ("HOST_CXXFLAGS", "-DQUIB_HOST"),
                ("CXXFLAGS_<triple_>", "-DQUIB_UNDERSCORED"),
                ("CXXFLAGS_<triple>", "-DQUIB_DASHED"),
            ],
            &[],
            "-DQUIB_HOST -DQUIB_UNDERSCORED -DQUIB_DASHED -c ",
        ),
        (
            "a cross build leaves CXX, CXXFLAGS and AR to the target",
            &[
                ("HOST_CXX", "wrap cross c++"),
                ("CXX", "/bin/false"),
                ("CXXFLAGS", "-march=armv8-a"),
                ("AR", "/bin/false"),
            ],
            &["--target", "aarch64-unknown-linux-gnu"],
            "via cross ",
        ),
        ("HOST_AR beats AR", &[("HOST_AR", "wrap ar-host ar"), ("AR", "/bin/false")], &[], "via ar-host ar crs "),
    ];
    let dir = scratch();
    // Each case in its own target directory, all at once.
    let failures: Vec<String> = std::thread::scope(|scope| {
        let runs: Vec<_> = cases
            .iter()
            .enumerate()
            .map(|(i, (what, vars, args, expected))| {
                let dir = &dir;
                scope.spawn(move || {
                    let target = format!("ok-{i}");
                    let _ = fs::remove_dir_all(dir.join(&target));
                    let out = cargo_build(dir, &target, vars, args);
                    let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
                    let fine = out.status.success()
                        && warnings(&stderr).iter().any(|w| w.starts_with("via ") && w.contains(expected))
                        && !stderr.contains("--not-a-flag")
                        && !stderr.contains("armv8");
                    if !fine {
                        return Some(format!("{what}: expected a warning with {expected:?}\n{stderr}"));
                    }
                    // Built again unchanged, the build script does not rerun.
                    let again = cargo_build(dir, &target, vars, args);
                    let stderr = String::from_utf8_lossy(&again.stderr);
                    let fresh = again.status.success() && stderr.contains("Fresh quib_macros");
                    (!fresh).then(|| format!("{what}: rebuilt unchanged, not fresh:\n{stderr}"))
                })
            })
            .collect();
        runs.into_iter().filter_map(|run| run.join().unwrap()).collect()
    });
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

#[test]
fn a_missing_or_failing_compiler_says_what_ran_and_what_to_do() {
    // (what it checks, variables, texts the build script's message holds)
    let cases: &[(&str, Vars, &[&str])] = &[
        (
            "no such compiler",
            &[("CXX", "/nonexistent/c++")],
            &["the C++ compiler `/nonexistent/c++` (from CXX) was not found", "apt-get install g++", "CXX or HOST_CXX"],
        ),
        ("a compiler that fails silently", &[("CXX", "/bin/false")], &["command: \"/bin/false\"", "-fno-rtti"]),
        ("a compiler's own messages", &[("CXX", "wrap fail c++")], &["command: ", "via fail c++ -std=c++20"]),
        ("no such archiver", &[("AR", "/nonexistent/ar")], &["the archiver `/nonexistent/ar` (from AR) could not be started"]),
    ];
    let dir = scratch();
    let mut failures = Vec::new();
    for (what, vars, texts) in cases {
        let out = cargo_build(&dir, "failing", vars, &[]);
        let stderr = String::from_utf8_lossy(&out.stderr);
        // One message from the build script (cargo indents its output), no
        // panic around it and nothing printed for cargo before it.
        let fine = !out.status.success()
            && texts.iter().all(|t| stderr.contains(t))
            && stderr.lines().filter(|l| l.starts_with("  error: ")).count() == 1
            && !stderr.contains("panicked")
            && !stderr.contains("--- stdout");
        if !fine {
            failures.push(format!("{what}: expected {texts:?}\n{stderr}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The build script binary a `cargo build` in `target` made.
fn build_script(target: &Path) -> PathBuf {
    fs::read_dir(target.join("debug").join("build"))
        .unwrap()
        .flatten()
        .map(|e| e.path().join("build-script-build"))
        .find(|p| p.is_file())
        .expect("a build script")
}

#[test]
fn hosts_the_core_cannot_build_on_stop_at_once() {
    let dir = scratch();
    let _ = fs::remove_dir_all(dir.join("platform"));
    let out = cargo_build(&dir, "platform", &[("CXX", "/bin/false")], &[]);
    assert!(!out.status.success());
    let script = build_script(&dir.join("platform"));
    // (CARGO_CFG_TARGET_ENV, CARGO_CFG_TARGET_POINTER_WIDTH, the message's start)
    let cases = [
        ("msvc", "64", "error: quib_macros does not build with the MSVC toolchain"),
        ("gnu", "32", "error: quib_macros needs a 64-bit host"),
    ];
    for (target_env, width, message) in cases {
        let out_dir = dir.join("platform-out");
        fs::create_dir_all(&out_dir).unwrap();
        let out = Command::new(&script)
            .env("CARGO_MANIFEST_DIR", env!("CARGO_MANIFEST_DIR"))
            .env("OUT_DIR", &out_dir)
            .env("TARGET", host())
            .env("CARGO_CFG_TARGET_ENV", target_env)
            .env("CARGO_CFG_TARGET_POINTER_WIDTH", width)
            .env("CXX", "/bin/false")
            .output()
            .unwrap();
        let stderr = String::from_utf8_lossy(&out.stderr);
        assert!(!out.status.success() && stderr.starts_with(message), "{target_env} {width}: {stderr}");
        assert!(!String::from_utf8_lossy(&out.stdout).contains("/bin/false"), "it ran the compiler");
    }
}
