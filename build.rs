//! Compiles the macro's C++20 core into a static archive and links it in.
//!
//! Only the system toolchain is used: `$CXX` (else `c++`) compiles every
//! `*.cpp` under `src/`, all translation units at once, and `$AR` (else `ar`)
//! archives the objects. `$CXXFLAGS` is appended to the compiler's flags.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");

    println!("cargo:rerun-if-changed=build.rs");
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut files = Vec::new();
    collect_files(&src, &mut files);
    files.sort();
    let mut sources = Vec::new();
    for file in &files {
        if matches!(extension(file), "cpp" | "hpp" | "h") {
            println!("cargo:rerun-if-changed={}", file.display());
        }
        if extension(file) == "cpp" {
            sources.push(file.clone());
        }
    }
    // A directory is watched as a whole: a new source file in one of them
    // reruns this script. `src` itself also holds the Rust sources, so it is
    // not watched that way.
    for dir in sub_dirs(&src) {
        println!("cargo:rerun-if-changed={}", dir.display());
    }

    let objects = compile_all(&src, &sources, &out_dir.join("obj"));
    let archive = out_dir.join("libquib_core.a");
    archive_objects(&archive, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quib_core");
    link_cxx_runtime();
}

fn extension(path: &Path) -> &str {
    path.extension().and_then(|e| e.to_str()).unwrap_or("")
}

fn collect_files(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            collect_files(&path, out);
        } else {
            out.push(path);
        }
    }
}

fn sub_dirs(dir: &Path) -> Vec<PathBuf> {
    let mut dirs: Vec<PathBuf> = fs::read_dir(dir)
        .into_iter()
        .flatten()
        .filter_map(|e| e.ok().map(|e| e.path()))
        .filter(|p| p.is_dir())
        .collect();
    dirs.sort();
    dirs
}

/// The compiler and its flags: the fixed ones first, so `$CXXFLAGS` can
/// override the optimisation level.
fn compiler() -> (OsString, Vec<String>) {
    let cxx = env::var_os("CXX").filter(|v| !v.is_empty()).unwrap_or_else(|| "c++".into());
    let mut flags: Vec<String> = ["-std=c++20", "-fPIC", "-fno-exceptions", "-fno-rtti"]
        .iter()
        .map(|s| s.to_string())
        .collect();
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("s") | Ok("z") => "-Os".to_string(),
        Ok(level) if !level.is_empty() => format!("-O{level}"),
        _ => "-O0".to_string(),
    };
    flags.push(opt);
    if env::var("DEBUG").as_deref() == Ok("true") {
        flags.push("-g".to_string());
    }
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(str::to_string));
    }
    (cxx, flags)
}

/// Starts one compiler process per source, then waits for all of them.
fn compile_all(src: &Path, sources: &[PathBuf], obj_dir: &Path) -> Vec<PathBuf> {
    let (cxx, flags) = compiler();
    let mut jobs: Vec<(PathBuf, PathBuf, Child)> = Vec::new();
    for source in sources {
        let relative = source.strip_prefix(src).expect("source under src/");
        let object = obj_dir.join(relative).with_extension("o");
        fs::create_dir_all(object.parent().expect("object directory"))
            .unwrap_or_else(|e| panic!("creating {}: {e}", object.display()));
        let child = Command::new(&cxx)
            .args(&flags)
            .arg("-c")
            .arg(source)
            .arg("-o")
            .arg(&object)
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .unwrap_or_else(|e| panic!("starting the C++ compiler {cxx:?}: {e}"));
        jobs.push((source.clone(), object, child));
    }

    let mut objects = Vec::new();
    let mut failures = String::new();
    for (source, object, child) in jobs {
        let output = child.wait_with_output().expect("waiting for the C++ compiler");
        if output.status.success() {
            objects.push(object);
        } else {
            failures.push_str(&format!(
                "compiling {} failed ({}):\n{}{}\n",
                source.display(),
                output.status,
                String::from_utf8_lossy(&output.stdout),
                String::from_utf8_lossy(&output.stderr)
            ));
        }
    }
    if !failures.is_empty() {
        eprintln!("{failures}");
        panic!("the C++ core did not compile; the compiler's messages are above");
    }
    objects
}

fn archive_objects(archive: &Path, objects: &[PathBuf]) {
    let ar = env::var_os("AR").filter(|v| !v.is_empty()).unwrap_or_else(|| "ar".into());
    // `ar` adds to an existing archive: start from nothing so a removed
    // source leaves no stale object behind.
    let _ = fs::remove_file(archive);
    let output = Command::new(&ar)
        .arg("crs")
        .arg(archive)
        .args(objects)
        .output()
        .unwrap_or_else(|e| panic!("starting the archiver {ar:?}: {e}"));
    if !output.status.success() {
        panic!(
            "archiving the C++ core failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        );
    }
}

/// Links the C++ standard library the platform's compiler uses.
///
/// On GNU/Linux its static archive is preferred where the compiler has one:
/// the compiler does not load `libstdc++.so` itself, so linking it dynamically
/// would map the whole shared library into every rustc that loads the macro,
/// for the little of it the core uses. Elsewhere, or without the archive, the
/// shared library is linked.
fn link_cxx_runtime() {
    let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let target_env = env::var("CARGO_CFG_TARGET_ENV").unwrap_or_default();
    match (os.as_str(), target_env.as_str()) {
        ("macos" | "ios" | "freebsd" | "openbsd" | "netbsd", _) => {
            println!("cargo:rustc-link-lib=dylib=c++");
        }
        ("windows", "msvc") => {}
        ("linux", "gnu") if static_libstdcxx().is_some() => {
            let archive = static_libstdcxx().expect("checked above");
            let dir = archive.parent().expect("the archive's directory");
            println!("cargo:rustc-link-search=native={}", dir.display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        _ => println!("cargo:rustc-link-lib=dylib=stdc++"),
    }
}

/// The compiler's `libstdc++.a`, if it has one: `-print-file-name` answers
/// with the bare name when it finds none.
fn static_libstdcxx() -> Option<PathBuf> {
    let (cxx, _) = compiler();
    let output = Command::new(cxx).arg("-print-file-name=libstdc++.a").output().ok()?;
    let path = PathBuf::from(String::from_utf8(output.stdout).ok()?.trim());
    (output.status.success() && path.is_absolute() && path.is_file()).then_some(path)
}
