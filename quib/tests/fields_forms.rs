//! The derive's two forms side by side: every item here is declared once
//! under `#[derive(quib::Fields)]` and once inside `quib::fields!`, and each
//! row checks both. The items are those where the forms could part: options
//! on fields, options that spell a field otherwise than the struct does
//! (raw or not), `#[cfg]`s on tuple fields, an attribute passed in as a
//! `meta` fragment, and `convert` beside `access(...)`. (`fields!` as
//! `macro_rules!` refused the last four; the derive sees the item after the
//! compiler has applied its `cfg`s, and compares names as the compiler does.)

use quib::{quib, FieldNames, Fields};

mod probe;

use probe::{Lacks, Probe};

/// Whether `$t` in both forms (in `derived` and `wrapped`, or the two
/// modules named) has the key, as `[derived, wrapped]`.
macro_rules! has {
    ($derived:ident $wrapped:ident :: $t:ident, $($key:tt)*) => {
        [Probe::<$derived::$t, quib!($($key)*)>::HAS, Probe::<$wrapped::$t, quib!($($key)*)>::HAS]
    };
    ($t:ident, $($key:tt)*) => {
        has!(derived wrapped::$t, $($key)*)
    };
}

/// The items twice: in `derived`, each under the derive; in `wrapped`, each
/// in its own `fields!`.
macro_rules! both_forms {
    ($derived:ident, $wrapped:ident; $($item:item)*) => {
        #[allow(dead_code)]
        pub mod $derived { $( #[derive(quib::Fields)] $item )* }
        #[allow(dead_code)]
        pub mod $wrapped { $( quib::fields! { $item } )* }
    };
}

both_forms! { derived, wrapped;
    pub struct PerField {
        #[fields(skip)]
        pub skipped: u8,
        #[fields(expose)]
        exposed: u8,
        #[fields(rename = n)]
        pub count: u8,
        #[fields(rename = "with space")]
        pub spaced: u8,
        #[fields(skip, expose)]
        both: u8,
        #[fields(expose, rename = 7)]
        pub(crate) numbered: u8,
        #[fields(skip)]
        #[fields(expose)]
        pub in_two_attributes: u8,
        pub kept: u8,
    }

    // Options at the type and on a field add up; `skip` wins over `expose`.
    #[fields(skip(a), expose(b))]
    pub struct Mixed {
        #[fields(expose)]
        pub a: u8,
        #[fields(skip)]
        b: u8,
        #[fields(rename = renamed)]
        c: u8,
        #[fields(expose, rename = d_key)]
        d: u8,
    }

    pub struct PerTuple(pub u8, #[fields(skip)] pub u8, #[fields(expose)] u8, #[fields(rename = last)] pub u8);

    // An option names a field raw or not, whatever the struct writes.
    #[fields(skip(c), expose(r#d), rename(r#a = b))]
    pub struct Spelt { pub r#c: u8, d: u8, pub a: u8 }

    // The compiler removes the fields under `cfg` and numbers the others:
    // the keys follow its numbering.
    pub struct Renumbered(#[cfg(any())] pub u8, pub u16, #[cfg_attr(all(), cfg(any()))] pub u32, pub u64);

    // Conversions need no by-value access: the target is built by a struct
    // expression, the source taken apart by a pattern.
    #[fields(convert, access(ref))]
    #[derive(Debug, PartialEq)]
    pub struct Shared { pub id: u32, pub name: String }

    #[fields(convert)]
    pub struct Full { pub name: String, pub id: u32, pub note: String }

    #[fields(convert)]
    pub struct IdOnly { pub id: u32 }
}

macro_rules! with_attribute {
    ($m:meta) => {
        both_forms! { derived_meta, wrapped_meta;
            pub struct Meta(#[$m] pub u8, pub u16);
            pub struct MetaNamed { #[$m] pub a: u8, pub b: u16 }
        }
    };
}
with_attribute!(cfg(any()));

#[test]
fn both_forms_give_the_same_keys() {
    let rows = [
        ("a field skipped on the field", has!(PerField, skipped), false),
        ("a private field exposed on the field", has!(PerField, exposed), true),
        ("a field renamed on the field, by its name", has!(PerField, count), false),
        ("... by its new key", has!(PerField, n), true),
        ("a field renamed to a string", has!(PerField, "with space"), true),
        ("a field both skipped and exposed", has!(PerField, both), false),
        ("a pub(crate) field exposed and renamed to an integer", has!(PerField, 7), true),
        ("skip and expose in two attributes", has!(PerField, in_two_attributes), false),
        ("a pub field named by no option", has!(PerField, kept), true),
        ("skipped at the type, exposed on the field", has!(Mixed, a), false),
        ("exposed at the type, skipped on the field", has!(Mixed, b), false),
        ("a private field renamed, not exposed", has!(Mixed, renamed), false),
        ("a private field exposed and renamed", has!(Mixed, d_key), true),
        ("tuple: pub", has!(PerTuple, 0), true),
        ("tuple: skipped", has!(PerTuple, 1), false),
        ("tuple: exposed", has!(PerTuple, 2), true),
        ("tuple: renamed, by its index", has!(PerTuple, 3), false),
        ("tuple: renamed, by its new key", has!(PerTuple, last), true),
        ("`skip(c)` of `r#c`", has!(Spelt, c), false),
        ("`expose(r#d)` of `d`", has!(Spelt, d), true),
        ("`rename(r#a = b)` of `a`, by its name", has!(Spelt, a), false),
        ("... by its new key", has!(Spelt, b), true),
        ("tuple fields after `cfg`s: 0", has!(Renumbered, 0), true),
        ("tuple fields after `cfg`s: 1", has!(Renumbered, 1), true),
        ("tuple fields after `cfg`s: 2", has!(Renumbered, 2), false),
        ("a `meta` fragment that removes a tuple field: 0", has!(derived_meta wrapped_meta::Meta, 0), true),
        ("... 1", has!(derived_meta wrapped_meta::Meta, 1), false),
        ("a `meta` fragment that removes a named field", has!(derived_meta wrapped_meta::MetaNamed, a), false),
        ("... beside it", has!(derived_meta wrapped_meta::MetaNamed, b), true),
    ];
    for (what, has, expected) in rows {
        assert_eq!(has, [expected; 2], "{what}: [derived, wrapped]");
    }
}

#[test]
fn both_forms_give_the_same_names_values_and_conversions() {
    type Names = &'static [&'static str];
    let names: [(&str, [Names; 2], Names); 5] = [
        ("per field", [derived::PerField::NAMES, wrapped::PerField::NAMES], &["exposed", "n", "with space", "7", "kept"]),
        ("mixed", [derived::Mixed::NAMES, wrapped::Mixed::NAMES], &["d_key"]),
        ("tuple", [derived::PerTuple::NAMES, wrapped::PerTuple::NAMES], &["0", "2", "last"]),
        ("spelt", [derived::Spelt::NAMES, wrapped::Spelt::NAMES], &["d", "b"]),
        ("renumbered", [derived::Renumbered::NAMES, wrapped::Renumbered::NAMES], &["0", "1"]),
    ];
    for (what, names, expected) in names {
        assert_eq!(names, [expected; 2], "{what}: [derived, wrapped]");
    }

    // Each key reaches the field the compiler numbers so.
    assert_eq!(*derived::Renumbered(2, 3).get::<quib!(1)>(), 3u64);
    assert_eq!(*wrapped::Renumbered(2, 3).get::<quib!(0)>(), 2u16);
    assert_eq!(*derived_meta::Meta(4).get::<quib!(0)>(), 4u16);
    assert_eq!(*wrapped_meta::Meta(4).get::<quib!(0)>(), 4u16);

    let full = || ("ada".to_string(), 7, "dropped".to_string());
    let (name, id, note) = full();
    let shared = derived::Shared::from_fields(derived::Full { name, id, note });
    assert_eq!(shared, derived::Shared { id: 7, name: "ada".into() });
    let (name, id, note) = full();
    let shared = wrapped::Shared::from_fields(wrapped::Full { name, id, note });
    assert_eq!(shared, wrapped::Shared { id: 7, name: "ada".into() });
    // And a source with shared access only, taken apart by value.
    assert_eq!(derived::IdOnly::from_fields(derived::Shared { id: 1, name: "b".into() }).id, 1);
    assert_eq!(wrapped::IdOnly::from_fields(wrapped::Shared { id: 2, name: "c".into() }).id, 2);
}
