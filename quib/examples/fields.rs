//! Fields looked up by name at compile time.
//!
//! Each field of a record gets an `Index` impl keyed by its name's type,
//! `quib!(name)`. Generic code can then ask for "any record with a `name`
//! field" and read the field and its name without strings at run time or
//! any lookup: the compiler picks the impl from the type.
//!
//! Run with `cargo run -p quib --example fields`.

use std::fmt::Display;
use std::ops::{Index, IndexMut};

use quib::{assert_quib_eq, quib, quib_value, QuibStr};

struct Person {
    name: String,
    age: u32,
}

struct City {
    name: String,
    population: u64,
}

/// Gives a record one `Index`/`IndexMut` impl per listed field, keyed by
/// the field's name.
macro_rules! fields {
    ($record:ty { $($field:ident: $type:ty),* $(,)? }) => {$(
        impl Index<quib!($field)> for $record {
            type Output = $type;
            fn index(&self, _: quib!($field)) -> &$type {
                &self.$field
            }
        }

        impl IndexMut<quib!($field)> for $record {
            fn index_mut(&mut self, _: quib!($field)) -> &mut $type {
                &mut self.$field
            }
        }
    )*};
}

fields!(Person { name: String, age: u32 });
fields!(City { name: String, population: u64 });

/// `field = value`, for any record that has the field `K`.
fn describe<R, K>(record: &R, key: K) -> String
where
    R: Index<K>,
    R::Output: Display,
    K: QuibStr,
{
    format!("{} = {}", key.as_str(), &record[key])
}

/// Works for every record with a `name: String` field, whatever its type.
fn greeting<R: Index<quib!(name), Output = String>>(record: &R) -> String {
    format!("hello, {}", record[quib_value!(name)])
}

/// Adds one to a numeric field chosen by the caller.
fn bump<R, K>(record: &mut R, key: K)
where
    R: IndexMut<K, Output = u32>,
    K: QuibStr,
{
    record[key] += 1;
}

fn report() -> Vec<String> {
    let mut ada = Person { name: "Ada".to_string(), age: 36 };
    let paris = City { name: "Paris".to_string(), population: 2_100_000 };

    bump(&mut ada, quib_value!(age));

    // The field's name is a constant of its type, checked while compiling.
    assert_quib_eq!(quib!(population), "population");
    const KEY: &str = <quib!(population)>::STR;

    vec![
        describe(&ada, quib_value!(name)),
        describe(&ada, quib_value!(age)),
        describe(&paris, quib_value!(population)),
        greeting(&ada),
        greeting(&paris),
        format!("{KEY} has {} bytes", KEY.len()),
    ]
}

fn main() {
    for line in report() {
        println!("{line}");
    }
}

#[test]
fn report_reads_fields_by_name() {
    assert_eq!(
        report(),
        [
            "name = Ada",
            "age = 37",
            "population = 2100000",
            "hello, Ada",
            "hello, Paris",
            "population has 10 bytes",
        ]
    );
}
