//! The traits behind field access by name: one impl per field, keyed by the
//! field's name as a `quib!` type. `#[derive(quib::Fields)]` writes them;
//! see [`fields`](crate::fields) for the whole picture.

use super::many::GetMany;
use super::path::{GetPath, GetPathMut};

/// Types whose fields can be reached by name through the methods below.
///
/// Every type with a [`Field`] impl has this one too (it is a supertrait),
/// so the methods are there wherever a field bound is: `t.get::<K>()` works
/// inside `fn f<T: GetField<K>>(t: &T)` with no further bound. It is not
/// implemented for every type, so that importing it cannot shadow a method
/// found through `Deref`, such as `Vec::get` on `[T]`.
///
/// Each method is bounded `Self: Sized`. That keeps `Fields`, and with it
/// every field trait, dyn-compatible, so that a trait of
/// [`has_fields!`](crate::has_fields!) can have the field traits as
/// supertraits and still be used as `dyn`. Generic code over a `T:
/// ?Sized` calls the field trait's own method instead,
/// `GetField::<K>::get_field(t)`:
///
/// ```
/// use quib::{fields, quib, GetField};
///
/// fields! { pub struct Point { pub x: f64, pub y: f64 } }
///
/// fn x<P: GetField<quib!(x), Type = f64> + ?Sized>(p: &P) -> f64 {
///     *GetField::<quib!(x)>::get_field(p)
/// }
/// assert_eq!(x(&Point { x: 1.0, y: 2.0 }), 1.0);
/// ```
///
/// ```
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: f64, pub y: f64 }
///
/// let mut p = Point { x: 1.0, y: 2.0 };
/// *p.get_mut::<quib!(y)>() += 1.0;
/// assert_eq!(*p.get::<quib!(y)>(), 3.0);
/// let (x, y) = p.get_many_mut::<quib!(x y)>();
/// core::mem::swap(x, y);
/// assert_eq!(p.into_field::<quib!(x)>(), 3.0);
/// ```
pub trait Fields {
    /// The field named by `K`, borrowed.
    fn get<K>(&self) -> &FieldType<Self, K>
    where
        Self: GetField<K> + Sized,
    {
        GetField::get_field(self)
    }

    /// The field named by `K`, borrowed mutably.
    fn get_mut<K>(&mut self) -> &mut FieldType<Self, K>
    where
        Self: GetFieldMut<K> + Sized,
    {
        GetFieldMut::get_field_mut(self)
    }

    /// The field named by `K`, moved out of `self`.
    fn into_field<K>(self) -> FieldType<Self, K>
    where
        Self: IntoField<K> + Sized,
        FieldType<Self, K>: Sized,
    {
        IntoField::take_field(self)
    }

    /// Whether `self` is the variant named by `V`.
    fn is_variant<V>(&self) -> bool
    where
        Self: super::variant::Variant<V> + Sized,
    {
        super::variant::Variant::matches_variant(self)
    }

    /// The field named by `K` of the variant named by `V`, borrowed, if
    /// `self` is that variant.
    fn variant_field<V, K>(&self) -> Option<&super::variant::VariantFieldType<Self, V, K>>
    where
        Self: super::variant::GetVariantField<V, K> + Sized,
    {
        super::variant::GetVariantField::get_variant_field(self)
    }

    /// The field named by `K` of the variant named by `V`, borrowed
    /// mutably, if `self` is that variant.
    fn variant_field_mut<V, K>(&mut self) -> Option<&mut super::variant::VariantFieldType<Self, V, K>>
    where
        Self: super::variant::GetVariantFieldMut<V, K> + Sized,
    {
        super::variant::GetVariantFieldMut::get_variant_field_mut(self)
    }

    /// The field named by `K` of the variant named by `V`, moved out of
    /// `self` if `self` is that variant; `self` is dropped otherwise.
    fn into_variant_field<V, K>(self) -> Option<super::variant::VariantFieldType<Self, V, K>>
    where
        Self: super::variant::IntoVariantField<V, K> + Sized,
        super::variant::VariantFieldType<Self, V, K>: Sized,
    {
        super::variant::IntoVariantField::take_variant_field(self)
    }

