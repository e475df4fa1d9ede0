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
//!   without its `r#`;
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
//! [`assert_quib_ne!`] check them during compilation.
//!
//! # Field access by name
//!
//! [`fields!`](macro@fields) wraps a struct definition and gives each public
//! field impls keyed by its name, so that `p.get::<quib!(x)>()` reads the
//! field `x` of any struct that has one; see the [`fields`](mod@fields)
//! module.
//!
//! # Limits
//!
//! Reading a text back copies it into a buffer sized by the shape of its
//! type, so a text takes less than twice its length in the binary; texts of
//! up to 2 MiB can be read back, far more than a compiler handles comfortably
//! as a type.
//!
//! The types that `quib!` writes are an implementation detail: `Quib<T>`
//! spells the text's UTF-8 bytes in `T`, one hidden marker type per byte
//! (`__a`, `__0x20`, ...), grouped into nested tuples of at most eight.
//! Spell texts with `quib!`, not by hand.

#![no_std]
#![warn(missing_docs)]

mod compare;
pub mod fields;
mod markers;
mod quib;
mod quib_str;
mod spell;
mod value;

pub use crate::compare::{cmp, eq, eq_str};
pub use crate::fields::{
    Field, FieldPlace, FieldType, Fields, GetField, GetFieldMut, GetManyMut, IntoField,
};
#[doc(hidden)]
pub use crate::markers::*;
pub use crate::quib::Quib;
pub use crate::quib_str::QuibStr;

/// Names the [`Quib`] type of a text.
///
/// The argument is a string literal, raw string, integer, identifier,
/// `concat!(...)` or `stringify!(...)`; see the [crate documentation](crate)
/// for each form. Several texts in a row name a tuple of their types.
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
/// ```
/// use quib::{quib, quib_value};
///
/// const KEY: quib!(key) = quib_value!(key);
/// assert_eq!(KEY.as_str(), "key");
///
/// // Several texts (up to twelve) give a tuple of values.
/// let (x, y) = quib_value!(x y);
/// assert_eq!((x.as_str(), y.as_str()), ("x", "y"));
/// ```
#[macro_export]
macro_rules! quib_value {
    ($($text:tt)*) => {
        <$crate::quib!($($text)*) as $crate::__private::Value>::VALUE
    };
}

/// What the macros expand to; not a public interface.
#[doc(hidden)]
pub mod __private {
    pub use crate::compare::{assert_eq, assert_eq_str, assert_ne, assert_ne_str};
    pub use crate::spell::{Byte, Level, Spell, Store};
    pub use crate::value::Value;
    pub use quib_macros::__qb_impl;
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
