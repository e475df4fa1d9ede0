//! Every field visited: the traits that `#[derive(quib::Fields)]`
//! implements (quib_core/src/derive/emit_visit.cpp) for a visit of each
//! keyed field in turn, and `VariantName`.

/// A visitor of fields keyed `K` of type `T`: [`VisitFields`] calls
/// `visit` with each such field. `K` is the field's key, a
/// [`quib!`](crate::quib!) type whose text is `K::STR` under a
/// [`QuibStr`](crate::QuibStr) bound.
#[diagnostic::on_unimplemented(
    message = "`{Self}` visits no field `{K}` of type `{T}`",
    label = "this visitor lacks an impl for one field of the value visited",
    note = "a visit calls `FieldVisitor<K, T>::visit` for each keyed field, so the visitor needs an impl for each field's key and type; one generic impl, `impl<K: QuibStr, T: Debug> FieldVisitor<K, T> for Visitor`, covers them all"
)]
pub trait FieldVisitor<K, T: ?Sized> {
    /// Visits one field.
    fn visit(&mut self, value: &T);
}

/// A visitor of fields keyed `K` of type `T`, borrowed mutably:
/// [`VisitFieldsMut`] calls `visit_mut` with each such field.
#[diagnostic::on_unimplemented(
    message = "`{Self}` visits no field `{K}` of type `{T}` mutably",
    label = "this visitor lacks an impl for one field of the value visited",
    note = "a mutable visit calls `FieldVisitorMut<K, T>::visit_mut` for each keyed field, so the visitor needs an impl for each field's key and type"
)]
pub trait FieldVisitorMut<K, T: ?Sized> {
    /// Visits one field mutably.
    fn visit_mut(&mut self, value: &mut T);
}

/// Every field visited: `s.visit_fields(&mut v)` hands each keyed field of
/// `s` to `v`, in declaration order, with the field's key as a type; for an
/// enum, the active variant's keyed fields.
///
/// A visitor implements [`FieldVisitor<K, T>`](FieldVisitor) for the keys
/// and types it visits, usually with one generic impl; the key's text is
/// `K::STR`. `#[derive(quib::Fields)]` implements `VisitFields<V>` for
/// every visitor `V` that visits each of the type's keyed fields, and
/// [`VisitFieldsMut<V>`] where the type has `mut` access:
///
/// ```
/// use core::fmt::{Debug, Write};
/// use quib::{FieldVisitor, QuibStr, VisitFields};
///
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: i32, pub y: i32, secret: u8 }
///
/// /// `name: value` for each field, for any type with a visit.
/// struct Printer(String);
///
/// impl<K: QuibStr, T: Debug> FieldVisitor<K, T> for Printer {
///     fn visit(&mut self, value: &T) {
///         write!(self.0, "{}: {:?}; ", K::STR, value).unwrap();
///     }
/// }
///
/// let mut printer = Printer(String::new());
/// Point { x: 1, y: 2, secret: 3 }.visit_fields(&mut printer);
/// assert_eq!(printer.0, "x: 1; y: 2; "); // `secret` is private: no key, no visit
/// ```
///
/// The impl calls `v.visit` once per field, written out, so the optimised
/// code is that of the calls written by hand. For an enum the visit is the
/// active variant's keyed fields, and [`VariantName`] names the variant.
///
/// # Why a trait of its own
///
/// The visit is not a method of [`Fields`](crate::Fields): that trait has
/// generic methods, so it cannot be `dyn`, and the traits of
/// [`has_fields!`](crate::has_fields!) leave it out of their supertraits
/// for that reason. [`VisitFields<V>`] takes the visitor's type as the
/// trait's parameter instead of the method's, so it can: one visitor runs
/// over values of different types behind `&dyn VisitFields<Printer>`.
/// Bring it into scope (`use quib::VisitFields`) to call the method, or
/// name it in a bound, as `T: VisitFields<Printer>`.
///
/// ```
/// # use core::fmt::{Debug, Write};
/// # use quib::{FieldVisitor, QuibStr, VisitFields};
/// # struct Printer(String);
/// # impl<K: QuibStr, T: Debug> FieldVisitor<K, T> for Printer {
/// #     fn visit(&mut self, value: &T) { write!(self.0, "{}={:?} ", K::STR, value).unwrap(); }
/// # }
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: i32, pub y: i32 }
///
/// #[derive(quib::Fields)]
/// pub enum Shape { Circle { r: f64 }, Unit }
///
/// let all: [&dyn VisitFields<Printer>; 2] = [&Point { x: 1, y: 2 }, &Shape::Circle { r: 0.5 }];
/// let mut printer = Printer(String::new());
/// for value in all {
///     value.visit_fields(&mut printer);
/// }
/// assert_eq!(printer.0, "x=1 y=2 r=0.5 ");
/// ```
///
/// A visitor that lacks an impl for one field's key and type is refused at
/// the call, naming the field's type and key:
///
/// ```compile_fail,E0277
/// use quib::{FieldVisitor, QuibStr, VisitFields};
///
/// #[derive(quib::Fields)]
/// pub struct Row { pub id: u64, pub name: String }
///
/// /// Visits numbers only.
/// struct Sum(u64);
/// impl<K: QuibStr> FieldVisitor<K, u64> for Sum {
///     fn visit(&mut self, value: &u64) { self.0 += value; }
/// }
///
/// // error: `Sum` visits no field `Quib<...>` of type `String`
/// Row { id: 1, name: String::new() }.visit_fields(&mut Sum(0));
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no visit of its fields by `{V}`",
    label = "no visit of these fields by this visitor",
    note = "`#[derive(quib::Fields)]` gives a type its visit; the visitor needs `FieldVisitor<K, T>` for each keyed field's key `K` and type `T`"
)]
pub trait VisitFields<V: ?Sized> {
    /// Calls `visitor.visit(&field)` for each keyed field in declaration
    /// order; for an enum, each of the active variant's keyed fields.
    fn visit_fields(&self, visitor: &mut V);
}

