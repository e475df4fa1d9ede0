//! Enums through the derive: a table of accepted definitions, each read
//! through its keys, and the run-time behaviour of every access to
//! variants, their fields and the fields that all variants share.

// Some rows exist only to be accepted, and `cfg(all())` is the condition
// that holds, beside `cfg(any())`, the one that does not.
#![allow(dead_code, clippy::non_minimal_cfg)]

mod noisy;

use noisy::{Drops, Noisy};
use quib::{
    has_fields, quib, FieldType, Fields, GetField, GetFieldMut, GetVariantField, GetVariantFieldMut, IntoField,
    IntoVariantField, Variant, VariantFieldType,
};

/// Named, tuple and unit variants, attributes on the enum, on the
/// variants and on their fields.
#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub enum Shape {
    /// A documented variant.
    Circle {
        /// A documented field.
        r: f64,
    },
    #[allow(unused)]
    Rect { w: f64, #[allow(unused)] h: f64, },
    Segment(#[allow(unused)] f64, (f64, f64)),
    Empty,
    Braces {},
    Parens(),
}

// Every shape of generics, a where clause, and the parameters used in
// each kind of variant.
#[derive(quib::Fields)]
pub(crate) enum Generic<'a, T: Clone + core::fmt::Debug = u8, U: ?Sized = str, const N: usize = 2>
where
    T: PartialEq,
{
    Borrowed(&'a T, &'a U),
    Array { items: [T; N], len: usize },
    Nothing,
}

// Variants and fields compiled conditionally, written out, raw and
// through `cfg_attr`: the ones compiled out have no impls.
#[derive(quib::Fields)]
pub enum Conditional {
    #[cfg(any())]
    Gone { x: NoSuchType },
    #[r#cfg(any())]
    AlsoGone(NoSuchType),
    #[cfg_attr(all(), cfg(any()))]
    GoneToo,
    #[cfg(all())]
    Kept {
        #[cfg(any())]
        gone: NoSuchType,
        #[cfg_attr(all(), r#cfg(any()))]
        also_gone: NoSuchType,
        #[cfg_attr(any(), cfg(any()))]
        kept: u8,
    },
}

// An enum compiled out entirely, impls and all.
#[derive(quib::Fields)]
#[cfg(any())]
pub enum Nowhere { A(NoSuchType) }

// Raw names, keywords, names that begin `quib!` forms.
#[derive(quib::Fields)]
#[allow(non_camel_case_types)]
pub enum Names {
    r#struct { r#type: u8, concat: u8 },
    r#Raw(u8),
    stringify,
}

// Discriminants, and no variant at all.
#[derive(quib::Fields)]
#[repr(u8)]
#[derive(Clone, Copy)]
pub enum Code { A = 1, B = 2 + 1, C }

#[derive(quib::Fields)]
pub enum Never {}

// Common fields, of every kind of access.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(id, name), access(ref, mut, into))]
pub enum Node<T> {
    Leaf { id: u32, name: String, value: T },
    Branch {
        name: String,
        children: Vec<Node<T>>,
        #[cfg(any())]
        gone: NoSuchType,
        id: u32,
    },
}

// A common field of a generic type, and a field whose type names `Self`.
#[derive(quib::Fields, Clone)]
#[fields(common(data))]
pub enum Versioned<T: Clone> where T: Default {
    First { data: T },
    Later { data: T, previous: Box<Self> },
}

// Common fields beside variants compiled conditionally: the first
// variants are compiled out (their field's type does not exist), and
// so are two that lack the field.
#[derive(quib::Fields, Debug, PartialEq)]
#[fields(common(id))]
pub enum Sparse {
    // Two `cfg`s of which one holds, in either order: compiled out.
    #[cfg(all())]
    #[cfg(any())]
    Both { id: NoSuchType },
    #[cfg(any())]
    #[cfg_attr(all(), cfg(all()))]
    Reversed { lacks: u8 },
    #[cfg(any())]
    First { id: NoSuchType },
    #[cfg_attr(all(), cfg(any()))]
    Lacking,
    #[cfg(all())]
    Kept { id: u16, extra: u8 },
    Other { #[cfg(any())] gone: NoSuchType, id: u16 },
}

// Every variant compiled out: nothing to match. (`common(...)` here is
// refused: the derive sees an enum with no variants.)
#[derive(quib::Fields)]
pub enum Vanished {
    #[cfg(any())]
    A { id: u8 },
    #[r#cfg(any())]
    B { id: NoSuchType },
}

// Variants named like macros in scope, like the enum and like another
// type, beside common fields.
#[derive(quib::Fields)]
#[allow(non_camel_case_types)]
#[fields(common(n))]
pub enum Clash { vec { n: u8 }, concat { n: u8 }, matches { n: u8 }, Clash { n: u8 }, Shape { n: u8 } }

// Common fields of tuple variants, by index.
#[derive(quib::Fields)]
#[fields(common(0))]
pub enum Tagged { Small(u8), Large(u8, u64) }

// Shared access only, so that the enum may implement `Drop`.
#[derive(quib::Fields)]
#[fields(access(ref), common(name))]
pub enum Guarded { Open { name: String }, Closed { name: String, reason: String } }

impl Drop for Guarded {
    fn drop(&mut self) {}
}

/// Reads the field `K` of the variant `V` through the traits alone.
/// An unsized `S` has the trait's method, not `Fields::variant_field`.
fn read<V, K, S: GetVariantField<V, K> + ?Sized>(s: &S) -> Option<&VariantFieldType<S, V, K>> {
    GetVariantField::<V, K>::get_variant_field(s)
}

#[test]
fn accepted_definitions_give_each_variant_and_field_its_key() {
    let circle = Shape::Circle { r: 1.0 };
    assert_eq!(read::<quib!(Circle), quib!(r), _>(&circle), Some(&1.0));
    let rect = Shape::Rect { w: 2.0, h: 3.0 };
    assert_eq!((rect.variant_field::<quib!(Rect), quib!(w)>(), read::<quib!(Rect), quib!(h), _>(&rect)), (Some(&2.0), Some(&3.0)));
    let segment = Shape::Segment(4.0, (5.0, 6.0));
    assert_eq!(segment.variant_field::<quib!(Segment), quib!(0)>(), Some(&4.0));
    assert_eq!(segment.variant_field::<quib!(Segment), quib!(1)>(), Some(&(5.0, 6.0)));
    for (shape, is) in [(Shape::Empty, [true, false, false]), (Shape::Braces {}, [false, true, false]), (Shape::Parens(), [false, false, true])] {
        assert_eq!([shape.is_variant::<quib!(Empty)>(), shape.is_variant::<quib!(Braces)>(), shape.is_variant::<quib!(Parens)>()], is);
    }

    let (x, text) = (7u16, "u");
    let borrowed: Generic<'_, u16> = Generic::Borrowed(&x, text);
    assert_eq!(borrowed.variant_field::<quib!(Borrowed), quib!(0)>(), Some(&&7));
    assert_eq!(borrowed.variant_field::<quib!(Borrowed), quib!(1)>(), Some(&"u"));
    let array: Generic<'_, u16, [u8], 3> = Generic::Array { items: [1, 2, 3], len: 3 };
    assert_eq!(array.variant_field::<quib!(Array), quib!(items)>(), Some(&[1, 2, 3]));
    assert!(Generic::<'_, u16>::Nothing.is_variant::<quib!(Nothing)>());

    let kept = Conditional::Kept { kept: 8 };
    assert_eq!(kept.variant_field::<quib!(Kept), quib!(kept)>(), Some(&8));
    assert!(kept.is_variant::<quib!(Kept)>());

    let names = Names::r#struct { r#type: 1, concat: 2 };
    assert_eq!(names.variant_field::<quib!(struct), quib!(type)>(), Some(&1));
    assert_eq!(names.variant_field::<quib!(r#struct), quib!("concat")>(), Some(&2));
    assert_eq!(Names::Raw(3).variant_field::<quib!(Raw), quib!(0)>(), Some(&3));
    assert!(Names::stringify.is_variant::<quib!("stringify")>());

    assert_eq!([Code::A as u8, Code::B as u8, Code::C as u8], [1, 3, 4]);
    assert!(Code::C.is_variant::<quib!(C)>() && !Code::A.is_variant::<quib!(C)>());

    let small = Tagged::Small(1);
    let large = Tagged::Large(2, 3);
    assert_eq!((*small.get::<quib!(0)>(), *large.get::<quib!(0)>()), (1, 2));
    assert_eq!(large.variant_field::<quib!(Large), quib!(1)>(), Some(&3));

    let first = Versioned::First { data: vec![1u8] };
    let later = Versioned::Later { data: vec![2], previous: Box::new(first.clone()) };
    assert_eq!((first.get::<quib!(data)>(), later.get::<quib!(data)>()), (&vec![1], &vec![2]));
    let previous = later.into_variant_field::<quib!(Later), quib!(previous)>().unwrap();
    assert_eq!(previous.into_field::<quib!(data)>(), [1]);

    let mut sparse = Sparse::Kept { id: 1, extra: 2 };
    *sparse.get_mut::<quib!(id)>() += 10;
    assert_eq!((*sparse.get::<quib!(id)>(), *Sparse::Other { id: 3 }.get::<quib!(id)>()), (11, 3));
    assert_eq!(sparse.into_field::<quib!(id)>(), 11);
    assert_eq!(<Sparse as quib::VariantNames>::VARIANTS, ["Kept", "Other"]);

    let clashes = [Clash::vec { n: 1 }, Clash::concat { n: 2 }, Clash::matches { n: 3 }, Clash::Clash { n: 4 }, Clash::Shape { n: 5 }];
    assert_eq!(clashes.map(|c| c.into_field::<quib!(n)>()), [1, 2, 3, 4, 5]);
    assert_eq!(vec![concat!("a", "b")], ["ab"]);

    let guarded = Guarded::Closed { name: "g".into(), reason: "r".into() };
    assert_eq!(guarded.get::<quib!(name)>(), "g");
    assert_eq!(guarded.variant_field::<quib!(Closed), quib!(reason)>().map(String::as_str), Some("r"));
}

#[test]
fn each_variant_answers_only_for_itself() {
    // (value, is it Circle, Rect, Segment)
    let cases = [
        (Shape::Circle { r: 1.0 }, [true, false, false]),
        (Shape::Rect { w: 2.0, h: 3.0 }, [false, true, false]),
        (Shape::Segment(4.0, (0.0, 0.0)), [false, false, true]),
        (Shape::Empty, [false, false, false]),
    ];
    for (shape, is) in cases {
        assert_eq!(
            [shape.is_variant::<quib!(Circle)>(), shape.is_variant::<quib!(Rect)>(), shape.is_variant::<quib!(Segment)>()],
            is,
            "{shape:?}"
        );
        let fields = [
            shape.variant_field::<quib!(Circle), quib!(r)>(),
            shape.variant_field::<quib!(Rect), quib!(w)>(),
            shape.variant_field::<quib!(Segment), quib!(0)>(),
        ];
        assert_eq!(fields.map(|f| f.is_some()), is, "{shape:?}");
    }
}

#[test]
fn mutable_access_reaches_the_field_of_the_variant_only() {
    let mut shape = Shape::Rect { w: 2.0, h: 3.0 };
    *shape.variant_field_mut::<quib!(Rect), quib!(h)>().unwrap() += 1.0;
    assert_eq!(shape.variant_field_mut::<quib!(Circle), quib!(r)>(), None);
    assert_eq!(shape, Shape::Rect { w: 2.0, h: 4.0 });

    let mut segment = Shape::Segment(1.0, (2.0, 3.0));
    segment.variant_field_mut::<quib!(Segment), quib!(1)>().unwrap().0 = 20.0;
    assert_eq!(segment, Shape::Segment(1.0, (20.0, 3.0)));

    // Through a reference and through generic code.
    fn double<S: GetVariantFieldMut<quib!(Circle), quib!(r), Type = f64>>(s: &mut S) {
        if let Some(r) = s.variant_field_mut::<quib!(Circle), quib!(r)>() {
            *r *= 2.0;
        }
    }
    let mut circle = Shape::Circle { r: 1.5 };
    double(&mut &mut circle);
    double(&mut circle);
    assert_eq!(circle, Shape::Circle { r: 6.0 });
    fn is_circle<S: Variant<quib!(Circle)>>(s: S) -> bool {
        s.is_variant::<quib!(Circle)>()
    }
    assert!(is_circle(&circle) && is_circle(&mut circle) && !is_circle(Shape::Empty));
    assert_eq!(read::<quib!(Circle), quib!(r), _>(&&circle), Some(&6.0));
}

#[derive(quib::Fields, Debug)]
#[fields(common(first))]
pub enum Loud<'c> {
    Two { first: Noisy<'c>, second: Noisy<'c> },
    #[cfg(any())]
    Gone { first: Noisy<'c>, x: NoSuchType },
    One { first: Noisy<'c> },
}

#[derive(quib::Fields, Debug)]
pub enum LoudTuple<'c> { Three(Noisy<'c>, Noisy<'c>, Noisy<'c>), Other }

#[test]
fn by_value_access_drops_the_rest_once() {
    fn two(drops: &Drops) -> Loud<'_> {
        Loud::Two { first: drops.noisy("first"), second: drops.noisy("second") }
    }
    let drops = Drops::new();
    let second = two(&drops).into_variant_field::<quib!(Two), quib!(second)>().unwrap();
    assert_eq!((second.name, drops.names()), ("second", vec!["first"]));
    drop(second);
    assert_eq!(drops.names(), ["first", "second"]);

    // Not the variant: the whole value is dropped, once.
    let drops = Drops::new();
    assert!(two(&drops).into_variant_field::<quib!(One), quib!(first)>().is_none());
    assert_eq!(drops.names(), ["first", "second"]);

    let drops = Drops::new();
    let three = LoudTuple::Three(drops.noisy("0"), drops.noisy("1"), drops.noisy("2"));
    let middle = three.into_variant_field::<quib!(Three), quib!(1)>().unwrap();
    assert_eq!((middle.name, drops.names()), ("1", vec!["0", "2"]));
    drop(middle);
    assert_eq!(drops.names(), ["0", "2", "1"]);

    // A common field by value, from each variant that has it.
    let drops = Drops::new();
    let first = two(&drops).into_field::<quib!(first)>();
    assert_eq!((first.name, drops.names()), ("first", vec!["second"]));
    drop(first);
    let first = Loud::One { first: drops.noisy("only") }.into_field::<quib!(first)>();
    assert_eq!((first.name, drops.names()), ("only", vec!["second", "first"]));
    drop(first);
    assert_eq!(drops.names(), ["second", "first", "only"]);
}

/// A struct with the fields that `Node` has in every variant.
#[derive(quib::Fields)]
pub struct Record { pub id: u32, pub name: String, pub extra: u8 }

/// Any type with an `id` and a `name`, struct or enum.
fn label<S>(s: &S) -> String
where
    S: GetField<quib!(id), Type = u32> + GetField<quib!(name), Type = String>,
{
    format!("{}:{}", s.get::<quib!(id)>(), s.get::<quib!(name)>())
}

fn rename<S: GetFieldMut<quib!(name), Type = String>>(s: &mut S, to: &str) {
    *s.get_mut::<quib!(name)>() = to.into();
}

fn take<K, S: IntoField<K>>(s: S) -> FieldType<S, K>
where
    FieldType<S, K>: Sized,
{
    s.into_field::<K>()
}

#[test]
fn common_fields_are_plain_fields_of_every_variant() {
    let mut leaf = Node::Leaf { id: 1, name: "leaf".into(), value: 'v' };
    let mut branch: Node<char> = Node::Branch { name: "branch".into(), children: vec![], id: 2 };
    let record = Record { id: 3, name: "record".into(), extra: 0 };
    assert_eq!([label(&leaf), label(&branch), label(&record)], ["1:leaf", "2:branch", "3:record"]);

    rename(&mut leaf, "l");
    rename(&mut branch, "b");
    *branch.get_mut::<quib!(id)>() += 10;
    assert_eq!(leaf, Node::Leaf { id: 1, name: "l".into(), value: 'v' });
    assert_eq!(branch, Node::Branch { name: "b".into(), children: vec![], id: 12 });

    // A common field is a variant's field too.
    assert_eq!(leaf.variant_field::<quib!(Leaf), quib!(name)>().map(String::as_str), Some("l"));
    assert_eq!(leaf.variant_field::<quib!(Branch), quib!(name)>(), None);
    assert_eq!(take::<quib!(name), _>(branch), "b");
    assert_eq!(leaf.into_variant_field::<quib!(Leaf), quib!(value)>(), Some('v'));
}

#[test]
fn variant_traits_work_as_bounds() {
    /// How many values are the variant `V`.
    fn count<V, S: Variant<V>>(values: &[S]) -> usize {
        values.iter().filter(|s| s.is_variant::<V>()).count()
    }
    let shapes = [Shape::Empty, Shape::Circle { r: 1.0 }, Shape::Empty];
    assert_eq!((count::<quib!(Empty), _>(&shapes), count::<quib!(Circle), _>(&shapes)), (2, 1));

    fn radius<S: IntoVariantField<quib!(Circle), quib!(r), Type = f64>>(s: S) -> f64 {
        s.into_variant_field::<quib!(Circle), quib!(r)>().unwrap_or(0.0)
    }
    assert_eq!((radius(Shape::Circle { r: 2.5 }), radius(Shape::Empty)), (2.5, 0.0));
}

has_fields! { pub trait Labelled { id: u32, name: String { mut name_mut } } }

#[derive(quib::Fields)]
#[fields(common(id, name, pos))]
pub enum Marker {
    Pin { id: u32, name: String, pos: Pos },
    #[cfg(all())]
    Area { pos: Pos, name: String, id: u32, size: u8 },
}

#[derive(quib::Fields)]
pub struct Pos(pub i32, pub i32);

#[test]
fn common_fields_serve_paths_several_fields_and_field_set_traits() {
    let mut markers = [Marker::Pin { id: 1, name: "p".into(), pos: Pos(1, 2) }, Marker::Area { pos: Pos(3, 4), name: "a".into(), id: 2, size: 9 }];
    for m in &mut markers {
        let labelled: &mut dyn Labelled = m;
        labelled.name_mut().push('!');
    }
    let labels: Vec<_> = markers.iter().map(|m| format!("{}{}", m.id(), m.name())).collect();
    assert_eq!(labels, ["1p!", "2a!"]);
    assert_eq!((*markers[1].get_path::<quib!(pos 1)>(), *markers[0].get_path::<quib!(pos 0)>()), (4, 1));
    let (id, name, again) = markers[1].get_many::<quib!(id name id)>();
    assert_eq!((*id, name.as_str(), *again), (2, "a!", 2));
}