    /// Several different fields borrowed mutably at once: `Ks` is a tuple of
    /// two to eight keys, as `quib!(x y)` writes it, and the result is the
    /// tuple of their references. The same key twice does not compile.
    fn get_many_mut<Ks>(&mut self) -> <Self as GetManyMut<Ks>>::Refs<'_>
    where
        Self: GetManyMut<Ks> + Sized,
    {
        GetManyMut::get_fields_mut(self)
    }

    /// Several fields borrowed at once: `Ks` is a tuple of two to eight
    /// keys, as `quib!(x y)` writes it, and the result is the tuple of their
    /// shared references. A key may appear more than once.
    fn get_many<Ks>(&self) -> <Self as GetMany<Ks>>::Refs<'_>
    where
        Self: GetMany<Ks> + Sized,
    {
        GetMany::get_fields(self)
    }

    /// The field at the end of the path `P`, borrowed: `quib!(a b c)`
    /// follows `a`, then `b`, then `c`, as `&self.a.b.c` would.
    fn get_path<P>(&self) -> &<Self as GetPath<P>>::Type
    where
        Self: GetPath<P> + Sized,
    {
        GetPath::get_path_field(self)
    }

    /// The field at the end of the path `P`, borrowed mutably.
    fn get_path_mut<P>(&mut self) -> &mut <Self as GetPath<P>>::Type
    where
        Self: GetPathMut<P> + Sized,
    {
        GetPathMut::get_path_field_mut(self)
    }
}

/// A field named by the key `K`, a [`quib!`](crate::quib!) type: its type.
///
/// Implemented by `#[derive(quib::Fields)]` for each field that has a key;
/// the access traits below build on it.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}`",
    note = "the key is the field's name as a type, one marker per byte: `Quib<(quib::__i, quib::__d)>` is `quib!(id)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no field of this name here",
    note = "`#[derive(quib::Fields)]` gives impls to the fields declared exactly `pub`, and to those exposed (`#[fields(expose)]` on the field, or `expose(...)` on the type)",
    note = "the key spells the field's name in its marker types: `quib!(name)`, `quib!(0)` for a tuple field"
)]
pub trait Field<K>: Fields {
    /// The field's type.
    type Type: ?Sized;
}

/// The type of the field that `K` names in `T`: `FieldType<Point,
/// quib!(x)>` is `f64`.
pub type FieldType<T, K> = <T as Field<K>>::Type;

/// Shared access to the field named by `K`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` to borrow",
    note = "the key is the field's name as a type, one marker per byte: `Quib<(quib::__i, quib::__d)>` is `quib!(id)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no field of this name here",
    note = "`#[derive(quib::Fields)]` gives impls to the fields declared exactly `pub`, and to those exposed (`#[fields(expose)]` on the field, or `expose(...)` on the type)"
)]
pub trait GetField<K>: Field<K> {
    /// Borrows the field.
    fn get_field(&self) -> &Self::Type;
}

/// Mutable access to the field named by `K`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` to borrow mutably",
    note = "the key is the field's name as a type, one marker per byte: `Quib<(quib::__i, quib::__d)>` is `quib!(id)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no mutable access to a field of this name here",
    note = "`#[fields(access(...))]` on the struct says which access `#[derive(quib::Fields)]` generates; `mut` gives this one"
)]
pub trait GetFieldMut<K>: GetField<K> {
    /// Borrows the field mutably.
    fn get_field_mut(&mut self) -> &mut Self::Type;
}

/// By-value access to the field named by `K`: the value is taken apart and
/// its other fields are dropped.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` to take by value",
    note = "the key is the field's name as a type, one marker per byte: `Quib<(quib::__i, quib::__d)>` is `quib!(id)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no by-value access to a field of this name here",
    note = "`#[fields(access(...))]` on the struct says which access `#[derive(quib::Fields)]` generates; `into` gives this one, and cannot compile for a type with `Drop`"
)]
pub trait IntoField<K>: Field<K> {
    /// Moves the field out of `self`.
    fn take_field(self) -> Self::Type
    where
        Self: Sized,
        Self::Type: Sized;
}

