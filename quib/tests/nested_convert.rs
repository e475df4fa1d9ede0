//! Nested conversions through `#[derive(quib::Fields)]`: a target's field
//! marked `nested` is built from the source's field under the same key by
//! that field's own conversion, through `Option`, `Box` and collections, to
//! any depth. Drops are counted: every field of every source is moved into
//! the target or dropped, once, and a source's rest before the nested
//! conversions of its fields.

use std::cell::RefCell;
use std::collections::{BTreeSet, VecDeque};

use quib::{ConvertField, FromFields};

thread_local! {
    static DROPS: RefCell<Vec<&'static str>> = const { RefCell::new(Vec::new()) };
}

/// Records its name when dropped.
#[derive(Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Noisy(pub &'static str);

impl Drop for Noisy {
    fn drop(&mut self) {
        DROPS.with(|d| d.borrow_mut().push(self.0));
    }
}

fn drops() -> Vec<&'static str> {
    DROPS.with(|d| std::mem::take(&mut *d.borrow_mut()))
}

// Two levels: a row's address has a geo point of its own, and both carry a
// field the targets leave.
#[derive(quib::Fields)]
#[fields(convert)]
pub struct GeoRow {
    pub lat: i32,
    pub source: Noisy,
}

#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert)]
pub struct Geo {
    pub lat: i32,
}

#[derive(quib::Fields)]
#[fields(convert, rename(town = city))]
pub struct AddressRow {
    pub street: Noisy,
    pub town: Noisy,
    pub geo: GeoRow,
    pub note: Noisy,
}

#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert)]
pub struct Address {
    pub street: Noisy,
    pub city: Noisy,
    #[fields(nested)]
    pub geo: Geo,
}

// Lines share the key `text` and the type `Noisy` with other nested types.
#[derive(quib::Fields)]
#[fields(convert)]
pub struct LineRow {
    pub text: Noisy,
    pub street: Noisy,
}

#[derive(quib::Fields, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[fields(convert)]
pub struct Line {
    pub text: Noisy,
}

#[derive(quib::Fields)]
#[fields(convert, skip(audit), rename(addr = address))]
pub struct Row {
    pub id: u64,
    pub addr: AddressRow,
    pub home: Option<AddressRow>,
    pub lines: Vec<LineRow>,
    pub tags: [LineRow; 2],
    pub boxed: Box<GeoRow>,
    pub audit: Noisy,
    pub text: Noisy,
}

#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert, nested(address, home, lines, tags, boxed))]
pub struct User {
    pub id: u64,
    pub address: Address,
    pub home: Option<Address>,
    pub lines: VecDeque<Line>,
    pub tags: BTreeSet<Line>,
    pub boxed: Box<Geo>,
    pub text: Noisy,
}

fn address_row(tag: &'static str, lat: i32) -> AddressRow {
    let name = |part: &str| -> &'static str { Box::leak(format!("{tag}.{part}").into_boxed_str()) };
    AddressRow {
        street: Noisy(name("street")),
        town: Noisy(name("town")),
        geo: GeoRow { lat, source: Noisy(name("geo.source")) },
        note: Noisy(name("note")),
    }
}

fn row(home: bool) -> Row {
    Row {
        id: 7,
        addr: address_row("addr", 1),
        home: home.then(|| address_row("home", 2)),
        lines: vec![
            LineRow { text: Noisy("l0"), street: Noisy("l0.street") },
            LineRow { text: Noisy("l1"), street: Noisy("l1.street") },
        ],
        tags: [
            LineRow { text: Noisy("t1"), street: Noisy("t1.street") },
            LineRow { text: Noisy("t0"), street: Noisy("t0.street") },
        ],
        boxed: Box::new(GeoRow { lat: 3, source: Noisy("boxed.source") }),
        audit: Noisy("audit"),
        text: Noisy("text"),
    }
}

#[test]
fn nested_fields_are_built_and_the_rest_dropped_once_in_declaration_order() {
    for home in [true, false] {
        let user = User::from_fields(row(home));
        // The fields not taken, each dropped once. Each conversion drops
        // its own source's rest before it runs the nested ones (which could
        // unwind): the row's skipped `audit` first, then for `addr` its note
        // and then, in the conversion of its geo point, that one's source;
        // the same for `home`; then each line's street in order, and the
        // boxed point's source.
        let mut expected = vec!["audit", "addr.note", "addr.geo.source"];
        if home {
            expected.extend(["home.note", "home.geo.source"]);
        }
        expected.extend(["l0.street", "l1.street", "t1.street", "t0.street", "boxed.source"]);
        assert_eq!(drops(), expected, "home: {home}");

        let address = |tag| Address {
            street: Noisy(if tag { "addr.street" } else { "home.street" }),
            city: Noisy(if tag { "addr.town" } else { "home.town" }),
            geo: Geo { lat: if tag { 1 } else { 2 } },
        };
        let want = User {
            id: 7,
            address: address(true),
            home: home.then(|| address(false)),
            lines: VecDeque::from([Line { text: Noisy("l0") }, Line { text: Noisy("l1") }]),
            tags: BTreeSet::from([Line { text: Noisy("t0") }, Line { text: Noisy("t1") }]),
            boxed: Box::new(Geo { lat: 3 }),
            text: Noisy("text"),
        };
        assert_eq!(user, want);
        drop((user, want));
        drops();
    }
}

// Generic code names the conversion as a bound, nested or not.
fn load<T: FromFields<Row>>(row: Row) -> T {
    T::from_fields(row)
}

#[test]
fn from_fields_is_a_bound_and_convert_field_the_nested_step() {
    let user: User = load(row(false));
    assert_eq!(user.lines.len(), 2);
    drop(user);
    drops();
    // The nested step alone, from any `IntoIterator` into any collection.
    let lines: Vec<Line> = ConvertField::convert_field(VecDeque::from([LineRow {
        text: Noisy("x"),
        street: Noisy("x.street"),
    }]));
    assert_eq!(drops(), ["x.street"]);
    assert_eq!(lines.len(), 1);
    assert_eq!(lines[0].text.0, "x");
    drop(lines);
    assert_eq!(drops(), ["x"]);
}

// A generic target, whose nested field's type is a parameter, and a source
// that is an enum through its common fields.
#[derive(quib::Fields)]
#[fields(convert, common(lat))]
pub enum Reading {
    Gps { lat: i32, fix: Noisy },
    Manual { lat: i32 },
}

#[derive(quib::Fields)]
#[fields(convert)]
pub struct Survey {
    pub id: u64,
    pub at: Reading,
    pub before: Option<Reading>,
}

#[derive(quib::Fields, Debug, PartialEq)]
#[fields(convert, nested(at, before))]
pub struct Report<P> {
    pub id: u64,
    pub at: P,
    pub before: Option<P>,
}

#[test]
fn a_generic_target_takes_nested_fields_from_an_enum() {
    let survey = Survey {
        id: 1,
        at: Reading::Gps { lat: 5, fix: Noisy("fix") },
        before: Some(Reading::Manual { lat: 4 }),
    };
    let report: Report<Geo> = Report::from_fields(survey);
    assert_eq!(drops(), ["fix"]);
    assert_eq!(report, Report { id: 1, at: Geo { lat: 5 }, before: Some(Geo { lat: 4 }) });
}
