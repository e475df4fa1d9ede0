//! The traits behind access to an enum's variants by name: one impl per
//! variant and one per field of each variant, keyed by `quib!` types.
//! `#[derive(quib::Fields)]` writes them for an enum; the methods that
//! call them are on [`Fields`].
//!
//! A variant's field is there only while the value is that variant, so the
//! accessors return an `Option`. A field that every variant has, with one
//! type, is a plain [`Field`](crate::Field) of the enum as well, when the
//! enum's `#[fields(common(...))]` names it.

use super::access::Fields;

/// A variant named by the key `V`, a [`quib!`](crate::quib!) type.
///
/// A struct has no variants; the error says so, and where to read its
/// fields instead:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct P { pub x: u8 }
///
/// // error: `P` has no field named by ... in the variant named by ...
/// // note: variants are an enum's: if `P` is a struct, it has none, ...
/// let _ = P { x: 1 }.variant_field::<quib!(A), quib!(x)>();
/// ```
///
/// ```
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct P { pub x: u8 }
///
/// assert_eq!(*P { x: 1 }.get::<quib!(x)>(), 1);
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no variant named by `{V}`",
    note = "the key is the variant's name as a type, one marker per byte: `Quib<(quib::__C, quib::__i, quib::__r, quib::__c, quib::__l, quib::__e)>` is `quib!(Circle)`",
    label = "no variant of this name here",
    note = "`#[derive(quib::Fields)]` gives impls to every variant of an enum it is on that its `#[cfg]`s keep",
    note = "variants are an enum's: if `{Self}` is a struct, it has none, and its fields are read with `get::<K>()`"
)]
pub trait Variant<V>: Fields {
    /// Whether `self` is this variant.
    fn matches_variant(&self) -> bool;
}

/// A field named by the key `K` in the variant named by `V`: its type.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` in the variant named by `{V}`",
    note = "the keys are the variant's and the field's names as types, one marker per byte: `Quib<(quib::__r,)>` is `quib!(r)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no such field in this variant",
    note = "the first key spells the variant's name, the second the field's: `quib!(Circle)`, `quib!(r)`; `quib!(0)` for a field of a tuple variant",
    note = "variants are an enum's: if `{Self}` is a struct, it has none, and its fields are read with `get::<K>()`"
)]
pub trait VariantField<V, K>: Variant<V> {
    /// The field's type.
    type Type: ?Sized;
}

/// The type of the field that `K` names in the variant `V` of `T`:
/// `VariantFieldType<Shape, quib!(Circle), quib!(r)>` is `f64`.
pub type VariantFieldType<T, V, K> = <T as VariantField<V, K>>::Type;

/// Shared access to the field named by `K` in the variant named by `V`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` in the variant named by `{V}` to borrow",
    note = "the keys are the variant's and the field's names as types, one marker per byte: `Quib<(quib::__r,)>` is `quib!(r)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no such field in this variant",
    note = "the first key spells the variant's name, the second the field's: `quib!(Circle)`, `quib!(r)`; `quib!(0)` for a field of a tuple variant",
    note = "variants are an enum's: if `{Self}` is a struct, it has none, and its fields are read with `get::<K>()`"
)]
pub trait GetVariantField<V, K>: VariantField<V, K> {
    /// Borrows the field, if `self` is the variant.
    fn get_variant_field(&self) -> Option<&Self::Type>;
}

/// Mutable access to the field named by `K` in the variant named by `V`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` in the variant named by `{V}` to borrow mutably",
    note = "the keys are the variant's and the field's names as types, one marker per byte: `Quib<(quib::__r,)>` is `quib!(r)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no mutable access to such a field here",
    note = "`#[fields(access(...))]` on the enum says which access `#[derive(quib::Fields)]` generates; `mut` gives this one"
)]
pub trait GetVariantFieldMut<V, K>: GetVariantField<V, K> {
    /// Borrows the field mutably, if `self` is the variant.
    fn get_variant_field_mut(&mut self) -> Option<&mut Self::Type>;
}

/// By-value access to the field named by `K` in the variant named by `V`:
/// the value is taken apart and the rest of it is dropped.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` in the variant named by `{V}` to take by value",
    note = "the keys are the variant's and the field's names as types, one marker per byte: `Quib<(quib::__r,)>` is `quib!(r)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no by-value access to such a field here",
    note = "`#[fields(access(...))]` on the enum says which access `#[derive(quib::Fields)]` generates; `into` gives this one, and cannot compile for a type with `Drop`"
)]
pub trait IntoVariantField<V, K>: VariantField<V, K> {
    /// Moves the field out of `self` if `self` is the variant; drops
    /// `self` otherwise.
    fn take_variant_field(self) -> Option<Self::Type>
    where
        Self: Sized,
        Self::Type: Sized;
}

