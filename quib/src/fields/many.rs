//! Shared access to several fields at once, for tuples of two to eight
//! keys.
//!
//! Shared references may alias, so unlike [`GetManyMut`](super::GetManyMut)
//! the keys need not differ and nothing is compared: each element is the
//! field's own [`GetField`] impl.

use super::access::{FieldType, Fields, GetField};

/// Shared access to several fields at once; `Ks` is a tuple of two to eight
/// keys, as `quib!(x y)` writes it, and the same key may appear more than
/// once. Implemented for every type with a [`GetField`] for each key; call
/// it as [`Fields::get_many`].
///
/// ```
/// use quib::{quib, Fields, GetMany};
///
/// #[derive(quib::Fields)]
/// pub struct Point { pub x: f64, pub y: f64 }
///
/// fn norm<P>(p: &P) -> f64
/// where
///     for<'a> P: GetMany<quib!(x y), Refs<'a> = (&'a f64, &'a f64)>,
/// {
///     let (x, y) = p.get_many::<quib!(x y)>();
///     x.hypot(*y)
/// }
///
/// let p = Point { x: 3.0, y: 4.0 };
/// assert_eq!(norm(&p), 5.0);
/// assert_eq!(p.get_many::<quib!(y x y)>(), (&4.0, &3.0, &4.0));
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` does not have every field named by `{Ks}` to borrow",
    label = "some key here is not a field of this type",
    note = "`get_many` takes one `quib!` of two to eight field names, `quib!(x y)`; each key is a field name",
    note = "`#[derive(quib::Fields)]` gives impls to the fields declared exactly `pub`, and to those exposed (`#[fields(expose)]` on the field, or `expose(...)` on the type)"
)]
pub trait GetMany<Ks>: Fields {
    /// The tuple of shared references, one per key, in the keys' order.
    type Refs<'a>
    where
        Self: 'a;

    /// Borrows the fields.
    fn get_fields(&self) -> Self::Refs<'_>;
}

// The keys are bounded `'static`, as every `Quib` is: `&'a FieldType<S, K>`
// in `Refs<'a>` is only well-formed if `K: 'a`.
macro_rules! many {
    ($($key:ident)+) => {
        // A blanket impl: hidden from the pages of quib's own types (rustdoc
        // still lists it on the types of a crate that uses quib).
        #[doc(hidden)]
        impl<S: ?Sized, $($key: 'static),+> GetMany<($($key,)+)> for S
        where
            $(S: GetField<$key>,)+
        {
            type Refs<'a> = ($(&'a FieldType<S, $key>,)+) where Self: 'a;

            #[inline]
            fn get_fields(&self) -> Self::Refs<'_> {
                ($(<S as GetField<$key>>::get_field(self),)+)
            }
        }
    };
}

many!(A B);
many!(A B C);
many!(A B C D);
many!(A B C D E);
many!(A B C D E F);
many!(A B C D E F G);
many!(A B C D E F G H);
