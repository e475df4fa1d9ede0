//! Compiles the macro's C++20 core as one translation unit and links it in.
//!
//! Every `*.cpp` under `src/` is included, in sorted order, by one generated
//! file in `OUT_DIR`: one compiler process parses the standard headers once.
//!
//! The tools are found the way the `cc` crate finds them. A proc macro runs
//! on the host, so only the host's variables apply, most specific first:
//! `CXX_<triple>`, `CXX_<triple with _ for - and .>`, `HOST_CXX`, then `CXX`,
//! else `c++`; `AR` likewise, else `ar`. `CXXFLAGS` from every host variable
//! that is set are appended, the most specific last. Once any host variable
//! of the three is set, the plain `CXX`, `CXXFLAGS` and `AR` are taken to be
//! meant for a cross build's target and are not read. A tool's value is split
//! at whitespace into program and arguments, so `CXX="ccache g++"` works.
//!
//! Processes run one at a time unless cargo's `NUM_JOBS` allows two.

use std::env;
use std::fs;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{exit, Child, Command, Output, Stdio};

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");
    check_platform();
    // What cargo is to watch is printed once the build succeeded, so that a
    // failure shows only its message (cargo reruns a failed script anyway).
    let mut watch = String::from("cargo:rerun-if-changed=build.rs\n");

    // The C++ sources and headers are watched one by one: `src` itself also
    // holds the Rust sources, and watching it would rerun this script on every
    // edit of those. Its subdirectories are watched whole, so a file added to
    // one of them is seen. A file added to `src` itself matters only once an
    // existing (watched) file refers to it or one is removed, which reruns.
    let mut files = Vec::new();
    collect_files(&src, &mut files);
    files.sort();
    let mut unit = String::new();
    for file in &files {
        let ext = file.extension().and_then(|e| e.to_str()).unwrap_or("");
        if matches!(ext, "cpp" | "hpp" | "h") {
            watch.push_str(&format!("cargo:rerun-if-changed={}\n", file.display()));
        }
        if ext == "cpp" {
            // Relative to `src`, found through `-iquote`: the checkout's own
            // path never has to be spelt inside a string literal.
            let name: Vec<_> = file.strip_prefix(&src).unwrap().iter().map(|c| c.to_string_lossy()).collect();
            unit.push_str(&format!("#include \"{}\"\n", name.join("/")));
        }
    }
    for entry in fs::read_dir(&src).into_iter().flatten().flatten() {
        if entry.path().is_dir() {
            watch.push_str(&format!("cargo:rerun-if-changed={}\n", entry.path().display()));
        }
    }

    let vars = Vars::new(&mut watch);
    let cxx = vars.tool("CXX", "c++");
    let user_flags = vars.flags("CXXFLAGS");
    let ar = vars.tool("AR", "ar");

    let unit_path = out_dir.join("quib_core.cpp");
    let object = out_dir.join("quib_core.o");
    fs::write(&unit_path, unit).unwrap_or_else(|e| fail(&format!("writing {}: {e}", unit_path.display())));

    // On GNU/Linux the compiler's `libstdc++.a` is preferred: rustc does not
    // load `libstdc++.so` itself, so linking it dynamically would map the
    // whole shared library into every rustc that loads the macro, for the
    // little of it the core uses. `-print-file-name` answers with the bare
    // name when the compiler has no such archive.
    let linux_gnu = env::var("CARGO_CFG_TARGET_OS").as_deref() == Ok("linux")
        && env::var("CARGO_CFG_TARGET_ENV").as_deref() == Ok("gnu");
    let mut probe = command(&cxx);
    probe.args(&user_flags).arg("-print-file-name=libstdc++.a");
    let two_jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse::<u32>().ok()).is_some_and(|n| n > 1);
    let early_probe: Option<Child> = if linux_gnu && two_jobs {
        probe.stdout(Stdio::piped()).stderr(Stdio::null()).spawn().ok()
    } else {
        None
    };

    let mut compile = command(&cxx);
    compile.args(["-std=c++20", "-fPIC", "-fno-exceptions", "-fno-rtti", &opt_level()]);
    if env::var("DEBUG").as_deref() == Ok("true") {
        // Line tables: what a backtrace through the core needs. Full debug
        // information cost a fifth more compile time at -O0, and a second
        // more at -O1.
        compile.arg("-g1");
    }
    // After the fixed flags, so the user's can override them.
    compile.arg("-iquote").arg(&src).args(&user_flags);
    compile.arg("-c").arg(&unit_path).arg("-o").arg(&object);
    run(&mut compile, "C++ compiler", &cxx);

    let archive = out_dir.join("libquib_core.a");
    // `ar` adds to an existing archive: start from nothing.
    let _ = fs::remove_file(&archive);
    run(command(&ar).arg("crs").arg(&archive).arg(&object), "archiver", &ar);
    print!("{watch}");
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quib_core");

    let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd" | "netbsd") {
        println!("cargo:rustc-link-lib=dylib=c++");
        return;
    }
    let probed = match early_probe {
        Some(child) => child.wait_with_output().ok(),
        None if linux_gnu => probe.stderr(Stdio::null()).output().ok(),
        None => None,
    };
    let static_lib = probed
        .filter(|out| out.status.success())
        .map(|out| PathBuf::from(String::from_utf8_lossy(&out.stdout).trim()))
        .filter(|path| path.is_absolute() && path.is_file());
    match static_lib {
        Some(path) => {
            println!("cargo:rustc-link-search=native={}", path.parent().unwrap().display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        None => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
}

/// Stops with `message` on stderr, which cargo shows, and no panic around it.
fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    exit(1);
}

/// Stops at once where the core cannot build as written.
fn check_platform() {
    if env::var("CARGO_CFG_TARGET_ENV").as_deref() == Ok("msvc") {
        fail(
            "quib_macros does not build with the MSVC toolchain: its C++ core needs a \
             GCC-compatible compiler (GCC or Clang flags, `__int128`). Use a GNU toolchain \
             host, e.g. `rustup default stable-x86_64-pc-windows-gnu` with MinGW-w64 g++.",
        );
    }
    if env::var("CARGO_CFG_TARGET_POINTER_WIDTH").as_deref() != Ok("64") {
        fail("quib_macros needs a 64-bit host: its C++ core uses `__int128`, which GCC and Clang have only there.");
    }
}

/// Cargo's optimisation level in the compiler's spelling: `-O0` for a macro
/// unless a profile asks for more. Measured against `-O1` and `-O2`, each
/// level up makes expansion cheaper (2,200 invocations, short and 1 KiB,
/// expand in 0.35 s at `-O0` and 0.29 s at `-O1`) but the clean build dearer
/// (0.5 s and 1.0 s more on two cores): `-O0` is what a user pays least for,
/// clean build and expansion together (BENCHMARKS.md).
fn opt_level() -> String {
    match env::var("OPT_LEVEL").as_deref() {
        Ok("s") | Ok("z") => "-Os".into(),
        Ok(level) if !level.is_empty() => format!("-O{level}"),
        _ => "-O0".into(),
    }
}

fn collect_files(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("reading {}: {e}", dir.display())));
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect_files(&path, out);
        } else {
            out.push(path);
        }
    }
}

