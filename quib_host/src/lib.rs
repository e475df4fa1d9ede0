//! The Rust side of the boundary with the C++ core of `quib_macros` and
//! `quib_derive`: both procedural-macro crates call it, and the core is
//! compiled once per build, by `quib_core`'s build script.
//!
//! [`expand`] is `__qb_impl!`'s expansion, [`derive_fields`] is
//! `#[derive(Fields)]`'s. Each hands the core the input as flat token records
//! and builds rustc's tokens from the operations it answers with
//! (`host_tokens.h` in `quib_core`). They take and return `proc_macro`
//! tokens, so they work only inside a procedural macro that rustc runs;
//! elsewhere they panic.
//!
//! This crate does not depend on `quib_core`, so that Cargo compiles it while
//! that crate's build script compiles the core: the core's archive is linked
//! by name into the procedural-macro crate that depends on both, from the
//! folder that `quib_core`'s build script gives Cargo.

#![deny(unsafe_op_in_unsafe_fn)]

extern crate proc_macro;

mod host_tokens;

pub use host_tokens::{derive_fields, expand};
