//! The `Quib<T>` type: a zero-sized value that stands for one text.

use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;

use crate::spell::{Spell, Store};

/// A type-level string: `Quib<T>` spells its text in `T`, one marker type per
/// byte.
///
/// Name one with [`quib!`](crate::quib!) and make its value with
/// [`quib_value!`](crate::quib_value!); never write `T` by hand. Every type
/// has exactly one value, which takes no space, so the usual traits hold
/// without any bound on `T`: all values of one `Quib` type are equal.
///
/// The text comes back as [`Quib::STR`], [`Quib::BYTES`] and [`Quib::LEN`],
/// all usable in `const` items, and in generic code through the
/// [`QuibStr`](crate::QuibStr) trait.
///
/// ```
/// use quib::{quib, quib_value, Quib};
///
/// type Name = quib!("name");
/// const NAME: &str = Name::STR;
/// assert_eq!(NAME, "name");
/// assert_eq!(core::mem::size_of::<Name>(), 0);
///
/// let value: Name = quib_value!("name");
/// assert_eq!(value, Quib::new());
/// assert_eq!(format!("{value:?}"), r#"Quib("name")"#);
/// assert_eq!(value.to_string(), "name");
/// ```
pub struct Quib<T>(PhantomData<fn() -> T>);

impl<T> Quib<T> {
    /// The one value of this type, for `const` contexts.
    ///
    /// ```
    /// const KEY: quib::quib!(key) = quib::Quib::NEW;
    /// assert_eq!(KEY.as_str(), "key");
    /// ```
    pub const NEW: Self = Quib(PhantomData);

    /// Makes the one value of this type.
    ///
    /// ```
    /// let key: quib::quib!(key) = quib::Quib::new();
    /// assert_eq!(key.len(), 3);
    /// ```
    pub const fn new() -> Self {
        Self::NEW
    }
}

impl<T: Spell> Quib<T> {
    /// The length of the text in bytes.
    ///
    /// ```
    /// type Word = quib::quib!("héllo");
    /// const BUFFER: [u8; Word::LEN] = [0; Word::LEN];
    /// assert_eq!(BUFFER.len(), 6);
    /// ```
    pub const LEN: usize = <T::Buffer as Store>::LEN;

    /// The text's bytes (UTF-8).
    ///
    /// ```
    /// const BYTES: &[u8] = <quib::quib!("é")>::BYTES;
    /// assert_eq!(BYTES, [0xC3, 0xA9]);
    /// ```
    pub const BYTES: &'static [u8] = <T::Buffer as Store>::ARRAY.split_at(Self::LEN).0;

