//! How a tuple of byte markers turns back into bytes during constant
//! evaluation, without `generic_const_exprs`.
//!
//! Every marker and every tuple of markers has a byte *image*: a value whose
//! memory holds the spelled bytes in order (`[u8; 1]` for a marker, a
//! `#[repr(C)]` chain of the elements' images for a tuple). Reading a string
//! back copies the image into a `[u8; CAP]` array and borrows its first `LEN`
//! bytes.
//!
//! The detour through `[u8; CAP]` is forced: a generic constant may borrow a
//! value for `'static` only if its type is known to have no interior
//! mutability, which the compiler can see for `[u8; CAP]` but not for an
//! opaque image type. `CAP` comes from the spelling's *tier*, a type that
//! grows eightfold with each tuple level, as the `quib!` layout does: leaf
//! tuples of up to eight markers get 8 bytes, tuples of leaves 64, and so on.
//! A text therefore occupies less than eight times its length in the binary.

use core::marker::PhantomData;
use core::mem::size_of;

mod sealed {
    /// Keeps the spelling traits closed: only this crate's types implement them.
    pub trait Sealed {}
}
pub(crate) use sealed::Sealed;

/// The byte a marker type stands for.
#[doc(hidden)]
pub trait Byte {
    /// The byte value, 0x00 to 0xFF.
    const BYTE: u8;
}

/// The bytes of a spelling, laid out in memory.
#[doc(hidden)]
pub trait Image: Sealed + Sized + 'static {
    /// Only `u8` arrays and `#[repr(C)]` chains of them: alignment 1, no
    /// padding, so the size is the number of bytes spelled.
    type Repr: Copy + 'static;
    /// The spelled bytes.
    const REPR: Self::Repr;
}

/// A marker or a tuple of spellings, as `quib!` writes them.
#[doc(hidden)]
pub trait Spell: Image + Sized + 'static {
    /// Capacity class of the buffer that holds this spelling's bytes.
    type Tier: Tier + Store<Self>;
}

/// A capacity class; `Next` is the class of a tuple whose first element is
/// of this class.
#[doc(hidden)]
pub trait Tier {
    type Next: Tier;
}

/// The bytes of spelling `S`, read back into a buffer of this tier's size.
#[doc(hidden)]
pub trait Store<S: Image> {
    const BYTES: &'static [u8];
}

/// Two images side by side; a tuple's image is a chain of these.
#[doc(hidden)]
#[repr(C)]
#[derive(Clone, Copy)]
pub struct Cat<H, T>(H, T);

/// Holds the bytes of `S` in an array of `CAP` bytes.
struct Buffer<S, const CAP: usize>(PhantomData<fn() -> S>);

impl<S: Image, const CAP: usize> Buffer<S, CAP> {
    const LEN: usize = size_of::<S::Repr>();

    const ARRAY: [u8; CAP] = {
        // Only a hand-built tuple whose first element is shorter than a later
        // one can get here: `quib!` always puts the longest piece first.
        assert!(Self::LEN <= CAP, "this spelling does not follow the quib! layout");
        let mut array = [0u8; CAP];
        let repr = S::REPR;
        // SAFETY: `Repr` is made of `u8` arrays with alignment 1, so all of
        // its `LEN` bytes are initialised, and `array` has room for them. Any
        // other `Repr` would stop constant evaluation rather than misbehave.
        unsafe {
            core::ptr::copy_nonoverlapping(
                &repr as *const S::Repr as *const u8,
                array.as_mut_ptr(),
                Self::LEN,
            );
        }
        array
    };

    const ARRAY_REF: &'static [u8; CAP] = &Self::ARRAY;

    const BYTES: &'static [u8] = Self::ARRAY_REF.split_at(Self::LEN).0;
}

macro_rules! tiers {
    ($($tier:ident = $cap:literal => $next:ident,)*) => {$(
        #[doc(hidden)]
        pub enum $tier {}

        impl Tier for $tier {
            type Next = $next;
        }

        impl<S: Image> Store<S> for $tier {
            const BYTES: &'static [u8] = Buffer::<S, $cap>::BYTES;
        }
    )*};
}

// Up to seven tuple levels, 8^7 bytes (2 MiB), far beyond what a compiler
// builds in reasonable time; a deeper tuple stays in the last tier and fails
// its length check.
tiers! {
    Tier0 = 0 => Tier8,
    Tier1 = 1 => Tier8,
    Tier8 = 8 => Tier64,
    Tier64 = 64 => Tier512,
    Tier512 = 512 => Tier4096,
    Tier4096 = 4096 => Tier32768,
    Tier32768 = 32768 => Tier262144,
    Tier262144 = 262144 => Tier2097152,
    Tier2097152 = 2097152 => Tier2097152,
}

impl Sealed for () {}

impl Image for () {
    type Repr = [u8; 0];
    const REPR: [u8; 0] = [];
}

impl Spell for () {
    type Tier = Tier0;
}

macro_rules! repr_type {
    () => { [u8; 0] };
    ($head:ident $($tail:ident)*) => { Cat<<$head as Image>::Repr, repr_type!($($tail)*)> };
}

macro_rules! repr_value {
    () => { [] };
    ($head:ident $($tail:ident)*) => { Cat(<$head as Image>::REPR, repr_value!($($tail)*)) };
}

macro_rules! tuples {
    () => {};
    ($head:ident $($tail:ident)*) => {
        impl<$head: Image, $($tail: Image),*> Sealed for ($head, $($tail,)*) {}

        impl<$head: Image, $($tail: Image),*> Image for ($head, $($tail,)*) {
            type Repr = repr_type!($head $($tail)*);
            const REPR: Self::Repr = repr_value!($head $($tail)*);
        }

        impl<$head: Spell, $($tail: Spell),*> Spell for ($head, $($tail,)*)
        where
            <$head::Tier as Tier>::Next: Store<Self>,
        {
            type Tier = <$head::Tier as Tier>::Next;
        }

        tuples!($($tail)*);
    };
}

tuples!(A B C D E F G H);
