//! Trait declarations that `has_fields!` must accept: each row is compiled,
//! and the test below calls every accessor of each on a type that has its
//! fields.

// Some rows exist only to be accepted.
#![allow(dead_code)]

use quib::{has_fields};

has_fields! {
    /// No fields: every type with the derive has it.
    pub trait Nothing {}
}

has_fields! {
    /// Attributes on the trait and on its fields, no trailing comma.
    #[allow(clippy::len_without_is_empty)]
    pub trait Documented {
        /// A documented field.
        #[must_use]
        a: u8,
        #[allow(unused)]
        b: &'static str
    }
}

has_fields! {
    // Every combination of access, a trailing comma inside the braces.
    pub(crate) trait Access {
        shared: u8,
        mutable: u8 { mut mutable_mut },
        owned: String { into into_owned },
        both: Vec<u8> { mut both_mut, into into_both },
        reversed: Vec<u8> { into into_reversed, mut reversed_mut, },
    }
}

has_fields! {
    // Keys other than the accessor's name, and names that `quib!` reads
    // specially.
    trait Keys {
        first @ 0: u8,
        kind @ type: u8,
        spaced @ "with space": u8,
        r#match: u8,
        concat: u8,
        stringify: u8,
        get: u8 { mut get_mut },
    }
}

has_fields! {
    // Lifetimes with bounds, types with bounds and defaults (one closing
    // two lists with `>>`), `?Sized`, and const generics with defaults.
    pub trait Generic<'a, 'b: 'a, T: Clone + Default + 'b = u8, I: Iterator<Item = Vec<T>> = std::vec::IntoIter<Vec<u8>>, U: ?Sized = str, const N: usize = 2> {
        short: &'a T,
        long: &'b [T; N],
        iter: I { mut iter_mut },
        boxed: Box<U>,
    }
}

has_fields! {
    // A const generic whose default is a block, last.
    pub trait Block<const M: usize = { 1 + 1 }> { block: [u8; M] }
}

has_fields! {
    // Supertraits, among them another field-set trait, and a where clause.
    pub trait Composed<T>: Documented + core::fmt::Debug
    where
        T: Copy + PartialEq,
        Self: Sized,
    {
        c: T,
    }
}

has_fields! {
    // A trait compiled out, impl and all.
    #[cfg(any())]
    pub trait Nowhere { x: NoSuchType }
}

#[derive(quib::Fields, Debug)]
pub struct Docs { pub a: u8, pub b: &'static str, pub c: i32 }

#[derive(quib::Fields)]
pub struct All { pub shared: u8, pub mutable: u8, pub owned: String, pub both: Vec<u8>, pub reversed: Vec<u8> }

#[derive(quib::Fields)]
#[fields(rename(zero = 0, kind = type, spaced = "with space"))]
pub struct Named { pub zero: u8, pub kind: u8, pub spaced: u8, pub r#match: u8, pub concat: u8, pub stringify: u8, pub get: u8 }

#[derive(quib::Fields)]
pub struct Tuple(pub u8);

#[derive(quib::Fields)]
pub struct Gen<'a, 'b> { pub short: &'a u16, pub long: &'b [u16; 3], pub iter: core::iter::Empty<Vec<u16>>, pub boxed: Box<[u8]> }

#[test]
fn accepted_traits_give_each_accessor_its_field() {
    fn nothing(_: &impl Nothing) {}
    nothing(&Tuple(0));
    #[derive(quib::Fields)]
    pub struct Blocks { pub block: [u8; 2] }
    fn block_sum(b: &impl Block) -> u8 {
        b.block().iter().sum()
    }
    assert_eq!(block_sum(&Blocks { block: [1, 2] }), 3);

    let docs = Docs { a: 1, b: "b", c: 3 };
    assert_eq!((*docs.a(), *docs.b()), (1, "b"));
    fn composed<T: Copy + PartialEq, S: Composed<T>>(s: &S) -> (T, u8) {
        (*s.c(), *s.a())
    }
    assert_eq!(composed(&docs), (3, 1));

    let mut all = All { shared: 1, mutable: 2, owned: "o".into(), both: vec![3], reversed: vec![4] };
    *all.mutable_mut() += 10;
    all.both_mut().push(30);
    all.reversed_mut().push(40);
    assert_eq!((*all.shared(), *all.mutable(), all.owned().as_str()), (1, 12, "o"));
    assert_eq!((all.both(), all.reversed()), (&vec![3, 30], &vec![4, 40]));
    fn parts(all: All) -> (String, Vec<u8>, Vec<u8>) {
        let reversed = all.reversed().clone();
        let both = all.both().clone();
        (all.into_owned(), both, reversed)
    }
    assert_eq!(parts(all), ("o".into(), vec![3, 30], vec![4, 40]));
    let all = All { shared: 0, mutable: 0, owned: String::new(), both: vec![5], reversed: vec![6] };
    assert_eq!(all.into_both(), [5]);
    let all = All { shared: 0, mutable: 0, owned: String::new(), both: vec![], reversed: vec![6] };
    assert_eq!(all.into_reversed(), [6]);

    // `get` and `get_mut` are also methods of `Fields`, a supertrait of
    // `Keys` through its field traits: under the bound, a call names them.
    fn keys(k: &mut impl Keys) -> [u8; 7] {
        *Keys::get_mut(k) += 1;
        [*k.first(), *k.kind(), *k.spaced(), *k.r#match(), *k.concat(), *k.stringify(), *Keys::get(k)]
    }
    let mut named = Named { zero: 1, kind: 2, spaced: 3, r#match: 4, concat: 5, stringify: 6, get: 7 };
    assert_eq!(keys(&mut named), [1, 2, 3, 4, 5, 6, 8]);

    let (short, long) = (1u16, [2u16; 3]);
    let mut generic = Gen { short: &short, long: &long, iter: core::iter::empty(), boxed: Box::new([9]) };
    fn generic_sum<'a, 'b: 'a, G: Generic<'a, 'b, u16, core::iter::Empty<Vec<u16>>, [u8], 3>>(g: &mut G) -> u16 {
        assert_eq!(g.iter_mut().next(), None);
        *g.short() + g.long()[2] + u16::from(g.boxed()[0])
    }
    assert_eq!(generic_sum(&mut generic), 12);
}