/// Where the field named by `K` lies inside a value, for borrowing several
/// fields mutably at once ([`GetManyMut`]).
///
/// # Safety
///
/// An implementation promises that `place(this)`, for a `this` that points
/// to a live `Self`, returns a pointer to one field of `*this` (made with
/// `&raw mut (*this).field`, without reading or borrowing anything), that
/// the field is aligned for its type (it is not a field of a packed
/// struct), and that different keys `K` give different fields of `Self`, so
/// that their places never overlap.
///
/// # What the derive proves, and how
///
/// `#[derive(quib::Fields)]` writes this impl beside the field's
/// [`GetFieldMut`], and each promise rests on a check the compiler makes
/// in that expansion, not on how the derive read the definition (an
/// attribute macro after the derive could still change the fields):
///
/// 1. *The place is a field of `Self` itself.* One function per type
///    matches `let S { a: _, b: _, ... } = this;`, naming every field the
///    derive saw, with no `..`: it compiles only if those are exactly the
///    struct's fields, and a struct pattern never reaches through `Deref`,
///    so `(*this).a` is the struct's own field.
/// 2. *It is aligned.* `get_field_mut` takes `&mut self.a`, which does
///    not compile for a field of a packed struct that may be unaligned.
/// 3. *Different keys, different fields.* Two impls for one key conflict
///    (E0119), and the derive refuses two fields with one key in words
///    before it writes any impl; the compiler has already refused two
///    declarations of one field (`r#a` and `a` are one name), so different
///    keys are different fields.
///
/// No macro of this crate, hidden or not, writes this impl: only the derive
/// does, for the fields it was handed, so no caller can pass it keys and
/// fields of their own.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no field named by `{K}` to borrow mutably",
    note = "the key is the field's name as a type, one marker per byte: `Quib<(quib::__i, quib::__d)>` is `quib!(id)`, and `quib::__0x20` a byte in hexadecimal",
    label = "no mutable access to a field of this name here",
    note = "`#[fields(access(...))]` on the struct says which access `#[derive(quib::Fields)]` generates; `mut` gives this one"
)]
pub unsafe trait FieldPlace<K>: GetFieldMut<K> {
    /// The field's address inside `*this`.
    ///
    /// # Safety
    ///
    /// `this` points to a live value of `Self`.
    unsafe fn place(this: *mut Self) -> *mut Self::Type;
}

/// Mutable access to several different fields at once; `Ks` is a tuple of
/// two to eight keys. Implemented for every type that has a [`FieldPlace`]
/// for each key; call it as [`Fields::get_many_mut`].
pub trait GetManyMut<Ks>: Fields {
    /// The tuple of mutable references, one per key, in the keys' order.
    type Refs<'a>
    where
        Self: 'a;

    /// Borrows the fields.
    fn get_fields_mut(&mut self) -> Self::Refs<'_>;
}

// A reference reaches the fields of what it points to. By-value access is
// left out: moving a field out of a `&T` or a `&mut T` is not possible, and
// `FieldPlace` too, since the places of `*self` are not inside the reference.

impl<T: Fields + ?Sized> Fields for &T {}

impl<T: Fields + ?Sized> Fields for &mut T {}

impl<K, T: Field<K> + ?Sized> Field<K> for &T {
    type Type = T::Type;
}

impl<K, T: Field<K> + ?Sized> Field<K> for &mut T {
    type Type = T::Type;
}

impl<K, T: GetField<K> + ?Sized> GetField<K> for &T {
    fn get_field(&self) -> &Self::Type {
        (**self).get_field()
    }
}

impl<K, T: GetField<K> + ?Sized> GetField<K> for &mut T {
    fn get_field(&self) -> &Self::Type {
        (**self).get_field()
    }
}

impl<K, T: GetFieldMut<K> + ?Sized> GetFieldMut<K> for &mut T {
    fn get_field_mut(&mut self) -> &mut Self::Type {
        (**self).get_field_mut()
    }
}
