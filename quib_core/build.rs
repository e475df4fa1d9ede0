//! Compiles the macro's C++20 core in two or three translation units and
//! archives it.
//!
//! Every `*.cpp` under `src/` is included by one of the files generated in
//! `OUT_DIR`: one for the macro's sources, compiled for the expansion's
//! speed, and one or two for the derive's, compiled for a short compile
//! (`split_units`). When Cargo allows a second job they compile side by
//! side: few compiler processes build the whole core, and the crate, which
//! waits for this script, waits less. The core
//! needs no C++ runtime library, only the C library that Rust links into
//! every program anyway, so the archive is all there is to link.
//!
//! The tools are found the way the `cc` crate finds them. A proc macro runs
//! on the host, so only the host's variables apply, most specific first:
//! `CXX_<triple>`, `CXX_<triple with _ for - and .>`, `HOST_CXX`, then `CXX`,
//! else the default; `AR` likewise. `CXXFLAGS` from every host variable that
//! is set are appended, the most specific last. Once any host variable of the
//! three is set, the plain `CXX`, `CXXFLAGS` and `AR` are taken to be meant
//! for a cross build's target and are not read. A tool's value is split at
//! whitespace into program and arguments, so `CXX="ccache g++"` works.
//!
//! On an MSVC host the default is Visual Studio's `cl.exe` and `lib.exe`,
//! found as rustc finds its linker: a Developer Prompt's, else the newest
//! installation's through `vswhere.exe`, else any on `PATH`; beside a
//! clang-cl that a variable names, the archiver is `llvm-lib`. The objects
//! are then checked to be for the host's CPU. That search is compiled only
//! for a Windows host, and for the tests.
//!
//! Two command-line flavours, chosen as `cc` chooses them: MSVC's (`cl.exe`,
//! `lib.exe`) on an MSVC host, or wherever the compiler named is `cl` or
//! `clang-cl`; GCC's (`c++`, `ar`) everywhere else, MinGW included. On a
//! macOS host the deployment target is passed as `cc` passes it.
//!
//! Nothing of the macro can compile before this script has, so it is written
//! to compile fast: plain loops and `push_str` rather than iterator chains,
//! closures, `format!` and the standard sort, each of which is more code for
//! rustc to generate. Measured on two cores, it compiles in 0.25 s, where the
//! same work written freely took 0.32 s and an empty script takes 0.11 s.

use std::env;
use std::fs;
use std::path::Path;
use std::process::{exit, Child, Command, Stdio};

