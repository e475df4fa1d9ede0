//! Conversions by field name: `T::from_fields(s)` builds `T` from any value
//! `s` that gives each of `T`'s fields by value under the same key, with
//! the same type, and drops the rest of `s`.
//!
//! [`fields!`](crate::fields!) writes, for a type with by-value access:
//!
//! - one [`Slot`] impl per declared field, on a marker private to the
//!   expansion (with a second for the `cfg`s that remove it), that says what the field needs from a source: its value
//!   ([`Present`]), nothing because a `cfg` removed it ([`Absent`]), or a
//!   key that no source can give because the field has none ([`Private`]);
//! - `from_fields`, whose bounds ask the source for every field through
//!   [`Give`]; it builds a struct of plain `pub` fields with a struct
//!   expression, and any other one by writing each field of a
//!   `MaybeUninit<T>` in turn, under the field's `cfg`s;
//! - an impl of [`DropRest`], which drops the fields of a source that the
//!   target did not take, through a [`RestGuard`] once the target is built.
//!
//! Nothing is looked up by position or compared at run time: each field is
//! found by its key type, and whether a source's field was taken is a
//! constant of the target's key texts, so a release build does the moves
//! and drops of the same struct expression written out.

use super::access::{FieldPlace, IntoField};
use super::names::FieldNames;
use crate::compare::bytes_eq;
use core::marker::PhantomData;

/// What a target's field needs from a source.
pub trait Part {
    /// The value the source gives for it.
    type Value;
}

/// A field with a key, of type `T`.
pub struct Present<T>(PhantomData<T>);

/// A field that a `cfg` removed.
pub struct Absent;

/// A field without a key: private and not exposed, or skipped. No source
/// gives it, and its value cannot exist.
pub struct Private;

impl<T> Part for Present<T> {
    type Value = T;
}

impl Part for Absent {
    type Value = ();
}

impl Part for Private {
    type Value = core::convert::Infallible;
}

/// The part of a type's field named by `K`; implemented for the marker
/// that `fields!` declares beside the type, `__QuibSlots<Type>`.
pub trait Slot<K> {
    /// [`Present`], [`Absent`] or [`Private`].
    type Part: Part;
}

/// A source that gives the part `P` of the field named by `K`.
///
/// # Safety
///
/// `give(this)`, for a `this` that points to a live `Self` whose field `K`
/// has not been given or dropped yet, moves that field's value out of
/// `*this` and touches nothing else. Implemented below only.
#[diagnostic::on_unimplemented(
    message = "`{Self}` gives no field named by `{K}`, by value and of the type the target's field has",
    label = "no such field to convert from",
    note = "the key spells a field name in marker types, `quib!(name)`; `from_fields` takes each field of the target, by value, from a field of the source under the same key and with the same type",
    note = "a field of the target that is not `pub` (or exposed) or that is skipped has no key, so no source can give it"
)]
pub unsafe trait Give<K, P: Part> {
    /// Moves the value out.
    ///
    /// # Safety
    ///
    /// As for the trait.
    unsafe fn give(this: *mut Self) -> P::Value;
}

// SAFETY: `FieldPlace` gives the field's own, aligned place, and
// `IntoField` (by-value access) is only generated where moving a field out
// compiles, so for a type without `Drop`; the value is read once, and the
// caller promises it was not read or dropped before.
// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
unsafe impl<S, K, T> Give<K, Present<T>> for S
where
    S: FieldPlace<K, Type = T> + IntoField<K>,
{
    #[inline]
    unsafe fn give(this: *mut Self) -> T {
        // SAFETY: as above; `this` points to a live `S`.
        unsafe { core::ptr::read(<S as FieldPlace<K>>::place(this)) }
    }
}

// SAFETY: gives nothing and touches nothing.
// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
unsafe impl<S: ?Sized, K> Give<K, Absent> for S {
    #[inline]
    unsafe fn give(_: *mut Self) {}
}

/// A value that `from_fields` can take its fields from: the value itself
/// for a struct, the struct of its common fields for an enum.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is no source of fields for `from_fields`",
    label = "not declared through `quib::fields!` with `#[fields(convert)]`",
    note = "`#[fields(convert)]` makes a struct a source, and an enum one through its `common(...)` fields"
)]
pub trait IntoSource {
    /// What the fields are taken from.
    type Source: DropRest;

    /// Makes it, not to be dropped as a whole: the conversion drops what
    /// it did not take.
    fn into_source(self) -> core::mem::ManuallyDrop<Self::Source>;
}

/// Drops the fields of a value that a conversion to `T` did not take.
///
/// # Safety
///
/// `drop_rest::<T>(this)`, for a `this` that points to a live `Self` whose
/// fields named by `T`'s keys ([`FieldNames::NAMES`]) have been moved out
/// (those of them that `Self` can give), drops every other field of
/// `*this` exactly once and touches none of the moved ones.
/// [`fields!`](crate::fields!) writes it with one statement per declared
/// field, under the field's `cfg`s.
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be taken apart by field name",
    label = "not a source for `from_fields`",
    note = "`quib::fields!` makes a type a source when it generates by-value access (`#[fields(access(ref, mut, into))]`, the default)"
)]
pub unsafe trait DropRest {
    /// Drops the fields that `T` did not take.
    ///
    /// # Safety
    ///
    /// As for the trait.
    unsafe fn drop_rest<T: FieldNames + ?Sized>(this: *mut Self);
}

/// Drops, when it goes, the fields of a source that a conversion to `T`
/// did not take: `from_fields` makes one before it takes the fields and
/// builds the target as its last expression, so that the target is built
/// in the return slot and the rest dropped after, as a struct expression
/// written out would do.
pub struct RestGuard<S: DropRest, T: FieldNames + ?Sized> {
    this: *mut S,
    target: PhantomData<fn() -> *const T>,
}

impl<S: DropRest, T: FieldNames + ?Sized> RestGuard<S, T> {
    /// # Safety
    ///
    /// `this` points to a live `S` that nothing drops, and that is read
    /// before the guard goes only through [`Give`], once for each of `T`'s
    /// keys at the most.
    #[inline]
    pub unsafe fn new(this: *mut S) -> Self {
        RestGuard { this, target: PhantomData }
    }
}

impl<S: DropRest, T: FieldNames + ?Sized> Drop for RestGuard<S, T> {
    #[inline]
    fn drop(&mut self) {
        // SAFETY: by `new`'s contract, the fields of `*this` are all there
        // but those that `T`'s keys name and that were given.
        unsafe { S::drop_rest::<T>(self.this) }
    }
}

/// `text`, once it is known to be `key_text`, the text of the key type
/// itself; checked where a conversion is compiled, so that the texts it
/// compares are those of its keys whatever produced them.
pub const fn checked_text(text: &'static str, key_text: &'static str) -> &'static str {
    if !bytes_eq(text.as_bytes(), key_text.as_bytes()) {
        panic!("quib::fields!: a key's text differs from the text of its key type");
    }
    text
}

/// Whether a conversion to a target with the key texts `names` took the
/// source's field whose key text is `key`.
pub const fn taken(names: &[&str], key: &str) -> bool {
    let mut i = 0;
    while i < names.len() {
        if bytes_eq(names[i].as_bytes(), key.as_bytes()) {
            return true;
        }
        i += 1;
    }
    false
}
