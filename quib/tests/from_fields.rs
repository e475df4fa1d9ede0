//! Conversions by field name as `#[derive(quib::Fields)]` with
//! `#[fields(convert)]` writes them: each type's items written out here by
//! hand as the derive writes them (quib/src/from_fields.rs gives the tokens),
//! laid out for reading: without the lint allowances and the one `const _`
//! around the target side, each bound of a target its own predicate, and
//! keys written `::quib::quib!(name)` where the derive spells the same type
//! out. The access impls, which these tests do not use, are left out, and so
//! are the items for a type with `Drop` and for nested conversions (the
//! trait that such a type conflicts on, `ConvertField`), which
//! quib/tests/nested_convert.rs tests through the derive.

use std::cell::RefCell;
use std::panic::{catch_unwind, AssertUnwindSafe};

/// Records its name when dropped, and panics then if told to.
#[derive(Debug, PartialEq)]
pub struct Noisy<'a> {
    pub name: &'static str,
    pub log: &'a RefCell<Vec<&'static str>>,
    pub panics: bool,
}

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.log.borrow_mut().push(self.name);
        if self.panics {
            panic!("{} panics in drop", self.name);
        }
    }
}

fn noisy<'a>(name: &'static str, log: &'a RefCell<Vec<&'static str>>) -> Noisy<'a> {
    Noisy { name, log, panics: false }
}

// #[derive(quib::Fields)] #[fields(convert, skip(hidden), rename(label = name))]
pub struct Wide<'a> {
    pub id: u32,
    pub label: Noisy<'a>,
    pub extra: Noisy<'a>,
    pub hidden: Noisy<'a>,
    private: Noisy<'a>,
    pub more: Noisy<'a>,
}

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts<'a>(
        ::quib::__private::FieldSlot<u32>,
        ::quib::__private::FieldSlot<Noisy<'a>>,
        ::quib::__private::FieldSlot<Noisy<'a>>,
        ::quib::__private::FieldSlot<Noisy<'a>>,
        ::quib::__private::FieldSlot<Noisy<'a>>,
        ::quib::__private::FieldSlot<Noisy<'a>>,
    );
    impl<'a> ::quib::__private::IntoParts for Wide<'a> {
        type Parts = __QuibParts<'a>;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts<'a> {
            let Self { id: __quib_0, label: __quib_1, extra: __quib_2, hidden: __quib_3, private: __quib_4, more: __quib_5 } = self;
            __QuibParts(
                ::quib::__private::FieldSlot::new(__quib_0),
                ::quib::__private::FieldSlot::new(__quib_1),
                ::quib::__private::FieldSlot::new(__quib_2),
                ::quib::__private::FieldSlot::new(__quib_3),
                ::quib::__private::FieldSlot::new(__quib_4),
                ::quib::__private::FieldSlot::new(__quib_5),
            )
        }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(id), u32> for Wide<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> u32 { parts.0.take() }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(name), Noisy<'a>> for Wide<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> Noisy<'a> { parts.1.take() }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(extra), Noisy<'a>> for Wide<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> Noisy<'a> { parts.2.take() }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(more), Noisy<'a>> for Wide<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> Noisy<'a> { parts.5.take() }
    }
};
// `hidden` (skipped) and `private` have no key: no target can be built
// from them, so `Wide` gets only the forwarding function.
impl<'a> Wide<'a> {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}

impl<'a> Wide<'a> {
    fn new(log: &'a RefCell<Vec<&'static str>>) -> Self {
        Wide {
            id: 7,
            label: noisy("label", log),
            extra: noisy("extra", log),
            hidden: noisy("hidden", log),
            private: noisy("private", log),
            more: noisy("more", log),
        }
    }
}

