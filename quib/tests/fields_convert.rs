//! `from_fields`: a value built from another by field name, the source's
//! other fields dropped exactly once. Every type here asks for
//! `#[fields(convert)]`, as target and source alike.

use std::cell::RefCell;

/// Records its name when dropped.
#[derive(Debug, PartialEq)]
pub struct Noisy<'a>(&'static str, &'a RefCell<Vec<&'static str>>);

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.1.borrow_mut().push(self.0);
    }
}

quib::fields! {
    #[fields(convert)]
    pub struct Wide<'a> { pub id: u32, pub name: Noisy<'a>, pub extra: Noisy<'a>, pub more: Noisy<'a>, private: Noisy<'a> }
}

quib::fields! {
    #[derive(Debug, PartialEq)]
    #[fields(convert)]
    pub struct Narrow<'a> { pub name: Noisy<'a>, pub id: u32 }
}

impl<'a> Wide<'a> {
    fn new(log: &'a RefCell<Vec<&'static str>>) -> Self {
        Wide {
            id: 7,
            name: Noisy("name", log),
            extra: Noisy("extra", log),
            more: Noisy("more", log),
            private: Noisy("private", log),
        }
    }
}

#[test]
fn the_fields_taken_move_and_the_rest_drop_once() {
    let log = RefCell::new(Vec::new());
    let narrow = Narrow::from_fields(Wide::new(&log));
    // The source's other fields, the private one too, in declaration order.
    assert_eq!(*log.borrow(), ["extra", "more", "private"]);
    assert_eq!(narrow.id, 7);
    assert_eq!(narrow.name.0, "name");
    drop(narrow);
    assert_eq!(*log.borrow(), ["extra", "more", "private", "name"]);
}

// The same keys on both levels of nested types, of different types: each
// conversion is found by its key type and the target's field types, with
// nothing to infer.
quib::fields! { #[fields(convert)] pub struct InnerA { pub x: u8, pub y: u16 } }
quib::fields! { #[fields(convert)] pub struct InnerB { pub x: u8, pub y: u16 } }
quib::fields! { #[fields(convert)] pub struct OuterA { pub x: InnerA, pub y: u16, pub z: String } }
quib::fields! { #[fields(convert)] pub struct OuterB { pub x: InnerA, pub y: u16 } }

// Renamed keys, a tuple struct and a field that a `cfg` removes.
quib::fields! {
    #[fields(convert, rename(first = 0, second = 1))]
    pub struct Named { pub first: String, pub second: u8, #[cfg(any())] pub gone: u64 }
}
quib::fields! { #[fields(convert)] pub struct Pair(pub String, pub u8); }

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

quib::fields! { #[fields(convert)] pub struct Generic<T, const N: usize> { pub items: [T; N], pub count: usize } }
quib::fields! { #[fields(convert)] pub struct Counted<T> { pub items: T, pub count: usize, pub label: &'static str } }

#[test]
fn generic_types_convert_through_their_field_types() {
    let g: Generic<u8, 3> = Generic::from_fields(Counted { items: [1u8, 2, 3], count: 3, label: "l" });
    assert_eq!((g.items, g.count), ([1, 2, 3], 3));
}

// An enum as a source, through its common fields; the variant's other
// fields are dropped.
quib::fields! {
    #[fields(common(id, name), convert)]
    pub enum Event<'a> {
        Click { id: u32, name: Noisy<'a>, x: Noisy<'a> },
        Key { name: Noisy<'a>, code: u8, id: u32 },
        #[cfg(any())]
        Gone { id: u32, name: Noisy<'a> },
    }
}

#[test]
fn an_enum_gives_its_common_fields() {
    let log = RefCell::new(Vec::new());
    let narrow = Narrow::from_fields(Event::Click { id: 3, name: Noisy("name", &log), x: Noisy("x", &log) });
    assert_eq!(*log.borrow(), ["x"]);
    assert_eq!((narrow.id, narrow.name.0), (3, "name"));
    let other = Narrow::from_fields(Event::Key { name: Noisy("key", &log), code: 1, id: 4 });
    assert_eq!((other.id, other.name.0), (4, "key"));
}
