//! Struct definitions that the derive must accept: each row is compiled, and
//! the test below reads every field it exposes through its key.

// Some rows exist only to be accepted; their fields are read by key alone.
// The rows are shapes that users write, lints and all (`cfg(all())`, the
// condition that holds; a `?Sized` that a later bound makes moot).
#![allow(dead_code, clippy::non_minimal_cfg, clippy::needless_maybe_sized)]

use quib::{quib, FieldType, Fields, GetField};

/// Named fields, attributes on the struct and on its fields.
#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Plain {
    /// A documented field.
    pub a: u8,
    #[allow(unused)]
    pub b: &'static str,
}

#[derive(quib::Fields)]
pub struct Unit;

#[derive(quib::Fields)]
pub struct Empty {}

#[derive(quib::Fields)]
pub(crate) struct Tuple(pub u8, pub(crate) u16, pub(in crate) u32, pub (u8, char), i8, pub [u8; 2],);

// Lifetimes with several bounds.
#[derive(quib::Fields)]
pub struct Lifetimes<'a, 'b: 'a + 'c, 'c> {
    pub first: &'a str,
    pub second: &'b str,
    pub third: &'c str,
}

// Type parameters with several bounds, `?Sized` and defaults, one of
// them generic itself (its `>>` closes two lists).
#[derive(quib::Fields)]
pub struct Types<T: Clone + core::fmt::Debug = u8, I: Iterator<Item = Vec<u8>> = std::vec::IntoIter<Vec<u8>>, U: ?Sized + core::fmt::Display = str> {
    pub t: T,
    pub iter: I,
    pub unsized_last: Box<U>,
}

// Const generics with defaults, one of them a block.
#[derive(quib::Fields)]
pub struct Consts<const N: usize = 3, const M: usize = { 2 + 2 }, T = u8> {
    pub short: [T; N],
    pub long: [T; M],
}

// A where clause with several bounds per predicate, a lifetime
// predicate and a higher-ranked one.
#[derive(quib::Fields)]
pub struct Where<'a, T, F>
where
    T: Clone + Default + PartialEq,
    F: for<'x> Fn(&'x T) -> bool + Copy,
    T: 'a,
{
    pub value: T,
    pub test: F,
    pub borrowed: &'a T,
}

// A long head, which must stay below the recursion limit: many
// parameters of every shape and a long where clause.
#[derive(quib::Fields)]
pub struct LongHead<'a, 'b: 'a, A: ?Sized + Into<u8> = u8, B: Clone + core::fmt::Debug = u16,
    C: PartialEq<C> + Copy = u32, D: Default = bool, E: AsRef<str> = &'static str, F: Iterator<Item = Vec<u8>> = std::vec::IntoIter<Vec<u8>>,
    G = (), H: ?Sized = str, const N: usize = 2, const M: u8 = { 1 + 1 }>
where
    Option<&'a A>: Clone + core::fmt::Debug + PartialEq,
    Option<B>: Clone + core::fmt::Debug + PartialEq + Default,
    Option<C>: Clone + core::fmt::Debug + PartialEq + Default,
    Option<D>: Clone + core::fmt::Debug + PartialEq + Default,
    Option<E>: Clone + core::fmt::Debug + PartialEq + Default,
    Option<G>: Clone + core::fmt::Debug + PartialEq + Default,
    Box<H>: core::fmt::Debug + PartialEq,
    for<'x> &'x G: core::fmt::Debug,
    [u8; N]: Default,
{
    pub a: &'a A,
    pub b: &'b [B; N],
    pub c: C,
    pub d: D,
    pub e: E,
    pub f: F,
    pub g: G,
    pub h: Box<H>,
}

// A tuple struct with generics and a where clause after its fields.
#[derive(quib::Fields)]
pub struct Wrapped<T, const N: usize>(pub [T; N], pub usize) where T: Copy;

