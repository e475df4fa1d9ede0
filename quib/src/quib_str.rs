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
///
/// A `quib!(...)` that fails to expand leaves `()` in its place, so its
/// error is followed by "`()` is not a text type from `quib!`" wherever the
/// type meets this bound; the invocation's own error, reported first, is the
/// one to fix.
///
/// ```compile_fail,E0277
/// fn text<K: quib::QuibStr>() -> &'static str { K::STR }
///
/// type Bad = quib::quib!(1.5); // error: could not parse as integer literal: 1.5
/// text::<Bad>(); // error[E0277]: `()` is not a text type from `quib!`
/// ```
// The note speaks of `()` because that is what a failed `quib!` becomes:
// rustc types its `compile_error!` as `()`, and the bare "`(): QuibStr` is
// not satisfied" it would print gives no hint of the error before it.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a text type from `quib!`",
    label = "`QuibStr` is implemented only for the types that `quib!(...)` names",
    note = "a `quib!(...)` that fails to expand names `()`; if this type comes from one, \
            this error follows from that invocation's own error, reported before this \
            one: fix that one first"
)]
pub trait QuibStr:
    Copy + Default + Eq + Ord + Hash + Debug + Display + Send + Sync + 'static + Sealed
{
    /// The length of the text in bytes.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn len<K: QuibStr>() -> usize { K::LEN }
    /// assert_eq!(len::<quib::quib!("héllo")>(), 6);
    /// ```
    const LEN: usize;
    /// The text's bytes (UTF-8).
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn bytes<K: QuibStr>() -> &'static [u8] { K::BYTES }
    /// assert_eq!(bytes::<quib::quib!("é")>(), [0xC3, 0xA9]);
    /// ```
    const BYTES: &'static [u8];
    /// The text.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn text<K: QuibStr>() -> &'static str { K::STR }
    /// assert_eq!(text::<quib::quib!(0x2A)>(), "42");
    /// ```
    const STR: &'static str;
    /// The one value of the type.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn value<K: QuibStr>() -> K { K::VALUE }
    /// let key: quib::quib!(key) = value();
    /// assert_eq!(key.to_string(), "key");
    /// ```
    const VALUE: Self;

    /// The text: [`STR`](QuibStr::STR) as a method.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn text<K: QuibStr>(key: K) -> &'static str { key.as_str() }
    /// assert_eq!(text(quib::quib_value!(r#type)), "type");
    /// ```
    fn as_str(self) -> &'static str {
        Self::STR
    }

    /// The text's bytes: [`BYTES`](QuibStr::BYTES) as a method.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn bytes<K: QuibStr>(key: K) -> &'static [u8] { key.as_bytes() }
    /// assert_eq!(bytes(quib::quib_value!(id)), b"id");
    /// ```
    fn as_bytes(self) -> &'static [u8] {
        Self::BYTES
    }

    /// The length of the text in bytes: [`LEN`](QuibStr::LEN) as a method.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn len<K: QuibStr>(key: K) -> usize { key.len() }
    /// assert_eq!(len(quib::quib_value!("ü")), 2);
    /// ```
    fn len(self) -> usize {
        Self::LEN
    }

    /// Whether the text is empty.
    ///
    /// ```
    /// use quib::QuibStr;
    ///
    /// fn empty<K: QuibStr>(key: K) -> bool { key.is_empty() }
    /// assert!(empty(quib::quib_value!("")));
    /// assert!(!empty(quib::quib_value!(concat!("", a))));
    /// ```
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
