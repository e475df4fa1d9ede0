//! Mutable access to several fields at once, for tuples of two to eight
//! keys.
//!
//! Two `&mut` into one value are sound only if they never overlap, so the
//! keys must name different fields: each key is a `Quib` type, and the impl
//! compares every pair of their texts with [`eq`](crate::eq) in a `const`
//! block, which stops the compilation of any use with the same key twice.

use super::access::{FieldPlace, FieldType, GetManyMut};
use crate::QuibStr;

/// Stops the compilation if `A` and `B` spell the same text. Called once per
/// pair of keys, in a `const` block: the compiler evaluates it for every
/// instantiation that code is generated for, before that code can run.
const fn assert_different<A: QuibStr, B: QuibStr>() {
    if crate::eq::<A, B>() {
        crate::compare::fail_same_key(A::BYTES);
    }
}

/// Checks every pair of keys: the first against each later one, then the
/// rest the same way.
macro_rules! assert_pairwise {
    ($first:ident) => {};
    ($first:ident $($rest:ident)+) => {{
        $(assert_different::<$first, $rest>();)+
        assert_pairwise!($($rest)+);
    }};
}

macro_rules! many_mut {
    ($($key:ident)+) => {
        // A blanket impl: hidden from the pages of quib's own types (rustdoc
        // still lists it on the types of a crate that uses quib).
        #[doc(hidden)]
        impl<S: ?Sized, $($key: QuibStr),+> GetManyMut<($($key,)+)> for S
        where
            $(S: FieldPlace<$key>,)+
        {
            type Refs<'a> = ($(&'a mut FieldType<S, $key>,)+) where Self: 'a;

            fn get_fields_mut(&mut self) -> Self::Refs<'_> {
                const { assert_pairwise!($($key)+) };
                let this: *mut S = self;
                // SAFETY: `this` comes from `&mut self`, so it points to a
                // live `S` that nothing else can reach while the result
                // lives, and each `place` call is allowed. By the contract
                // of `FieldPlace`, each place is an aligned field of `*this`
                // made without a reference, so making it does not disturb
                // the others, and different keys give fields that do not
                // overlap. The keys are all different: the const block
                // above compared every pair of texts, and equal types spell
                // equal texts. So the references are valid, disjoint, and
                // each borrows from `self` for as long as the result.
                unsafe { ($(&mut *<S as FieldPlace<$key>>::place(this),)+) }
            }
        }
    };
}

many_mut!(A B);
many_mut!(A B C);
many_mut!(A B C D);
many_mut!(A B C D E);
many_mut!(A B C D E F);
many_mut!(A B C D E F G);
many_mut!(A B C D E F G H);