fn main() {
    let root = required("CARGO_MANIFEST_DIR");
    let out_dir = required("OUT_DIR");
    let src = Path::new(&root).join("src");
    // What cargo is to watch is printed once the build succeeded, so that a
    // failure shows only its message (cargo reruns a failed script anyway).
    let mut watch = String::from("cargo:rerun-if-changed=build.rs\n");
    let mut sources = Vec::new();
    scan(&src, "", &mut watch, &mut sources);
    // The crate waits for this script, so its run is wall time for every
    // user: with a second job to spare the units are compiled side by side.
    let jobs = var("NUM_JOBS").parse::<usize>().unwrap_or(1);
    let units = split_units(&mut sources, jobs);

    let os = var("CARGO_CFG_TARGET_OS");
    let msvc_host = var("CARGO_CFG_TARGET_ENV") == "msvc";
    let vars = Vars::new(&mut watch);
    let mut cxx = vars.tool("CXX", if msvc_host { "cl.exe" } else { "c++" });
    let user_flags = vars.flags("CXXFLAGS");
    let mut ar = vars.tool("AR", if msvc_host { "lib.exe" } else { "ar" });
    if msvc_host {
        msvc::tools(&mut cxx, &mut ar, &mut watch);
    }
    let msvc = match &cxx.from {
        Some(_) => looks_like_cl(&cxx),
        None => msvc_host,
    };
    if os == "macos" {
        watch_var(&mut watch, "MACOSX_DEPLOYMENT_TARGET");
    }

    let out = Path::new(&out_dir);
    let gcc = !msvc && is_gcc(&cxx, &os);
    let mut objects = Vec::new();
    let mut compiles: Vec<(Command, usize)> = Vec::new();
    for (i, (unit, slot)) in units.iter().enumerate() {
        let mut stem = String::from("quib_core_");
        stem.push(char::from(b'0' + i as u8));
        let unit_name = stem.clone() + ".cpp";
        // The first unit is the macro's, the others the derive's.
        let lean = i > 0;
        if let Err(e) = fs::write(out.join(&unit_name), unit) {
            fail(&["writing ", &out.join(&unit_name).to_string_lossy(), ": ", &e.to_string()]);
        }
        let object = stem + if msvc { ".obj" } else { ".o" };
        let mut compile = command(&cxx);
        if msvc {
            msvc_flags(&mut compile, &src);
            compile.args(&user_flags);
            // File names as they are relative to `OUT_DIR`, where the
            // compiler runs: an absolute Unix path such as `/work/...` reads
            // as an option to clang-cl.
            compile.current_dir(out).arg("/c").arg(&unit_name).arg(String::from("/Fo") + &object);
        } else {
            gnu_flags(&mut compile, &src, &os, gcc && !lean);
            // After the fixed flags, so the user's can override them.
            compile.args(&user_flags);
            compile.arg("-c").arg(out.join(&unit_name)).arg("-o").arg(out.join(&object));
        }
        compiles.push((compile, *slot));
        objects.push(object);
    }
    // Each slot's first unit starts at once. Only the macro's slot can have
    // a second unit, which comes last: it starts once the slot's first, the
    // macro's unit, has finished.
    let mut children: Vec<(usize, Child)> = Vec::new();
    for i in 0..compiles.len() {
        if i > 0 && compiles[i].1 == 0 {
            let (first, child) = children.remove(0);
            finish(&compiles[first].0, child, "C++ compiler", &cxx, msvc);
        }
        let child = start(&mut compiles[i].0, "C++ compiler", &cxx, msvc);
        children.push((i, child));
    }
    for (i, child) in children {
        finish(&compiles[i].0, child, "C++ compiler", &cxx, msvc);
    }
    if msvc_host {
        msvc::check_machine(out, &objects, &cxx);
    }

    // rustc looks for `quib_core.lib` on an MSVC host.
    let path = out.join(if msvc_host { "quib_core.lib" } else { "libquib_core.a" });
    // `ar` adds to an existing archive: start from nothing.
    let _ = fs::remove_file(&path);
    let mut archive = command(&ar);
    if msvc_host {
        archive.current_dir(out).arg("/nologo").arg("/OUT:quib_core.lib").args(&objects);
    } else {
        archive.arg("crs").arg(&path);
        for object in &objects {
            archive.arg(out.join(object));
        }
    }
    let child = start(&mut archive, "archiver", &ar, msvc);
    finish(&archive, child, "archiver", &ar, msvc);
    print!("{watch}");
    // Only the folder: `quib_host`'s declarations name the archive, so that
    // it follows their code on the link line; Cargo hands this folder to the
    // link of every crate that depends on this one.
    println!("cargo:rustc-link-search=native={out_dir}");
}

/// GCC's and Clang's flags for a unit; `og` asks for `-Og` at level 0.
fn gnu_flags(compile: &mut Command, src: &Path, os: &str, og: bool) {
    compile.arg("-std=c++20");
    if os == "macos" {
        // The oldest macOS the objects may run on, as the `cc` crate passes
        // it: `MACOSX_DEPLOYMENT_TARGET`, else rustc's own default for the
        // CPU, which the macro is linked for. Without it they would carry
        // the SDK's, and the link warns of each.
        let mut min = var("MACOSX_DEPLOYMENT_TARGET");
        if min.is_empty() {
            min = String::from(if var("CARGO_CFG_TARGET_ARCH") == "aarch64" { "11.0" } else { "10.12" });
        }
        compile.arg(String::from("-mmacosx-version-min=") + &min);
    }
    if os != "windows" {
        // Every Windows object is position independent; MinGW's g++ warns
        // that the flag is ignored.
        compile.arg("-fPIC");
    }
    compile.arg("-fno-exceptions").arg("-fno-rtti");
    // Cargo's optimisation level, 0 for a macro unless a profile asks for
    // more. At 0, GCC gets `-Og` for the macro's unit: it inlines the small
    // functions the core is made of, for 7 % more compile than `-O0`, and the
    // core then runs 2,000 short invocations in 57 % fewer instructions. The
    // derive's units get `-O0`, a quarter off their compile. Clang's `-Og` is
    // its `-O1`, four times its `-O0` to compile, so Clang gets `-O0`
    // (BENCHMARKS.md).
    compile.arg(match var("OPT_LEVEL").as_str() {
        "1" => "-O1",
        "2" => "-O2",
        "3" => "-O3",
        "s" | "z" => "-Os",
        _ if og => "-Og",
        _ => "-O0",
    });
    if var("DEBUG") == "true" {
        // Line tables: what a backtrace through the core needs. Full debug
        // information cost a fifth more compile time at -O0, and a second
        // more at -O1.
        compile.arg("-g1");
    }
    compile.arg("-iquote").arg(src);
}

