//! `from_fields`: a value built from another by field name, the source's
//! other fields dropped exactly once. Every type here asks for
//! `#[fields(convert)]`, as target and source alike.

mod noisy;

use noisy::{Drops, Noisy};

#[derive(quib::Fields)]
#[fields(convert)]
pub struct Wide<'a> {
    pub id: u32,
    pub name: Noisy<'a>,
    pub extra: Noisy<'a>,
    pub more: Noisy<'a>,
    private: Noisy<'a>,
    pub last: Noisy<'a>,
}

impl<'a> Wide<'a> {
    fn new(drops: &'a Drops) -> Self {
        Wide {
            id: 7,
            name: drops.noisy("name"),
            extra: drops.noisy("extra"),
            more: drops.noisy("more"),
            private: drops.noisy("private"),
            last: drops.noisy("last"),
        }
    }
}

// Fields before and after those dropped, one of them renamed, and the
// last with `Drop`.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert, rename(title = more))]
pub struct Narrow<'a> { pub name: Noisy<'a>, pub id: u32, pub title: Noisy<'a>, pub last: Noisy<'a> }

#[test]
fn the_fields_taken_move_and_the_rest_drop_once() {
    let drops = Drops::new();
    let narrow = Narrow::from_fields(Wide::new(&drops));
    // The source's other fields, the private one too, in declaration order.
    assert_eq!(drops.names(), ["extra", "private"]);
    assert_eq!((narrow.id, narrow.name.name, narrow.title.name, narrow.last.name), (7, "name", "more", "last"));
    drop(narrow);
    assert_eq!(drops.names(), ["extra", "private", "name", "more", "last"]);
}

// One field; a tuple struct as source and as target; and a target whose
// private field a `cfg` removes, named as a field of the source that is
// dropped.
#[derive(quib::Fields)]
#[fields(convert)]
pub struct Solo<'a> { pub last: Noisy<'a> }
#[derive(quib::Fields)]
#[fields(convert, rename(0 = last))]
pub struct Single<'a>(pub Noisy<'a>);
#[derive(quib::Fields)]
#[fields(convert)]
pub struct Row<'a>(pub Noisy<'a>, pub Noisy<'a>, pub Noisy<'a>);
#[derive(quib::Fields)]
#[fields(convert)]
pub struct First<'a>(pub Noisy<'a>);
#[derive(quib::Fields)]
#[fields(convert, rename(end = 2))]
pub struct End<'a> { pub end: Noisy<'a> }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct Trimmed<'a> { pub name: Noisy<'a>, #[cfg(any())] extra: Noisy<'a>, pub id: u32 }

fn row(drops: &Drops) -> Row<'_> {
    Row(drops.noisy("0"), drops.noisy("1"), drops.noisy("2"))
}

#[test]
fn every_shape_of_source_and_target_drops_what_it_does_not_take() {
    let drops = Drops::new();
    let solo = Solo::from_fields(Wide::new(&drops));
    assert_eq!((solo.last.name, drops.names()), ("last", vec!["name", "extra", "more", "private"]));
    let single = Single::from_fields(solo);
    assert_eq!((single.0.name, drops.names().len()), ("last", 4));
    drop(single);
    assert_eq!(drops.names().last(), Some(&"last"));

    let drops = Drops::new();
    let first = First::from_fields(row(&drops));
    assert_eq!((first.0.name, drops.names()), ("0", vec!["1", "2"]));
    let drops = Drops::new();
    let end = End::from_fields(row(&drops));
    assert_eq!((end.end.name, drops.names()), ("2", vec!["0", "1"]));

    let drops = Drops::new();
    let trimmed = Trimmed::from_fields(Wide::new(&drops));
    assert_eq!((trimmed.name.name, trimmed.id), ("name", 7));
    assert_eq!(drops.names(), ["extra", "more", "private", "last"]);
}

// The same keys on both levels of nested types, of different types: each
// conversion is found by its key type and the target's field types, with
// nothing to infer.
#[derive(quib::Fields)]
#[fields(convert)]
pub struct InnerA { pub x: u8, pub y: u16 }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct InnerB { pub x: u8, pub y: u16 }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct OuterA { pub x: InnerA, pub y: u16, pub z: String }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct OuterB { pub x: InnerA, pub y: u16 }

// Renamed keys, a tuple struct and a field that a `cfg` removes.
#[derive(quib::Fields)]
#[fields(convert, rename(first = 0, second = 1))]
pub struct Named { pub first: String, pub second: u8, #[cfg(any())] pub gone: u64 }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct Pair(pub String, pub u8);

#[test]
fn keys_match_across_nested_renamed_and_tuple_types() {
    let outer = OuterB::from_fields(OuterA { x: InnerA { x: 1, y: 2 }, y: 3, z: "z".into() });
    let inner = InnerB::from_fields(outer.x);
    assert_eq!((inner.x, inner.y, outer.y), (1, 2, 3));

    let pair = Pair::from_fields(Named { first: "a".into(), second: 9 });
    assert_eq!((pair.0.as_str(), pair.1), ("a", 9));
    let named = Named::from_fields(Pair("b".into(), 8));
    assert_eq!((named.first.as_str(), named.second), ("b", 8));
}

#[derive(quib::Fields)]
#[fields(convert)]
pub struct Generic<T, const N: usize> { pub items: [T; N], pub count: usize }
#[derive(quib::Fields)]
#[fields(convert)]
pub struct Counted<T> { pub items: T, pub count: usize, pub label: &'static str }

#[test]
fn generic_types_convert_through_their_field_types() {
    let g: Generic<u8, 3> = Generic::from_fields(Counted { items: [1u8, 2, 3], count: 3, label: "l" });
    assert_eq!((g.items, g.count), ([1, 2, 3], 3));
}

// An enum as a source, through its common fields; the variant's other
// fields are dropped.
#[derive(quib::Fields)]
#[fields(common(id, name), convert)]
pub enum Event<'a> {
    Click { id: u32, name: Noisy<'a>, x: Noisy<'a> },
    Key { name: Noisy<'a>, code: u8, id: u32 },
    #[cfg(any())]
    Gone { id: u32, name: Noisy<'a> },
}

#[derive(quib::Fields)]
#[fields(convert)]
pub struct Tag<'a> { pub name: Noisy<'a>, pub id: u32 }

#[test]
fn an_enum_gives_its_common_fields() {
    let drops = Drops::new();
    let tag = Tag::from_fields(Event::Click { id: 3, name: drops.noisy("name"), x: drops.noisy("x") });
    assert_eq!(drops.names(), ["x"]);
    assert_eq!((tag.id, tag.name.name), (3, "name"));
    let other = Tag::from_fields(Event::Key { name: drops.noisy("key"), code: 1, id: 4 });
    assert_eq!((other.id, other.name.name), (4, "key"));
    assert_eq!(drops.names(), ["x"]);
}
