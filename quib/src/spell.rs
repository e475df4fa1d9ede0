//! How a tuple of byte markers turns back into bytes during constant
//! evaluation, without `generic_const_exprs`.
//!
//! Every marker and every tuple of markers has a byte *image*: a value whose
//! memory holds the spelled bytes in order (a `u8` for a marker, a
//! `#[repr(C)]` struct of the elements' images for a tuple). Reading a string
//! back copies the image into a `[u8; CAP]` array and borrows its first `LEN`
//! bytes.
//!
//! The detour through `[u8; CAP]` is forced: a generic constant may borrow a
//! value for `'static` only if its type is known to have no interior
//! mutability, which the compiler can see for `[u8; CAP]` but not for an
//! opaque image type. `CAP` comes from the spelling's shape in the `quib!`
//! layout: every element of a tuple but the last is a full piece of `c`
//! bytes (1 for a marker, 8 for a leaf of eight markers, then 64, ...), so a
//! tuple of `m` elements holds more than `(m - 1) * c` bytes and at most
//! `m * c`, its `CAP`. A text therefore occupies less than twice its length
//! in the binary.
//!
//! What this costs the compiler decides the shape of the traits: every
//! obligation, projection and constant here is paid again for each distinct
//! text a crate reads back. So a tuple's `Spell` impl has no where-clause
//! (proving `T: Spell` visits each tuple once), the capacity is a projection
//! of the first element alone, and reading a text back evaluates one
//! constant per tuple (its image), the buffer, and the constant read.

use core::marker::PhantomData;
use core::mem::{offset_of, size_of};

mod sealed {
    /// Keeps the spelling traits closed: only this crate's types implement them.
    pub trait Sealed {}
}
pub(crate) use sealed::Sealed;

/// A marker or a tuple of spellings, as `quib!` writes them.
// Users meet this trait in generic code over `Quib<T>`, where rustc would
// otherwise suggest bounding `T` by a hidden trait.
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a spelling that `quib!` writes",
    label = "not a `quib!` spelling",
    note = "in generic code, take a key `K: quib::QuibStr` rather than `Quib<T>` for any `T`"
)]
pub trait Spell: Sealed + 'static {
    /// Only `u8`s and `#[repr(C)]` structs of images: alignment 1, no
    /// padding, so the size is the number of bytes spelled.
    type Repr: Copy + 'static;
    /// The spelled bytes.
    const REPR: Self::Repr;
    /// This spelling's depth in the layout (a marker's is `Level0`); it
    /// sizes the buffer of a tuple whose first element this is.
    type Level: Level;
    /// The buffer that reads this spelling back.
    type Buffer: Store;
}

/// The bytes of one spelling, read back into a buffer.
#[doc(hidden)]
pub trait Store {
    /// The number of bytes spelled.
    const LEN: usize;
    /// The buffer; the spelling is its first `LEN` bytes, zeros follow.
    const ARRAY: &'static [u8];
}

/// A depth in the `quib!` layout. `InM<S>` is the buffer of a tuple `S` of
/// `M` elements whose first element is a piece at this depth.
#[doc(hidden)]
pub trait Level {
    /// The depth of a tuple whose first element is at this depth.
    type Next: Level;
    type In1<S: Spell>: Store;
    type In2<S: Spell>: Store;
    type In3<S: Spell>: Store;
    type In4<S: Spell>: Store;
    type In5<S: Spell>: Store;
    type In6<S: Spell>: Store;
    type In7<S: Spell>: Store;
    type In8<S: Spell>: Store;
}

/// Holds the bytes of `S` in an array of `CAP` bytes.
#[doc(hidden)]
pub struct Buffer<S, const CAP: usize>(PhantomData<fn() -> S>);

impl<S: Spell, const CAP: usize> Store for Buffer<S, CAP> {
    const LEN: usize = size_of::<S::Repr>();

    const ARRAY: &'static [u8] = &{
        // Only a hand-built tuple whose first element is shorter than a later
        // one can get here: `quib!` always puts the longest piece first.
        assert!(Self::LEN <= CAP, "this spelling does not follow the quib! layout");
        let mut array = [0u8; CAP];
        // SAFETY: `Repr` has alignment 1 and its `LEN` bytes fit in `array`
        // (checked above), so the write is aligned and in bounds; `Repr` is
        // made of `u8`s, so every byte of `array` stays an initialised `u8`.
        // A plain write, where `copy_nonoverlapping` would be calls the
        // evaluator interprets.
        unsafe { *(&raw mut array as *mut S::Repr) = S::REPR };
        array
    };
}

