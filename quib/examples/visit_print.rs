//! A debug printer for any type with `#[derive(quib::Fields)]`, with no
//! `#[derive(Debug)]` on the type: one visitor, one generic impl, the key's
//! text from `K::STR`.
//!
//! Run with `cargo run -p quib --example visit_print`.

use std::fmt::{Debug, Write};

use quib::{FieldVisitor, QuibStr, VariantName, VisitFields};

/// `{ name: value, ... }`, the fields in declaration order.
#[derive(Default)]
struct Printer(String);

impl<K: QuibStr, T: Debug> FieldVisitor<K, T> for Printer {
    fn visit(&mut self, value: &T) {
        let sep = if self.0.is_empty() { "" } else { ", " };
        write!(self.0, "{sep}{}: {value:?}", K::STR).unwrap();
    }
}

fn show(value: &impl VisitFields<Printer>) -> String {
    let mut printer = Printer::default();
    value.visit_fields(&mut printer);
    format!("{{ {} }}", printer.0)
}

#[derive(quib::Fields)]
pub struct User {
    pub id: u64,
    pub name: String,
    password: String, // private: no key, never printed
}

#[derive(quib::Fields)]
pub enum Event {
    Login { user: u64, at: u32 },
    Logout(u64),
}

fn lines() -> Vec<String> {
    let user = User { id: 7, name: "ada".into(), password: "hunter2".into() };
    let event = Event::Login { user: user.id, at: 1200 };
    let _ = &user.password;
    vec![
        show(&user),
        format!("{} {}", event.variant_name(), show(&event)),
        format!("{} {}", Event::Logout(7).variant_name(), show(&Event::Logout(7))),
    ]
}

fn main() {
    for line in lines() {
        println!("{line}");
    }
}

#[test]
fn prints_the_keyed_fields() {
    assert_eq!(
        lines(),
        [r#"{ id: 7, name: "ada" }"#, "Login { user: 7, at: 1200 }", "Logout { 0: 7 }"]
    );
}
