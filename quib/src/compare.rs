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

/// Byte-wise equality, usable in `const` contexts (`==` on slices is not).
pub(crate) const fn bytes_eq(left: &[u8], right: &[u8]) -> bool {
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
/// The check runs during compilation, and a mismatch is a compile error
/// naming both texts. Write it as a statement in a function body, or at
/// module level as `const _: () = assert_quib_eq!(...);`.
///
/// When each side is written out, as `quib!(...)` (also `quib::quib!(...)`
/// or `::quib::quib!(...)`) or a string literal, the check is a constant
/// item of its own, which `cargo check` evaluates like `cargo build`. When a
/// side is any other type, a generic parameter such as `K` or an alias, the
/// macro becomes a `const { }` block, since only such a block may name a
/// generic parameter: inside a function body it is evaluated when code is
/// generated, so `cargo build` and `cargo test` report a mismatch there and
/// `cargo check` does not, and in a generic function it is checked for each
/// instantiation. To have `cargo check` see an alias in a function body,
/// write the module-level form there:
/// `const _: () = assert_quib_eq!(Alias, "text");`.
///
/// ```
/// use quib::{assert_quib_eq, quib};
///
/// const _: () = assert_quib_eq!(quib!(concat!("a", "b")), "ab");
///
/// fn check<K: quib::QuibStr>() {
///     assert_quib_eq!(K, quib!(key));     // checked for each `K`
///     assert_quib_eq!(quib!(key), "key"); // checked once, by `cargo check` too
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
///
/// ```compile_fail,E0080
/// type Left = quib::quib!(left);
/// fn body() {
///     quib::assert_quib_eq!(Left, "Left"); // reported by `cargo build`, not `cargo check`
/// }
/// body();
/// ```
#[macro_export]
macro_rules! assert_quib_eq {
    ($($sides:tt)*) => {
        $crate::__assert_quib!(assert_eq assert_eq_str; $($sides)*)
    };
}

/// Asserts that a type-level string spells a different text than another
/// one or than a string literal; checked during compilation, like
/// [`assert_quib_eq!`](crate::assert_quib_eq!), and by `cargo check` in the
/// same cases.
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
    ($($sides:tt)*) => {
        $crate::__assert_quib!(assert_ne assert_ne_str; $($sides)*)
    };
}

/// Both assertions: `$types` compares two types, `$text` a type with a
/// literal.
///
/// A side written as `quib!(...)` names no generic parameter, so when both
/// are written out the check goes into a constant item, which `cargo check`
/// evaluates; any other type may be a generic parameter, which only a
/// `const { }` block can name, and rustc evaluates such a block in a body
/// only when it generates code. The arms match tokens before the `ty`
/// fragments, since a `ty` fragment hides what it holds.
#[doc(hidden)]
#[macro_export]
macro_rules! __assert_quib {
    ($types:ident $text:ident;
     $(::)? $(quib::)? quib! $left:tt, $right:literal $(,)?) => {
        { const _: () = $crate::__private::$text::<$crate::quib! $left>($right); }
    };
    ($types:ident $text:ident;
     $(::)? $(quib::)? quib! $left:tt, $(::)? $(quib::)? quib! $right:tt $(,)?) => {
        {
            const _: () =
                $crate::__private::$types::<$crate::quib! $left, $crate::quib! $right>();
        }
    };
    ($types:ident $text:ident; $left:ty, $right:literal $(,)?) => {
        const { $crate::__private::$text::<$left>($right) }
    };
    ($types:ident $text:ident; $left:ty, $right:ty $(,)?) => {
        const { $crate::__private::$types::<$left, $right>() }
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

/// Stops a `get_many_mut` whose keys name one field twice, with the
/// field's name in the message.
pub(crate) const fn fail_same_key(key: &[u8]) -> ! {
    let message = Message::new()
        .push(b"get_many_mut: the field `")
        .push_text(key)
        .push(b"` is named twice; each key must name a different field");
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