    /// The text.
    ///
    /// Every type that `quib!` writes spells UTF-8 text. A hand-written
    /// spelling of other bytes fails to compile where `STR` is used; its
    /// [`BYTES`](Quib::BYTES) still work.
    ///
    /// ```
    /// const TEXT: &str = <quib::quib!(concat!("snake", "_", 2))>::STR;
    /// assert_eq!(TEXT, "snake_2");
    /// ```
    ///
    /// ```
    /// // A hand-built spelling of 0xFF, one byte that is not UTF-8.
    /// type NotUtf8 = quib::Quib<(quib::__0xFF,)>;
    /// assert_eq!(NotUtf8::BYTES, [0xFF]);
    /// ```
    ///
    /// ```compile_fail,E0080
    /// type NotUtf8 = quib::Quib<(quib::__0xFF,)>;
    /// const TEXT: &str = NotUtf8::STR;
    /// println!("{TEXT}");
    /// ```
    // Reads the buffer itself rather than `Self::BYTES`, since each constant
    // is one more evaluation for the compiler, for every text read back; and
    // checks for ASCII before `from_utf8`, which the evaluator interprets at
    // many times the cost per byte of this loop. The loop takes eight bytes
    // a step through a slice pattern, one length test for the eight where
    // indexing checks each: rustc stops a constant that runs two million
    // steps (`long_running_const_eval`), which a byte a step reached below
    // the 2 MiB of the longest texts.
    pub const STR: &'static str = {
        let bytes = <T::Buffer as Store>::ARRAY.split_at(Self::LEN).0;
        let mut rest = bytes;
        let mut all = 0;
        while let [a, b, c, d, e, f, g, h, tail @ ..] = rest {
            all |= *a | *b | *c | *d | *e | *f | *g | *h;
            rest = tail;
        }
        while let [a, tail @ ..] = rest {
            all |= *a;
            rest = tail;
        }
        if all < 0x80 {
            // SAFETY: every byte is below 0x80, and ASCII is UTF-8.
            unsafe { core::str::from_utf8_unchecked(bytes) }
        } else {
            match core::str::from_utf8(bytes) {
                Ok(text) => text,
                Err(_) => panic!("this Quib spells bytes that are not UTF-8"),
            }
        }
    };

    /// The length of the text in bytes: [`Quib::LEN`] as a method.
    ///
    /// ```
    /// assert_eq!(quib::quib_value!("").len(), 0);
    /// ```
    pub const fn len(self) -> usize {
        Self::LEN
    }

    /// Whether the text is empty.
    ///
    /// ```
    /// assert!(quib::quib_value!("").is_empty());
    /// assert!(!quib::quib_value!(x).is_empty());
    /// ```
    pub const fn is_empty(self) -> bool {
        Self::LEN == 0
    }

    /// The text's bytes: [`Quib::BYTES`] as a method.
    ///
    /// ```
    /// assert_eq!(quib::quib_value!(id).as_bytes(), b"id");
    /// ```
    pub const fn as_bytes(self) -> &'static [u8] {
        Self::BYTES
    }

    /// The text: [`Quib::STR`] as a method.
    ///
    /// ```
    /// assert_eq!(quib::quib_value!(r#type).as_str(), "type");
    /// ```
    pub const fn as_str(self) -> &'static str {
        Self::STR
    }
}

impl<T> Clone for Quib<T> {
    fn clone(&self) -> Self {
        *self
    }
}

impl<T> Copy for Quib<T> {}

impl<T> Default for Quib<T> {
    fn default() -> Self {
        Self::NEW
    }
}

// A `Quib` type has a single value, so any two of its values are equal and
// hashing feeds nothing; texts of different types are compared with
// `quib::eq`.
impl<T> PartialEq for Quib<T> {
    fn eq(&self, _: &Self) -> bool {
        true
    }
}

impl<T> Eq for Quib<T> {}

impl<T> PartialOrd for Quib<T> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl<T> Ord for Quib<T> {
    fn cmp(&self, _: &Self) -> Ordering {
        Ordering::Equal
    }
}

impl<T> Hash for Quib<T> {
    fn hash<H: Hasher>(&self, _: &mut H) {}
}

/// Shows `Quib("text")`; bytes that are not UTF-8 show as a byte list.
impl<T: Spell> fmt::Debug for Quib<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match core::str::from_utf8(Self::BYTES) {
            Ok(text) => f.debug_tuple("Quib").field(&text).finish(),
            Err(_) => f.debug_tuple("Quib").field(&Self::BYTES).finish(),
        }
    }
}

/// Writes the text itself.
impl<T: Spell> fmt::Display for Quib<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.pad(Self::STR)
    }
}

impl<T: Spell> AsRef<str> for Quib<T> {
    fn as_ref(&self) -> &str {
        Self::STR
    }
}

impl<T: Spell> AsRef<[u8]> for Quib<T> {
    fn as_ref(&self) -> &[u8] {
        Self::BYTES
    }
}

impl<T: Spell> PartialEq<str> for Quib<T> {
    fn eq(&self, other: &str) -> bool {
        Self::BYTES == other.as_bytes()
    }
}

impl<'a, T: Spell> PartialEq<&'a str> for Quib<T> {
    fn eq(&self, other: &&'a str) -> bool {
        Self::BYTES == other.as_bytes()
    }
}

impl<T: Spell> PartialEq<Quib<T>> for str {
    fn eq(&self, other: &Quib<T>) -> bool {
        other == self
    }
}

impl<T: Spell> PartialEq<Quib<T>> for &str {
    fn eq(&self, other: &Quib<T>) -> bool {
        other == *self
    }
}
