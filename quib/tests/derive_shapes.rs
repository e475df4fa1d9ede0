//! The shapes of types that users write, through `#[derive(quib::Fields)]`,
//! each through every feature that applies to it: keys and the access
//! traits, `get_many[_mut]`, paths, variants and their fields, common
//! fields, conversions (with drops counted) and the name lists.
//!
//! Enums come in each shape that changes what the derive writes: no variant
//! under `cfg`, one under `cfg`, one variant only, unit and tuple variants,
//! generic; structs named, tuple and unit, with private, skipped and renamed
//! fields, generic.

// Some fields exist only to be skipped or kept private.
#![allow(dead_code)]
// The generated code is held to these lints, as a user's crate may hold it
// (`cargo clippy --all-targets -- -D warnings` runs them here); the lints
// allowed are about this file's own code.
#![warn(clippy::pedantic, clippy::nursery)]
#![allow(clippy::derive_partial_eq_without_eq, clippy::items_after_statements, clippy::float_cmp)]

#[allow(clippy::pedantic, clippy::nursery)]
mod noisy;

use noisy::{Drops, Noisy};
use quib::{quib, FieldNames, Fields, GetField, IntoField, VariantNames};

// ---------------------------------------------------------------------------
// Structs.

/// Named fields: one private, one skipped, one renamed; generic.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert, skip(hidden), rename(label = name))]
pub struct Named<'a, T: Clone = u8> {
    pub id: u32,
    pub label: Noisy<'a>,
    pub pos: (T, T),
    pub hidden: Noisy<'a>,
    private: Noisy<'a>,
}

/// A narrower target of `Named`: the renamed field and the key it shares.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert)]
pub struct Narrow<'a> {
    pub name: Noisy<'a>,
    pub id: u32,
}

/// Tuple fields, one skipped per field.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert)]
pub struct Pair<T>(pub T, #[fields(skip)] pub u8, pub String);

/// No fields.
#[derive(quib::Fields, Debug, PartialEq, Default)]
#[fields(convert)]
pub struct Unit;

fn named(drops: &Drops) -> Named<'_, i8> {
    Named {
        id: 7,
        label: drops.noisy("label"),
        pos: (1, 2),
        hidden: drops.noisy("hidden"),
        private: drops.noisy("private"),
    }
}

