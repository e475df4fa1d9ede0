//! The values behind `quib_value!`: a constant for every `Quib` type and for
//! the tuples that `quib!` writes for several strings.

use crate::Quib;

/// Types with one value, known at compile time.
///
/// Implemented for tuples of up to twelve elements, as the standard library's
/// traits are; `quib!` itself names a tuple of any length, so `quib_value!`
/// of more texts fails here and the message says how to write it instead.
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "`quib_value!` makes the value of at most twelve texts",
    label = "more than twelve texts in one `quib_value!`",
    note = "make the values in groups of at most twelve \
            (`let (a, b) = quib_value!(a b); let c = quib_value!(c);`), or write the tuple \
            out, one `Quib::NEW` per text, under its `quib!(...)` type"
)]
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
