//! Comparing type-level strings with each other and with `&str`, in `const`
//! contexts and at run time.

use core::cmp::Ordering;

use crate::QuibStr;

/// Whether two type-level strings spell the same text.
///
/// Two `Quib` types are equal as types exactly when their texts are, but
/// `==` only compares values of one type; `eq` compares any two, also in
/// `const` contexts and in generic code.
///
/// ```
/// use quib::quib;
///
/// const SAME: bool = quib::eq::<quib!(abc), quib!("abc")>();
/// assert!(SAME);
/// assert!(!quib::eq::<quib!(abc), quib!(abd)>());
/// ```
pub const fn eq<A: QuibStr, B: QuibStr>() -> bool {
    bytes_eq(A::BYTES, B::BYTES)
}

/// Whether a type-level string spells `text`.
///
/// ```
/// use quib::quib;
///
/// const IS_ID: bool = quib::eq_str::<quib!(id)>("id");
/// assert!(IS_ID);
/// assert!(!quib::eq_str::<quib!(id)>("ID"));
/// ```
pub const fn eq_str<A: QuibStr>(text: &str) -> bool {
    bytes_eq(A::BYTES, text.as_bytes())
}

/// Orders two type-level strings as `str` orders their texts (byte-wise).
///
/// ```
/// use core::cmp::Ordering;
/// use quib::quib;
///
/// assert_eq!(quib::cmp::<quib!(apple), quib!(banana)>(), Ordering::Less);
/// assert_eq!(quib::cmp::<quib!(ab), quib!(a)>(), Ordering::Greater);
/// ```
pub const fn cmp<A: QuibStr, B: QuibStr>() -> Ordering {
    bytes_cmp(A::BYTES, B::BYTES)
}

const fn bytes_eq(left: &[u8], right: &[u8]) -> bool {
    if left.len() != right.len() {
        return false;
    }
    let mut i = 0;
    while i < left.len() {
        if left[i] != right[i] {
            return false;
        }
        i += 1;
    }
    true
}

const fn bytes_cmp(left: &[u8], right: &[u8]) -> Ordering {
    let mut i = 0;
    while i < left.len() && i < right.len() {
        if left[i] != right[i] {
            return if left[i] < right[i] { Ordering::Less } else { Ordering::Greater };
        }
        i += 1;
    }
    if left.len() < right.len() {
        Ordering::Less
    } else if left.len() > right.len() {
        Ordering::Greater
    } else {
        Ordering::Equal
    }
}

/// Asserts that a type-level string spells the same text as another one or
/// as a string literal.
///
/// The check runs during compilation: the macro is a `const { }` block, so a
/// mismatch is a compile error naming both texts. In a generic function the
/// check runs for each instantiation. At module level write it as
/// `const _: () = assert_quib_eq!(...);`.
///
/// Inside a function body the compiler evaluates the block when it generates
/// code: `cargo build` and `cargo test` report a mismatch there, `cargo
/// check` does not. A module-level `const _` is reported by all three.
///
/// ```
/// use quib::{assert_quib_eq, quib};
///
/// const _: () = assert_quib_eq!(quib!(concat!("a", "b")), "ab");
///
/// fn check<K: quib::QuibStr>() {
///     assert_quib_eq!(K, quib!(key));
/// }
/// check::<quib!("key")>();
/// ```
///
/// A mismatch does not compile:
///
/// ```compile_fail,E0080
/// quib::assert_quib_eq!(quib::quib!(left), quib::quib!(right));
/// ```
///
/// ```compile_fail,E0080
/// quib::assert_quib_eq!(quib::quib!(left), "Left");
/// ```
#[macro_export]
macro_rules! assert_quib_eq {
    ($left:ty, $right:literal $(,)?) => {
        const { $crate::__private::assert_eq_str::<$left>($right) }
    };
    ($left:ty, $right:ty $(,)?) => {
        const { $crate::__private::assert_eq::<$left, $right>() }
    };
}

/// Asserts that a type-level string spells a different text than another
/// one or than a string literal; checked during compilation, like
/// [`assert_quib_eq!`](crate::assert_quib_eq!).
///
/// ```
/// use quib::{assert_quib_ne, quib};
///
/// const _: () = assert_quib_ne!(quib!(x), quib!(y));
/// assert_quib_ne!(quib!(x), "X");
/// ```
///
/// Equal texts do not compile:
///
/// ```compile_fail,E0080
/// quib::assert_quib_ne!(quib::quib!(same), quib::quib!("same"));
/// ```
#[macro_export]
macro_rules! assert_quib_ne {
    ($left:ty, $right:literal $(,)?) => {
        const { $crate::__private::assert_ne_str::<$left>($right) }
    };
    ($left:ty, $right:ty $(,)?) => {
        const { $crate::__private::assert_ne::<$left, $right>() }
    };
}

// What the assertion macros call; their panic messages show the texts.

#[doc(hidden)]
pub const fn assert_eq<A: QuibStr, B: QuibStr>() {
    if !eq::<A, B>() {
        fail(b"assertion `left == right` failed", A::BYTES, B::BYTES);
    }
}

#[doc(hidden)]
pub const fn assert_eq_str<A: QuibStr>(right: &str) {
    if !eq_str::<A>(right) {
        fail(b"assertion `left == right` failed", A::BYTES, right.as_bytes());
    }
}

#[doc(hidden)]
pub const fn assert_ne<A: QuibStr, B: QuibStr>() {
    if eq::<A, B>() {
        fail(b"assertion `left != right` failed", A::BYTES, B::BYTES);
    }
}

#[doc(hidden)]
pub const fn assert_ne_str<A: QuibStr>(right: &str) {
    if eq_str::<A>(right) {
        fail(b"assertion `left != right` failed", A::BYTES, right.as_bytes());
    }
}

const fn fail(what: &[u8], left: &[u8], right: &[u8]) -> ! {
    let message = Message::new()
        .push(what)
        .push(b"\n  left: \"")
        .push_text(left)
        .push(b"\"\n right: \"")
        .push_text(right)
        .push(b"\"");
    panic!("{}", message.as_str())
}

/// A panic message built during constant evaluation, where `format!` is
/// unavailable.
struct Message {
    bytes: [u8; Message::CAP],
    len: usize,
}

impl Message {
    /// Longest part of a text that a message shows; both texts and the
    /// fixed pieces fit in `CAP`.
    const TEXT_CAP: usize = 160;
    const CAP: usize = 2 * Message::TEXT_CAP + 96;

    const fn new() -> Self {
        Message { bytes: [0; Message::CAP], len: 0 }
    }

    /// Appends `text`, cut to `TEXT_CAP` bytes at a character boundary and
    /// marked with `...` when cut.
    const fn push_text(self, text: &[u8]) -> Self {
        if text.len() <= Self::TEXT_CAP {
            return self.push(text);
        }
        let mut end = Self::TEXT_CAP;
        // Cutting inside a character would leave invalid UTF-8.
        while end > 0 && text[end] & 0xC0 == 0x80 {
            end -= 1;
        }
        self.push(text.split_at(end).0).push(b"...")
    }

    const fn push(mut self, piece: &[u8]) -> Self {
        let mut i = 0;
        while i < piece.len() {
            self.bytes[self.len + i] = piece[i];
            i += 1;
        }
        self.len += piece.len();
        self
    }

    const fn as_str(&self) -> &str {
        match core::str::from_utf8(self.bytes.split_at(self.len).0) {
            Ok(text) => text,
            // Only a hand-built spelling of non-UTF-8 bytes gets here.
            Err(_) => "quib assertion failed",
        }
    }
}
