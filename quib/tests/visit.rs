//! Visits by `#[derive(quib::Fields)]`, checked against the fields written
//! out: each shape's expected list is built from the value's own fields, by
//! name, never through the visit.

use core::fmt::Debug;
use quib::{
    FieldVisitor, FieldVisitorMut, QuibStr, VariantName, VisitFields, VisitFieldsMut,
};

/// Each visited field's key and value, as `Record` and `Take` list them.
type Seen = Vec<(&'static str, String)>;

/// Records each visited field as its key's text and its value's `Debug`.
#[derive(Default)]
struct Record(Vec<(&'static str, String)>);

impl<K: QuibStr, T: Debug + ?Sized> FieldVisitor<K, T> for Record {
    fn visit(&mut self, value: &T) {
        self.0.push((K::STR, format!("{value:?}")));
    }
}

/// Records each field, then puts its type's default in its place.
#[derive(Default)]
struct Take(Vec<(&'static str, String)>);

impl<K: QuibStr, T: Debug + Default> FieldVisitorMut<K, T> for Take {
    fn visit_mut(&mut self, value: &mut T) {
        self.0.push((K::STR, format!("{:?}", core::mem::take(value))));
    }
}

fn seen<S: VisitFields<Record> + ?Sized>(s: &S) -> Seen {
    let mut record = Record::default();
    s.visit_fields(&mut record);
    record.0
}

fn taken<S: VisitFieldsMut<Take>>(s: &mut S) -> Seen {
    let mut take = Take::default();
    s.visit_fields_mut(&mut take);
    take.0
}

fn show<T: Debug + ?Sized>(key: &'static str, value: &T) -> (&'static str, String) {
    (key, format!("{value:?}"))
}

// A named struct: private, skipped, renamed, exposed and raw-named fields.
#[derive(quib::Fields, Default, Debug, PartialEq)]
#[fields(skip(hidden), rename(label = name), expose(inner))]
pub struct Named {
    pub id: u64,
    secret: u8,
    pub hidden: i32,
    pub label: String,
    inner: Vec<u8>,
    pub r#type: char,
    #[fields(rename = "last one")]
    pub last: bool,
}

// A tuple struct: a private element, an exposed one, one renamed.
#[derive(quib::Fields, Default, Debug, PartialEq)]
#[fields(expose(3))]
pub struct Tuple(pub u8, u16, #[fields(rename = second)] pub i8, i16);

#[derive(quib::Fields, Default, Debug, PartialEq)]
pub struct Unit;

#[derive(quib::Fields, Debug)]
pub struct Empty {}

// Generics of every kind, a where clause with and without a trailing comma.
#[derive(quib::Fields, Debug, PartialEq)]
pub struct Generic<'a, T: Clone = u8, const N: usize = 2>
where
    T: Copy + Debug
{
    pub name: &'a str,
    pub items: [T; N],
    pub pair: (T, &'a str),
}

#[derive(quib::Fields, Debug, Default, PartialEq)]
pub struct Wrapper<T>(pub T, pub Option<T>)
where
    T: Default,;

// An unsized last field, visited through the unsized type.
#[derive(quib::Fields)]
pub struct Tail<T: ?Sized> {
    pub n: u8,
    pub rest: T,
}

// Shared access only: a visit, no mutable one.
#[derive(quib::Fields)]
#[fields(access(ref))]
pub struct ReadOnly {
    pub a: u8,
}

#[test]
fn structs_visit_their_keyed_fields_in_order() {
    let named = Named {
        id: 7,
        secret: 1,
        hidden: -1,
        label: "l".into(),
        inner: vec![2, 3],
        r#type: 't',
        last: true,
    };
    let tuple = Tuple(1, 2, -3, -4);
    let items = [5u16, 6];
    let generic = Generic { name: "g", items, pair: (9u16, "p") };
    let wrapper = Wrapper(3u32, Some(4));
    let tail: &Tail<[u8]> = &Tail { n: 1, rest: [2, 3] };
    let cases: Vec<(&str, Seen, Seen)> = vec![
        (
            "named",
            seen(&named),
            vec![
                show("id", &named.id),
                show("name", &named.label),
                show("inner", &named.inner),
                show("type", &named.r#type),
                show("last one", &named.last),
            ],
        ),
        (
            "tuple",
            seen(&tuple),
            vec![show("0", &tuple.0), show("second", &tuple.2), show("3", &tuple.3)],
        ),
        ("unit", seen(&Unit), vec![]),
        ("empty braces", seen(&Empty {}), vec![]),
        (
            "generic",
            seen(&generic),
            vec![
                show("name", &generic.name),
                show("items", &generic.items),
                show("pair", &generic.pair),
            ],
        ),
        ("where clause", seen(&wrapper), vec![show("0", &wrapper.0), show("1", &wrapper.1)]),
        ("read only", seen(&ReadOnly { a: 5 }), vec![show("a", &5u8)]),
        ("unsized", seen(tail), vec![show("n", &tail.n), show("rest", &tail.rest)]),
        // Through references, and behind `dyn`.
        ("by reference", seen(&&mut Unit), vec![]),
        ("dyn", seen(&tuple as &dyn VisitFields<Record>), seen(&tuple)),
    ];
    for (shape, got, want) in cases {
        assert_eq!(got, want, "{shape}");
    }
}

#[test]
fn mutable_visits_reach_the_keyed_fields_only() {
    let mut named = Named {
        id: 7,
        secret: 1,
        hidden: -1,
        label: "l".into(),
        inner: vec![2],
        r#type: 't',
        last: true,
    };
    let want = vec![
        show("id", &named.id),
        show("name", &named.label),
        show("inner", &named.inner),
        show("type", &named.r#type),
        show("last one", &named.last),
    ];
    assert_eq!(taken(&mut named), want);
    let left = Named { secret: 1, hidden: -1, ..Named::default() };
    assert_eq!(named, left, "the unkeyed fields are untouched");

    let mut tuple = Tuple(1, 2, -3, -4);
    assert_eq!(taken(&mut tuple), vec![show("0", &1u8), show("second", &-3i8), show("3", &-4i16)]);
    assert_eq!(tuple, Tuple(0, 2, 0, 0));

    let mut wrapper = Wrapper(3u32, Some(4));
    assert_eq!(taken(&mut &mut wrapper), vec![show("0", &3u32), show("1", &Some(4u32))]);
    assert_eq!(wrapper, Wrapper::default());
    assert_eq!(taken(&mut Unit), vec![]);
}

#[derive(quib::Fields, Debug, PartialEq)]
pub enum Shape {
    Circle { r: f64 },
    Segment(f64, f64),
    Labelled { id: u64, r#type: &'static str },
    Nothing,
    r#Raw {},
}

#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(id))]
pub enum Event<T: Default>
where
    T: Debug
{
    Click { id: u64, at: T },
    Key { id: u64, code: u8, with: T },
    Gone { id: u64 },
}

#[derive(quib::Fields)]
#[fields(access(ref))]
pub enum One {
    Only(u8),
}

#[derive(quib::Fields)]
pub enum Never {}

#[test]
fn enums_visit_the_active_variant() {
    let cases: Vec<(Shape, &str, Seen)> = vec![
        (Shape::Circle { r: 1.5 }, "Circle", vec![show("r", &1.5f64)]),
        (Shape::Segment(1.0, 2.0), "Segment", vec![show("0", &1.0f64), show("1", &2.0f64)]),
        (
            Shape::Labelled { id: 3, r#type: "t" },
            "Labelled",
            vec![show("id", &3u64), show("type", &"t")],
        ),
        (Shape::Nothing, "Nothing", vec![]),
        (Shape::Raw {}, "Raw", vec![]),
    ];
    for (shape, name, want) in cases {
        assert_eq!(shape.variant_name(), name);
        assert_eq!(seen(&shape), want, "{name}");
    }

    let events: Vec<(Event<i8>, &str, Seen)> = vec![
        (Event::Click { id: 1, at: -2 }, "Click", vec![show("id", &1u64), show("at", &-2i8)]),
        (
            Event::Key { id: 4, code: 5, with: 6 },
            "Key",
            vec![show("id", &4u64), show("code", &5u8), show("with", &6i8)],
        ),
        (Event::Gone { id: 6 }, "Gone", vec![show("id", &6u64)]),
    ];
    for (mut event, name, want) in events {
        assert_eq!(<&Event<i8> as VariantName>::variant_name(&&event), name);
        assert_eq!(seen(&event), want, "{name}");
        assert_eq!(taken(&mut event), want, "{name}, mutably");
        assert_eq!(seen(&event), taken(&mut event), "{name}: every field taken");
    }
    assert_eq!(seen(&One::Only(3)), vec![show("0", &3u8)]);
    assert_eq!(One::Only(3).variant_name(), "Only");

    let mut shape = Shape::Segment(2.5, 3.5);
    assert_eq!(taken(&mut shape), vec![show("0", &2.5f64), show("1", &3.5f64)]);
    assert_eq!(shape, Shape::Segment(0.0, 0.0));
}

// An enum without variants has visits too, which nothing can call.
#[allow(dead_code)]
fn never_visited(never: &mut Never) -> &'static str {
    never.visit_fields(&mut Record::default());
    never.visit_fields_mut(&mut Take::default());
    never.variant_name()
}

/// A visitor with one impl per field type, not one generic impl: the
/// visit picks each field's own.
#[derive(Default)]
struct Typed {
    numbers: u64,
    texts: Vec<String>,
}

impl<K> FieldVisitor<K, u64> for Typed {
    fn visit(&mut self, value: &u64) {
        self.numbers += value;
    }
}

impl<K: QuibStr> FieldVisitor<K, String> for Typed {
    fn visit(&mut self, value: &String) {
        self.texts.push(format!("{}={value}", K::STR));
    }
}

#[derive(quib::Fields)]
pub struct Row {
    pub a: u64,
    pub name: String,
    pub b: u64,
    pub note: String,
}

#[test]
fn a_visitor_of_several_types_gets_each_field_by_its_type() {
    let row = Row { a: 1, name: "n".into(), b: 2, note: "m".into() };
    let mut typed = Typed::default();
    row.visit_fields(&mut typed);
    assert_eq!((typed.numbers, typed.texts), (3, vec!["name=n".to_owned(), "note=m".to_owned()]));
}
