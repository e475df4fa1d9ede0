//! The build script's manners: which compiler, flags and archiver it picks
//! from the environment, and what it says when they are missing or fail.
//!
//! Each case runs `cargo check` of `quib_macros` (which runs the build script
//! of its dependency `quib_core` as `cargo build` does, and for the host
//! whatever the target, as a user's build does) in its own target directory
//! under `CARGO_TARGET_TMPDIR`: the outer cargo holds the lock on the usual
//! one. The tools are given through a small wrapper, `wrap LABEL PROGRAM...`,
//! that prints `via LABEL ARGS...` on stderr before running PROGRAM: the
//! build script turns that output into cargo warnings, which shows both which
//! variable won and that a successful run's output reaches the user. The
//! label `fail` makes the wrapper exit with an error instead.
//!
//! Other hosts' builds run the compiled build script directly, with the
//! environment cargo gives it on such a host: 32-bit and MinGW hosts with
//! GCC's command line, and an MSVC host with `clang-cl` and `llvm-lib`
//! standing in for `cl.exe` and `lib.exe`. The parts that need clang-cl,
//! llvm-lib or clang++-14 say so and skip where one is missing, and fail
//! under CI (`CI=true`), where `./run-tests` has installed them.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::OnceLock;

/// The host's triple, as rustc reports it.
fn host() -> String {
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
    let out = Command::new(rustc).arg("-vV").output().expect("running rustc -vV");
    let text = String::from_utf8(out.stdout).unwrap();
    text.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc names its host").to_string()
}

/// The package whose build script this tests.
fn core_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("quib_core")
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

/// This process's scratch directory, `build_script-<pid>` under
/// `CARGO_TARGET_TMPDIR` (another run of these tests may share the target
/// directory), with every script the tests run already in it.
///
/// The scripts are written once, by the first test to get here, while the
/// others wait, and before any test has started a process; none is written
/// again. A script cannot be run while it is open for writing ("Text file
/// busy"), also when the descriptor is the copy that a child forked on
/// another thread holds until it execs. What differs between cases (a
/// stand-in compiler's flags, what a stand-in vswhere answers) is read from
/// data files beside links to these scripts. Every test calls this before it
/// starts a process.
fn scratch() -> &'static Path {
    static DIR: OnceLock<PathBuf> = OnceLock::new();
    DIR.get_or_init(|| {
        let tmp = Path::new(env!("CARGO_TARGET_TMPDIR"));
        remove_stale_scratch(tmp);
        let dir = tmp.join(format!("build_script-{}", std::process::id()));
        let _ = fs::remove_dir_all(&dir);
        let clang_cl = installed("clang-cl-14").unwrap_or_else(|| "clang-cl-14".into());
        let llvm_lib = installed("llvm-lib").unwrap_or_else(|| "llvm-lib".into());
        let scripts = [
            // `wrap LABEL PROGRAM...`, the label `fail` to fail.
            ("wrap", String::from("#!/bin/sh\nlabel=$1\nshift\necho \"via $label $*\" >&2\n[ \"$label\" = fail ] && exit 1\nexec \"$@\"\n")),
            // Stands in for cl.exe and shows its command line as `via cl
            // ARGS...`; named like clang-cl, as the build script tells an
            // MSVC compiler by its name.
            ("clang-cl-logged", String::from("#!/bin/sh\necho \"via cl $*\" >&2\nexec clang-cl-14 \"$@\"\n")),
            // Compilers that only show their command line, as `via NAME
            // ARGS...`, each named as a real one.
            ("names/g++-12", String::from(SHOW)),
            ("names/clang++", String::from(SHOW)),
            ("names/c++", String::from(SHOW)),
            ("names/cl", String::from(SHOW)),
            // A compiler cache: shows its command line and runs it.
            ("names/ccache", String::from("#!/bin/sh\necho \"via ccache $*\" >&2\nexec \"$@\"\n")),
            // A stand-in Visual Studio's tools, linked into its folders
            // (`stand_in_visual_studio`): each prints `via` and its own path
            // first, which the build script passes on as a warning.
            (
                "stand-in/cl.exe",
                format!("#!/bin/sh\necho \"via $0\" >&2\nexec '{}' $(cat \"${{0%/*}}/flags\") \"$@\"\n", clang_cl.display()),
            ),
            ("stand-in/lib.exe", format!("#!/bin/sh\necho \"via $0\" >&2\nexec '{}' \"$@\"\n", llvm_lib.display())),
            // The installer's vswhere.exe: answers the build script's one
            // query, for an installation with the component its root names,
            // with the root's installation, as vswhere does (a Windows line
            // end).
            (
                "stand-in/vswhere.exe",
                String::from(concat!(
                    "#!/bin/sh\nroot=${0%/Microsoft Visual Studio/Installer/vswhere.exe}\n",
                    "[ \"$*\" = \"-latest -products * -requires $(cat \"$root/component\") -property installationPath -utf8\" ] &&\n",
                    "  printf '%s\\r\\n' \"$root/VS\"\n",
                )),
            ),
        ];
        for (name, text) in scripts {
            write_script(&dir.join(name), &text);
        }
        dir
    })
}

/// A compiler that only shows its command line, as `via NAME ARGS...`.
const SHOW: &str = "#!/bin/sh\necho \"via $(basename \"$0\") $*\" >&2\n";

/// Removes the scratch directories of earlier runs whose process has ended,
/// where `/proc` tells (each holds a few target directories).
fn remove_stale_scratch(tmp: &Path) {
    if !Path::new("/proc/self").exists() {
        return;
    }
    for entry in fs::read_dir(tmp).into_iter().flatten().flatten() {
        let name = entry.file_name().to_string_lossy().into_owned();
        let Some(pid) = name.strip_prefix("build_script-").and_then(|pid| pid.parse::<u32>().ok()) else { continue };
        if pid != std::process::id() && !Path::new("/proc").join(pid.to_string()).exists() {
            let _ = fs::remove_dir_all(entry.path());
        }
    }
}

/// Writes the shell script `text` to `path`, executable, with the folders
/// it goes in: to another name first, closed before it takes its own.
fn write_script(path: &Path, text: &str) {
    fs::create_dir_all(path.parent().unwrap()).unwrap();
    let mut new = path.as_os_str().to_owned();
    new.push(".new");
    fs::write(&new, text).unwrap();
    #[cfg(unix)]
    {
        use std::os::unix::fs::PermissionsExt;
        fs::set_permissions(&new, fs::Permissions::from_mode(0o755)).unwrap();
    }
    fs::rename(&new, path).unwrap();
}

/// Makes `link` run the script `script` of [`scratch`]: a link, so the
/// script's `$0` is the link's path, and nothing is written.
fn link_script(script: &str, link: &Path) {
    fs::create_dir_all(link.parent().unwrap()).unwrap();
    let target = scratch().join(script);
    #[cfg(unix)]
    std::os::unix::fs::symlink(target, link).unwrap();
    #[cfg(not(unix))]
    fs::copy(target, link).unwrap();
}

