//! Access along a path of keys: `quib!(a b c)` reaches `s.a.b.c`.
//!
//! A path is one key (a `Quib` type, `quib!(a)`) or a tuple of one to
//! twelve keys (`quib!(a b c)` writes a flat tuple). The impl for a tuple
//! takes its first key with [`GetField`] and hands the rest, one key
//! shorter, to the field's type, down to the tuple of one key; so each
//! length has one impl, and a `Quib` and the tuples are different types, so
//! the impls never overlap. They are blanket impls over the value's type,
//! which covers `&S` and `&mut S` through the field traits' own impls for
//! references.

use super::access::{FieldType, Fields, GetField, GetFieldMut};
use crate::Quib;

/// Shared access along a path of keys: `S: GetPath<quib!(a b c), Type =
/// u32>` says that `s.a.b.c` is a `u32`, in one bound. Call it as
/// [`Fields::get_path`].
///
/// `P` is one key, `quib!(a)`, or one `quib!` of one to twelve keys, read
/// from left to right, a tuple field by its index (`quib!(items 0 name)`).
/// Implemented for every type along whose fields the path leads; written
/// out, `quib!(a b)` asks for `S: GetField<quib!(a)>` and `FieldType<S,
/// quib!(a)>: GetField<quib!(b)>`.
///
/// ```
/// use quib::{quib, Fields, GetPath};
///
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32 }
/// #[derive(quib::Fields)]
/// pub struct Middle { pub b: Inner }
/// #[derive(quib::Fields)]
/// pub struct Outer { pub a: Middle, pub pair: (u8, Inner) }
///
/// /// `s.a.b.c`, whatever the types along the way.
/// fn abc<S: GetPath<quib!(a b c), Type = u32>>(s: &S) -> u32 {
///     *s.get_path::<quib!(a b c)>()
/// }
///
/// let outer = Outer { a: Middle { b: Inner { c: 7 } }, pair: (1, Inner { c: 9 }) };
/// assert_eq!(abc(&outer), 7);
/// assert_eq!(*outer.get_path::<quib!(a b c)>(), 7);
/// assert_eq!(*outer.get_path::<quib!(pair 1 c)>(), 9);
/// ```
///
/// Each step needs field impls on the type it starts from. A tuple's
/// elements have them, keyed by index, for tuples of up to twelve elements:
/// `quib!(pair 1 c)` above reaches `outer.pair.1.c`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no path of fields `{P}` to borrow",
    label = "no field at some step of this path",
    note = "each key of the path is a field name, followed from left to right: `quib!(a b c)` is `s.a.b.c`, `quib!(items 0)` is `s.items.0`",
    note = "each step needs the field to be `pub` or exposed in a type with `#[derive(quib::Fields)]`"
)]
pub trait GetPath<P>: Fields {
    /// The type at the end of the path.
    type Type: ?Sized;

    /// Borrows the field at the end of the path.
    fn get_path_field(&self) -> &Self::Type;
}

/// Mutable access along a path of keys; its type is [`GetPath`]'s, so
/// `S: GetPathMut<quib!(a b), Type = u32>` is one bound. Call it as
/// [`Fields::get_path_mut`].
///
/// ```
/// use quib::{quib, Fields, GetPathMut};
///
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32 }
/// #[derive(quib::Fields)]
/// pub struct Outer { pub a: Inner }
///
/// fn bump<S: GetPathMut<quib!(a c), Type = u32>>(s: &mut S) {
///     *s.get_path_mut::<quib!(a c)>() += 1;
/// }
///
/// let mut outer = Outer { a: Inner { c: 1 } };
/// bump(&mut outer);
/// assert_eq!(outer.a.c, 2);
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no path of fields `{P}` to borrow mutably",
    label = "no mutable access at some step of this path",
    note = "each key of the path is a field name, followed from left to right: `quib!(a b c)` is `s.a.b.c`",
    note = "each step needs mutable access, which `#[fields(access(...))]` on its type leaves out unless it lists `mut`"
)]
pub trait GetPathMut<P>: GetPath<P> {
    /// Borrows the field at the end of the path mutably.
    fn get_path_field_mut(&mut self) -> &mut Self::Type;
}

// One key: the field itself.

// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
impl<S: GetField<Quib<T>> + ?Sized, T> GetPath<Quib<T>> for S {
    type Type = FieldType<S, Quib<T>>;

    #[inline]
    fn get_path_field(&self) -> &Self::Type {
        self.get_field()
    }
}

// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
impl<S: GetFieldMut<Quib<T>> + ?Sized, T> GetPathMut<Quib<T>> for S {
    #[inline]
    fn get_path_field_mut(&mut self) -> &mut Self::Type {
        self.get_field_mut()
    }
}

// A tuple: its first key here, the others on the field's type. The keys
// are bounded `'static`, as every `Quib` is: the borrow of a field between
// two steps, `&'a FieldType<S, K>`, is only well-formed if `K: 'a`.

// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
impl<S: GetField<K> + ?Sized, K> GetPath<(K,)> for S {
    type Type = FieldType<S, K>;

    #[inline]
    fn get_path_field(&self) -> &Self::Type {
        self.get_field()
    }
}