/// MSVC's flags for the same choices.
fn msvc_flags(compile: &mut Command, src: &Path) {
    // No exceptions (`/EHs-c-`), no RTTI (`/GR-`).
    compile.arg("/nologo").arg("/std:c++20").arg("/EHs-c-").arg("/GR-");
    // MSVC has no lighter optimisation than `/O1` (for size), which `cc`
    // also gives level 1.
    compile.arg(match var("OPT_LEVEL").as_str() {
        "1" | "s" | "z" => "/O1",
        "2" | "3" => "/O2",
        _ => "/Od",
    });
    if var("DEBUG") == "true" {
        // MSVC has no line tables alone: full debug information, kept in
        // the object rather than a PDB file that compiles would share.
        compile.arg("/Z7");
    }
    // The C runtime is Rust's to choose: the object names no default
    // library (`/Zl`), and is compiled for the runtime that Rust links.
    let mut crt_static = false;
    for feature in var("CARGO_CFG_TARGET_FEATURE").split(',') {
        crt_static |= feature == "crt-static";
    }
    compile.arg("/Zl").arg(if crt_static { "/MT" } else { "/MD" });
    let mut include = std::ffi::OsString::from("/I");
    include.push(src);
    compile.arg(include);
}

/// A variable's value; empty if it is unset.
fn var(name: &str) -> String {
    env::var(name).unwrap_or_default()
}

/// Whether the compiler a variable named is MSVC's `cl` or `clang-cl`,
/// looked at past a compiler cache that wraps it.
fn looks_like_cl(tool: &Tool) -> bool {
    let name = program_name(tool);
    name == "cl" || name.starts_with("clang-cl")
}

/// Whether a GCC-style compiler is GCC rather than Clang, judged by its name
/// as `cc` judges it without running it: a name with `clang` in it is Clang,
/// and so is the plain `c++` or `cc` where the system's compiler is Clang
/// (Apple's and the BSDs'). A wrong guess only costs compile time.
fn is_gcc(tool: &Tool, os: &str) -> bool {
    let name = program_name(tool);
    // A plain loop: `str::contains` brings the standard library's whole
    // substring search into this script's compile.
    let bytes = name.as_bytes();
    let mut at = 0;
    while at + 5 <= bytes.len() {
        if &bytes[at..at + 5] == b"clang" {
            return false;
        }
        at += 1;
    }
    let clang_systems = matches!(os, "macos" | "ios" | "freebsd" | "openbsd" | "dragonfly");
    !(clang_systems && (name == "c++" || name == "cc"))
}

/// The compiler's file name, past a compiler cache or launcher in front.
fn program_name(tool: &Tool) -> String {
    let mut words = tool.words.iter();
    let program = words.next().unwrap();
    let name = file_stem(program);
    if matches!(name.as_str(), "ccache" | "sccache" | "distcc" | "buildcache") {
        return match words.next() {
            Some(next) => file_stem(next),
            None => String::new(),
        };
    }
    name
}

/// A program's file name, lower case, without `.exe`.
fn file_stem(program: &str) -> String {
    match Path::new(program).file_stem() {
        Some(stem) => stem.to_string_lossy().to_lowercase(),
        None => String::new(),
    }
}

/// The value of a variable that cargo always sets.
fn required(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => fail(&[name, " is not set: this is cargo's build script"]),
    }
}

/// Stops with the message made of `parts` on stderr, which cargo shows, and
/// no panic around it.
fn fail(parts: &[&str]) -> ! {
    let mut message = String::from("error: ");
    for part in parts {
        message.push_str(part);
    }
    eprintln!("{message}");
    exit(1);
}

