//! Uses `quib` the way its documentation shows, including the alias form for
//! `quib!` types inside larger types, and prints what it reads back.

#![cfg_attr(feature = "allow_complexity", allow(clippy::type_complexity))]

use std::marker::PhantomData;

use quib::{assert_quib_eq, quib, quib_value, QuibStr};

type Address = quib!(address);
type Long = quib!(abcdefgh);
type UserName = quib!(user_name);
type Id = quib!(id);
type Name = quib!(name);

/// A column of a table, keyed by its name at the type level.
struct Column<K: QuibStr> {
    key: PhantomData<K>,
    cells: Vec<String>,
}

impl<K: QuibStr> Column<K> {
    fn new(cells: &[&str]) -> Self {
        Column { key: PhantomData, cells: cells.iter().map(|c| c.to_string()).collect() }
    }

    fn describe(&self) -> String {
        format!("{}={}", K::STR, self.cells.join(","))
    }
}

struct Table {
    address: Column<Address>,
    keys: PhantomData<(Id, Name)>,
    names: Vec<UserName>,
    first: Option<Long>,
}

#[cfg(feature = "unaliased")]
pub struct Unaliased {
    pub address: PhantomData<quib!(address)>,
    pub first: Option<quib!(abcdefgh)>,
    pub names: Vec<quib!(user_name)>,
    pub keys: (quib!(id), quib!(name)),
}

const _: () = assert_quib_eq!(quib!(concat!("user", "_", name)), "user_name");

fn main() {
    let table = Table {
        address: Column::new(&["Paris", "Rome"]),
        keys: PhantomData,
        names: vec![quib_value!(user_name); 2],
        first: Some(Long::NEW),
    };
    let _ = table.keys;
    println!("{}", table.address.describe());
    println!("{} x{}", table.names[0], table.names.len());
    println!("{:?}", table.first);
    let (a, b, c) = quib_value!("h\u{e9}" 0x1F r#type);
    println!("{a}|{b}|{c}");
}