// A blanket impl: hidden from the pages of quib's own types (rustdoc
// still lists it on the types of a crate that uses quib).
#[doc(hidden)]
impl<S: GetFieldMut<K> + ?Sized, K> GetPathMut<(K,)> for S {
    #[inline]
    fn get_path_field_mut(&mut self) -> &mut Self::Type {
        self.get_field_mut()
    }
}

macro_rules! path {
    ($first:ident $($rest:ident)+) => {
        // A blanket impl: hidden from the pages of quib's own types (rustdoc
        // still lists it on the types of a crate that uses quib).
        #[doc(hidden)]
        impl<S, $first: 'static, $($rest: 'static),+> GetPath<($first, $($rest),+)> for S
        where
            S: GetField<$first> + ?Sized,
            FieldType<S, $first>: GetPath<($($rest,)+)>,
        {
            type Type = <FieldType<S, $first> as GetPath<($($rest,)+)>>::Type;

            #[inline]
            fn get_path_field(&self) -> &Self::Type {
                let field = <S as GetField<$first>>::get_field(self);
                <FieldType<S, $first> as GetPath<($($rest,)+)>>::get_path_field(field)
            }
        }

        // A blanket impl: hidden from the pages of quib's own types (rustdoc
        // still lists it on the types of a crate that uses quib).
        #[doc(hidden)]
        impl<S, $first: 'static, $($rest: 'static),+> GetPathMut<($first, $($rest),+)> for S
        where
            S: GetFieldMut<$first> + ?Sized,
            FieldType<S, $first>: GetPathMut<($($rest,)+)>,
        {
            #[inline]
            fn get_path_field_mut(&mut self) -> &mut Self::Type {
                let field = <S as GetFieldMut<$first>>::get_field_mut(self);
                <FieldType<S, $first> as GetPathMut<($($rest,)+)>>::get_path_field_mut(field)
            }
        }
    };
}

path!(A B);
path!(A B C);
path!(A B C D);
path!(A B C D E);
path!(A B C D E F);
path!(A B C D E F G);
path!(A B C D E F G H);
path!(A B C D E F G H I);
path!(A B C D E F G H I J);
path!(A B C D E F G H I J K);
path!(A B C D E F G H I J K L);

/// The paths that do not compile, each on its own.
///
/// A path through a field that is not there, or not public:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32, hidden: u32 }
/// #[derive(quib::Fields)]
/// pub struct Outer { pub a: Inner }
/// let outer = Outer { a: Inner { c: 1, hidden: 2 } };
/// let _ = outer.get_path::<quib!(a d)>();
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32, hidden: u32 }
/// #[derive(quib::Fields)]
/// pub struct Outer { pub a: Inner }
/// let outer = Outer { a: Inner { c: 1, hidden: 2 } };
/// let _ = outer.get_path::<quib!(a hidden)>();
/// ```
///
/// Mutable access along a path with a step of shared access only:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32 }
/// #[derive(quib::Fields)]
/// #[fields(access(ref))]
/// pub struct Outer { pub a: Inner }
/// let mut outer = Outer { a: Inner { c: 1 } };
/// *outer.get_path_mut::<quib!(a c)>() += 1;
/// ```
///
/// A step into a type without field impls, here an array:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Outer { pub items: [u8; 2] }
/// let _ = Outer { items: [1, 2] }.get_path::<quib!(items 1)>();
/// ```
///
/// A path of thirteen keys, one more than the impls take:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Node<T> { pub n: T }
/// macro_rules! nest {
///     () => { 0u8 };
///     ($step:tt $($rest:tt)*) => { Node { n: nest!($($rest)*) } };
/// }
/// let deep = nest!(n n n n n n n n n n n n n);
/// let _ = deep.get_path::<quib!(n n n n n n n n n n n n n)>();
/// ```
///
/// `get_many` with a key that is not a field, and with one key, which is
/// not a tuple of keys:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: f64, pub y: f64 }
/// let _ = Point { x: 1.0, y: 2.0 }.get_many::<quib!(x z)>();
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: f64, pub y: f64 }
/// let _ = Point { x: 1.0, y: 2.0 }.get_many::<quib!(x)>();
/// ```
///
/// The same paths, written to the fields that are there, compile:
///
/// ```
/// use quib::{quib, Fields};
/// #[derive(quib::Fields)]
/// pub struct Inner { pub c: u32, hidden: u32 }
/// #[derive(quib::Fields)]
/// pub struct Outer { pub a: Inner, pub pair: (u8, u8) }
/// #[derive(quib::Fields)]
/// pub struct Node<T> { pub n: T }
/// let mut outer = Outer { a: Inner { c: 1, hidden: 2 }, pair: (1, 2) };
/// *outer.get_path_mut::<quib!(a c)>() += 1;
/// assert_eq!(outer.get_path::<quib!(pair)>().1, 2);
/// assert_eq!(outer.get_many::<quib!(a pair)>().1, &(1, 2));
/// macro_rules! nest {
///     () => { 0u8 };
///     ($step:tt $($rest:tt)*) => { Node { n: nest!($($rest)*) } };
/// }
/// let deep = nest!(n n n n n n n n n n n n);
/// assert_eq!(*deep.get_path::<quib!(n n n n n n n n n n n n)>(), 0);
/// ```
#[cfg(doctest)]
struct RejectedPaths;
