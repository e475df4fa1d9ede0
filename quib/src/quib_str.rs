//! `QuibStr`: the bound that generic code puts on a type-level string.

use core::fmt::{Debug, Display};
use core::hash::Hash;

use crate::spell::{Sealed, Spell};
use crate::Quib;

/// Implemented by every [`Quib`] type that `quib!` can write; the bound for
/// generic code that reads a type-level string.
///
/// The associated constants are those of [`Quib`], so they work in `const`
/// contexts too, inside a generic `const fn` or a `const { }` block.
///
/// ```
/// use quib::{quib, quib_value, QuibStr};
///
/// fn greet<K: QuibStr>(key: K) -> String {
///     format!("{} has {} bytes, {}", K::STR, K::LEN, key.as_str())
/// }
///
/// assert_eq!(greet(quib_value!(hi)), "hi has 2 bytes, hi");
///
/// const fn first_byte<K: QuibStr>() -> Option<u8> {
///     match K::BYTES {
///         [first, ..] => Some(*first),
///         [] => None,
///     }
/// }
/// assert_eq!(first_byte::<quib!("zed")>(), Some(b'z'));
/// ```
///
/// The trait is sealed: [`Quib`] is its only implementer.
pub trait QuibStr:
    Copy + Default + Eq + Ord + Hash + Debug + Display + Send + Sync + 'static + Sealed
{
    /// The length of the text in bytes.
    const LEN: usize;
    /// The text's bytes.
    const BYTES: &'static [u8];
    /// The text.
    const STR: &'static str;
    /// The one value of the type.
    const VALUE: Self;

    /// The text.
    fn as_str(self) -> &'static str {
        Self::STR
    }

    /// The text's bytes.
    fn as_bytes(self) -> &'static [u8] {
        Self::BYTES
    }

    /// The length of the text in bytes.
    fn len(self) -> usize {
        Self::LEN
    }

    /// Whether the text is empty.
    fn is_empty(self) -> bool {
        Self::LEN == 0
    }
}

impl<T: Spell> Sealed for Quib<T> {}

impl<T: Spell> QuibStr for Quib<T> {
    const LEN: usize = Quib::<T>::LEN;
    const BYTES: &'static [u8] = Quib::<T>::BYTES;
    const STR: &'static str = Quib::<T>::STR;
    const VALUE: Self = Quib::NEW;
}