macro_rules! levels {
    ($($level:ident = $full:literal => $next:ident,)*) => {$(
        #[doc(hidden)]
        pub enum $level {}

        impl Level for $level {
            type Next = $next;
            type In1<S: Spell> = Buffer<S, { $full }>;
            type In2<S: Spell> = Buffer<S, { 2 * $full }>;
            type In3<S: Spell> = Buffer<S, { 3 * $full }>;
            type In4<S: Spell> = Buffer<S, { 4 * $full }>;
            type In5<S: Spell> = Buffer<S, { 5 * $full }>;
            type In6<S: Spell> = Buffer<S, { 6 * $full }>;
            type In7<S: Spell> = Buffer<S, { 7 * $full }>;
            type In8<S: Spell> = Buffer<S, { 8 * $full }>;
        }
    )*};
}

// The size of a full piece at each depth: a marker, a leaf of eight markers,
// eight leaves and so on. Texts of up to 2 MiB get their own depth, far
// beyond what a compiler builds in reasonable time; a deeper tuple stays at
// the last depth and fails its length check.
levels! {
    Level0 = 1 => Level1,
    Level1 = 8 => Level2,
    Level2 = 64 => Level3,
    Level3 = 512 => Level4,
    Level4 = 4096 => Level5,
    Level5 = 32768 => Level6,
    Level6 = 262144 => Level6,
}

impl Sealed for () {}

impl Spell for () {
    type Repr = [u8; 0];
    const REPR: [u8; 0] = [];
    type Level = Level0;
    type Buffer = Buffer<(), 0>;
}

macro_rules! tuple {
    ($image:ident $buffer:ident $head:ident $($tail:ident)*) => {
        /// The image of a tuple of this many elements.
        #[doc(hidden)]
        #[repr(C)]
        #[derive(Clone, Copy)]
        pub struct $image<$head, $($tail),*>($head, $($tail),*);

        impl<$head: Spell, $($tail: Spell),*> Sealed for ($head, $($tail,)*) {}

        impl<$head: Spell, $($tail: Spell),*> Spell for ($head, $($tail,)*) {
            type Repr = $image<$head::Repr, $($tail::Repr),*>;
            const REPR: Self::Repr = $image($head::REPR, $($tail::REPR),*);
            type Level = <$head::Level as Level>::Next;
            type Buffer = <$head::Level as Level>::$buffer<Self>;
        }
    };
}

tuple!(Image1 In1 A);
tuple!(Image2 In2 A B);
tuple!(Image3 In3 A B C);
tuple!(Image4 In4 A B C D);
tuple!(Image5 In5 A B C D E);
tuple!(Image6 In6 A B C D E F);
tuple!(Image7 In7 A B C D E F G);
tuple!(Image8 In8 A B C D E F G H);

/// Asserts at compile time that each image keeps its elements in the order
/// declared, which `Buffer` reads them in and only `#[repr(C)]` promises.
/// Each probe puts a `u16` after a `u8`, and alternates them: Rust's own
/// layout would move the `u16`s first and pack the `u8`s together, so the
/// first element would leave offset 0 and, from three elements, the size
/// would shrink below two bytes an element.
macro_rules! in_declared_order {
    ($($image:ident<$($element:ty),*>)*) => {$(
        const _: () = {
            type Probe = $image<$($element),*>;
            assert!(offset_of!(Probe, 0) == 0 && offset_of!(Probe, 1) == 2);
            assert!(size_of::<Probe>() == 2 * [$(stringify!($element)),*].len());
        };
    )*};
}

in_declared_order! {
    Image2<u8, u16>
    Image3<u8, u16, u8>
    Image4<u8, u16, u8, u16>
    Image5<u8, u16, u8, u16, u8>
    Image6<u8, u16, u8, u16, u8, u16>
    Image7<u8, u16, u8, u16, u8, u16, u8>
    Image8<u8, u16, u8, u16, u8, u16, u8, u16>
}