/// The fields of a value, visited in turn by `V` and borrowed mutably:
/// implemented by `#[derive(quib::Fields)]` where the type has `mut` access.
///
/// ```
/// use quib::{FieldVisitorMut, QuibStr, VisitFieldsMut};
///
/// #[derive(quib::Fields)]
/// pub struct Counters { pub hits: u32, pub misses: u32 }
///
/// /// Sets every `u32` field to zero.
/// struct Reset;
/// impl<K: QuibStr> FieldVisitorMut<K, u32> for Reset {
///     fn visit_mut(&mut self, value: &mut u32) { *value = 0; }
/// }
///
/// let mut counters = Counters { hits: 3, misses: 1 };
/// counters.visit_fields_mut(&mut Reset);
/// assert_eq!((counters.hits, counters.misses), (0, 0));
/// ```
///
/// A type whose `access(...)` leaves out `mut` has no mutable visit:
///
/// ```compile_fail,E0599
/// use quib::{FieldVisitorMut, QuibStr, VisitFieldsMut};
///
/// #[derive(quib::Fields)]
/// #[fields(access(ref))]
/// pub struct Counters { pub hits: u32, pub misses: u32 }
///
/// struct Reset;
/// impl<K: QuibStr> FieldVisitorMut<K, u32> for Reset {
///     fn visit_mut(&mut self, value: &mut u32) { *value = 0; }
/// }
///
/// Counters { hits: 3, misses: 1 }.visit_fields_mut(&mut Reset);
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no mutable visit of its fields by `{V}`",
    label = "no mutable visit of these fields by this visitor",
    note = "`#[derive(quib::Fields)]` gives a type its mutable visit unless `#[fields(access(...))]` leaves out `mut`; the visitor needs `FieldVisitorMut<K, T>` for each keyed field's key `K` and type `T`"
)]
pub trait VisitFieldsMut<V: ?Sized> {
    /// Calls `visitor.visit_mut(&mut field)` for each keyed field in
    /// declaration order; for an enum, each of the active variant's keyed
    /// fields.
    fn visit_fields_mut(&mut self, visitor: &mut V);
}

/// The name of an enum's active variant: `#[derive(quib::Fields)]`
/// implements it for every enum.
///
/// ```
/// use quib::VariantName;
///
/// #[derive(quib::Fields)]
/// pub enum Shape { Circle { r: f64 }, Pair(u8, u8), r#Empty }
///
/// assert_eq!(Shape::Circle { r: 1.0 }.variant_name(), "Circle");
/// assert_eq!(Shape::Pair(1, 2).variant_name(), "Pair");
/// assert_eq!(Shape::Empty.variant_name(), "Empty");
/// ```
pub trait VariantName {
    /// The active variant's name, without an `r#`.
    fn variant_name(&self) -> &'static str;
}

// References visit what they point to, as the field traits' impls for
// references give their fields.

impl<V: ?Sized, T: VisitFields<V> + ?Sized> VisitFields<V> for &T {
    #[inline]
    fn visit_fields(&self, visitor: &mut V) {
        (**self).visit_fields(visitor);
    }
}

impl<V: ?Sized, T: VisitFields<V> + ?Sized> VisitFields<V> for &mut T {
    #[inline]
    fn visit_fields(&self, visitor: &mut V) {
        (**self).visit_fields(visitor);
    }
}

impl<V: ?Sized, T: VisitFieldsMut<V> + ?Sized> VisitFieldsMut<V> for &mut T {
    #[inline]
    fn visit_fields_mut(&mut self, visitor: &mut V) {
        (**self).visit_fields_mut(visitor);
    }
}

impl<T: VariantName + ?Sized> VariantName for &T {
    #[inline]
    fn variant_name(&self) -> &'static str {
        (**self).variant_name()
    }
}

impl<T: VariantName + ?Sized> VariantName for &mut T {
    #[inline]
    fn variant_name(&self) -> &'static str {
        (**self).variant_name()
    }
}
