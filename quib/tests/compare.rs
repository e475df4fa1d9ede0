//! Comparisons of type-level strings with each other and with `&str` agree
//! with `str`'s own, for texts that differ at either end of long layouts.

#[macro_use]
mod texts;

use quib::QuibStr;
use texts::*;

/// Compares each pair every way the crate offers, against `str`.
macro_rules! check {
    ($(($a:ident, $sa:ident) vs ($b:ident, $sb:ident),)*) => {$({
        let pair = concat!(stringify!($a), " vs ", stringify!($b));
        let equal = $sa == $sb;
        const EQ: bool = quib::eq::<$a, $b>();
        assert_eq!(EQ, equal, "{pair}");
        assert_eq!(quib::cmp::<$a, $b>(), $sa.cmp($sb), "{pair}");
        assert_eq!(quib::eq_str::<$a>($sb), equal, "{pair}");
        assert_eq!($a::NEW == $sb, equal, "{pair}");
        assert_eq!($sb == $a::NEW, equal, "{pair}");
        assert_eq!(*$sb == $a::NEW, equal, "{pair}");
    })*};
}

#[test]
fn long_texts_compare_like_str() {
    check! {
        (T513, S513) vs (T513, S513),
        (T9, S9) vs (T9_LAST, S9_LAST),          // last byte of a 9-byte text
        (T65, S65) vs (T65_LAST, S65_LAST),      // last byte after a full 64-byte piece
        (T513, S513) vs (T513_LAST, S513_LAST),  // last byte after a full 512-byte piece
        (T513, S513) vs (T513_FIRST, S513_FIRST), // first byte
        (T512, S512) vs (T513, S513),            // a proper prefix, either way round
        (T513, S513) vs (T512, S512),
        (T8, S8) vs (T9, S9),
        (T9, S9) vs (T8, S8),
        (T0, S0) vs (T1, S1),
    }
}

#[test]
fn non_ascii_texts_compare_by_bytes() {
    check! {
        (U9, SU9) vs (U9, SU9),
        (U9, SU9) vs (T9, S9),      // `é` is above every ASCII byte
        (U66, SU66) vs (T65, S65),
        (U514, SU514) vs (T513, S513),
        (U_MIXED, SU_MIXED) vs (U_MIXED, SU_MIXED),
    }
}

#[test]
fn generic_code_compares_without_knowing_the_types() {
    fn same<A: QuibStr, B: QuibStr>(_: A, _: B) -> bool {
        quib::eq::<A, B>()
    }
    assert!(same(T513::NEW, T513::default()));
    assert!(!same(T513::NEW, T513_LAST::NEW));
    assert!(same(quib::quib_value!(x), quib::quib_value!("x")));
}

#[test]
fn assertion_macros_accept_matching_texts() {
    quib::assert_quib_eq!(T513, T513);
    quib::assert_quib_eq!(U9, "abcdefgé");
    quib::assert_quib_ne!(T513, T513_LAST);
    quib::assert_quib_ne!(T512, "");
}