// #[derive(quib::Fields)] #[fields(convert)]
#[derive(Debug, PartialEq)]
pub struct Narrow<'a> {
    pub name: Noisy<'a>,
    pub id: u32,
}

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts<'a>(::quib::__private::FieldSlot<Noisy<'a>>, ::quib::__private::FieldSlot<u32>);
    impl<'a> ::quib::__private::IntoParts for Narrow<'a> {
        type Parts = __QuibParts<'a>;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts<'a> {
            let Self { name: __quib_0, id: __quib_1 } = self;
            __QuibParts(::quib::__private::FieldSlot::new(__quib_0), ::quib::__private::FieldSlot::new(__quib_1))
        }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(name), Noisy<'a>> for Narrow<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> Noisy<'a> { parts.0.take() }
    }
    impl<'a> ::quib::__private::TakeField<::quib::quib!(id), u32> for Narrow<'a> {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<'a>) -> u32 { parts.1.take() }
    }
};
impl<'a> Narrow<'a> {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
impl<'a, __S> ::quib::FromFields<__S> for Narrow<'a>
where
    __S: ::quib::__private::TakeField<::quib::quib!(name), Noisy<'a>>,
    __S: ::quib::__private::TakeField<::quib::quib!(id), u32>,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
        Self {
            name: <__S as ::quib::__private::TakeField<::quib::quib!(name), Noisy<'a>>>::take_field(&mut __quib_parts),
            id: <__S as ::quib::__private::TakeField<::quib::quib!(id), u32>>::take_field(&mut __quib_parts),
        }
    }
}

#[test]
fn the_fields_taken_move_and_the_rest_drop_once_in_declaration_order() {
    let log = RefCell::new(Vec::new());
    // `label` is renamed `name` on the source, so it fills `name`.
    let narrow = Narrow::from_fields(Wide::new(&log));
    assert_eq!(*log.borrow(), ["extra", "hidden", "private", "more"]);
    assert_eq!((narrow.id, narrow.name.name), (7, "label"));
    drop(narrow);
    assert_eq!(*log.borrow(), ["extra", "hidden", "private", "more", "label"]);
}

#[test]
fn a_conversion_to_its_own_type_moves_every_field() {
    let log = RefCell::new(Vec::new());
    let narrow = Narrow { name: noisy("name", &log), id: 3 };
    let again = Narrow::from_fields(narrow);
    assert!(log.borrow().is_empty());
    assert_eq!((again.id, again.name.name), (3, "name"));
}

/// The bound of generic code: any target that can be built from the row.
fn load<T: quib::FromFields<Wide<'static>>>(row: Wide<'static>) -> T {
    T::from_fields(row)
}

#[test]
fn from_fields_is_a_bound_for_generic_code() {
    let log: &'static RefCell<Vec<&'static str>> = Box::leak(Box::new(RefCell::new(Vec::new())));
    let narrow: Narrow<'static> = load(Wide::new(log));
    assert_eq!(narrow.id, 7);
    // Without the inherent function, through the trait.
    let again = <Narrow<'static> as quib::FromFields<Narrow<'static>>>::from_fields(narrow);
    assert_eq!(again.name.name, "label");
}