/// Collects the `*.cpp` files under `dir`, as paths relative to `src` (each
/// starting with `prefix`), and what cargo is to watch.
///
/// The C++ sources and headers are watched one by one: `src` itself also
/// holds the Rust sources, and watching it would rerun this script on every
/// edit of those. Its subdirectories are watched whole, so a file added to
/// one of them is seen. A file added to `src` itself matters only once an
/// existing (watched) file refers to it or one is removed, which reruns.
fn scan(dir: &Path, prefix: &str, watch: &mut String, sources: &mut Vec<(String, u64)>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => fail(&["reading ", &dir.to_string_lossy(), ": ", &e.to_string()]),
    };
    for entry in entries {
        let Ok(entry) = entry else { continue };
        let path = entry.path();
        let name = entry.file_name().to_string_lossy().into_owned();
        if path.is_dir() {
            if prefix.is_empty() {
                watch_path(watch, &path);
            }
            scan(&path, &(prefix.to_string() + &name + "/"), watch, sources);
            continue;
        }
        let cpp = name.ends_with(".cpp");
        if cpp || name.ends_with(".hpp") || name.ends_with(".h") {
            watch_path(watch, &path);
        }
        if cpp {
            let size = entry.metadata().map(|m| m.len()).unwrap_or(0);
            sources.push((prefix.to_string() + &name, size));
        }
    }
}

fn watch_var(watch: &mut String, name: &str) {
    watch.push_str("cargo:rerun-if-env-changed=");
    watch.push_str(name);
    watch.push('\n');
}

fn watch_path(watch: &mut String, path: &Path) {
    watch.push_str("cargo:rerun-if-changed=");
    watch.push_str(&path.to_string_lossy());
    watch.push('\n');
}

/// Sorts a handful of items in place: an insertion sort, where the standard
/// library's sort is a large generic function to compile for them.
fn sort<T: PartialOrd>(items: &mut [T]) {
    for i in 1..items.len() {
        let mut j = i;
        while j > 0 && items[j - 1] > items[j] {
            items.swap(j - 1, j);
            j -= 1;
        }
    }
}

/// The translation units that include the `sources` (names relative to
/// `src`, with their sizes) between them, each with the slot it compiles in:
/// units of one slot compile one after the other, slots side by side, as
/// many as `jobs` allows, up to three.
///
/// The sources fall in two parts compiled differently. The first unit is the
/// macro's: every source outside `derive/`, whose speed every expansion pays
/// for. The others are the derive's, which runs once per derived type for
/// about a hundredth of what rustc then spends on its output, so they are
/// compiled for a short compile instead: each defines `QUIB_NO_FORCED_INLINE`
/// (base.hpp), which took a third off their compile. One derive unit with
/// one job, after the macro's; else two, one of them in the macro's slot
/// with two jobs, each in a slot of its own with three. In name order, each
/// derive source goes to the derive unit whose slot has the fewest bytes so
/// far (the macro's sources compile about as fast per byte at `-Og` as the
/// derive's do at `-O0`), so the split is the same on every run and each
/// unit includes its files in name order.
fn split_units(sources: &mut [(String, u64)], jobs: usize) -> Vec<(String, usize)> {
    sort(sources);
    let count = if jobs > 1 { 2 } else { 1 };
    let first_slot = if jobs > 2 { 1 } else { 0 };
    let mut units = vec![(String::new(), 0)];
    // The derive's units in the reverse order of their slots: the one that
    // shares the macro's slot comes last.
    for k in (0..count).rev() {
        units.push((String::from("#define QUIB_NO_FORCED_INLINE\n"), first_slot + k));
    }
    // The bytes of each slot, the macro's sources counted first.
    let mut bytes = vec![0; first_slot + count];
    for (name, size) in sources.iter() {
        if !name.starts_with("derive/") {
            bytes[0] += size;
        }
    }
    for (name, size) in sources.iter() {
        let mut chosen = 0;
        if name.starts_with("derive/") {
            chosen = 1;
            for i in 2..units.len() {
                if bytes[units[i].1] < bytes[units[chosen].1] {
                    chosen = i;
                }
            }
            bytes[units[chosen].1] += size;
        }
        // Relative to `src`, found through the include path: the checkout's
        // own path never has to be spelt inside a string literal.
        let unit = &mut units[chosen].0;
        unit.push_str("#include \"");
        unit.push_str(name);
        unit.push_str("\"\n");
    }
    units
}

