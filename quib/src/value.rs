//! The values behind `quib_value!`: a constant for every `Quib` type and for
//! the tuples that `quib!` writes for several strings.

use crate::Quib;

/// Types with one value, known at compile time.
#[doc(hidden)]
pub trait Value {
    const VALUE: Self;
}

impl<T> Value for Quib<T> {
    const VALUE: Self = Quib::NEW;
}

macro_rules! tuples {
    () => {
        impl Value for () {
            const VALUE: Self = ();
        }
    };
    ($head:ident $($tail:ident)*) => {
        impl<$head: Value, $($tail: Value),*> Value for ($head, $($tail,)*) {
            const VALUE: Self = ($head::VALUE, $($tail::VALUE,)*);
        }
        tuples!($($tail)*);
    };
}

tuples!(A B C D E F G H I J K L);
