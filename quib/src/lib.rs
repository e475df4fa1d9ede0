//! Type-level strings.
//!
//! [`quib!`] turns text into a type: `quib!("name")` is a zero-sized
//! [`Quib`] type that spells `name`, and every spelling of the same text
//! names the same type. Types can key trait implementations, so a text can
//! select an implementation at compile time, for instance a field by its
//! name:
//!
//! ```
//! use core::ops::Index;
//! use quib::{quib, quib_value, QuibStr};
//!
//! struct Point { x: i32, y: i32 }
//!
//! impl Index<quib!(x)> for Point {
//!     type Output = i32;
//!     fn index(&self, _: quib!(x)) -> &i32 { &self.x }
//! }
//! impl Index<quib!(y)> for Point {
//!     type Output = i32;
//!     fn index(&self, _: quib!(y)) -> &i32 { &self.y }
//! }
//!
//! // Generic over the field's name; the name is known in the body.
//! fn show<K: QuibStr, S: Index<K, Output = i32>>(s: &S, key: K) -> String {
//!     format!("{} = {}", key.as_str(), s[key])
//! }
//!
//! let p = Point { x: 3, y: 4 };
//! assert_eq!(p[quib_value!(x)], 3);
//! assert_eq!(show(&p, quib_value!(y)), "y = 4");
//! ```
//!
//! # Getting started
//!
//! Add the crate to `Cargo.toml`:
//!
//! ```toml
//! [dependencies]
//! quib = "0.1"
//! ```
//!
//! Then `use quib::{quib, quib_value, QuibStr};` gives the macro that names
//! a text's type, the one that makes its value, and the bound for generic
//! code. The package's `examples/fields.rs` shows field access by name in a
//! whole program; `cargo run --example fields` in the crate's directory runs
//! it.
//!
//! # Requirements
//!
//! - A C++20 compiler (GCC or Clang; MSVC's cl.exe on Windows) where the
//!   code is compiled. `quib!` calls the procedural macro of the
//!   `quib_macros` crate, whose core is C++ that its build script compiles;
//!   without a compiler the build stops with a message that says what to
//!   install. `CXX` or `HOST_CXX` names another compiler; the variables it
//!   reads are listed in [its README](https://docs.rs/crate/quib_macros/latest).
//! - A host that `quib_macros` builds on. A procedural macro runs inside
//!   the compiler, so this is the machine that compiles, whatever the
//!   target:
//!   <!-- hosts -->
//!   none refused; built and tested end to end, through rustc and
//!   rust-analyzer, on x86_64 GNU/Linux (Debian 12) with g++ 12 and with
//!   clang++ 14; the core's unit tests built and run for 32-bit x86 (g++
//!   `-m32`), x86_64 Windows (MinGW-w64, under wine), aarch64 and s390x Linux
//!   (clang 14, under qemu-user) and with an unsigned `char`; the core compiled
//!   with no header for arm64 and x86_64 macOS and for aarch64 and x64 MSVC;
//!   the build script's search for Visual Studio's tools and its MSVC command
//!   line tested against a stand-in installation with clang-cl and llvm-lib
//!   standing in for `cl.exe` and `lib.exe` (Visual Studio 2019 16.11 or newer
//!   is needed for `/std:c++20`); expected to work, untested: macOS and the BSDs
//!   as hosts with their Clang, other Linux CPUs, Windows with Microsoft's
//!   tools.
//!   <!-- /hosts -->
//! - Rust 1.95 or newer (the manifests' `rust-version`); 1.95 is the
//!   version tested.
//!
//! No other crates: `quib` is `no_std`, needs no allocator, and depends only
//! on `quib_macros`. Its feature `alloc` (on by default) links the `alloc`
//! crate for the conversions of `nested` fields into `Box` and collections;
//! nothing allocates unless such a conversion runs.
//!
//! # Build cost
//!
//! <!-- cost -->
//! The C++ core is compiled once per clean build, and `cargo check` and
//! rust-analyzer need it too: `quib_core`'s build script compiles it while
//! `quib_host`, the Rust side, compiles beside it, and both procedural-macro
//! crates link it. Built on two cores without incremental compilation,
//! `quib_macros` with them took 0.98 s (1.42 s of CPU time) in the latest run,
//! against 0.49 s (0.56 s) for a plain-Rust macro with the same expansion: 2.0
//! to 2.2 times its wall time across runs here, 2.5 to 2.7 times its CPU
//! time. A first `cargo check` of a small crate on `quib` took 1.33 s. See the clean
//! builds in
//! [BENCHMARKS.md](https://docs.rs/crate/quib_macros/latest/source/BENCHMARKS.md).
//! Later builds reuse it, as Cargo reuses any dependency it has built.
//! <!-- /cost -->
//!
//! # Writing a text
//!
//! `quib!` reads a text from each of these forms:
//!
//! - a string literal, `"..."`, with its escapes decoded: `\n`, `\r`, `\t`,
//!   `\\`, `\0`, `\'`, `\"`, `\x00` to `\x7F`, `\u{...}`, and a backslash
//!   at the end of a line, which drops the line break and the white space
//!   after it;
//! - a raw string, `r"..."`, `r#"..."#`, taken as written;
//! - an integer literal without a suffix, in decimal or with `0x`, `0o` or
//!   `0b`, underscores anywhere: the text is its value in decimal (`0x1F`
//!   gives `31`), up to `u128::MAX`;
//! - an identifier, keywords, `true` and `_` included; a raw identifier
//!   without its `r#`; `concat` and `stringify` only as raw identifiers
//!   (below);
//! - `concat!(...)` of these forms, separated by commas (a trailing comma is
//!   allowed); unlike Rust's `concat!`, it takes identifiers too;
//! - `stringify!(...)` of any tokens: the text is the tokens as the compiler
//!   prints them;
//! - a `macro_rules!` fragment (`$x:literal`, `$x:expr`, `$x:ident`, ...)
//!   holding one of these.
//!
//! ```
//! use quib::{assert_quib_eq, quib};
//!
//! assert_quib_eq!(quib!("tab\tand\u{e9}"), "tab\tand\u{e9}"); // string literal, escapes decoded
//! assert_quib_eq!(quib!(r"raw\n"), "raw\\n");                // raw string
//! assert_quib_eq!(quib!(0x1F), "31");                       // integer, written in decimal
//! assert_quib_eq!(quib!(1_000), "1000");                    // underscores dropped
//! assert_quib_eq!(quib!(field_name), "field_name");         // identifier
//! assert_quib_eq!(quib!(r#match), "match");                 // raw identifier, without `r#`
//! assert_quib_eq!(quib!(concat!("a", b, 1)), "ab1");        // concatenation
//! assert_quib_eq!(quib!(stringify!(a + b)), "a + b");       // tokens as the compiler prints them
//!
//! macro_rules! key {
//!     ($name:expr) => { quib!($name) };
//! }
//! assert_quib_eq!(key!(concat!("id", 2)), "id2");           // through a fragment
//! ```
//!
//! ## `concat` and `stringify` as names
//!
//! `quib!` reads the identifiers `concat` and `stringify` as the start of
//! `concat!(...)` and `stringify!(...)`, so on their own they are errors:
//! `quib!(concat)` and `quib!(stringify)` fail with "Expected some token",
//! and `quib!(concat x)` with "Expected `!`, found `x`". Write such a name
//! as a raw identifier or as a string: `quib!(r#concat)` and
//! `quib!("concat")` both give `concat`.
//!
//! A `macro_rules!` macro that passes names on as `$name:ident` to
//! `quib!($name)` fails the same way when a caller's name is `concat` or
//! `stringify`, a field of that name for instance. Such a macro writes
//! [`field_key!($name)`](crate::field_key!) instead: the key that
//! `#[derive(quib::Fields)]` gives a field of that name, for every
//! identifier (`r#type` is keyed `type`, `concat` is keyed `concat`).
//! `quib!(stringify!($name))` is not that key: it keeps the `r#` of a raw
//! identifier, which the field's key does not have.
//!
//! ```
//! use quib::{assert_quib_eq, field_key, quib};
//!
//! assert_quib_eq!(quib!(r#concat), "concat");
//! assert_quib_eq!(quib!("stringify"), "stringify");
//!
//! macro_rules! key {
//!     ($name:ident) => { field_key!($name) };
//! }
//! assert_quib_eq!(key!(concat), "concat");
//! assert_quib_eq!(key!(r#type), "type");
//! assert_quib_eq!(key!(name), "name");
//!
//! macro_rules! key_as_written {
//!     ($name:ident) => { quib!(stringify!($name)) };
//! }
//! assert_quib_eq!(key_as_written!(r#type), "r#type"); // not the field's key
//! ```
//!
//! ```compile_fail
//! type Name = quib::quib!(concat); // error: Expected some token
//! ```
//!
//! ## Other tokens
//!
//! Any other token is a compile error at that token, also the literals that
//! Rust's `concat!` accepts besides these: a literal with a suffix (`1u8`),
//! a character (`'c'`), a floating-point number (`1.5`) and a negative
//! number (`-1`, where the `-` is a token of its own). Byte strings and C
//! strings are errors too.
//!
//! ## Where the text differs from Rust's value of a literal
//!
//! `quib!` decodes each literal's source text itself. Except in these cases,
//! a literal that it accepts gives the text that the same literal has as a
//! Rust value (for an integer, its value in decimal):
//!
//! | Literal | `quib!` | rustc |
//! |---|---|---|
//! | `"\u{1_F600}"`: an underscore in a `\u{...}` escape | error "Invalid unicode escape" | the character U+1F600 |
//! | `007`: a decimal integer with a leading zero | error "Unknown integer prefix" | `7` |
//! | a line continuation followed by white space other than space, tab and line breaks: U+00A0, U+3000, U+2028, U+0085, a form feed or a vertical tab | drops that white space too | keeps it, warning "whitespace symbol ... is not skipped" |
//! | `"\x+5"`, `"\u{+41}"`, `"\u{0000000041}"`: a `+` before the digits of an escape, more than six digits in `\u{...}` | would accept them (as `\x05`, `A`, `A`) | rejects them while reading the source, so no macro ever sees them |
//!
//! # Inside other types: clippy's `type_complexity`
//!
//! The type that `quib!(address)` names is a tuple of seven paths, one
//! marker type per byte. Clippy's `type_complexity` lint scores the types
//! written in a crate, and when `quib!(...)` stands inside a larger type,
//! such as `PhantomData<quib!(address)>`, `Option<quib!(abcdefgh)>`,
//! `Vec<quib!(user_name)>` or `(quib!(id), quib!(name))`, it counts the
//! expansion as part of that type: from about five bytes of text on, it
//! reports a very complex type. A `quib!(...)` on its own is not linted, as
//! all of it comes from the macro, and neither is a type alias to one; a use
//! of the alias counts as a single name. So name the text with an alias and
//! use the alias inside other types:
//!
//! ```
//! use core::marker::PhantomData;
//! use quib::quib;
//!
//! type Address = quib!(address);
//!
//! struct Column<K> {
//!     key: PhantomData<K>,
//! }
//!
//! struct Form {
//!     address: Column<Address>,
//!     fallback: Option<Address>,
//! }
//! # let _ = Form { address: Column { key: PhantomData }, fallback: None };
//! ```
//!
//! Alternatively, allow the lint for the whole crate with
//! `#![allow(clippy::type_complexity)]` at the top of its `lib.rs` or
//! `main.rs`.
//!
//! Several texts in one invocation, with nothing between them, make a tuple
//! of their types, and none makes `()`:
//!
//! ```
//! use quib::quib;
//!
//! let (a, b): quib!(a "b") = quib::quib_value!(a "b");
//! assert_eq!((a.as_str(), b.as_str()), ("a", "b"));
//! let (): quib!() = ();
//! ```
//!
//! A malformed text is a compile error at the offending token:
//!
//! ```compile_fail
//! type Bad = quib::quib!("a", "b"); // texts are not separated by commas
//! ```
//!
//! # Reading a text back
//!
//! [`Quib::STR`], [`Quib::BYTES`] and [`Quib::LEN`] are constants, so a text
//! is available in `const` items and array lengths; generic code reads the
//! same constants through the [`QuibStr`] bound. [`eq`], [`eq_str`] and
//! [`cmp`] compare texts in `const` contexts, and [`assert_quib_eq!`] and
//! [`assert_quib_ne!`] check them during compilation. `cargo check` reports
//! a failed assertion too when both of its sides are written out, as
//! `quib!(...)` or a string literal; one that names another type (a generic
//! parameter, an alias) inside a function body is reported only by a build
//! (`cargo build`, `cargo test`), when the compiler generates code.
//!
//! # Reading errors
//!
//! - "`()` is not a text type from `quib!`" (E0277): a `quib!(...)` that
//!   fails to expand leaves `()` in its place, so each use of that type
//!   adds this error. The invocation's own error is reported first; fix
//!   that one.
//! - "Expected some token" at `quib!(concat)` or `quib!(stringify)`: write
//!   `r#concat` or `"concat"` (see [above](#concat-and-stringify-as-names)).
//! - "`quib_value!` makes the value of at most twelve texts" (E0277): see
//!   [Limits](#limits).
//! - "evaluation panicked: assertion \`left == right\` failed" (E0080), with
//!   both texts: an [`assert_quib_eq!`] or [`assert_quib_ne!`] that does not
//!   hold.
//! - A build of `quib_macros` that stops with "the C++ compiler `c++` was
//!   not found": see [Requirements](#requirements).
//!
//! # Field access by name
//!
//! `#[derive(quib::Fields)]` gives each public field of a struct impls keyed
//! by its name, so that `p.get::<quib!(x)>()` reads the field `x` of any
//! struct that has one; on an enum, it keys the variants and their fields,
//! `s.variant_field::<quib!(Circle), quib!(r)>()`. [`fields! { item
//! }`](macro@fields) is the same derive as a function-like macro. See the
//! [`fields`](mod@fields) module.
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Point { pub x: f64, pub y: f64 }
//!
//! assert_eq!(*Point { x: 1.0, y: 2.0 }.get::<quib!(y)>(), 2.0);
//! ```
//!
//! # Limits
//!
//! Reading a text back copies it into a buffer sized by the shape of its
//! type, so a text takes less than twice its length in the binary; texts of
//! up to 2 MiB can be read back, far more than a compiler handles comfortably
//! as a type. [`QuibStr::STR`] checks while compiling that the bytes are
//! UTF-8, which for a text beyond ASCII is `core::str::from_utf8`, costlier
//! per byte: rustc stops a constant that runs long (the lint
//! `long_running_const_eval`, an error by default), which such a text
//! reaches at about 900 KiB. `#[allow(long_running_const_eval)]` on the item
//! that reads it back lets it finish.
//!
//! `quib!` names a tuple of any number of texts, but [`quib_value!`] makes
//! the value of at most twelve, as the standard library implements its
//! traits (`Debug`, `Default`, `PartialEq`, ...) for tuples of up to twelve
//! elements. For more texts, make the values in groups of at most twelve,
//! or write the tuple out with one [`Quib::NEW`] per text:
//!
//! ```
//! use quib::{quib, quib_value, Quib};
//!
//! // Thirteen texts: twelve values and one,
//! let (a, _, _, _, _, _, _, _, _, _, _, _) = quib_value!(a b c d e f g h i j k l);
//! let m = quib_value!(m);
//! // or the tuple written out.
//! type All = quib!(a b c d e f g h i j k l m);
//! let all: All = (
//!     Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW,
//!     Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW, Quib::NEW,
//! );
//! assert_eq!((all.0, all.12), (a, m));
//! ```
//!
//! The types that `quib!` writes are an implementation detail: `Quib<T>`
//! spells the text's UTF-8 bytes in `T`, one hidden marker type per byte
//! (`__a`, `__0x20`, ...), grouped into nested tuples of at most eight.
//! Spell texts with `quib!`, not by hand.

