//! The C++ core of `quib_macros` and `quib_derive`, compiled once per build
//! by this crate's build script into the archive `quib_core`.
//!
//! The crate itself is empty. Its Rust side is `quib_host`, which declares
//! the core's entry points and names the archive; the procedural-macro
//! crates depend on both, so that Cargo hands their link the folder this
//! build script puts the archive in, while `quib_host` compiles beside the
//! build script rather than after it.
//!
//! Building it needs a C++20 compiler on the host (GCC or Clang, or MSVC's
//! `cl.exe`), found as the `cc` crate finds one (`CXX`, `HOST_CXX`, ...). The
//! core links no C++ runtime library. The package's README says how it is
//! built, which variables it reads and what it links.

#![no_std]