/// The environment variables a tool or its flags may come from.
struct Vars {
    triple: String,
    underscored: String,
    /// Whether any host-specific variable is set, which rules out the plain ones.
    host_specific: bool,
}

/// A tool: what picked it (the variable that named it, or where a search
/// found it; none for the default), its program and arguments.
struct Tool {
    from: Option<String>,
    words: Vec<String>,
}

impl Vars {
    fn new(watch: &mut String) -> Vars {
        // A proc macro's build script is always given the host as `TARGET`,
        // also in a cross build.
        let triple = required("TARGET");
        let mut underscored = String::new();
        for c in triple.chars() {
            underscored.push(if c == '-' || c == '.' { '_' } else { c });
        }
        let mut vars = Vars { triple, underscored, host_specific: false };
        for base in ["CXX", "CXXFLAGS", "AR"] {
            let names = vars.names(base);
            for name in &names {
                watch_var(watch, name);
            }
            for name in &names[..3] {
                vars.host_specific |= env::var_os(name).is_some();
            }
        }
        vars
    }

    /// Most specific first; the plain name last, when it may be read.
    fn names(&self, base: &str) -> Vec<String> {
        let mut names = vec![
            base.to_string() + "_" + &self.triple,
            base.to_string() + "_" + &self.underscored,
            "HOST_".to_string() + base,
        ];
        if !self.host_specific {
            names.push(base.to_string());
        }
        names
    }

    fn tool(&self, base: &str, default: &str) -> Tool {
        for name in self.names(base) {
            let words = split(&name);
            if !words.is_empty() {
                return Tool { from: Some(name), words };
            }
        }
        Tool { from: None, words: vec![default.to_string()] }
    }

    fn flags(&self, base: &str) -> Vec<String> {
        let mut flags = Vec::new();
        let mut names = self.names(base);
        while let Some(name) = names.pop() {
            flags.append(&mut split(&name));
        }
        flags
    }
}

/// The words of variable `name`'s value; none if it is unset.
fn split(name: &str) -> Vec<String> {
    let mut words = Vec::new();
    if let Some(value) = env::var_os(name) {
        for word in value.to_string_lossy().split_whitespace() {
            words.push(word.to_string());
        }
    }
    words
}

fn command(tool: &Tool) -> Command {
    let mut command = Command::new(&tool.words[0]);
    command.args(&tool.words[1..]);
    command
}

/// The name `tool` goes by in messages: its program, and what picked it.
fn tool_name(tool: &Tool) -> String {
    let mut name = String::from("`");
    name.push_str(&tool.words[0]);
    name.push('`');
    if let Some(from) = &tool.from {
        name.push_str(" (from ");
        name.push_str(from);
        name.push(')');
    }
    name
}

/// Starts `command` made from `tool`, its output kept; stops with what to
/// do if it cannot start.
fn start(command: &mut Command, what: &str, tool: &Tool, msvc: bool) -> Child {
    let name = tool_name(tool);
    command.stdout(Stdio::piped()).stderr(Stdio::piped());
    match command.spawn() {
        Ok(child) => child,
        Err(e) if e.kind() == std::io::ErrorKind::NotFound && what == "C++ compiler" => {
            let install = if msvc {
                MSVC_INSTALL
            } else {
                "Install a C++20 compiler such as g++ or clang++ (Debian: apt-get install g++)"
            };
            fail(&["the C++ compiler ", &name, " was not found. ", install, ", or name one with CXX or HOST_CXX."])
        }
        Err(e) => fail(&[
            "the ",
            what,
            " ",
            &name,
            " could not be started: ",
            &e.to_string(),
            "\ncommand: ",
            &format!("{command:?}"),
        ]),
    }
}

/// Waits for `child`, started from `command`; stops with its command line
/// and output if it failed. What a successful run prints becomes cargo
/// warnings.
fn finish(command: &Command, child: Child, what: &str, tool: &Tool, msvc: bool) {
    let output = match child.wait_with_output() {
        Ok(output) => output,
        Err(e) => fail(&["the ", what, " ", &tool_name(tool), " could not be waited for: ", &e.to_string()]),
    };
    let mut text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.push_str(&String::from_utf8_lossy(&output.stderr));
    if !output.status.success() {
        let status = output.status.to_string();
        fail(&["the ", what, " failed (", &status, ").\ncommand: ", &format!("{command:?}"), "\n", &text]);
    }
    for line in text.lines() {
        // cl.exe names the file it compiles, which says nothing.
        let blank = line.split_whitespace().next().is_none();
        let file_name = msvc && line.starts_with("quib_core") && line.ends_with(".cpp");
        if !blank && !file_name {
            println!("cargo:warning={line}");
        }
    }
}