#![no_std]
#![deny(unsafe_op_in_unsafe_fn)]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;

mod compare;
pub mod fields;
mod from_fields;
mod has_fields;
mod markers;
mod quib;
mod quib_str;
mod spell;
mod tuples;
mod value;
mod visit;

pub use crate::compare::{cmp, eq, eq_str};
pub use crate::fields::{
    Field, FieldNames, FieldPlace, FieldType, Fields, GetField, GetFieldMut, GetManyMut, IntoField,
    VariantNames,
};
pub use crate::fields::{GetMany, GetPath, GetPathMut};
pub use crate::from_fields::{ConvertField, FromFields};
/// `#[derive(quib::Fields)]`: field access by name for a struct or an enum,
/// beside the trait of the same name; see the [`fields`](mod@fields)
/// module. [`fields!`](macro@fields) is its function-like form.
pub use quib_derive::Fields;
pub use crate::fields::{
    GetVariantField, GetVariantFieldMut, IntoVariantField, Variant, VariantField, VariantFieldType,
};
#[doc(hidden)]
pub use crate::markers::*;
pub use crate::quib::Quib;
pub use crate::quib_str::QuibStr;
pub use crate::visit::{FieldVisitor, FieldVisitorMut, VariantName, VisitFields, VisitFieldsMut};