/// `cargo check` of `quib_macros` in `target`, with only `vars` of the tool
/// variables set (`wrap` stands for the wrapper's path) and `args` added.
fn cargo_build(dir: &Path, target: &str, vars: &[(&str, &str)], args: &[&str]) -> Output {
    cargo_check(Path::new(env!("CARGO_MANIFEST_DIR")), dir, target, vars, args)
}

/// [`cargo_build`] of the package in `package`.
fn cargo_check(package: &Path, dir: &Path, target: &str, vars: &[(&str, &str)], args: &[&str]) -> Output {
    let wrap = dir.join("wrap");
    let triple = host();
    // This workspace is checked as a user's build checks it, through the
    // macro; a copy of the core package alone (copy_package) is checked as
    // that package.
    let name = if package.join("build.rs").exists() { "quib_core" } else { "quib_macros" };
    let mut command = Command::new(env::var("CARGO").unwrap_or_else(|_| "cargo".into()));
    command
        .args(["check", "-v", "--offline", "-p", name, "--manifest-path"])
        .arg(package.join("Cargo.toml"))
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

/// The lines of cargo's stderr that are quib_core's build script warnings.
fn warnings(stderr: &str) -> Vec<&str> {
    stderr.lines().filter_map(|l| l.strip_prefix("warning: quib_core@0.1.0: ")).collect()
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
            "with no host variable, the plain CXXFLAGS",
            &[("CXX", "wrap plain-flags c++"), ("CXXFLAGS", "-DQUIB_PLAIN -DQUIB_TWO")],
            &[],
            "-DQUIB_PLAIN -DQUIB_TWO -c ",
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
                    let fresh = again.status.success() && stderr.contains("Fresh quib_core");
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
        let out = cargo_build(dir, "failing", vars, &[]);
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

/// A copy of this package in `to`, as the build script and the crate need
/// it: the core's manifest, alone in its workspace, the build script and `src`.
fn copy_package(to: &Path) {
    fn copy_dir(from: &Path, to: &Path) {
        fs::create_dir_all(to).unwrap();
        for entry in fs::read_dir(from).unwrap().flatten() {
            if entry.path().is_dir() {
                copy_dir(&entry.path(), &to.join(entry.file_name()));
            } else {
                fs::copy(entry.path(), to.join(entry.file_name())).unwrap();
            }
        }
    }
    let from = core_dir();
    let _ = fs::remove_dir_all(to);
    copy_dir(&from.join("src"), &to.join("src"));
    fs::copy(from.join("build.rs"), to.join("build.rs")).unwrap();
    // A workspace of its own: the copy lies under this workspace's target
    // directory, of which it is no member.
    let manifest = fs::read_to_string(from.join("Cargo.toml")).unwrap();
    assert!(!manifest.contains("[workspace]"), "the core's manifest is a workspace's");
    fs::write(to.join("Cargo.toml"), manifest + "\n[workspace]\n").unwrap();
}

/// Cargo reruns the build script when a C++ file of `src` changes or one is
/// added under it, or a variable of the tools changes, and not when a Rust
/// source of `src` changes: in a copy of the package, whose files the test
/// changes, built once for each change.
#[test]
fn an_edited_header_or_a_changed_tool_reruns_the_build_script_and_a_rust_edit_does_not() {
    let dir = scratch();
    let package = dir.join("rerun-package");
    copy_package(&package);
    let first: Vars = &[("CXX", "wrap first c++")];
    let second: Vars = &[("CXX", "wrap second c++")];
    let flags: Vars = &[("CXX", "wrap second c++"), ("CXXFLAGS", "-DQUIB_RERUN")];
    // (what changes, the file of `src` edited or added if any, the
    // variables, the warning of a rerun if the script is to rerun)
    let steps: &[(&str, Option<&str>, Vars, Option<&str>)] = &[
        ("the first build", None, first, Some("via first ")),
        ("nothing", None, first, None),
        ("a header of src edited", Some("int_types.h"), first, Some("via first ")),
        ("a source in a folder of src edited", Some("non_syn_parsing/number.cpp"), first, Some("via first ")),
        ("a header added to a folder of src", Some("non_syn_parsing/added.hpp"), first, Some("via first ")),
        ("a Rust source edited", Some("lib.rs"), first, None),
        ("CXX changed", None, second, Some("via second ")),
        ("CXXFLAGS set", None, flags, Some("-DQUIB_RERUN -c ")),
        ("nothing again", None, flags, None),
    ];
    let _ = fs::remove_dir_all(dir.join("rerun"));
    let mut failures = Vec::new();
    for (what, file, vars, rerun) in steps {
        if let Some(file) = file {
            let path = package.join("src").join(file);
            let text = fs::read_to_string(&path).unwrap_or_default() + "\n";
            fs::write(&path, text).unwrap();
        }
        let out = cargo_check(&package, dir, "rerun", vars, &[]);
        let stderr = String::from_utf8_lossy(&out.stderr);
        let ran = stderr.lines().any(|l| l.trim_start().starts_with("Running `") && l.ends_with("/build-script-build`"));
        let warned = rerun.is_none_or(|warning| warnings(&stderr).iter().any(|w| w.starts_with("via ") && w.contains(warning)));
        if !out.status.success() || ran != rerun.is_some() || !warned {
            let expected = if rerun.is_some() { "rerun" } else { "stay fresh" };
            failures.push(format!("{what}: expected the build script to {expected}\n{stderr}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The build script compiled for this host, stopped before it builds.
fn compiled_build_script(dir: &Path, target: &str) -> PathBuf {
    let _ = fs::remove_dir_all(dir.join(target));
    cargo_build(dir, target, &[("CXX", "/bin/false")], &[]);
    build_script(&dir.join(target))
}

/// A host as cargo describes it to a build script.
struct Host {
    triple: &'static str,
    arch: &'static str,
    os: &'static str,
    env: &'static str,
    width: &'static str,
}

/// Hosts the tests run the build script as, each spelt once.
const LINUX_X64: Host = Host { triple: "x86_64-unknown-linux-gnu", arch: "x86_64", os: "linux", env: "gnu", width: "64" };
const MACOS_X64: Host = Host { triple: "x86_64-apple-darwin", arch: "x86_64", os: "macos", env: "", width: "64" };
const MACOS_ARM64: Host = Host { triple: "aarch64-apple-darwin", arch: "aarch64", os: "macos", env: "", width: "64" };
const MSVC_X64: Host = Host { triple: "x86_64-pc-windows-msvc", arch: "x86_64", os: "windows", env: "msvc", width: "64" };
const MSVC_ARM64: Host = Host { triple: "aarch64-pc-windows-msvc", arch: "aarch64", os: "windows", env: "msvc", width: "64" };
const MSVC_X86: Host = Host { triple: "i686-pc-windows-msvc", arch: "x86", os: "windows", env: "msvc", width: "32" };

/// What else the build script reads on an MSVC or Apple host: a Developer
/// Prompt's variables, where Visual Studio's installer is, the headers'
/// path (which the core needs not), the deployment target.
const HOST_VARS: [&str; 8] = [
    "VCINSTALLDIR",
    "VCToolsInstallDir",
    "VSCMD_ARG_TGT_ARCH",
    "ProgramFiles(x86)",
    "ProgramFiles",
    "INCLUDE",
    "LIB",
    "MACOSX_DEPLOYMENT_TARGET",
];

/// Runs `script` as cargo would on `host`, with none of the tool variables
/// or [`HOST_VARS`] but `vars` (names and values as for [`cargo_build`],
/// and `clang-cl-logged` for that script's path), into a fresh `out_dir`.
fn run_as_host(dir: &Path, script: &Path, out_dir: &Path, host: &Host, vars: Vars) -> Output {
    let _ = fs::remove_dir_all(out_dir);
    fs::create_dir_all(out_dir).unwrap();
    rerun_as_host(dir, script, out_dir, host, vars)
}

/// [`run_as_host`] into `out_dir` as an earlier run left it.
fn rerun_as_host(dir: &Path, script: &Path, out_dir: &Path, host: &Host, vars: Vars) -> Output {
    let mut command = Command::new(script);
    for name in tool_vars(host.triple) {
        command.env_remove(name);
    }
    for name in HOST_VARS {
        command.env_remove(name);
    }
    let family = if host.os == "windows" { "windows" } else { "unix" };
    command
        .env("CARGO_MANIFEST_DIR", core_dir())
        .env("OUT_DIR", out_dir)
        .env("TARGET", host.triple)
        .env("HOST", host.triple)
        .env("CARGO_CFG_TARGET_ARCH", host.arch)
        .env("CARGO_CFG_TARGET_OS", host.os)
        .env("CARGO_CFG_TARGET_ENV", host.env)
        .env("CARGO_CFG_TARGET_FAMILY", family)
        .env("CARGO_CFG_TARGET_POINTER_WIDTH", host.width)
        .env("PROFILE", "debug")
        .env("NUM_JOBS", "2")
        .env("OPT_LEVEL", "0")
        .env("DEBUG", "false");
    let underscored = host.triple.replace(['-', '.'], "_");
    for (name, value) in vars {
        let name = name.replace("<triple>", host.triple).replace("<triple_>", &underscored);
        let value = value
            .replace("clang-cl-logged", &dir.join("clang-cl-logged").to_string_lossy())
            .replace("wrap", &dir.join("wrap").to_string_lossy());
        command.env(name, value);
    }
    command.output().unwrap()
}

/// The words of the first `via LABEL` line the build script passed on.
fn command_line<'a>(stdout: &'a str, label: &str) -> Vec<&'a str> {
    let prefix = format!("cargo:warning=via {label} ");
    stdout.lines().find_map(|l| l.strip_prefix(prefix.as_str())).unwrap_or("").split(' ').collect()
}

/// Whether the build script's output ends by giving Cargo the folder of the
/// core's archive, `out_dir`, and links nothing: `quib_host` names the
/// archive, and no C++ runtime library is needed.
fn links_only_the_core(stdout: &str, out_dir: &Path) -> bool {
    let links = format!("cargo:rustc-link-search=native={}\n", out_dir.display());
    stdout.ends_with(&links) && stdout.matches("cargo:rustc-link-").count() == 1
}

/// Whether `words` holds `flags` in that order (not necessarily together).
fn in_order(words: &[&str], flags: &[&str]) -> bool {
    let mut rest = words.iter();
    flags.iter().all(|flag| rest.any(|w| w == flag))
}

#[test]
fn gnu_hosts_of_either_width_build_windows_ones_without_fpic_and_link_only_the_core() {
    let dir = scratch();
    let script = compiled_build_script(dir, "gnu-hosts");
    let hosts = [
        (Host { triple: "i686-unknown-linux-gnu", arch: "x86", os: "linux", env: "gnu", width: "32" }, true),
        (Host { triple: "x86_64-pc-windows-gnu", arch: "x86_64", os: "windows", env: "gnu", width: "64" }, false),
        (Host { triple: "i686-pc-windows-gnu", arch: "x86", os: "windows", env: "gnu", width: "32" }, false),
    ];
    let mut failures = Vec::new();
    for (i, (host, pic)) in hosts.iter().enumerate() {
        // The tools only show what they were asked to do.
        let vars: Vars = &[("CXX", "wrap cxx true"), ("AR", "wrap ar true"), ("OPT_LEVEL", "2"), ("DEBUG", "true")];
        let out_dir = dir.join(format!("gnu-out-{i}"));
        let out = run_as_host(dir, &script, &out_dir, host, vars);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let compile = command_line(&stdout, "cxx true");
        let mut flags = vec!["-std=c++20", "-fPIC", "-fno-exceptions", "-fno-rtti", "-O2", "-g1", "-iquote"];
        if !pic {
            flags.remove(1);
        }
        let archive = out_dir.join("libquib_core.a").to_string_lossy().into_owned();
        let fine = out.status.success()
            && in_order(&compile, &flags)
            && compile.contains(&"-fPIC") == *pic
            && command_line(&stdout, "ar true").starts_with(&["crs", archive.as_str()])
            && links_only_the_core(&stdout, &out_dir);
        if !fine {
            failures.push(format!("{}: expected {flags:?} and only the core linked\n{stdout}{}", host.triple, String::from_utf8_lossy(&out.stderr)));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// Cargo's optimisation level as the compiler's flag, GCC's, Clang's or
/// MSVC's, told apart by the compiler's name, also past a compiler cache in
/// front of it, and the plain `c++` by the host's system compiler. At level
/// 0, GCC gets `-Og` and Clang `-O0`.
#[test]
fn each_level_gets_its_flag_from_the_compilers_name_also_behind_a_cache() {
    let dir = scratch();
    let script = compiled_build_script(dir, "levels");
    let names = dir.join("names");
    // (host, CXX as names of [`scratch`]'s fake compilers, OPT_LEVEL, the flag expected)
    let cases = [
        (&LINUX_X64, "g++-12", "0", "-Og"),
        (&LINUX_X64, "clang++", "0", "-O0"),
        (&LINUX_X64, "c++", "0", "-Og"),
        (&MACOS_X64, "c++", "0", "-O0"),
        (&MACOS_X64, "g++-12", "0", "-Og"),
        (&LINUX_X64, "g++-12", "1", "-O1"),
        (&LINUX_X64, "clang++", "3", "-O3"),
        (&LINUX_X64, "c++", "s", "-Os"),
        (&LINUX_X64, "clang++", "z", "-Os"),
        (&LINUX_X64, "ccache clang++", "0", "-O0"),
        (&LINUX_X64, "ccache g++-12", "0", "-Og"),
        (&LINUX_X64, "cl", "0", "/Od"),
        (&LINUX_X64, "cl", "1", "/O1"),
        (&LINUX_X64, "cl", "2", "/O2"),
        (&LINUX_X64, "cl", "z", "/O1"),
        (&LINUX_X64, "ccache cl", "3", "/O2"),
    ];
    let mut failures = Vec::new();
    for (i, (host, cxx, opt_level, level)) in cases.iter().enumerate() {
        let words: Vec<String> = cxx.split(' ').map(|name| names.join(name).to_string_lossy().into_owned()).collect();
        let compiler = cxx.rsplit(' ').next().unwrap();
        let value = words.join(" ");
        let vars: Vars = &[("CXX", &value), ("AR", "wrap ar true"), ("OPT_LEVEL", opt_level)];
        let out = run_as_host(dir, &script, &dir.join(format!("levels-out-{i}")), host, vars);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let compile = command_line(&stdout, compiler);
        let levels: Vec<_> = compile.iter().filter(|w| w.starts_with("-O") || w.starts_with("/O")).collect();
        // Behind the cache, the cache ran the compiler with the arguments.
        let cached = words.len() == 1 || command_line(&stdout, "ccache").first().copied() == words.last().map(String::as_str);
        if !out.status.success() || levels != [level] || !cached {
            failures.push(format!("{cxx} at {opt_level} on {}: expected only {level}, got {levels:?}\n{stdout}", host.triple));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The sources of `src`, relative to it, each once: what the units must
/// include between them.
fn core_sources() -> Vec<String> {
    fn walk(dir: &Path, prefix: &str, out: &mut Vec<String>) {
        for entry in fs::read_dir(dir).unwrap().flatten() {
            let name = entry.file_name().to_string_lossy().into_owned();
            if entry.path().is_dir() {
                walk(&entry.path(), &format!("{prefix}{name}/"), out);
            } else if name.ends_with(".cpp") {
                out.push(format!("{prefix}{name}"));
            }
        }
    }
    let mut sources = Vec::new();
    walk(&core_dir().join("src"), "", &mut sources);
    sources.sort();
    sources
}

/// The macro's sources (all outside `derive/`) make one unit, at `-Og` for
/// GCC; the derive's make another with one job, two with more, at `-O0` and
/// with no inlining forced. Every source is included exactly once. With two
/// jobs the last unit compiles after the macro's, and the two together come
/// within one source's bytes of the unit beside them.
#[test]
fn the_units_include_every_source_once_the_derive_apart() {
    let dir = scratch();
    let script = compiled_build_script(dir, "units");
    let mut failures = Vec::new();
    for (jobs, count) in [("1", 2), ("2", 3), ("8", 3)] {
        let out_dir = dir.join(format!("units-out-{jobs}"));
        let vars: Vars = &[("CXX", "wrap cxx true"), ("AR", "wrap ar true"), ("NUM_JOBS", jobs), ("OPT_LEVEL", "0")];
        let out = run_as_host(dir, &script, &out_dir, &LINUX_X64, vars);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let compiles: Vec<&str> = stdout.lines().filter(|l| l.starts_with("cargo:warning=via cxx true")).collect();
        let mut included = Vec::new();
        let mut unit_bytes = Vec::new();
        for i in 0..count {
            let unit = format!("quib_core_{i}.cpp");
            let text = fs::read_to_string(out_dir.join(&unit)).unwrap_or_default();
            let mut lines: Vec<&str> = text.lines().collect();
            let lean = i > 0;
            if lean && lines.first() == Some(&"#define QUIB_NO_FORCED_INLINE") {
                lines.remove(0);
            } else if lean {
                failures.push(format!("{jobs} jobs: {unit} does not begin by defining QUIB_NO_FORCED_INLINE"));
            }
            if lines.is_empty() {
                failures.push(format!("{jobs} jobs: {unit} missing or empty"));
            }
            let mut bytes = 0;
            for line in lines {
                let name = line.trim_start_matches("#include \"").trim_end_matches('"').to_string();
                if name.starts_with("derive/") != lean {
                    failures.push(format!("{jobs} jobs: {unit} includes {name}"));
                }
                bytes += fs::metadata(core_dir().join("src").join(&name)).map_or(0, |m| m.len());
                included.push(name);
            }
            unit_bytes.push(bytes);
            let level = if lean { "-O0" } else { "-Og" };
            let compiled = compiles.iter().any(|l| l.contains(&unit) && l.split(' ').any(|w| w == level));
            if !compiled {
                failures.push(format!("{jobs} jobs: {unit} not compiled at {level}"));
            }
        }
        let largest = core_sources().iter().map(|n| fs::metadata(core_dir().join("src").join(n)).unwrap().len()).max();
        if jobs == "2" && (unit_bytes[0] + unit_bytes[2]).abs_diff(unit_bytes[1]) > largest.unwrap() {
            failures.push(format!("2 jobs: the macro's slot has {unit_bytes:?}[0] + [2] bytes, the other [1]"));
        }
        included.sort();
        if !out.status.success() || compiles.len() != count || included != core_sources() {
            failures.push(format!("{jobs} jobs: {} compiles, included {included:?}\n{stdout}", compiles.len()));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// Cargo keeps a build script's `OUT_DIR` from one run to the next, and
/// `ar` adds to an archive that is there: a rerun archives its own objects
/// only, here after a run that split the derive's sources into two units,
/// whose third object beside a one-job run's two would define the derive
/// twice.
#[test]
fn a_rerun_in_an_earlier_runs_out_dir_archives_only_its_own_objects() {
    let dir = scratch();
    let script = compiled_build_script(dir, "reused");
    let out_dir = dir.join("reused-out");
    // The default compiler and archiver, for real objects and archives.
    let runs = [("3", ["quib_core_0.o/", "quib_core_1.o/", "quib_core_2.o/"].as_slice()), ("1", ["quib_core_0.o/", "quib_core_1.o/"].as_slice())];
    for (i, (jobs, expected)) in runs.iter().enumerate() {
        let vars: Vars = &[("NUM_JOBS", jobs)];
        let out = match i {
            0 => run_as_host(dir, &script, &out_dir, &LINUX_X64, vars),
            _ => rerun_as_host(dir, &script, &out_dir, &LINUX_X64, vars),
        };
        assert!(out.status.success(), "{jobs} jobs: {}", String::from_utf8_lossy(&out.stderr));
        let archive = fs::read(out_dir.join("libquib_core.a")).unwrap();
        let members: Vec<String> = archive_members(&archive).into_iter().map(|(name, _)| name).filter(|n| n != "/").collect();
        assert!(members == *expected, "{jobs} jobs: expected the archive to hold {expected:?}, it holds {members:?}");
    }
}

#[test]
fn an_msvc_host_without_cl_says_what_to_install() {
    let dir = scratch();
    let script = compiled_build_script(dir, "msvc-missing");
    let out = run_as_host(dir, &script, &dir.join("msvc-missing-out"), &MSVC_X64, &[]);
    let stderr = String::from_utf8_lossy(&out.stderr);
    // Built for this host, the script has no search for Visual Studio's
    // tools (which the tests below drive) and looks on PATH only.
    let texts = [
        "error: the C++ compiler `cl.exe` was not found",
        "Visual Studio 2019 16.11",
        "\"Desktop development with C++\" workload",
        "CXX or HOST_CXX",
    ];
    assert!(!out.status.success() && texts.iter().all(|t| stderr.contains(t)), "{stderr}");
}

/// The members of an archive, as (name, contents): the format is the same
/// for `ar` and `lib.exe` (`!<arch>`, members with 60-byte headers, whose
/// first 16 bytes hold the name; `ar` ends a name with `/`).
fn archive_members(bytes: &[u8]) -> Vec<(String, &[u8])> {
    assert!(bytes.starts_with(b"!<arch>\n"), "not an archive");
    let mut members = Vec::new();
    let mut at = 8;
    while at + 60 <= bytes.len() {
        let header = &bytes[at..at + 60];
        let name = String::from_utf8_lossy(&header[..16]).trim_end().to_string();
        let size: usize = String::from_utf8_lossy(&header[48..58]).trim().parse().unwrap();
        members.push((name, &bytes[at + 60..at + 60 + size]));
        at += 60 + size + size % 2;
    }
    members
}

/// The symbols an archive's symbol table names, and whether each object in
/// it is a COFF object for `machine` (IMAGE_FILE_MACHINE_*, little-endian,
/// which opens the COFF header). The first member, `/`, lists the symbols
/// the members define; `lib.exe` adds a second `/`, and `//` holds long names.
fn archive_contents(bytes: &[u8], machine: [u8; 2]) -> (Vec<String>, bool) {
    let (mut symbols, mut coff, mut objects) = (Vec::new(), true, 0);
    for (name, body) in archive_members(bytes) {
        if name == "/" && symbols.is_empty() {
            let count = u32::from_be_bytes(body[..4].try_into().unwrap()) as usize;
            let names = &body[4 + 4 * count..];
            symbols = names.split(|&b| b == 0).take(count).map(|n| String::from_utf8_lossy(n).into_owned()).collect();
        } else if name != "/" && name != "//" {
            coff &= body.starts_with(&machine);
            objects += 1;
        }
    }
    (symbols, coff && objects > 0)
}

/// IMAGE_FILE_MACHINE_AMD64, ARM64 and I386, as the bytes of a COFF header.
const AMD64: [u8; 2] = [0x64, 0x86];
const ARM64: [u8; 2] = [0x64, 0xaa];
const I386: [u8; 2] = [0x4c, 0x01];

/// The archive's objects are all COFF ones for `machine`, and between them
/// define the core's entry points (C names, which 32-bit x86 spells with a
/// leading underscore).
fn has_the_core(archive: &[u8], machine: [u8; 2]) -> bool {
    let (symbols, coff) = archive_contents(archive, machine);
    let prefix = if machine == I386 { "_" } else { "" };
    let defines = |entry: &str| symbols.iter().any(|s| s.strip_prefix(prefix) == Some(entry));
    coff && ["qb_v1_expand", "qb_v1_output_free", "qb_v1_layout"].iter().all(|entry| defines(entry))
}

#[test]
fn an_msvc_host_gets_cl_and_lib_command_lines() {
    let Some((dir, _, _)) = msvc_stand_ins() else { return };
    let script = compiled_build_script(&dir, "msvc");
    let include = format!("/I{}", core_dir().join("src").display());
    // `/X`: clang-cl without the system's headers, as there are no MSVC ones
    // here; the core needs only the compiler's own.
    // (variables, flags expected in order, flags that must be absent)
    let cases: &[(Vars, &[&str], &[&str])] = &[
        (&[("CXX_<triple>", "clang-cl-14 /X"), ("DEBUG", "true")], &[], &[]),
        (
            &[("HOST_CXX", "clang-cl-logged /X"), ("DEBUG", "true")],
            &["/nologo", "/std:c++20", "/EHs-c-", "/GR-", "/Od", "/Z7", "/Zl", "/MD", &include],
            &["/MT", "-std=c++20", "-fPIC"],
        ),
        (
            &[("CXX_<triple_>", "clang-cl-logged /X"), ("OPT_LEVEL", "s"), ("CARGO_CFG_TARGET_FEATURE", "crt-static")],
            &["/O1", "/Zl", "/MT"],
            &["/Z7", "/MD"],
        ),
        (
            &[("HOST_CXX", "clang-cl-logged /X"), ("OPT_LEVEL", "3"), ("CARGO_CFG_TARGET_FEATURE", "fxsr,crt-static,sse")],
            &["/O2", "/MT"],
            &["/Z7"],
        ),
    ];
    let mut failures = Vec::new();
    for (i, (vars, flags, absent)) in cases.iter().enumerate() {
        let out_dir = dir.join(format!("msvc-out-{i}"));
        // The plain `AR` is not read once a host variable names the compiler.
        let vars: Vec<_> = vars.iter().copied().chain([("AR_<triple>", "llvm-lib")]).collect();
        let out = run_as_host(&dir, &script, &out_dir, &MSVC_X64, &vars);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let what = format!("case {i} {vars:?}");
        if !out.status.success() {
            failures.push(format!("{what}: failed\n{stdout}{}", String::from_utf8_lossy(&out.stderr)));
            continue;
        }
        if !flags.is_empty() {
            let compile = command_line(&stdout, "cl");
            let compiles = compile.ends_with(&["/c", "quib_core_0.cpp", "/Foquib_core_0.obj"]);
            if !in_order(&compile, flags) || !compiles || absent.iter().any(|flag| compile.contains(flag)) {
                failures.push(format!("{what}: expected {flags:?} in order, none of {absent:?}, got\n{compile:?}"));
            }
        }
        if !links_only_the_core(&stdout, &out_dir) {
            failures.push(format!("{what}: expected only the core linked, got\n{stdout}"));
        }
        let Ok(archive) = fs::read(out_dir.join("quib_core.lib")) else {
            failures.push(format!("{what}: no quib_core.lib\n{stdout}"));
            continue;
        };
        if !has_the_core(&archive, AMD64) {
            failures.push(format!("{what}: expected a COFF archive with the core, got {:?}", archive_contents(&archive, AMD64)));
        }
        // `/Zl`: the objects leave the choice of C runtime to Rust's link. A
        // default library is a `/DEFAULTLIB:` directive in an object (the
        // debug information's copy of the command line holds
        // `-D_VC_NODEFAULTLIB`, which this does not match).
        let directive = |w: &[u8]| (w[0] == b'/' || w[0] == b'-') && w[1..].eq_ignore_ascii_case(b"defaultlib:");
        if archive.windows(12).any(directive) {
            failures.push(format!("{what}: an object names a default library"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The build script as a Windows host compiles it: with the search for
/// Visual Studio's tools, which only a Windows host compiles in and which
/// `--cfg test` brings in here. Compiled once.
fn windows_build_script() -> &'static Path {
    static SCRIPT: OnceLock<PathBuf> = OnceLock::new();
    SCRIPT.get_or_init(|| {
        let script = scratch().join("build-script-windows");
        let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
        let out = Command::new(rustc)
            .args(["--edition=2021", "--crate-type", "bin", "--cfg", "test", "-o"])
            .arg(&script)
            .arg(core_dir().join("build.rs"))
            .output()
            .expect("running rustc");
        assert!(out.status.success(), "{}", String::from_utf8_lossy(&out.stderr));
        script
    })
}

/// Says why a part of a test is skipped: this machine lacks a tool it needs.
/// Under CI (`CI=true`), where `./run-tests` has installed every tool the
/// tests use, fails instead, so that no part goes unrun unseen.
fn skip(why: &str) {
    let ci = env::var_os("CI").is_some_and(|ci| ci == "true");
    assert!(!ci, "{why}: under CI=true every tool the tests use is installed, so a missing one fails");
    eprintln!("skipped: {why}");
}

/// `program`'s path on this machine's PATH, if it is there.
fn installed(program: &str) -> Option<PathBuf> {
    env::split_paths(&env::var_os("PATH")?).map(|dir| dir.join(program)).find(|path| path.is_file())
}

/// The default tools version of the stand-in installation, and an older one
/// beside it that a search which ignored the default might take.
const VC_VERSION: &str = "14.38.33130";
const OLD_VC_VERSION: &str = "14.29.30133";
/// The tools version a stand-in Developer Prompt was opened for.
const PROMPT_VC_VERSION: &str = "14.30.30705";

/// `cl.exe` (clang-cl with `flags`) and `lib.exe` (llvm-lib) in `dir`: the
/// stand-ins of [`scratch`].
fn stand_in_tools(dir: &Path, flags: &str) {
    link_script("stand-in/cl.exe", &dir.join("cl.exe"));
    link_script("stand-in/lib.exe", &dir.join("lib.exe"));
    fs::write(dir.join("flags"), flags).unwrap();
}

/// A stand-in Visual Studio under `root`, laid out as a real one, with `/`
/// for `\`:
/// - `Microsoft Visual Studio/Installer/vswhere.exe`, the installer's, which
///   answers the build script's one query for an installation with
///   `component` with `root/VS`;
/// - `VS/VC/Auxiliary/Build/Microsoft.VCToolsVersion.default.txt` naming
///   [`VC_VERSION`], and for it and [`OLD_VC_VERSION`],
///   `VS/VC/Tools/MSVC/<version>/bin/Host<host>/<target>` with the tools,
///   for each (host, target, clang-cl's flags) of `tools`;
/// - `Prompt/VC/Tools/MSVC/<PROMPT_VC_VERSION>/bin/Hostx64/x64`, the tools
///   of a Developer Prompt's version, for x64 only.
fn stand_in_visual_studio(root: &Path, component: &str, tools: &[(&str, &str, &str)]) {
    let _ = fs::remove_dir_all(root);
    let install = root.join("VS");
    link_script("stand-in/vswhere.exe", &root.join("Microsoft Visual Studio").join("Installer").join("vswhere.exe"));
    fs::write(root.join("component"), component).unwrap();
    let build = install.join("VC").join("Auxiliary").join("Build");
    fs::create_dir_all(&build).unwrap();
    fs::write(build.join("Microsoft.VCToolsVersion.default.txt"), format!("{VC_VERSION}\r\n")).unwrap();
    for version in [VC_VERSION, OLD_VC_VERSION] {
        for (host, target, flags) in tools {
            let dir = install.join(format!("VC/Tools/MSVC/{version}/bin/Host{host}/{target}"));
            stand_in_tools(&dir, flags);
        }
    }
    let prompt = root.join(format!("Prompt/VC/Tools/MSVC/{PROMPT_VC_VERSION}/bin/Hostx64/x64"));
    stand_in_tools(&prompt, "");
}

/// The tools' paths that ran, in order, as their warnings name them.
fn tools_that_ran(stdout: &str) -> Vec<&str> {
    stdout.lines().filter_map(|l| l.strip_prefix("cargo:warning=via ")).filter(|l| l.ends_with(".exe")).collect()
}

/// The components vswhere is asked for: the x86 and x64 tools, or ARM64's.
const X86_X64_TOOLS: &str = "Microsoft.VisualStudio.Component.VC.Tools.x86.x64";
const ARM64_TOOLS: &str = "Microsoft.VisualStudio.Component.VC.Tools.ARM64";

/// One run of the Windows build script against a stand-in Visual Studio.
struct VsCase {
    what: &'static str,
    host: &'static Host,
    /// What the stand-in vswhere answers for, and the tools installed.
    component: &'static str,
    tools: &'static [(&'static str, &'static str, &'static str)],
    /// Variables set besides PATH=/usr/bin:/bin; `<root>` stands for the
    /// stand-in's root, `<clang-cl>` and `<llvm-lib>` for those tools.
    vars: &'static [(&'static str, &'static str)],
}

/// The tools found for clang-cl and llvm-lib to stand in for Visual
/// Studio's, and a scratch directory; none if they are not installed.
fn msvc_stand_ins() -> Option<(PathBuf, PathBuf, PathBuf)> {
    let (Some(clang_cl), Some(llvm_lib)) = (installed("clang-cl-14"), installed("llvm-lib")) else {
        skip("an MSVC host's build needs clang-cl-14 and llvm-lib to stand in for cl.exe and lib.exe");
        return None;
    };
    Some((scratch().to_path_buf(), clang_cl, llvm_lib))
}

/// Runs `case` in its own root `dir/<name>`: a fresh stand-in, and a plain
/// environment whose PATH holds no cl.exe, with neither INCLUDE nor LIB.
fn run_vs_case(dir: &Path, name: &str, case: &VsCase, clang_cl: &Path, llvm_lib: &Path) -> (PathBuf, Output) {
    let root = dir.join(name);
    stand_in_visual_studio(&root, case.component, case.tools);
    let fill = |value: &str| {
        value
            .replace("<root>", &root.to_string_lossy())
            .replace("<clang-cl>", &clang_cl.to_string_lossy())
            .replace("<llvm-lib>", &llvm_lib.to_string_lossy())
    };
    let values: Vec<(&str, String)> =
        [("PATH", "/usr/bin:/bin")].iter().chain(case.vars).map(|(name, value)| (*name, fill(value))).collect();
    let vars: Vec<(&str, &str)> = values.iter().map(|(name, value)| (*name, value.as_str())).collect();
    let out_dir = root.join("out");
    let out = run_as_host(dir, windows_build_script(), &out_dir, case.host, &vars);
    (root, out)
}

#[test]
fn visual_studio_is_found_from_a_plain_terminal_a_prompt_or_the_variables() {
    let Some((dir, clang_cl, llvm_lib)) = msvc_stand_ins() else { return };
    let x64 = &[("x64", "x64", "")];
    const FOR_ARM64: &str = "--target=aarch64-pc-windows-msvc";
    let vs = |host: &str, target: &str, tool: &str| format!("VS/VC/Tools/MSVC/{VC_VERSION}/bin/Host{host}/{target}/{tool}");
    let prompt = |tool: &str| format!("Prompt/VC/Tools/MSVC/{PROMPT_VC_VERSION}/bin/Hostx64/x64/{tool}");
    // (case, the tools that ran, relative to the root, in order: the
    // compiler once per unit, then the archiver; the archive's machine)
    let cases: Vec<(VsCase, Vec<String>, [u8; 2])> = vec![
        (
            VsCase {
                what: "a plain terminal: vswhere's installation, its default version, Hostx64/x64",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            vec![vs("x64", "x64", "cl.exe"), vs("x64", "x64", "cl.exe"), vs("x64", "x64", "cl.exe"), vs("x64", "x64", "lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "32-bit Windows: the installer under ProgramFiles, Hostx86/x86",
                host: &MSVC_X86,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", ""), ("x86", "x86", "--target=i686-pc-windows-msvc")],
                vars: &[("ProgramFiles", "<root>")],
            },
            vec![vs("x86", "x86", "cl.exe"), vs("x86", "x86", "cl.exe"), vs("x86", "x86", "cl.exe"), vs("x86", "x86", "lib.exe")],
            I386,
        ),
        (
            VsCase {
                what: "arm64: vswhere asked for the ARM64 tools, Hostarm64/arm64 before the emulated ones",
                host: &MSVC_ARM64,
                component: ARM64_TOOLS,
                tools: &[("x86", "arm64", FOR_ARM64), ("x64", "arm64", FOR_ARM64), ("arm64", "arm64", FOR_ARM64)],
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            vec![vs("arm64", "arm64", "cl.exe"), vs("arm64", "arm64", "cl.exe"), vs("arm64", "arm64", "cl.exe"), vs("arm64", "arm64", "lib.exe")],
            ARM64,
        ),
        (
            VsCase {
                what: "arm64 without native tools: x64's tools for arm64 before x86's, emulated",
                host: &MSVC_ARM64,
                component: ARM64_TOOLS,
                tools: &[("x64", "x64", ""), ("x86", "arm64", FOR_ARM64), ("x64", "arm64", FOR_ARM64)],
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            vec![vs("x64", "arm64", "cl.exe"), vs("x64", "arm64", "cl.exe"), vs("x64", "arm64", "cl.exe"), vs("x64", "arm64", "lib.exe")],
            ARM64,
        ),
        (
            VsCase {
                what: "a Developer Prompt: the cl.exe on its PATH, before the installation",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[
                    ("ProgramFiles(x86)", "<root>"),
                    ("VCINSTALLDIR", "<root>/Prompt/VC/"),
                    ("VSCMD_ARG_TGT_ARCH", "x64"),
                    ("PATH", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64:/usr/bin:/bin"),
                ],
            },
            vec![prompt("cl.exe"), prompt("cl.exe"), prompt("cl.exe"), prompt("lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "a prompt without VSCMD_ARG_TGT_ARCH is one for this CPU: its PATH's, not its tools version's",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[
                    ("ProgramFiles(x86)", "<root>"),
                    ("VCINSTALLDIR", "<root>/Prompt/VC/"),
                    ("VCToolsInstallDir", "<root>/VS/VC/Tools/MSVC/14.38.33130/"),
                    ("PATH", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64:/usr/bin:/bin"),
                ],
            },
            vec![prompt("cl.exe"), prompt("cl.exe"), prompt("cl.exe"), prompt("lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "a prompt for arm64 on x64: its tools version's x64 tools, not the arm64 ones on its PATH",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", ""), ("arm64", "arm64", "")],
                vars: &[
                    ("ProgramFiles(x86)", "<root>"),
                    ("VCINSTALLDIR", "<root>/Prompt/VC/"),
                    ("VSCMD_ARG_TGT_ARCH", "arm64"),
                    ("VCToolsInstallDir", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/"),
                    ("PATH", "<root>/VS/VC/Tools/MSVC/14.38.33130/bin/Hostarm64/arm64:/usr/bin:/bin"),
                ],
            },
            vec![prompt("cl.exe"), prompt("cl.exe"), prompt("cl.exe"), prompt("lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "no prompt and no installer: the cl.exe on PATH",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[("PATH", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64:/usr/bin:/bin")],
            },
            vec![prompt("cl.exe"), prompt("cl.exe"), prompt("cl.exe"), prompt("lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "a compiler named by HOST_CXX, the archiver still the installation's",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[
                    ("ProgramFiles(x86)", "<root>"),
                    ("HOST_CXX", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64/cl.exe"),
                ],
            },
            vec![prompt("cl.exe"), prompt("cl.exe"), prompt("cl.exe"), vs("x64", "x64", "lib.exe")],
            AMD64,
        ),
        (
            VsCase {
                what: "CXX naming clang-cl: llvm-lib archives, and nothing is searched",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: x64,
                vars: &[("ProgramFiles(x86)", "<root>"), ("CXX", "<clang-cl>")],
            },
            vec![],
            AMD64,
        ),
    ];
    let mut failures = Vec::new();
    for (i, (case, expected, machine)) in cases.iter().enumerate() {
        let (root, out) = run_vs_case(&dir, &format!("vs-found-{i}"), case, &clang_cl, &llvm_lib);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let ran: Vec<String> = tools_that_ran(&stdout)
            .iter()
            .map(|path| Path::new(path).strip_prefix(&root).map_or(path.to_string(), |p| p.display().to_string()))
            .collect();
        let archive = fs::read(root.join("out").join("quib_core.lib")).unwrap_or_default();
        if !out.status.success() || ran != *expected || !has_the_core(&archive, *machine) {
            failures.push(format!(
                "{}: expected {expected:?} to run and make the core's archive for {machine:x?}, ran {ran:?}\n{stdout}{}",
                case.what,
                String::from_utf8_lossy(&out.stderr)
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

#[test]
fn visual_studio_missing_or_for_another_cpu_stops_the_build_with_what_was_looked_at() {
    let Some((dir, clang_cl, llvm_lib)) = msvc_stand_ins() else { return };
    // (case, texts the one message holds; `<root>` as in the variables)
    let cases: &[(VsCase, &[&str])] = &[
        (
            VsCase {
                what: "only arm64's tools, for an x64 macro",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: &[("arm64", "arm64", "")],
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            &[
                "error: the C++ compiler cl.exe was not found: no variable names it",
                "VCINSTALLDIR is unset, so this is no Developer Command Prompt",
                "<root>/VS/VC/Tools/MSVC/14.38.33130/bin/Hostx64/x64/cl.exe does not exist",
                "and no folder on PATH has it",
                "Visual Studio 2019 16.11 or newer with the \"Desktop development with C++\" workload",
                "or the Build Tools for Visual Studio",
            ],
        ),
        (
            VsCase {
                what: "no installer and no prompt",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", "")],
                vars: &[],
            },
            &["cl.exe was not found", "ProgramFiles(x86) is unset", "no folder on PATH has it", "Build Tools"],
        ),
        (
            VsCase {
                what: "a compiler named, and no Visual Studio for the archiver",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", "")],
                vars: &[("HOST_CXX", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64/cl.exe")],
            },
            &["error: the archiver lib.exe was not found: no variable names it", "or name one with AR or HOST_AR."],
        ),
        (
            VsCase {
                what: "an installer that does not answer",
                host: &MSVC_X64,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", "")],
                vars: &[("ProgramFiles(x86)", "<root>/nowhere")],
            },
            &["<root>/nowhere/Microsoft Visual Studio/Installer/vswhere.exe does not exist"],
        ),
        (
            VsCase {
                what: "an installation without the ARM64 tools, for an arm64 macro",
                host: &MSVC_ARM64,
                component: X86_X64_TOOLS,
                tools: &[("x64", "x64", "")],
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            &["vswhere.exe knows no installation with Microsoft.VisualStudio.Component.VC.Tools.ARM64"],
        ),
        (
            VsCase {
                what: "arm64's tools that make x64 objects",
                host: &MSVC_ARM64,
                component: ARM64_TOOLS,
                tools: &[("arm64", "arm64", "")],
                vars: &[("ProgramFiles(x86)", "<root>")],
            },
            &[
                "error: the C++ compiler `<root>/VS/VC/Tools/MSVC/14.38.33130/bin/Hostarm64/arm64/cl.exe` \
                 (from vswhere's Visual Studio at <root>/VS) made x64 objects, but the macro runs on aarch64",
                "(LNK1112)",
            ],
        ),
        (
            VsCase {
                what: "an x64 prompt on arm64, its tools version without arm64's",
                host: &MSVC_ARM64,
                component: ARM64_TOOLS,
                tools: &[("arm64", "arm64", "--target=aarch64-pc-windows-msvc")],
                vars: &[
                    ("ProgramFiles(x86)", "<root>"),
                    ("VCINSTALLDIR", "<root>/Prompt/VC/"),
                    ("VSCMD_ARG_TGT_ARCH", "x64"),
                    ("VCToolsInstallDir", "<root>/Prompt/VC/Tools/MSVC/14.30.30705"),
                    ("PATH", "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostx64/x64:/usr/bin:/bin"),
                ],
            },
            &[
                "error: VSCMD_ARG_TGT_ARCH=x64 from a Developer Command Prompt, but the macro runs on aarch64",
                "<root>/Prompt/VC/Tools/MSVC/14.30.30705/bin/Hostarm64/arm64/cl.exe does not exist",
                "Open a Developer Command Prompt for arm64",
            ],
        ),
        (
            VsCase {
                what: "HOST_CXX naming an x64 compiler on arm64, in an x64 prompt",
                host: &MSVC_ARM64,
                component: ARM64_TOOLS,
                tools: &[("arm64", "arm64", "--target=aarch64-pc-windows-msvc")],
                vars: &[
                    ("VCINSTALLDIR", "<root>/Prompt/VC/"),
                    ("VSCMD_ARG_TGT_ARCH", "x64"),
                    ("HOST_CXX", "<clang-cl>"),
                    ("HOST_AR", "<llvm-lib>"),
                ],
            },
            &[
                "(from HOST_CXX) made x64 objects, but the macro runs on aarch64",
                "VSCMD_ARG_TGT_ARCH=x64: this is a Developer Command Prompt for x64.",
                "Name a compiler for arm64 with HOST_CXX",
            ],
        ),
    ];
    let mut failures = Vec::new();
    for (i, (case, texts)) in cases.iter().enumerate() {
        let (root, out) = run_vs_case(&dir, &format!("vs-refused-{i}"), case, &clang_cl, &llvm_lib);
        let stderr = String::from_utf8_lossy(&out.stderr);
        let texts: Vec<String> = texts.iter().map(|t| t.replace("<root>", &root.to_string_lossy())).collect();
        let fine = !out.status.success()
            && texts.iter().all(|t| stderr.contains(t.as_str()))
            && stderr.lines().filter(|l| l.starts_with("error: ")).count() == 1
            && !stderr.contains("panicked")
            && !root.join("out").join("quib_core.lib").exists();
        if !fine {
            failures.push(format!("{}: expected {texts:?}\n{stderr}", case.what));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// The oldest macOS version (major, minor) a 64-bit Mach-O object is built
/// for: from its LC_BUILD_VERSION load command, or the older
/// LC_VERSION_MIN_MACOSX that compilers write for versions before 10.14
/// (versions as xxxx.yy.zz in the nibbles of one little-endian word).
fn macos_min_version(object: &[u8]) -> Option<(u32, u32)> {
    let word = |at: usize| Some(u32::from_le_bytes(object.get(at..at + 4)?.try_into().unwrap()));
    if word(0)? != 0xfeed_facf {
        return None;
    }
    let mut at = 32;
    for _ in 0..word(16)? {
        let version = match word(at)? {
            0x32 if word(at + 8)? == 1 => word(at + 12)?, // LC_BUILD_VERSION, PLATFORM_MACOS
            0x24 => word(at + 8)?,                         // LC_VERSION_MIN_MACOSX
            _ => {
                at += word(at + 4)? as usize;
                continue;
            }
        };
        return Some((version >> 16, (version >> 8) & 0xff));
    }
    None
}

/// On a macOS host the core is compiled for the macOS that rustc links the
/// macro for: `MACOSX_DEPLOYMENT_TARGET`, else rustc's default for the CPU.
#[test]
fn a_macos_host_compiles_for_the_deployment_target() {
    let dir = scratch();
    let script = compiled_build_script(dir, "apple");
    // (host, MACOSX_DEPLOYMENT_TARGET if set, the flag expected if any)
    let cases = [
        (&MACOS_ARM64, None, Some("-mmacosx-version-min=11.0")),
        (&MACOS_X64, None, Some("-mmacosx-version-min=10.12")),
        (&MACOS_ARM64, Some("13.3"), Some("-mmacosx-version-min=13.3")),
        (&MACOS_X64, Some("10.15"), Some("-mmacosx-version-min=10.15")),
        (&MACOS_ARM64, Some(""), Some("-mmacosx-version-min=11.0")), // set but empty: the default
        (&LINUX_X64, Some("13.3"), None),
    ];
    let mut failures = Vec::new();
    for (i, (host, target, flag)) in cases.iter().enumerate() {
        let mut vars = vec![("CXX", "wrap cxx true"), ("AR", "wrap ar true")];
        vars.extend(target.map(|target| ("MACOSX_DEPLOYMENT_TARGET", target)));
        let out = run_as_host(dir, &script, &dir.join(format!("apple-out-{i}")), host, &vars);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let compile = command_line(&stdout, "cxx true");
        let flags: Vec<&str> = compile.iter().copied().filter(|w| w.starts_with("-mmacosx-version-min")).collect();
        if !out.status.success() || flags != flag.as_slice() {
            failures.push(format!("{} with {target:?}: expected {flag:?}, got {flags:?}\n{stdout}", host.triple));
        }
    }
    // The same, compiled by clang with no SDK: the objects say which macOS
    // they are for.
    let clang = installed("clang++-14").map(|clang| clang.to_string_lossy().into_owned());
    let Some(clang) = clang else {
        skip("compiling for macOS needs clang++-14");
        return assert!(failures.is_empty(), "{}", failures.join("\n\n"));
    };
    // (host, clang's target, MACOSX_DEPLOYMENT_TARGET if set, the version expected)
    let compiles = [
        (&MACOS_ARM64, "arm64-apple-macos", None, (11, 0)),
        (&MACOS_X64, "x86_64-apple-macos", None, (10, 12)),
        (&MACOS_ARM64, "arm64-apple-macos", Some("12.4"), (12, 4)),
    ];
    for (i, (host, target, set, version)) in compiles.iter().enumerate() {
        let cxx = format!("{clang} --target={target}");
        let mut vars = vec![("CXX", cxx.as_str()), ("AR", "wrap ar true")];
        vars.extend(set.map(|set| ("MACOSX_DEPLOYMENT_TARGET", set)));
        let out_dir = dir.join(format!("apple-clang-{i}"));
        let out = run_as_host(dir, &script, &out_dir, host, &vars);
        let objects = ["quib_core_0.o", "quib_core_1.o"].map(|o| fs::read(out_dir.join(o)).unwrap_or_default());
        let versions: Vec<_> = objects.iter().map(|object| macos_min_version(object)).collect();
        if !out.status.success() || versions != [Some(*version); 2] {
            failures.push(format!(
                "{cxx} with {set:?}: expected objects for macOS {version:?}, got {versions:?}\n{}",
                String::from_utf8_lossy(&out.stderr)
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}