// Fields compiled conditionally: the one compiled out has no impls.
#[derive(quib::Fields)]
pub struct Conditional {
    #[cfg(any())]
    pub gone: u8,
    #[cfg(all())]
    pub kept: u8,
}

// One name declared twice, under `cfg`s of which one holds: the
// declaration compiled in has the key, with its type.
#[derive(quib::Fields)]
pub struct Twice {
    #[cfg(all())]
    pub x: u8,
    #[cfg(any())]
    pub x: u16,
    #[cfg(any())]
    pub y: u16,
    #[cfg_attr(all(), cfg(all()))]
    pub y: u32,
}

// A struct compiled out entirely, impls and all.
#[derive(quib::Fields)]
#[cfg(any())]
pub struct Nowhere { pub x: NoSuchType }

// Names that are keywords or begin `quib!` forms.
#[derive(quib::Fields)]
pub struct Names {
    pub r#type: u8,
    pub r#match: u8,
    pub concat: u8,
    pub stringify: u8,
    pub r#loop: u8,
}

// Every option.
#[derive(quib::Fields)]
#[fields(skip(skipped), expose(hidden, crate_wide), rename(renamed = other, spaced = "with space", numbered = 7))]
#[fields(access(ref, mut, into))]
pub struct Options {
    pub skipped: u8,
    hidden: u8,
    pub(crate) crate_wide: u8,
    pub renamed: u8,
    pub spaced: u8,
    pub numbered: u8,
}

#[derive(quib::Fields)]
#[fields(rename(0 = red, 2 = "blue"), skip(1))]
pub struct Rgb(pub u8, pub u8, pub u8);

// Shared access only, for a field whose type is unsized.
#[derive(quib::Fields)]
#[fields(access(ref))]
pub struct Bytes { pub len: usize, pub data: [u8] }

// A packed struct, whose fields of alignment 1 may be borrowed.
#[derive(quib::Fields)]
#[repr(C, packed)]
#[fields(access(ref, mut))]
pub struct Packed { pub a: u8, pub b: [u8; 3] }

/// Reads the field `K` of anything that has it, through the traits alone;
/// `Fields`'s methods need a sized `Self`, so an unsized one is read
/// through the field trait's own.
fn read<K, S: GetField<K> + ?Sized>(s: &S) -> &FieldType<S, K> {
    GetField::<K>::get_field(s)
}