/// What to install when no MSVC compiler is found. 16.11 is the oldest
/// Visual Studio whose cl.exe takes `/std:c++20`.
const MSVC_INSTALL: &str = "Install Visual Studio 2019 16.11 or newer with the \"Desktop development \
     with C++\" workload, or the Build Tools for Visual Studio with the C++ build tools";

/// Elsewhere a proc macro's build script never sees an MSVC host, so the
/// search is left out of it: `cl.exe` and `lib.exe` are then looked for on
/// `PATH` only.
#[cfg(not(any(windows, test)))]
mod msvc {
    pub fn tools(_cxx: &mut super::Tool, _ar: &mut super::Tool, _watch: &mut String) {}

    pub fn check_machine(_out: &std::path::Path, _objects: &[String], _cxx: &super::Tool) {}
}

/// The search for Visual Studio's tools and the check of what they made.
/// Plain functions of the environment, the files and what `vswhere.exe`
/// answers, compiled only for a Windows host and for the tests, which build
/// this script with `--cfg test` and run it against a stand-in installation.
#[cfg(any(windows, test))]
mod msvc {
    use super::{fail, program_name, tool_name, var, watch_var, Tool, MSVC_INSTALL};
    use std::env;
    use std::fs;
    use std::path::{Path, PathBuf};
    use std::process::{Command, Stdio};

    /// Fills in the compiler and archiver that no variable named. Beside
    /// clang-cl the archiver is `llvm-lib`; any other is Visual Studio's,
    /// found as rustc finds its linker and the `cc` crate its compiler, so
    /// that a plain terminal works as well as a Developer Prompt.
    pub fn tools(cxx: &mut Tool, ar: &mut Tool, watch: &mut String) {
        let mut search_ar = ar.from.is_none();
        if search_ar && cxx.from.is_some() && program_name(cxx).starts_with("clang-cl") {
            ar.words[0] = String::from("llvm-lib");
            search_ar = false;
        }
        if cxx.from.is_some() && !search_ar {
            return;
        }
        for name in ["VCINSTALLDIR", "VCToolsInstallDir", "VSCMD_ARG_TGT_ARCH"] {
            watch_var(watch, name);
        }
        // Only the archiver is missing where a variable named the compiler.
        let (dir, by) = match cxx.from {
            None => find("the C++ compiler cl.exe", "CXX or HOST_CXX"),
            Some(_) => find("the archiver lib.exe", "AR or HOST_AR"),
        };
        if cxx.from.is_none() {
            cxx.words[0] = dir.join("cl.exe").to_string_lossy().into_owned();
            cxx.from = Some(by.clone());
        }
        if search_ar {
            ar.words[0] = dir.join("lib.exe").to_string_lossy().into_owned();
            ar.from = Some(by);
        }
    }

    /// The folder of `cl.exe` and `lib.exe` that run on the macro's CPU and
    /// build for it, and what found it, looked for in order: a Developer
    /// Prompt's, the newest installation's, any on `PATH`. Stops with what
    /// was looked at and what to install if there is none, naming the
    /// `missing` tool and the `vars` that would name one.
    fn find(missing: &str, vars: &str) -> (PathBuf, String) {
        let rust_arch = var("CARGO_CFG_TARGET_ARCH");
        let arch = vs_arch(&rust_arch);
        let mut looked = String::from(": no variable names it");
        if arch.is_empty() {
            note(&mut looked, &["Visual Studio's tools are not known here for ", &rust_arch]);
        } else if let Some(found) = from_prompt(arch, &rust_arch, &mut looked) {
            return found;
        } else if let Some(found) = from_installation(arch, &mut looked) {
            return found;
        }
        if let Some(dir) = on_path() {
            return (dir, String::from("PATH"));
        }
        note(&mut looked, &["and no folder on PATH has it"]);
        fail(&[missing, " was not found", &looked, ". ", MSVC_INSTALL, ", or name one with ", vars, "."])
    }

