//! Which fields get keys: a table over the visibilities, and over options
//! given as several lists and in several attributes. A field has a key
//! exactly when its struct implements `GetField` for it, which a probe
//! reads at compile time (an inherent constant whose bound holds shadows
//! the trait's default).

// `cfg(all())` is the condition that holds, beside `cfg(any())`.
#![allow(clippy::non_minimal_cfg)]

use quib::quib;

mod probe;

use probe::{Lacks, Probe};

macro_rules! has {
    ($t:ty, $($key:tt)*) => {
        Probe::<$t, quib!($($key)*)>::HAS
    };
}

#[allow(dead_code)]
mod outer {
    pub mod inner {
        #[derive(quib::Fields)]
        #[fields(expose(exposed, crate_exposed))]
        pub struct Named {
            pub public: u8,
            private: u8,
            pub(crate) krate: u8,
            pub(super) sup: u8,
            pub(in crate::outer) path: u8,
            pub(self) own: u8,
            exposed: u8,
            pub(crate) crate_exposed: u8,
        }

        #[derive(quib::Fields)]
        #[fields(expose(6))]
        pub struct Tuple(
            pub u8,
            u8,
            pub(crate) u8,
            pub(super) u8,
            pub(in crate::outer) u8,
            pub(self) u8,
            u8,
        );
    }
}

use outer::inner::{Named, Tuple};

#[test]
fn only_pub_and_exposed_fields_have_keys() {
    let named = [
        ("public", has!(Named, public), true),
        ("private", has!(Named, private), false),
        ("pub(crate)", has!(Named, krate), false),
        ("pub(super)", has!(Named, sup), false),
        ("pub(in path)", has!(Named, path), false),
        ("pub(self)", has!(Named, own), false),
        ("exposed private", has!(Named, exposed), true),
        ("exposed pub(crate)", has!(Named, crate_exposed), true),
    ];
    let tuple = [
        ("pub", has!(Tuple, 0), true),
        ("private", has!(Tuple, 1), false),
        ("pub(crate)", has!(Tuple, 2), false),
        ("pub(super)", has!(Tuple, 3), false),
        ("pub(in path)", has!(Tuple, 4), false),
        ("pub(self)", has!(Tuple, 5), false),
        ("exposed private", has!(Tuple, 6), true),
    ];
    for (kind, rows) in [("named", &named[..]), ("tuple", &tuple[..])] {
        for &(visibility, has, expected) in rows {
            assert_eq!(has, expected, "{kind} field declared {visibility}");
        }
    }
}

#[derive(quib::Fields)]
#[fields(skip(a), skip(b), expose(p), rename(c = x))]
#[fields(skip(d))]
#[derive(Default)]
#[fields(expose(q), rename(e = y))]
pub struct Lists { pub a: u8, pub b: u8, pub c: u8, pub d: u8, pub e: u8, p: u8, q: u8, pub kept: u8 }

// A field that both `skip` and `expose` name is skipped, whatever the
// order of the lists.
#[derive(quib::Fields)]
#[fields(skip(private_both, pub_both), expose(private_both, pub_both))]
#[fields(expose(exposed_first))]
#[fields(skip(exposed_first))]
#[allow(dead_code)] // a skipped private field is read by nothing
pub struct Contradicting { private_both: u8, pub pub_both: u8, exposed_first: u8, pub kept: u8 }

// An enum's common fields, over lists and attributes.
#[derive(quib::Fields)]
#[fields(common(a), common(b))]
#[fields(common(c))]
pub enum Commons { X { a: u8, b: u8, c: u8, d: u8 }, Y { d: u8, c: u8, b: u8, a: u8 } }

#[test]
fn options_add_up_over_lists_and_attributes() {
    let rows = [
        ("a, skipped in the first list", has!(Lists, a), false),
        ("b, skipped in the second list", has!(Lists, b), false),
        ("d, skipped in the second attribute", has!(Lists, d), false),
        ("p, exposed in the first attribute", has!(Lists, p), true),
        ("q, exposed in the third attribute", has!(Lists, q), true),
        ("c, renamed in the first attribute", has!(Lists, c), false),
        ("x, c's new key", has!(Lists, x), true),
        ("e, renamed in the third attribute", has!(Lists, e), false),
        ("y, e's new key", has!(Lists, y), true),
        ("kept, named in no option", has!(Lists, kept), true),
        ("a private field both skipped and exposed", has!(Contradicting, private_both), false),
        ("a pub field both skipped and exposed", has!(Contradicting, pub_both), false),
        ("a field exposed, then skipped in a later attribute", has!(Contradicting, exposed_first), false),
        ("a pub field beside them", has!(Contradicting, kept), true),
        ("a, common in the first list", has!(Commons, a), true),
        ("b, common in the second list", has!(Commons, b), true),
        ("c, common in the second attribute", has!(Commons, c), true),
        ("d, in every variant but not common", has!(Commons, d), false),
    ];
    for (what, has, expected) in rows {
        assert_eq!(has, expected, "{what}");
    }
    let _ = Lists::default();
}

#[derive(quib::Fields)]
#[fields(skip(hidden), rename(count = n, kind = "concat", third = 3))]
pub struct Listed {
    pub count: u8,
    #[cfg(any())]
    pub absent: u8,
    #[cfg_attr(all(), cfg(any()))]
    pub also_absent: u8,
    #[cfg(all())]
    /// Documented, and compiled in.
    pub r#type: u8,
    pub hidden: u8,
    private: u8,
    pub kind: u8,
    pub third: u8,
}

#[derive(quib::Fields)]
#[fields(expose(1))]
pub struct ListedTuple(pub u8, u8, u8, pub u8);

#[derive(quib::Fields)]
pub struct ListedUnit;

#[derive(quib::Fields)]
pub struct Twice { #[cfg(all())] pub x: u8, #[cfg(any())] pub x: u16, #[cfg(any())] pub y: u16, #[cfg(all())] pub y: u32 }

/// The keys' texts follow the keys: options and `cfg`s applied, raw
/// identifiers without `r#`, literals as their texts.
#[test]
fn names_are_the_keys_texts_in_declaration_order() {
    use quib::FieldNames;
    let rows: [(&str, &[&str], &[&str]); 6] = [
        ("named", Listed::NAMES, &["n", "type", "concat", "3"]),
        ("skipped and exposed", Contradicting::NAMES, &["kept"]),
        ("one name declared twice", Twice::NAMES, &["x", "y"]),
        ("common fields", Commons::NAMES, &["a", "b", "c"]),
        ("tuple", ListedTuple::NAMES, &["0", "1", "3"]),
        ("unit", ListedUnit::NAMES, &[]),
    ];
    for (kind, names, expected) in rows {
        assert_eq!(names, expected, "{kind}");
    }
    let _ = (Listed { count: 0, r#type: 0, hidden: 0, private: 0, kind: 0, third: 0 }.private, ListedTuple(0, 0, 0, 0).2);
    let _ = Contradicting { private_both: 0, pub_both: 0, exposed_first: 0, kept: 0 }.private_both;
}