/// The environment variables a tool or its flags may come from.
struct Vars {
    triple: String,
    /// Whether any host-specific variable is set, which rules out the plain ones.
    host_specific: bool,
}

/// A tool: the variable it came from (if any), its program and arguments.
struct Tool {
    var: Option<String>,
    words: Vec<String>,
}

impl Vars {
    fn new(watch: &mut String) -> Vars {
        // A proc macro's build script is always given the host as `TARGET`,
        // also in a cross build.
        let triple = env::var("TARGET").expect("TARGET");
        let mut vars = Vars { triple, host_specific: false };
        for base in ["CXX", "CXXFLAGS", "AR"] {
            for name in vars.names(base) {
                watch.push_str(&format!("cargo:rerun-if-env-changed={name}\n"));
            }
            vars.host_specific |= vars.names(base)[..3].iter().any(|n| env::var_os(n).is_some());
        }
        vars
    }

    /// Most specific first; the plain name last, when it may be read.
    fn names(&self, base: &str) -> Vec<String> {
        let mut names = vec![
            format!("{base}_{}", self.triple),
            format!("{base}_{}", self.triple.replace(['-', '.'], "_")),
            format!("HOST_{base}"),
        ];
        if !self.host_specific {
            names.push(base.to_string());
        }
        names
    }

    fn tool(&self, base: &str, default: &str) -> Tool {
        for name in self.names(base) {
            if let Some(value) = env::var_os(&name) {
                let value = value.to_string_lossy().into_owned();
                let words: Vec<String> = value.split_whitespace().map(String::from).collect();
                if !words.is_empty() {
                    return Tool { var: Some(name), words };
                }
            }
        }
        Tool { var: None, words: vec![default.to_string()] }
    }

    fn flags(&self, base: &str) -> Vec<String> {
        let mut flags = Vec::new();
        for name in self.names(base).iter().rev() {
            if let Some(value) = env::var_os(name) {
                flags.extend(value.to_string_lossy().split_whitespace().map(String::from));
            }
        }
        flags
    }
}

fn command(tool: &Tool) -> Command {
    let mut command = Command::new(&tool.words[0]);
    command.args(&tool.words[1..]);
    command
}

/// Runs `command` made from `tool`; stops with its command line and output
/// if it cannot start or fails. What a successful run prints becomes cargo
/// warnings.
fn run(command: &mut Command, what: &str, tool: &Tool) {
    let name = match &tool.var {
        Some(var) => format!("`{}` (from {var})", tool.words[0]),
        None => format!("`{}`", tool.words[0]),
    };
    let output: Output = match command.output() {
        Ok(output) => output,
        Err(e) if e.kind() == ErrorKind::NotFound && what == "C++ compiler" => fail(&format!(
            "the C++ compiler {name} was not found. Install a C++20 compiler such as g++ or \
             clang++ (Debian: apt-get install g++), or name one with CXX or HOST_CXX."
        )),
        Err(e) => fail(&format!("the {what} {name} could not be started: {e}\ncommand: {command:?}")),
    };
    let text = String::from_utf8_lossy(&output.stdout).into_owned() + &String::from_utf8_lossy(&output.stderr);
    if !output.status.success() {
        fail(&format!("the {what} failed ({}).\ncommand: {command:?}\n{text}", output.status));
    }
    for line in text.lines().filter(|l| !l.trim().is_empty()) {
        println!("cargo:warning={line}");
    }
}