#[test]
fn accepted_definitions_give_each_field_its_key() {
    let plain = Plain { a: 1, b: "b" };
    assert_eq!((*read::<quib!(a), _>(&plain), *read::<quib!(b), _>(&plain)), (1, "b"));
    assert_eq!(plain.clone(), plain);

    let _: Unit = Unit;
    let _: Empty = Empty {};

    let tuple = Tuple(1, 2, 3, (4, 'c'), 5, [6, 7]);
    assert_eq!(*tuple.get::<quib!(0)>(), 1);
    assert_eq!(*tuple.get::<quib!(3)>(), (4, 'c'));
    assert_eq!(*tuple.get::<quib!(5)>(), [6, 7]);
    assert_eq!((tuple.1, tuple.2, tuple.4), (2, 3, 5));

    let lifetimes = Lifetimes { first: "1", second: "2", third: "3" };
    assert_eq!(
        [*lifetimes.get::<quib!(first)>(), *lifetimes.get::<quib!(second)>(), *lifetimes.get::<quib!(third)>()],
        ["1", "2", "3"]
    );

    let types: Types = Types { t: 9, iter: vec![vec![1]].into_iter(), unsized_last: "u".into() };
    assert_eq!(*types.get::<quib!(t)>(), 9);
    assert_eq!(types.into_field::<quib!(iter)>().next(), Some(vec![1]));

    let consts: Consts = Consts { short: [1; 3], long: [2; 4] };
    assert_eq!(consts.get::<quib!(long)>().len(), 4);

    let value = 5;
    let test = |x: &i32| *x > 3;
    let mut wher = Where { value, test, borrowed: &value };
    *wher.get_mut::<quib!(value)>() += 1;
    assert!((wher.get::<quib!(test)>())(wher.get::<quib!(value)>()));
    assert_eq!(**wher.get::<quib!(borrowed)>(), 5);

    let (a, b) = (7u8, [1u16, 2]);
    let long: LongHead<'_, '_> =
        LongHead { a: &a, b: &b, c: 3, d: true, e: "e", f: vec![vec![9]].into_iter(), g: (), h: "h".into() };
    assert_eq!((**long.get::<quib!(a)>(), long.get::<quib!(b)>()[1], *long.get::<quib!(d)>()), (7, 2, true));
    assert_eq!(&**long.get::<quib!(h)>(), "h");

    let wrapped = Wrapped([1u8, 2], 2);
    assert_eq!(*wrapped.get::<quib!(0)>(), [1, 2]);
    assert_eq!(wrapped.into_field::<quib!(1)>(), 2);

    assert_eq!(*Conditional { kept: 4 }.get::<quib!(kept)>(), 4);

    let twice = Twice { x: 1, y: 2 };
    assert_eq!((*twice.get::<quib!(x)>(), *twice.get::<quib!(y)>()), (1u8, 2u32));

    let names = Names { r#type: 1, r#match: 2, concat: 3, stringify: 4, r#loop: 5 };
    assert_eq!(
        [
            *names.get::<quib!(type)>(),
            *names.get::<quib!(match)>(),
            *names.get::<quib!("concat")>(),
            *names.get::<quib!("stringify")>(),
            *names.get::<quib!(r#loop)>(),
        ],
        [1, 2, 3, 4, 5]
    );

    let options = Options { skipped: 0, hidden: 1, crate_wide: 2, renamed: 3, spaced: 4, numbered: 5 };
    assert_eq!(
        [
            *options.get::<quib!(hidden)>(),
            *options.get::<quib!(crate_wide)>(),
            *options.get::<quib!(other)>(),
            *options.get::<quib!("with space")>(),
            *options.get::<quib!(7)>(),
        ],
        [1, 2, 3, 4, 5]
    );
    assert_eq!(options.skipped, 0);

    let rgb = Rgb(1, 2, 3);
    assert_eq!((*rgb.get::<quib!(red)>(), rgb.1, *rgb.get::<quib!(blue)>()), (1, 2, 3));

    let boxed: Box<Bytes> = {
        // An unsized struct, made from a sized one of the same layout.
        #[repr(C)]
        struct Sized3 { len: usize, data: [u8; 3] }
        let sized: Box<Sized3> = Box::new(Sized3 { len: 3, data: [7, 8, 9] });
        let raw = Box::into_raw(sized) as *mut u8;
        // SAFETY: `Bytes` is `usize` then `[u8]`, laid out like `Sized3`
        // when its slice has 3 elements; the fat pointer says so.
        unsafe { Box::from_raw(core::ptr::slice_from_raw_parts_mut(raw, 3) as *mut Bytes) }
    };
    assert_eq!((*read::<quib!(len), _>(&*boxed), read::<quib!(data), _>(&*boxed)), (3, &[7, 8, 9][..]));

    let mut packed = Packed { a: 1, b: [2, 3, 4] };
    *packed.get_mut::<quib!(a)>() += 1;
    let (a, b) = packed.get_many_mut::<quib!(a b)>();
    b[0] = *a;
    assert_eq!((packed.a, packed.b), (2, [2, 3, 4]));
}

// Bounds in the generics and in the where clause at once, which clippy
// would report in the generated functions.
#[derive(quib::Fields)]
pub struct BothBounds<T: Clone>(pub T) where T: Default;
#[derive(quib::Fields)]
pub struct BothBoundsNamed<T: Clone> where T: Default { pub value: T }