/// Names the [`Quib`] type of a text.
///
/// The argument is a string literal, raw string, integer, identifier,
/// `concat!(...)` or `stringify!(...)`; see the [crate documentation](crate)
/// for each form, and for the identifiers `concat` and `stringify`, which
/// are written `r#concat` and `r#stringify`. Several texts in a row name a
/// tuple of their types.
///
/// ```
/// use quib::quib;
///
/// type Hello = quib!("hello");
/// assert_eq!(Hello::STR, "hello");
///
/// // Different spellings of one text name one type.
/// let same: quib!(concat!("hel", "lo")) = Hello::NEW;
/// assert_eq!(same.as_str(), "hello");
/// ```
#[macro_export]
macro_rules! quib {
    ($($text:tt)*) => {
        $crate::__private::__qb_impl!(($crate) $($text)*)
    };
}

/// Makes the value of a [`quib!`] type: `quib_value!(x)` is the one value of
/// type `quib!(x)`, usable in `const` contexts.
///
/// Several texts give a tuple of values, for up to twelve texts; more are
/// an error that says so, although `quib!` names their type (see
/// [Limits](crate#limits) for what to write instead).
///
/// ```
/// use quib::{quib, quib_value};
///
/// const KEY: quib!(key) = quib_value!(key);
/// assert_eq!(KEY.as_str(), "key");
///
/// // Several texts give a tuple of values.
/// let (x, y) = quib_value!(x y);
/// assert_eq!((x.as_str(), y.as_str()), ("x", "y"));
/// ```
#[macro_export]
macro_rules! quib_value {
    ($($text:tt)*) => {
        <$crate::quib!($($text)*) as $crate::__private::Value>::VALUE
    };
}

