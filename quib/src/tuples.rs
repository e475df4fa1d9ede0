//! A tuple's elements as fields keyed by their index, `quib!(0)` to
//! `quib!(11)`, for tuples of one to twelve elements (the lengths the
//! standard library implements its traits for): `t.get::<quib!(0)>()`,
//! `t.get_mut::<quib!(1)>()`, and so paths through a tuple-typed field,
//! `s.get_path::<quib!(pos 0)>()`.
//!
//! Shared and mutable access only, which is what paths take: each impl
//! here is one that every crate using quib pays to check (78 elements, and
//! four impls per length). Moving one element out of a tuple is `t.0`.
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Body { pub pos: (f32, f32), pub name: &'static str }
//!
//! let mut body = Body { pos: (1.0, 2.0), name: "b" };
//! *body.get_path_mut::<quib!(pos 1)>() += 1.0;
//! assert_eq!(*body.get_path::<quib!(pos 1)>(), 3.0);
//! let mut pair = (1u8, 'x');
//! *pair.get_mut::<quib!(0)>() += 1;
//! assert_eq!((*pair.get::<quib!(0)>(), *pair.get::<quib!(1)>()), (2, 'x'));
//! ```

use crate::fields::{Field, Fields, GetField, GetFieldMut};
use crate::Quib;

/// The element of a tuple that the key `K` names: one impl per length and
/// index. The field traits have one impl per tuple length over it, rather
/// than one per element, since every item here costs each crate that uses
/// quib its checking; for the same reason the element has one method, its
/// place, from which both borrows are made.
///
/// # Safety
///
/// `place(this)`, for a `this` that points to a live `Self`, returns a
/// pointer to one element of `*this`, made without reading or borrowing
/// anything: `&raw mut (*this).N`.
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "the tuple `{Self}` has no element `{K}`",
    label = "no element at this index",
    note = "a tuple's elements are keyed by their index, `quib!(0)` for the first, in tuples of up to twelve elements"
)]
pub unsafe trait TupleElement<K> {
    /// The element's type.
    type Type;

    /// The element's address inside `*this`.
    ///
    /// # Safety
    ///
    /// `this` points to a live value of `Self`.
    unsafe fn place(this: *mut Self) -> *mut Self::Type;
}

// The keys, spelt as `quib!(0)` to `quib!(11)` spell them.
type K0 = Quib<(crate::__0,)>;
type K1 = Quib<(crate::__1,)>;
type K2 = Quib<(crate::__2,)>;
type K3 = Quib<(crate::__3,)>;
type K4 = Quib<(crate::__4,)>;
type K5 = Quib<(crate::__5,)>;
type K6 = Quib<(crate::__6,)>;
type K7 = Quib<(crate::__7,)>;
type K8 = Quib<(crate::__8,)>;
type K9 = Quib<(crate::__9,)>;
type K10 = Quib<(crate::__1, crate::__0,)>;
type K11 = Quib<(crate::__1, crate::__1,)>;

// One element's impl; `[A B ...]` the tuple's element types.
macro_rules! element {
    ([$($T:ident)+] $index:tt $Type:ident $key:ty) => {
        // SAFETY: the place is the element `$index` itself, projected
        // from `this` without a read.
        unsafe impl<$($T),+> TupleElement<$key> for ($($T,)+) {
            type Type = $Type;

            #[inline]
            unsafe fn place(this: *mut Self) -> *mut $Type {
                // SAFETY: `this` points to a live tuple, as the caller
                // promises, so the projection stays inside it.
                unsafe { &raw mut (*this).$index }
            }
        }
    };
}

// A tuple's impls: the field traits once, over its elements', then each
// element's. Hidden from the field traits' pages, where the bound on a
// hidden trait would say nothing.
macro_rules! tuple {
    ($types:tt $($index:tt $Type:ident $key:ty),+) => {
        tuple!(@fields $types);
        $(element!($types $index $Type $key);)+
    };
    (@fields [$($T:ident)+]) => {
        #[doc(hidden)]
        impl<$($T),+> Fields for ($($T,)+) {}

        #[doc(hidden)]
        impl<__K, $($T),+> Field<__K> for ($($T,)+)
        where
            Self: TupleElement<__K>,
        {
            type Type = <Self as TupleElement<__K>>::Type;
        }

        #[doc(hidden)]
        impl<__K, $($T),+> GetField<__K> for ($($T,)+)
        where
            Self: TupleElement<__K>,
        {
            #[inline]
            fn get_field(&self) -> &Self::Type {
                let this = core::ptr::from_ref(self).cast_mut();
                // SAFETY: `this` comes from `&self`, so it points to a live
                // tuple, and the element is only read through the shared
                // borrow made here, which lives as long as `&self`.
                unsafe { &*<Self as TupleElement<__K>>::place(this) }
            }
        }

        #[doc(hidden)]
        impl<__K, $($T),+> GetFieldMut<__K> for ($($T,)+)
        where
            Self: TupleElement<__K>,
        {
            #[inline]
            fn get_field_mut(&mut self) -> &mut Self::Type {
                // SAFETY: the pointer comes from `&mut self`, so it points to
                // a live tuple that nothing else borrows while this borrow of
                // one of its elements lives.
                unsafe { &mut *<Self as TupleElement<__K>>::place(self) }
            }
        }
    };
}

tuple!([A] 0 A K0);
tuple!([A B] 0 A K0, 1 B K1);
tuple!([A B C] 0 A K0, 1 B K1, 2 C K2);
tuple!([A B C D] 0 A K0, 1 B K1, 2 C K2, 3 D K3);
tuple!([A B C D E] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4);
tuple!([A B C D E F] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5);
tuple!([A B C D E F G] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6);
tuple!([A B C D E F G H] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6, 7 H K7);
tuple!([A B C D E F G H I] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6, 7 H K7, 8 I K8);
tuple!([A B C D E F G H I J] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6, 7 H K7, 8 I K8, 9 J K9);
tuple!([A B C D E F G H I J K] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6, 7 H K7, 8 I K8, 9 J K9, 10 K K10);
tuple!([A B C D E F G H I J K L] 0 A K0, 1 B K1, 2 C K2, 3 D K3, 4 E K4, 5 F K5, 6 G K6, 7 H K7, 8 I K8, 9 J K9, 10 K K10, 11 L K11);

/// What tuples do not give, each on its own.
///
/// An index past the tuple's end:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// let _ = (1u8, 2u8).get::<quib!(2)>();
/// ```
///
/// A tuple of thirteen elements, one more than the impls take:
///
/// ```compile_fail,E0599
/// use quib::{quib, Fields};
/// let t = (0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8, 8u8, 9u8, 10u8, 11u8, 12u8);
/// let _ = t.get::<quib!(0)>();
/// ```
///
/// The same reads within the tuples compile:
///
/// ```
/// use quib::{quib, Fields};
/// assert_eq!(*(1u8, 2u8).get::<quib!(1)>(), 2);
/// let t = (0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8, 8u8, 9u8, 10u8, 11u8);
/// assert_eq!(*t.get::<quib!(11)>(), 11);
/// ```
#[cfg(doctest)]
struct RejectedTuples;
