//! Texts shared by the tests: lengths on both sides of the layout's
//! boundaries (8/9, 64/65, 512/513), multi-byte characters cut by those
//! boundaries, and every byte that UTF-8 text can hold.
//!
//! Each `text!` declares the `quib!` type of a text and, from the same
//! tokens, the `&str` that std's `concat!` makes of them, which the tests
//! treat as the expected text.
#![allow(dead_code, non_camel_case_types, non_upper_case_globals)]

macro_rules! text {
    ($ty:ident, $str:ident = $($spec:tt)*) => {
        pub type $ty = quib::quib!($($spec)*);
        pub const $str: &str = $($spec)*;
    };
}

/// Hands `$m!($($args)* concat!(head, pieces, tail))` to the caller, with
/// the first 1, 7 or 8 of eight distinct 64-byte pieces.
macro_rules! pieces {
    (8, $m:ident!($($args:tt)*), [$($head:tt)*], [$($tail:tt)*]) => {
        pieces!(7, $m!($($args)*), [$($head)*], [
            "7:hijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefg",
            $($tail)*
        ]);
    };
    (7, $m:ident!($($args:tt)*), [$($head:tt)*], [$($tail:tt)*]) => {
        pieces!(1, $m!($($args)*), [$($head)*], [
            "1:bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789a",
            "2:cdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab",
            "3:defghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc",
            "4:efghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd",
            "5:fghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcde",
            "6:ghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef",
            $($tail)*
        ]);
    };
    (1, $m:ident!($($args:tt)*), [$($head:tt)*], [$($tail:tt)*]) => {
        $m!($($args)* concat!(
            $($head)*
            "0:abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
            $($tail)*
        ));
    };
}

// ASCII, on both sides of every boundary up to 513 bytes.
text!(T0, S0 = "");
text!(T1, S1 = "a");
text!(T8, S8 = "abcdefgh");
text!(T9, S9 = "abcdefghi");
pieces!(1, text!(T64, S64 =), [], []);
pieces!(1, text!(T65, S65 =), [], ["!"]);
pieces!(8, text!(T512, S512 =), [], []);
pieces!(8, text!(T513, S513 =), [], ["!"]);

// The same lengths, differing from the texts above only in the first or in
// the last byte.
text!(T9_LAST, S9_LAST = "abcdefghj");
pieces!(1, text!(T65_LAST, S65_LAST =), [], ["?"]);
pieces!(8, text!(T513_LAST, S513_LAST =), [], ["?"]);
pieces!(8, text!(T513_FIRST, S513_FIRST =), ["!",], []);

// Multi-byte characters whose bytes straddle a boundary: `é` covers bytes
// 8 and 9, the emoji bytes 63 to 66 and 511 to 514.
text!(U9, SU9 = "abcdefgé");
text!(U66, SU66 = concat!(
    "0:abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567",
    "\u{1F600}"
));
pieces!(7, text!(U514, SU514 =), [], [
    "7:hijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcde",
    "\u{1F600}"
]);
text!(U_MIXED, SU_MIXED = "héllo wörld, 你好, 🦀!");

// Every byte value that occurs in UTF-8 text: all of ASCII, then characters
// whose encodings use every continuation byte and every lead byte.
text!(ALL_ASCII, S_ALL_ASCII = concat!(
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F",
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F",
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F",
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
    "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F",
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F",
    "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F",
    "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F",
));
text!(ALL_MULTIBYTE, S_ALL_MULTIBYTE = concat!(
    "\u{80}\u{81}\u{82}\u{83}\u{84}\u{85}\u{86}\u{87}\u{88}\u{89}\u{8A}\u{8B}\u{8C}\u{8D}\u{8E}\u{8F}",
    "\u{90}\u{91}\u{92}\u{93}\u{94}\u{95}\u{96}\u{97}\u{98}\u{99}\u{9A}\u{9B}\u{9C}\u{9D}\u{9E}\u{9F}",
    "\u{A0}\u{A1}\u{A2}\u{A3}\u{A4}\u{A5}\u{A6}\u{A7}\u{A8}\u{A9}\u{AA}\u{AB}\u{AC}\u{AD}\u{AE}\u{AF}",
    "\u{B0}\u{B1}\u{B2}\u{B3}\u{B4}\u{B5}\u{B6}\u{B7}\u{B8}\u{B9}\u{BA}\u{BB}\u{BC}\u{BD}\u{BE}\u{BF}",
    "\u{80}\u{C0}\u{100}\u{140}\u{180}\u{1C0}\u{200}\u{240}\u{280}\u{2C0}\u{300}\u{340}\u{380}\u{3C0}\u{400}\u{440}",
    "\u{480}\u{4C0}\u{500}\u{540}\u{580}\u{5C0}\u{600}\u{640}\u{680}\u{6C0}\u{700}\u{740}\u{780}\u{7C0}\u{800}\u{1000}",
    "\u{2000}\u{3000}\u{4000}\u{5000}\u{6000}\u{7000}\u{8000}\u{9000}\u{A000}\u{B000}\u{C000}\u{D000}\u{E000}\u{F000}\u{10000}\u{40000}",
    "\u{80000}\u{C0000}\u{100000}",
));