/// The key of a field named `name`, as `#[derive(quib::Fields)]` keys
/// it: [`quib!(name)`](crate::quib!), also for the names `concat` and
/// `stringify`, which `quib!` alone reads as the start of its forms. For a
/// `macro_rules!` macro that names fields it is given as `$name:ident`; a
/// tuple field's index works too.
///
/// ```
/// use quib::{field_key, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct Flags { pub concat: bool, pub r#type: u8 }
///
/// macro_rules! read {
///     ($value:expr, $name:ident) => { *$value.get::<field_key!($name)>() };
/// }
/// let flags = Flags { concat: true, r#type: 3 };
/// assert!(read!(flags, concat));
/// assert_eq!(read!(flags, r#type), 3);
/// ```
#[macro_export]
macro_rules! field_key {
    ($name:tt) => {
        $crate::__fields_key!($name)
    };
}

/// What the macros expand to; not a public interface.
#[doc(hidden)]
pub mod __private {
    pub use crate::compare::{assert_eq, assert_eq_str, assert_ne, assert_ne_str};
    pub use crate::from_fields::{
        ConvertCannotTakeApartATypeWithDrop, FieldSlot, IntoParts, TakeField,
    };
    pub use crate::fields::variant::{CommonType, CommonTypeAt};
    pub use crate::spell::{Spell, Store};
    pub use crate::value::Value;
    pub use quib_macros::__qb_impl;
    // What the derive's output names from the language's own library, by a
    // path through this crate: the user's crate may declare its own `core`,
    // `Option` or `bool`.
    pub use core::matches;
    pub use core::option::Option;
    pub use core::marker::Sized;
    pub use core::mem::drop;
    pub use core::primitive::{bool, str};
    // The same for `has_fields!`, whose output also stands in the user's
    // modules.
    pub use core::marker::Copy;
    pub use core::{compile_error, concat, stringify};
}