    /// Visual Studio's name for a Rust CPU; empty if it has none here.
    fn vs_arch(rust_arch: &str) -> &'static str {
        match rust_arch {
            "x86_64" => "x64",
            "x86" => "x86",
            "aarch64" => "arm64",
            _ => "",
        }
    }

    /// Adds `; ` and `parts` to what the search looked at.
    fn note(looked: &mut String, parts: &[&str]) {
        looked.push_str("; ");
        for part in parts {
            looked.push_str(part);
        }
    }

    /// The folder on `PATH` that holds `cl.exe`, if any.
    #[allow(clippy::manual_find)] // A plain loop, as in the rest of this script: no closure to compile.
    fn on_path() -> Option<PathBuf> {
        for dir in env::split_paths(&env::var_os("PATH")?) {
            if dir.join("cl.exe").is_file() {
                return Some(dir);
            }
        }
        None
    }

    /// A Developer Prompt's tools: those on its `PATH`, unless the prompt
    /// is for another CPU than the macro's. Then, as `cc` does, the
    /// prompt's tools version is taken for the macro's CPU, and without it
    /// the build stops: the prompt's tools make objects the macro's link
    /// would refuse.
    fn from_prompt(arch: &str, rust_arch: &str, looked: &mut String) -> Option<(PathBuf, String)> {
        if env::var_os("VCINSTALLDIR").is_none() {
            note(looked, &["VCINSTALLDIR is unset, so this is no Developer Command Prompt"]);
            return None;
        }
        let prompt_arch = var("VSCMD_ARG_TGT_ARCH");
        if !prompt_arch.is_empty() && prompt_arch != arch {
            let tools = env::var_os("VCToolsInstallDir").unwrap_or_default();
            let dir = match tools.is_empty() {
                true => Err(String::from("VCToolsInstallDir is unset")),
                false => host_dir(Path::new(&tools), arch),
            };
            return match dir {
                Ok(dir) => Some((dir, String::from("VCToolsInstallDir, for ") + arch)),
                Err(missing) => fail(&[
                    "VSCMD_ARG_TGT_ARCH=",
                    &prompt_arch,
                    " from a Developer Command Prompt, but the macro runs on ",
                    rust_arch,
                    ", and ",
                    &missing,
                    ". Open a Developer Command Prompt for ",
                    arch,
                    ", or install Visual Studio's C++ build tools for ",
                    arch,
                    ", or name the tools with HOST_CXX and HOST_AR.",
                ]),
            };
        }
        if let Some(dir) = on_path() {
            return Some((dir, String::from("a Developer Command Prompt's PATH")));
        }
        note(looked, &["the Developer Command Prompt's PATH has no cl.exe"]);
        None
    }

    /// The newest installation with the VC tools for `arch`, as the Visual
    /// Studio installer's `vswhere.exe` names it, and its default tools
    /// version.
    fn from_installation(arch: &str, looked: &mut String) -> Option<(PathBuf, String)> {
        // `ProgramFiles(x86)` on 64-bit Windows, `ProgramFiles` on 32-bit.
        let mut programs = env::var_os("ProgramFiles(x86)");
        if programs.is_none() {
            programs = env::var_os("ProgramFiles");
        }
        let Some(programs) = programs else {
            note(looked, &["ProgramFiles(x86) is unset, which holds Visual Studio's installer"]);
            return None;
        };
        let vswhere = Path::new(&programs).join("Microsoft Visual Studio").join("Installer").join("vswhere.exe");
        let component = match arch {
            "arm64" => "Microsoft.VisualStudio.Component.VC.Tools.ARM64",
            _ => "Microsoft.VisualStudio.Component.VC.Tools.x86.x64",
        };
        let mut query = Command::new(&vswhere);
        query.arg("-latest").arg("-products").arg("*").arg("-requires").arg(component);
        query.arg("-property").arg("installationPath").arg("-utf8");
        let output = match query.stderr(Stdio::null()).output() {
            Ok(output) => output,
            Err(e) => {
                let why =
                    if e.kind() == std::io::ErrorKind::NotFound { " does not exist" } else { " could not be run" };
                note(looked, &[&vswhere.to_string_lossy(), why]);
                return None;
            }
        };
        let text = String::from_utf8_lossy(&output.stdout);
        let install = Path::new(first_line(&text));
        if install.as_os_str().is_empty() {
            note(looked, &["vswhere.exe knows no installation with ", component]);
            return None;
        }
        let vc = install.join("VC");
        let default = vc.join("Auxiliary").join("Build").join("Microsoft.VCToolsVersion.default.txt");
        let Ok(version) = fs::read_to_string(&default) else {
            note(looked, &[&default.to_string_lossy(), " could not be read"]);
            return None;
        };
        match host_dir(&vc.join("Tools").join("MSVC").join(first_line(&version)), arch) {
            Ok(dir) => Some((dir, String::from("vswhere's Visual Studio at ") + &install.to_string_lossy())),
            Err(missing) => {
                note(looked, &[&missing]);
                None
            }
        }
    }

    /// `text` up to its first line end, without the spaces before it: the
    /// one line of vswhere's answer or of the version file. A plain loop, as
    /// `lines` and `trim` bring in the standard library's searchers.
    fn first_line(text: &str) -> &str {
        let bytes = text.as_bytes();
        let mut end = 0;
        while end < bytes.len() && bytes[end] != b'\r' && bytes[end] != b'\n' {
            end += 1;
        }
        while end > 0 && (bytes[end - 1] == b' ' || bytes[end - 1] == b'\t') {
            end -= 1;
        }
        &text[..end]
    }

    /// The folder of a tools version (`VC\Tools\MSVC\<version>`) whose
    /// `cl.exe` runs on `arch` and builds for it; else what is missing. On
    /// ARM64, as `cc` has it, x64 or x86 tools that build for ARM64 serve
    /// where there are no native ones (before Visual Studio 17.4): they run
    /// emulated.
    fn host_dir(tools: &Path, arch: &str) -> Result<PathBuf, String> {
        let bin = tools.join("bin");
        let native = bin.join(String::from("Host") + arch).join(arch);
        if native.join("cl.exe").is_file() {
            return Ok(native);
        }
        let emulated: &[&str] = if arch == "arm64" { &["x64", "x86"] } else { &[] };
        for host in emulated {
            let dir = bin.join(String::from("Host") + host).join(arch);
            if dir.join("cl.exe").is_file() {
                return Ok(dir);
            }
        }
        Err(native.join("cl.exe").to_string_lossy().into_owned() + " does not exist")
    }

    /// Stops the build if the compiler made objects for another CPU than
    /// the macro's, which rustc's link would refuse with LNK1112, naming
    /// neither the tools nor what picked them. A COFF object opens with its
    /// machine, little-endian; other formats (LTO's bitcode) are left to the
    /// linker.
    pub fn check_machine(out: &Path, objects: &[String], cxx: &Tool) {
        let rust_arch = var("CARGO_CFG_TARGET_ARCH");
        let arch = vs_arch(&rust_arch);
        if arch.is_empty() {
            // A CPU Visual Studio has no name for here: nothing to compare
            // the objects with, so none is read.
            return;
        }
        for object in objects {
            let bytes = match fs::read(out.join(object)) {
                Ok(bytes) if bytes.len() >= 2 => bytes,
                _ => continue,
            };
            let made = match u16::from_le_bytes([bytes[0], bytes[1]]) {
                0x014c => "x86",
                0x8664 => "x64",
                0xaa64 => "arm64",
                0x01c4 => "arm",
                0xa641 => "arm64ec",
                _ => continue,
            };
            if made == arch {
                continue;
            }
            let prompt_arch = var("VSCMD_ARG_TGT_ARCH");
            let mut prompt = String::new();
            if !prompt_arch.is_empty() && prompt_arch != arch {
                prompt = String::from(" VSCMD_ARG_TGT_ARCH=")
                    + &prompt_arch
                    + ": this is a Developer Command Prompt for "
                    + &prompt_arch
                    + ".";
            }
            fail(&[
                "the C++ compiler ",
                &tool_name(cxx),
                " made ",
                made,
                " objects, but the macro runs on ",
                &rust_arch,
                ", and rustc cannot link them into it (LNK1112).",
                &prompt,
                " Name a compiler for ",
                arch,
                " with HOST_CXX, or leave the variables unset in a plain terminal or a Developer Command Prompt for ",
                arch,
                ".",
            ]);
        }
    }
}
