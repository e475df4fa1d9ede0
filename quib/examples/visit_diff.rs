//! A field-by-field diff of two values of one type: the visitor carries the
//! other value and reads the same field of it by key.
//!
//! Run with `cargo run -p quib --example visit_diff`.

use std::fmt::Debug;

use quib::{FieldVisitor, GetField, QuibStr, VisitFields};

/// The fields of `self.0` whose value in the visited value differs.
struct Diff<'a, S>(&'a S, Vec<String>);

impl<K: QuibStr, T: Debug + PartialEq, S: GetField<K, Type = T>> FieldVisitor<K, T> for Diff<'_, S> {
    fn visit(&mut self, new: &T) {
        let old = self.0.get_field();
        if old != new {
            self.1.push(format!("{}: {old:?} -> {new:?}", K::STR));
        }
    }
}

fn diff<S>(old: &S, new: &S) -> Vec<String>
where
    for<'a> S: VisitFields<Diff<'a, S>>,
{
    let mut diff = Diff(old, Vec::new());
    new.visit_fields(&mut diff);
    diff.1
}

#[derive(quib::Fields, Clone)]
pub struct Config {
    pub host: String,
    pub port: u16,
    pub verbose: bool,
}

fn changes() -> Vec<String> {
    let old = Config { host: "localhost".into(), port: 80, verbose: false };
    let new = Config { port: 8080, verbose: true, ..old.clone() };
    diff(&old, &new)
}

fn main() {
    for change in changes() {
        println!("{change}");
    }
}

#[test]
fn lists_the_changed_fields() {
    assert_eq!(changes(), ["port: 80 -> 8080", "verbose: false -> true"]);
}
