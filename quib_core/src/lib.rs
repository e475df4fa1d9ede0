//! The C++ core of `quib_macros` and `quib_derive`, and the Rust side of its
//! boundary: both procedural-macro crates link this one library, so the core
//! is compiled once per build.
//!
//! [`expand`] is `__qb_impl!`'s expansion, [`derive_fields`] is
//! `#[derive(Fields)]`'s. Each hands the core the input as flat token records
//! and builds rustc's tokens from the operations it answers with
//! (`host_tokens.h`). They take and return `proc_macro` tokens, so they work
//! only inside a procedural macro that rustc runs; elsewhere they panic.
//!
//! Building it needs a C++20 compiler on the host (GCC or Clang, or MSVC's
//! `cl.exe`), found as the `cc` crate finds one (`CXX`, `HOST_CXX`, ...), and
//! Rust 1.95 or newer. The core links no C++ runtime library. The package's
//! README lists the hosts built and tested, the variables read and what a
//! clean build costs.

#![deny(unsafe_op_in_unsafe_fn)]

extern crate proc_macro;

mod host_tokens;

pub use host_tokens::{derive_fields, expand};
