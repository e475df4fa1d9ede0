//! A text comes back unchanged from its type: in `const` items, through a
//! generic bound at run time, and through the formatting traits.

#[macro_use]
mod texts;

use quib::QuibStr;
use texts::*;

fn read_generic<K: QuibStr>() -> (&'static str, &'static [u8], usize) {
    (K::STR, K::BYTES, K::LEN)
}

/// Checks every way of reading `$ty` back against `$expected`.
macro_rules! check {
    ($($ty:ident = $expected:ident,)*) => {$({
        const STR: &str = $ty::STR;
        const BYTES: &[u8] = $ty::BYTES;
        const ZEROS: [u8; $ty::LEN] = [0; $ty::LEN];
        let name = stringify!($ty);
        assert_eq!(STR, $expected, "{name}");
        assert_eq!(BYTES, $expected.as_bytes(), "{name}");
        assert_eq!(ZEROS.len(), $expected.len(), "{name}");
        assert_eq!(read_generic::<$ty>(), ($expected, $expected.as_bytes(), $expected.len()), "{name}");
        let value = $ty::NEW;
        assert_eq!(value.to_string(), $expected, "{name}");
        assert_eq!(format!("{value:?}"), format!("Quib({:?})", $expected), "{name}");
    })*};
}

#[test]
fn texts_on_both_sides_of_each_layout_boundary_read_back() {
    check! {
        T0 = S0, T1 = S1, T8 = S8, T9 = S9,
        T64 = S64, T65 = S65, T512 = S512, T513 = S513,
        T513_FIRST = S513_FIRST,
    }
    // The fixtures hit the lengths they are named for.
    let lens = [T0::LEN, T1::LEN, T8::LEN, T9::LEN, T64::LEN, T65::LEN, T512::LEN, T513::LEN];
    assert_eq!(lens, [0, 1, 8, 9, 64, 65, 512, 513]);
}

#[test]
fn characters_cut_by_a_boundary_read_back_whole() {
    check! {
        U9 = SU9, U66 = SU66, U514 = SU514, U_MIXED = SU_MIXED,
    }
    assert_eq!([U9::LEN, U66::LEN, U514::LEN], [9, 66, 514]);
}

/// `text!($ty, $str = concat!(head, pieces, tail))` where the pieces are
/// the 512 bytes of `S512` repeated eight times for each `x`.
macro_rules! long_text {
    ($ty:ident, $str:ident, $xs:tt, $head:tt, $tail:tt) => {
        pieces!(8, long_text!(@grow $ty $str $xs $head $tail), [], []);
    };
    (@grow $ty:ident $str:ident [x $($x:tt)*] $head:tt $tail:tt concat!($($p:tt)*)) => {
        long_text!(@grow $ty $str [$($x)*] $head $tail concat!($($p)* $($p)* $($p)* $($p)* $($p)* $($p)* $($p)* $($p)*));
    };
    (@grow $ty:ident $str:ident [] [$($head:tt)*] [$($tail:tt)*] concat!($($p:tt)*)) => {
        text!($ty, $str = concat!($($head)* $($p)* $($tail)*));
    };
}

// On both sides of the next layout boundaries, 4096/4097 and 32768/32769;
// past the last one, 262144, the depth that texts of up to 2 MiB share
// (2 MiB itself takes rustc half a minute and 1.6 GB, too much for a test);
// and a long text beyond ASCII, whose check is `from_utf8`'s.
long_text!(T4096, S4096, [x], [], []);
long_text!(T4097, S4097, [x], [], ["!"]);
long_text!(F4097, SF4097, [x], ["!",], []);
long_text!(T32768, S32768, [x x], [], []);
long_text!(T32769, S32769, [x x], [], ["!"]);
long_text!(T262145, S262145, [x x x], [], ["!"]);
long_text!(U4100, SU4100, [x], ["\u{1F600}",], []);

#[test]
fn long_texts_read_back() {
    check! {
        T4096 = S4096, T4097 = S4097, F4097 = SF4097,
        T32768 = S32768, T32769 = S32769, T262145 = S262145, U4100 = SU4100,
    }
    let lens = [T4096::LEN, T4097::LEN, T32768::LEN, T32769::LEN, T262145::LEN, U4100::LEN];
    assert_eq!(lens, [4096, 4097, 32768, 32769, 262145, 4100]);
}

// Catches a marker whose byte disagrees with the name the macro gives it.
#[test]
fn every_byte_that_utf8_text_holds_reads_back() {
    check! {
        ALL_ASCII = S_ALL_ASCII, ALL_MULTIBYTE = S_ALL_MULTIBYTE,
    }
    let mut seen = [false; 256];
    for &b in S_ALL_ASCII.as_bytes().iter().chain(S_ALL_MULTIBYTE.as_bytes()) {
        seen[b as usize] = true;
    }
    let missing: Vec<usize> = (0..256).filter(|&b| !seen[b]).collect();
    // Only the bytes that never occur in UTF-8.
    assert_eq!(missing, [0xC0, 0xC1, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF]);
}

#[test]
fn spellings_of_one_text_name_one_type() {
    // Each line compiles only if both sides are the same type.
    let _: quib::quib!("abc") = <quib::quib!(abc)>::NEW;
    let _: quib::quib!("abc") = <quib::quib!(concat!("a", concat!(b, "c")))>::NEW;
    let _: quib::quib!("42") = <quib::quib!(42)>::NEW;
    let _: quib::quib!("a b") = <quib::quib!(stringify!(a b))>::NEW;
    let _: T9 = <quib::quib!(concat!("abcdefgh", "i"))>::NEW;
}

// `quib!` only spells UTF-8, but a hand-built spelling of other bytes keeps
// its bytes and its `Debug`; only `STR` refuses it, at compile time.
#[test]
fn bytes_that_are_not_utf8_read_back_as_bytes() {
    type Lone = quib::Quib<(quib::__0xC3, quib::__a)>;
    const BYTES: &[u8] = Lone::BYTES;
    assert_eq!(BYTES, [0xC3, b'a']);
    assert_eq!(format!("{:?}", Lone::NEW), "Quib([195, 97])");
}
