//! The procedural macro behind the `quib` crate.
//!
//! `__qb_impl!((path) "ab")` expands to the type
//! `path::Quib<(path::__a, path::__b,)>`: each string becomes `Quib` of a
//! tuple of per-byte marker types found under the given path. It is an
//! implementation detail: use the `quib` crate's `quib!` macro, which passes
//! its own path.
//!
//! The expansion is computed by a C++ core (compiled by `build.rs`); this
//! crate is the shim that hands it each invocation as flat token records and
//! builds rustc's tokens from the operations it answers with.
//!
//! Building it needs a C++20 compiler on the host (GCC or Clang, or MSVC's
//! `cl.exe`), found as the `cc` crate finds one (`CXX`, `HOST_CXX`, ...), and
//! Rust 1.95 or newer. The core links no C++ runtime library. The package's
//! README lists the hosts built and tested, the variables read and what a
//! clean build costs.

#![deny(unsafe_op_in_unsafe_fn)]

mod host_tokens;

use proc_macro::TokenStream;

#[doc(hidden)]
#[proc_macro]
pub fn __qb_impl(input: TokenStream) -> TokenStream {
    host_tokens::expand(input)
}