// A reference reaches the variants of what it points to, for shared and
// mutable access, as it does the fields of a struct.

impl<V, T: Variant<V> + ?Sized> Variant<V> for &T {
    fn matches_variant(&self) -> bool {
        (**self).matches_variant()
    }
}

impl<V, T: Variant<V> + ?Sized> Variant<V> for &mut T {
    fn matches_variant(&self) -> bool {
        (**self).matches_variant()
    }
}

impl<V, K, T: VariantField<V, K> + ?Sized> VariantField<V, K> for &T {
    type Type = T::Type;
}

impl<V, K, T: VariantField<V, K> + ?Sized> VariantField<V, K> for &mut T {
    type Type = T::Type;
}

impl<V, K, T: GetVariantField<V, K> + ?Sized> GetVariantField<V, K> for &T {
    fn get_variant_field(&self) -> Option<&Self::Type> {
        (**self).get_variant_field()
    }
}

impl<V, K, T: GetVariantField<V, K> + ?Sized> GetVariantField<V, K> for &mut T {
    fn get_variant_field(&self) -> Option<&Self::Type> {
        (**self).get_variant_field()
    }
}

impl<V, K, T: GetVariantFieldMut<V, K> + ?Sized> GetVariantFieldMut<V, K> for &mut T {
    fn get_variant_field_mut(&mut self) -> Option<&mut Self::Type> {
        (**self).get_variant_field_mut()
    }
}

/// The field named by `Field` that `common(...)` asks of every variant,
/// of type `T` in the enum's first variant `First`, here as `Self` in the
/// variant `Variant`: implemented when the two are one type, and then the
/// identity. The derive goes through it for a variant whose field type is
/// written otherwise than the first variant's (`u64` against
/// `core::primitive::u64`), so that two different types are an error at the
/// variant's type that names the field and both variants. `Field`, `First`
/// and `Variant` are unit structs that the derive names after them.
#[diagnostic::on_unimplemented(
    message = "the field `{Field}` that `common(...)` names is `{T}` in the variant `{First}` but `{Self}` in the variant `{Variant}`",
    label = "`{Field}` in `{Variant}`: `common(...)` asks for `{T}` here, as in `{First}`",
    note = "a common field has one type in every variant; write the same type in each, or leave the field out of `common(...)`"
)]
pub trait CommonType<T, Field, First, Variant> {
    /// The field, borrowed.
    fn common_ref(&self) -> &T;
    /// The field, borrowed mutably.
    fn common_mut(&mut self) -> &mut T;
    /// The field, by value.
    fn common_move(self) -> T;
}

impl<T, Field, First, Variant> CommonType<T, Field, First, Variant> for T {
    #[inline]
    fn common_ref(&self) -> &T {
        self
    }
    #[inline]
    fn common_mut(&mut self) -> &mut T {
        self
    }
    #[inline]
    fn common_move(self) -> T {
        self
    }
}

/// [`CommonType`] for a field of tuple variants, named by its index.
#[diagnostic::on_unimplemented(
    message = "the field `{INDEX}` that `common(...)` names is `{T}` in the variant `{First}` but `{Self}` in the variant `{Variant}`",
    label = "field `{INDEX}` of `{Variant}`: `common(...)` asks for `{T}` here, as in `{First}`",
    note = "a common field has one type in every variant; write the same type in each, or leave the field out of `common(...)`"
)]
pub trait CommonTypeAt<T, const INDEX: usize, First, Variant> {
    /// The field, borrowed.
    fn common_ref(&self) -> &T;
    /// The field, borrowed mutably.
    fn common_mut(&mut self) -> &mut T;
    /// The field, by value.
    fn common_move(self) -> T;
}

impl<T, const INDEX: usize, First, Variant> CommonTypeAt<T, INDEX, First, Variant> for T {
    #[inline]
    fn common_ref(&self) -> &T {
        self
    }
    #[inline]
    fn common_mut(&mut self) -> &mut T {
        self
    }
    #[inline]
    fn common_move(self) -> T {
        self
    }
}