/// The conversion written out.
fn by_hand(wide: Wide<'_>) -> Narrow<'_> {
    Narrow { name: wide.label, id: wide.id }
}

#[test]
fn a_panicking_drop_of_an_untaken_field_still_drops_the_rest() {
    let log = RefCell::new(Vec::new());
    let mut wide = Wide::new(&log);
    wide.extra.panics = true;
    let result = catch_unwind(AssertUnwindSafe(|| Narrow::from_fields(wide)));
    assert!(result.is_err());
    // The same as the struct expression written out: the fields after the
    // one that panics are dropped. The target, already built in the return
    // slot, is not: the compiler's own code leaks it too (rust-lang/rust#47949).
    let hand = RefCell::new(Vec::new());
    let mut wide = Wide::new(&hand);
    wide.extra.panics = true;
    let result = catch_unwind(AssertUnwindSafe(|| by_hand(wide)));
    assert!(result.is_err());
    assert_eq!(*log.borrow(), *hand.borrow());
    assert_eq!(*log.borrow(), ["extra", "hidden", "private", "more"]);
}

// Tuple structs, generics with bounds, a const parameter and a where clause.
// #[derive(quib::Fields)] #[fields(convert)]
pub struct Pair<T: Clone, const N: usize>(pub [T; N], pub String, pub Vec<T>)
where
    T: Default;

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts<T: Clone, const N: usize>(
        ::quib::__private::FieldSlot<[T; N]>,
        ::quib::__private::FieldSlot<String>,
        ::quib::__private::FieldSlot<Vec<T>>,
    )
    where
        T: Default;
    impl<T: Clone, const N: usize> ::quib::__private::IntoParts for Pair<T, N>
    where
        T: Default,
    {
        type Parts = __QuibParts<T, N>;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts<T, N> {
            let Self { 0: __quib_0, 1: __quib_1, 2: __quib_2 } = self;
            __QuibParts(
                ::quib::__private::FieldSlot::new(__quib_0),
                ::quib::__private::FieldSlot::new(__quib_1),
                ::quib::__private::FieldSlot::new(__quib_2),
            )
        }
    }
    impl<T: Clone, const N: usize> ::quib::__private::TakeField<::quib::quib!(0), [T; N]> for Pair<T, N>
    where
        T: Default,
    {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<T, N>) -> [T; N] { parts.0.take() }
    }
    impl<T: Clone, const N: usize> ::quib::__private::TakeField<::quib::quib!(1), String> for Pair<T, N>
    where
        T: Default,
    {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<T, N>) -> String { parts.1.take() }
    }
    impl<T: Clone, const N: usize> ::quib::__private::TakeField<::quib::quib!(2), Vec<T>> for Pair<T, N>
    where
        T: Default,
    {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts<T, N>) -> Vec<T> { parts.2.take() }
    }
};

// #[derive(quib::Fields)] #[fields(convert, rename(0 = 1, 1 = 0))]: a target
// of two of `Pair`'s fields, swapped by renaming.
pub struct Swapped(pub String, pub [u8; 2]);

impl Swapped {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
#[allow(clippy::init_numbered_fields)]
impl<__S> ::quib::FromFields<__S> for Swapped
where
    __S: ::quib::__private::TakeField<::quib::quib!(1), String>,
    __S: ::quib::__private::TakeField<::quib::quib!(0), [u8; 2]>,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
        Self {
            0: <__S as ::quib::__private::TakeField<::quib::quib!(1), String>>::take_field(&mut __quib_parts),
            1: <__S as ::quib::__private::TakeField<::quib::quib!(0), [u8; 2]>>::take_field(&mut __quib_parts),
        }
    }
}

// A generic target: its field types name its parameter, found from the
// source's field types. #[derive(quib::Fields)] #[fields(convert)]
pub struct Items<T> {
    pub r#type: String,
    pub list: Vec<T>,
}

impl<T> Items<T> {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
impl<T, __S> ::quib::FromFields<__S> for Items<T>
where
    __S: ::quib::__private::TakeField<::quib::quib!(type), String>,
    __S: ::quib::__private::TakeField<::quib::quib!(list), Vec<T>>,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
        Self {
            r#type: <__S as ::quib::__private::TakeField<::quib::quib!(type), String>>::take_field(&mut __quib_parts),
            list: <__S as ::quib::__private::TakeField<::quib::quib!(list), Vec<T>>>::take_field(&mut __quib_parts),
        }
    }
}

