//! A validator: each field type says what a valid value is, and one visit
//! collects every field that is not, by name.
//!
//! Run with `cargo run -p quib --example visit_validate`.

use quib::{FieldVisitor, QuibStr, VisitFields};

/// What a valid value of a field type is.
trait Valid {
    fn valid(&self) -> bool;
}

impl Valid for String {
    fn valid(&self) -> bool {
        !self.trim().is_empty()
    }
}

impl Valid for u8 {
    fn valid(&self) -> bool {
        (1..=120).contains(self)
    }
}

impl<T: Valid> Valid for Option<T> {
    fn valid(&self) -> bool {
        self.as_ref().is_none_or(Valid::valid)
    }
}

/// The keys of the invalid fields.
#[derive(Default)]
struct Invalid(Vec<&'static str>);

impl<K: QuibStr, T: Valid> FieldVisitor<K, T> for Invalid {
    fn visit(&mut self, value: &T) {
        if !value.valid() {
            self.0.push(K::STR);
        }
    }
}

fn validate(value: &impl VisitFields<Invalid>) -> Result<(), Vec<&'static str>> {
    let mut invalid = Invalid::default();
    value.visit_fields(&mut invalid);
    if invalid.0.is_empty() { Ok(()) } else { Err(invalid.0) }
}

#[derive(quib::Fields)]
pub struct Signup {
    pub name: String,
    pub age: u8,
    pub nickname: Option<String>,
}

fn results() -> [Result<(), Vec<&'static str>>; 2] {
    let good = Signup { name: "Ada".into(), age: 36, nickname: None };
    let bad = Signup { name: " ".into(), age: 0, nickname: Some(String::new()) };
    [validate(&good), validate(&bad)]
}

fn main() {
    for result in results() {
        println!("{result:?}");
    }
}

#[test]
fn reports_each_invalid_field() {
    assert_eq!(results(), [Ok(()), Err(vec!["name", "age", "nickname"])]);
}
