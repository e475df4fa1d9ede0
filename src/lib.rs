//! The procedural macro behind the `quib` crate.
//!
//! `__qb_impl!((path) "ab")` expands to the type
//! `path::Quib<(path::__a, path::__b,)>`: each string becomes `Quib` of a
//! tuple of per-byte marker types found under the given path. It is an
//! implementation detail: use the `quib` crate's `quib!` macro, which passes
//! its own path.
//!
//! The expansion is computed by the C++ core that `quib_core`'s build script
//! compiles, which this crate links; `quib_host` hands it each invocation as
//! flat token records and builds rustc's tokens from the operations it
//! answers with.
//!
//! Building it needs a C++20 compiler on the host (GCC or Clang, or MSVC's
//! `cl.exe`), found as the `cc` crate finds one (`CXX`, `HOST_CXX`, ...), and
//! Rust 1.95 or newer. The package's README lists the hosts built and tested,
//! the variables read and what a clean build costs.

use proc_macro::TokenStream;

#[doc(hidden)]
#[proc_macro]
pub fn __qb_impl(input: TokenStream) -> TokenStream {
    quib_host::expand(input)
}
