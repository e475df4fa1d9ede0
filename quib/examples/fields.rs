//! Fields looked up by name at compile time.
//!
//! `#[derive(quib::Fields)]` gives every public field of a record impls
//! keyed by its name's type, `quib!(name)` (`quib::fields! { ... }` around
//! the definition is the same derive as a function-like macro). Generic code can
//! then ask for "any record with a `name` field" and read or change the
//! field, with no strings at run time and no lookup: the compiler picks the
//! impl from the type.
//!
//! Beyond single fields: an enum, whose variants' fields are read by key
//! and whose common fields are plain fields, a path of fields as one key
//! (`get_path`), a trait
//! for "any type with these fields" used as `dyn` (`has_fields!`), a
//! conversion between records by field name (`from_fields`), and the keys'
//! names as a constant (`FieldNames`).
//!
//! Run with `cargo run -p quib --example fields`.

use std::fmt::Display;

use quib::{
    assert_quib_eq, has_fields, quib, FieldNames, FieldType, Fields, GetField, GetFieldMut,
    GetManyMut, GetPath, QuibStr,
};

#[derive(quib::Fields, Debug, Clone)]
#[fields(convert)]
pub struct Person {
    pub name: String,
    pub age: u32,
    pub home: City,
}

#[derive(quib::Fields, Debug, Clone)]
pub struct City {
    pub name: String,
    pub population: u64,
    pub founded: u32,
}

// What a directory shows of a person: built from a `Person` by name.
#[derive(quib::Fields, Debug)]
#[fields(convert)]
pub struct Contact {
    pub name: String,
    pub home: City,
}

// An enum: each variant's fields by key, and `name`, which every variant
// has, as a plain field, so `greeting` takes it as it takes a record.
#[derive(quib::Fields, Debug)]
#[fields(common(name))]
pub enum Landmark {
    Tower { name: String, height: u32 },
    Bridge { name: String, span: u32 },
}

// Anything with a name and a population, as a trait object too.
has_fields! {
    pub trait Populated {
        name: String,
        population: u64 { mut population_mut },
    }
}

// The balance is private: only `expose` gives it impls, and then any
// code that can name `Account` can reach it. `Account` has `Drop`, so
// no field can be moved out of it: no by-value access.
#[derive(quib::Fields)]
#[fields(access(ref, mut))]
pub struct Account {
    pub owner: String,
    #[fields(expose)]
    balance: i64,
    pub pending: i64,
}

impl Drop for Account {
    fn drop(&mut self) {}
}

// The key's text is a constant of its type, checked while compiling.
const _: () = assert_quib_eq!(quib!(population), "population");
const KEY: &str = <quib!(population)>::STR;

/// `field = value`, for any record that has the field `K`.
fn describe<R, K>(record: &R) -> String
where
    R: GetField<K>,
    FieldType<R, K>: Display,
    K: QuibStr,
{
    format!("{} = {}", K::STR, record.get::<K>())
}

/// Works for every record with a `name: String` field, whatever its type.
fn greeting<R: GetField<quib!(name), Type = String>>(record: &R) -> String {
    format!("hello, {}", record.get::<quib!(name)>())
}

/// Adds one to a numeric field chosen by the caller.
fn bump<R, K>(record: &mut R)
where
    R: GetFieldMut<K, Type = u32>,
{
    *record.get_mut::<K>() += 1;
}

/// Two fields of one record at once: moves `pending` into `balance`.
fn settle<R>(record: &mut R)
where
    for<'a> R: GetManyMut<quib!(balance pending), Refs<'a> = (&'a mut i64, &'a mut i64)>,
{
    let (balance, pending) = record.get_many_mut::<quib!(balance pending)>();
    *balance += std::mem::take(pending);
}

/// `record.home.population`, for any record whose `home` has one.
fn home_population<R: GetPath<quib!(home population), Type = u64>>(record: &R) -> u64 {
    *record.get_path::<quib!(home population)>()
}

/// Grows every place by a tenth, whatever its type.
fn grow(places: &mut [&mut dyn Populated]) {
    for place in places {
        *place.population_mut() += *place.population() / 10;
    }
}

fn report() -> Vec<String> {
    let paris = City { name: "Paris".to_string(), population: 2_100_000, founded: 52 };
    let mut ada = Person { name: "Ada".to_string(), age: 36, home: paris.clone() };
    let mut account = Account { owner: "Ada".to_string(), balance: 100, pending: 25 };

    bump::<_, quib!(age)>(&mut ada);
    bump::<_, quib!(founded)>(ada.get_mut::<quib!(home)>());
    settle(&mut account);
    let mut lyon = City { name: "Lyon".to_string(), population: 500_000, founded: 43 };
    grow(&mut [&mut lyon, ada.get_mut::<quib!(home)>()]);
    let contact = Contact::from_fields(ada.clone());
    let city = format!("Ada's city has {}", home_population(&ada));
    let tower = Landmark::Tower { name: "Eiffel".to_string(), height: 330 };

    vec![
        describe::<_, quib!(name)>(&ada),
        describe::<_, quib!(age)>(&ada),
        describe::<_, quib!(population)>(&paris),
        greeting(&ada),
        greeting(&paris),
        // Nested access, `ada.home.founded`, as a chain.
        format!("home founded {}", ada.get::<quib!(home)>().get::<quib!(founded)>()),
        format!("{} has {}", account.get::<quib!(owner)>(), account.get::<quib!(balance)>()),
        // By value: the rest of the record is dropped.
        format!("moved out: {}", ada.into_field::<quib!(home)>().into_field::<quib!(name)>()),
        format!("{KEY} has {} bytes", KEY.len()),
        // A path of fields as one key, and a trait object of two types.
        city,
        greeting(&tower),
        format!(
            "a tower? {}, {:?} m, a bridge? {}",
            tower.is_variant::<quib!(Tower)>(),
            tower.variant_field::<quib!(Tower), quib!(height)>(),
            tower.is_variant::<quib!(Bridge)>(),
        ),
        format!("{} has {}", lyon.name(), lyon.population()),
        // Built from a `Person` by field name; its other fields dropped.
        format!("contact: {} in {}", contact.name, contact.home.name),
        format!("a contact has {}", Contact::NAMES.join(", ")),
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
            "home founded 53",
            "Ada has 125",
            "moved out: Paris",
            "population has 10 bytes",
            "Ada's city has 2310000",
            "hello, Eiffel",
            "a tower? true, Some(330) m, a bridge? false",
            "Lyon has 550000",
            "contact: Ada in Paris",
            "a contact has name, home",
        ]
    );
}