// A source keyed `type` and `list`. #[derive(quib::Fields)] #[fields(convert)]
pub struct Listing {
    pub list: Vec<char>,
    pub r#type: String,
}

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts(::quib::__private::FieldSlot<Vec<char>>, ::quib::__private::FieldSlot<String>);
    impl ::quib::__private::IntoParts for Listing {
        type Parts = __QuibParts;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts {
            let Self { list: __quib_0, r#type: __quib_1 } = self;
            __QuibParts(::quib::__private::FieldSlot::new(__quib_0), ::quib::__private::FieldSlot::new(__quib_1))
        }
    }
    impl ::quib::__private::TakeField<::quib::quib!(list), Vec<char>> for Listing {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> Vec<char> { parts.0.take() }
    }
    impl ::quib::__private::TakeField<::quib::quib!(type), String> for Listing {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> String { parts.1.take() }
    }
};

// A unit target takes nothing and drops the whole source.
// #[derive(quib::Fields)] #[fields(convert)]
pub struct Nothing;

impl Nothing {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
impl<__S> ::quib::FromFields<__S> for Nothing
where
    __S: ::quib::__private::IntoParts,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let _ = ::quib::__private::IntoParts::into_parts(source);
        Self {}
    }
}

#[test]
fn tuple_generic_renamed_and_unit_shapes_convert() {
    let swapped = Swapped::from_fields(Pair([1u8, 2], "s".to_string(), vec![3]));
    assert_eq!((swapped.0.as_str(), swapped.1), ("s", [1, 2]));

    let items = Items::from_fields(Listing { list: vec!['a'], r#type: "t".into() });
    assert_eq!((items.r#type.as_str(), items.list), ("t", vec!['a']));

    let log = RefCell::new(Vec::new());
    let Nothing = Nothing::from_fields(Narrow { name: noisy("name", &log), id: 1 });
    assert_eq!(*log.borrow(), ["name"]);
}

// A packed source: its skipped field is moved out to an aligned place, as
// the compiler's own drop of the struct does, before it is dropped.
pub struct Probe(u64);

impl Drop for Probe {
    fn drop(&mut self) {
        let address = self as *mut Probe as usize;
        assert_eq!(address % core::mem::align_of::<Probe>(), 0, "dropped in place, misaligned");
        assert_eq!(self.0, 0x5eed);
    }
}

// #[derive(quib::Fields)] #[fields(convert, skip(probe))]
#[repr(C, packed)]
pub struct Packed {
    pub id: u8,
    pub probe: Probe,
    pub tail: [u8; 3],
}

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts(
        ::quib::__private::FieldSlot<u8>,
        ::quib::__private::FieldSlot<Probe>,
        ::quib::__private::FieldSlot<[u8; 3]>,
    );
    impl ::quib::__private::IntoParts for Packed {
        type Parts = __QuibParts;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts {
            let Self { id: __quib_0, probe: __quib_1, tail: __quib_2 } = self;
            __QuibParts(
                ::quib::__private::FieldSlot::new(__quib_0),
                ::quib::__private::FieldSlot::new(__quib_1),
                ::quib::__private::FieldSlot::new(__quib_2),
            )
        }
    }
    impl ::quib::__private::TakeField<::quib::quib!(id), u8> for Packed {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> u8 { parts.0.take() }
    }
    impl ::quib::__private::TakeField<::quib::quib!(tail), [u8; 3]> for Packed {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> [u8; 3] { parts.2.take() }
    }
};

// #[derive(quib::Fields)] #[fields(convert)]
pub struct Id {
    pub id: u8,
}

impl Id {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
impl<__S> ::quib::FromFields<__S> for Id
where
    __S: ::quib::__private::TakeField<::quib::quib!(id), u8>,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
        Self { id: <__S as ::quib::__private::TakeField<::quib::quib!(id), u8>>::take_field(&mut __quib_parts) }
    }
}

#[test]
fn a_packed_sources_untaken_field_is_dropped_aligned() {
    for _ in 0..8 {
        // Several frames, so that the packed value lands at odd addresses.
        let boxed = Box::new((0u8, Packed { id: 5, probe: Probe(0x5eed), tail: [1, 2, 3] }));
        let id = Id::from_fields(boxed.1);
        assert_eq!(id.id, 5);
    }
}