#[test]
fn named_struct_keys_and_access() {
    let drops = Drops::new();
    let mut n = named(&drops);
    assert_eq!(*n.get::<quib!(id)>(), 7);
    assert_eq!(n.get::<quib!(name)>().name, "label");
    *n.get_mut::<quib!(id)>() += 1;
    n.get_mut::<quib!(pos)>().0 = 5;
    assert_eq!(n.get_path::<quib!(pos)>(), &(5, 2));
    let (id, pos) = n.get_many::<quib!(id pos)>();
    assert_eq!((*id, *pos), (8, (5, 2)));
    let (id, name) = n.get_many_mut::<quib!(id name)>();
    *id += 1;
    name.name = "renamed";
    assert_eq!(*n.get::<quib!(id)>(), 9);
    assert_eq!(<Named<'_, i8> as FieldNames>::NAMES, ["id", "name", "pos"]);
    // By value: the field moves out, every other field is dropped once,
    // in declaration order.
    let label = n.into_field::<quib!(name)>();
    assert_eq!(drops.names(), ["hidden", "private"]);
    drop(label);
    assert_eq!(drops.names(), ["hidden", "private", "renamed"]);
}

#[test]
fn struct_to_struct_conversion_moves_the_keyed_fields_and_drops_the_rest() {
    let drops = Drops::new();
    let narrow = Narrow::from_fields(named(&drops));
    assert_eq!((narrow.id, narrow.name.name), (7, "label"));
    assert_eq!(drops.names(), ["hidden", "private"]);
    drop(narrow);
    assert_eq!(drops.names(), ["hidden", "private", "label"]);
    // The same through the public trait, as generic code writes it.
    fn load<T: quib::FromFields<S>, S>(source: S) -> T {
        T::from_fields(source)
    }
    let drops = Drops::new();
    let narrow: Narrow<'_> = load(named(&drops));
    assert_eq!(narrow.id, 7);
    assert_eq!(drops.names(), ["hidden", "private"]);
}

#[test]
fn tuple_and_unit_structs() {
    let mut pair = Pair(1.5, 9, String::from("s"));
    assert_eq!(*pair.get::<quib!(0)>(), 1.5);
    pair.get_mut::<quib!(2)>().push('!');
    let (a, b) = pair.get_many_mut::<quib!(0 2)>();
    *a += 1.0;
    b.push('?');
    assert_eq!(pair.get_path::<quib!(2)>(), "s!?");
    assert_eq!(<Pair<f64> as FieldNames>::NAMES, ["0", "2"]);
    assert_eq!(Pair(1, 2, String::from("x")).into_field::<quib!(2)>(), "x");
    // A tuple struct converts to another by index, its skipped field
    // dropped; the target's own `1` is keyed `2` by renaming.
    #[derive(quib::Fields, Debug, PartialEq)]
    #[fields(convert, rename(1 = 2))]
    pub struct Loose<T>(pub T, pub String);
    let loose: Loose<f64> = Loose::from_fields(Pair(2.0, 9, String::from("y")));
    assert_eq!(loose, Loose(2.0, String::from("y")));

    assert_eq!(<Unit as FieldNames>::NAMES, [] as [&str; 0]);
    assert_eq!(Unit::from_fields(Unit), Unit);
}

/// A last field that may be unsized: by-value access to the others, and to
/// it where it is sized.
#[derive(quib::Fields)]
pub struct Tail<T: ?Sized> {
    pub n: u32,
    pub tail: T,
}

#[test]
fn a_struct_whose_last_field_may_be_unsized() {
    assert_eq!(Tail { n: 1, tail: String::from("t") }.into_field::<quib!(tail)>(), "t");
    assert_eq!(Tail { n: 2, tail: 0u8 }.into_field::<quib!(n)>(), 2);
    // An unsized value is read through the field trait's own method: the
    // generic methods of `Fields` ask for `Self: Sized`.
    let boxed: Box<Tail<[u8]>> = Box::new(Tail { n: 3, tail: [1, 2] });
    let (n, tail) = (GetField::<quib!(n)>::get_field(&*boxed), GetField::<quib!(tail)>::get_field(&*boxed));
    assert_eq!((*n, tail), (3, &[1u8, 2][..]));
}

// ---------------------------------------------------------------------------
// Enums.

/// No variant under `cfg`, a common field, convertible: the enum of the
/// E0282 bug, whose `match` got its types only from a cfg'd-out arm.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(id), convert)]
pub enum Plain {
    A { id: u64 },
    B { id: u64, n: u8 },
}

/// One variant under `cfg`, a common field, convertible.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(id), convert)]
pub enum Mixed<'a> {
    Named { id: u64, tag: Noisy<'a> },
    #[cfg(any())]
    Gone { id: u64, missing: NoSuchType },
    Other { tag: Noisy<'a>, id: u64 },
}

/// Unit and tuple variants, a common field by index.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(0), convert)]
pub enum Tuples<'a> {
    Two(u64, Noisy<'a>),
    One(u64),
}

/// Unit variants only.
#[derive(quib::Fields, Debug, PartialEq, Clone, Copy)]
pub enum Units {
    On,
    #[cfg(any())]
    Gone,
    Off,
}

/// One variant only, generic.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(value), convert)]
pub enum Only<T> {
    It { value: T },
}

/// A target of the enums' common field.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert)]
pub struct Id {
    pub id: u64,
}

#[test]
fn enum_without_cfg_variants() {
    let mut b = Plain::B { id: 2, n: 3 };
    assert_eq!(*b.get::<quib!(id)>(), 2);
    *b.get_mut::<quib!(id)>() += 1;
    assert!(b.is_variant::<quib!(B)>());
    assert!(!b.is_variant::<quib!(A)>());
    assert_eq!(b.variant_field::<quib!(B), quib!(n)>(), Some(&3));
    assert_eq!(b.variant_field::<quib!(A), quib!(id)>(), None);
    *b.variant_field_mut::<quib!(B), quib!(n)>().unwrap() = 4;
    assert_eq!(b, Plain::B { id: 3, n: 4 });
    assert_eq!(<Plain as VariantNames>::VARIANTS, ["A", "B"]);
    assert_eq!(Id::from_fields(Plain::A { id: 5 }), Id { id: 5 });
    assert_eq!(Plain::B { id: 6, n: 0 }.into_field::<quib!(id)>(), 6);
    assert_eq!(Plain::B { id: 6, n: 1 }.into_variant_field::<quib!(B), quib!(n)>(), Some(1));
}

#[test]
fn enum_with_a_cfg_variant() {
    let drops = Drops::new();
    let other = Mixed::Other { tag: drops.noisy("other"), id: 4 };
    assert_eq!(*other.get::<quib!(id)>(), 4);
    assert_eq!(other.variant_field::<quib!(Other), quib!(tag)>().map(|t| t.name), Some("other"));
    assert_eq!(other.variant_field::<quib!(Named), quib!(tag)>(), None);
    assert_eq!(<Mixed<'_> as VariantNames>::VARIANTS, ["Named", "Other"]);
    assert_eq!(<Mixed<'_> as FieldNames>::NAMES, ["id"]);
    // The enum converts through its common field; the variant's other
    // fields are dropped once.
    assert_eq!(Id::from_fields(other), Id { id: 4 });
    assert_eq!(drops.names(), ["other"]);
    let named = Mixed::Named { id: 1, tag: drops.noisy("tag") };
    assert_eq!(named.into_variant_field::<quib!(Other), quib!(id)>(), None);
    assert_eq!(drops.names(), ["other", "tag"]);
}

#[test]
fn enum_of_unit_and_tuple_variants() {
    let drops = Drops::new();
    let mut two = Tuples::Two(4, drops.noisy("two"));
    *two.get_mut::<quib!(0)>() += 1;
    assert_eq!(*two.get::<quib!(0)>(), 5);
    assert_eq!(two.variant_field::<quib!(Two), quib!(1)>().map(|t| t.name), Some("two"));
    assert_eq!(two.variant_field::<quib!(One), quib!(0)>(), None);
    assert_eq!(Tuples::One(3).into_variant_field::<quib!(One), quib!(0)>(), Some(3));
    #[derive(quib::Fields, Debug, PartialEq)]
    #[fields(convert)]
    pub struct First(pub u64);
    assert_eq!(First::from_fields(two), First(5));
    assert_eq!(drops.names(), ["two"]);

    assert!(Units::On.is_variant::<quib!(On)>());
    assert!(!Units::Off.is_variant::<quib!(On)>());
    assert_eq!(<Units as VariantNames>::VARIANTS, ["On", "Off"]);
    assert_eq!(<Units as FieldNames>::NAMES, [] as [&str; 0]);
}

#[test]
fn enum_of_one_generic_variant() {
    let mut only = Only::It { value: String::from("v") };
    only.get_mut::<quib!(value)>().push('!');
    assert_eq!(only.get::<quib!(value)>(), "v!");
    assert_eq!(only.variant_field::<quib!(It), quib!(value)>().map(String::as_str), Some("v!"));
    assert_eq!(<Only<u8> as VariantNames>::VARIANTS, ["It"]);
    #[derive(quib::Fields, Debug, PartialEq)]
    #[fields(convert)]
    pub struct Value<T> {
        pub value: T,
    }
    assert_eq!(Value::from_fields(only), Value { value: String::from("v!") });
}

#[test]
fn generic_code_reads_each_shape_through_its_bounds() {
    fn id<S: GetField<quib!(id), Type = u64>>(s: &S) -> u64 {
        *s.get::<quib!(id)>()
    }
    fn take<S: IntoField<quib!(id), Type = u64>>(s: S) -> u64 {
        s.into_field::<quib!(id)>()
    }
    let drops = Drops::new();
    assert_eq!(id(&Plain::A { id: 1 }) + id(&Mixed::Other { tag: drops.noisy("t"), id: 2 }) + id(&Id { id: 3 }), 6);
    assert_eq!(take(Mixed::Named { id: 4, tag: drops.noisy("n") }), 4);
    assert_eq!(drops.names(), ["t", "n"]);
}