#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeDoctests;

/// The forms that the crate documentation names as errors, each on its own.
///
/// ```compile_fail
/// type T = quib::quib!(1u8);
/// ```
///
/// ```compile_fail
/// type T = quib::quib!('c');
/// ```
///
/// ```compile_fail
/// type T = quib::quib!(1.5);
/// ```
///
/// ```compile_fail
/// type T = quib::quib!(-1);
/// ```
///
/// ```compile_fail
/// type T = quib::quib!(007);
/// ```
///
/// ```compile_fail
/// type T = quib::quib!("\u{1_F600}");
/// ```
///
/// ```compile_fail
/// type T = quib::quib!(b"bytes");
/// ```
///
/// The same texts written correctly compile:
///
/// ```
/// type T = quib::quib!(1 "c" "1.5" 7 "\u{1F600}" "bytes");
/// ```
#[cfg(doctest)]
struct RejectedForms;

/// `STR` refuses a spelling that is not UTF-8 wherever the byte lies: here
/// the sixth of nine, inside the first eight that its check reads at once.
/// The bytes read back:
///
/// ```
/// use quib::{Quib, __a as a, __0xFF as ff};
///
/// type NotUtf8 = Quib<((a, a, a, a, a, ff, a, a), (a,))>;
/// assert_eq!(NotUtf8::BYTES, b"aaaaa\xFFaaa");
/// ```
///
/// the text does not:
///
/// ```compile_fail,E0080
/// use quib::{Quib, __a as a, __0xFF as ff};
///
/// type NotUtf8 = Quib<((a, a, a, a, a, ff, a, a), (a,))>;
/// const TEXT: &str = NotUtf8::STR;
/// ```
#[cfg(doctest)]
struct NotUtf8Forms;
