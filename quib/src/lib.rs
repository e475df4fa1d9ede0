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
//! `quib!` takes the same forms as a string in `concat!`, plus identifiers:
//!
//! ```
//! use quib::{assert_quib_eq, quib};
//!
//! assert_quib_eq!(quib!("tab\tand\u{e9}"), "tab\tand\u{e9}"); // string literal, escapes decoded
//! assert_quib_eq!(quib!(r"raw\n"), "raw\\n");                // raw string
//! assert_quib_eq!(quib!(0x1F), "31");                       // integer, written in decimal
//! assert_quib_eq!(quib!(field_name), "field_name");         // identifier
//! assert_quib_eq!(quib!(r#match), "match");                 // raw identifier, without `r#`
//! assert_quib_eq!(quib!(concat!("a", b, 1)), "ab1");        // concatenation
//! assert_quib_eq!(quib!(stringify!(a + b)), "a + b");       // tokens as the compiler prints them
//! ```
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
//! # Limits
//!
//! Reading a text back copies it into a buffer whose size is the next power
//! of eight (at least 8 bytes), so a text takes less than eight times its
//! length in the binary; texts of up to 2 MiB can be read back, far more than
//! a compiler handles comfortably as a type.
//!
//! The types that `quib!` writes are an implementation detail: `Quib<T>`
//! spells the text's UTF-8 bytes in `T`, one hidden marker type per byte
//! (`__a`, `__0x20`, ...), grouped into nested tuples of at most eight.
//! Spell texts with `quib!`, not by hand.

#![no_std]
#![warn(missing_docs)]

mod compare;
mod markers;
mod quib;
mod quib_str;
mod spell;
mod value;

pub use crate::compare::{cmp, eq, eq_str};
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
    pub use crate::spell::{Byte, Image, Spell, Store, Tier};
    pub use crate::value::Value;
    pub use quib_macros::__qb_impl;
}

#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeDoctests;
