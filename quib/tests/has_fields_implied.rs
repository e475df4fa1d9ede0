//! What a bound of a `has_fields!` trait gives: its field traits, as
//! bounds to pass on and as the methods of `Fields`, on derived types;
//! `dyn` through the accessors; copies of `Copy` fields.

use quib::{has_fields, quib, Fields, GetField, GetFieldMut, IntoField};

has_fields! {
    pub trait Named { name: String { mut name_mut } }
}

has_fields! {
    pub trait Account: Named {
        id: u64 { copy id_copy },
        balance: i64 { mut balance_mut, into into_balance, copy balance_copy },
    }
}

has_fields! {
    pub trait HasPos<T> { x: T { copy x_copy, mut x_mut }, y: T }
}

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct User {
    pub name: String,
    pub id: u64,
    pub balance: i64,
}

#[derive(quib::Fields, Debug)]
pub struct Shop {
    pub stock: Vec<u32>,
    pub balance: i64,
    pub name: String,
    pub id: u64,
}

// An enum's common fields are fields of the enum.
#[derive(quib::Fields)]
#[fields(common(name))]
pub enum Pet {
    Dog { name: String },
    Cat { lives: u8, name: String },
}

#[derive(quib::Fields)]
pub struct Point<T> {
    pub x: T,
    pub y: T,
}

// Generic code that asks for the field traits alone, knowing nothing of the
// traits above.
fn name_len<T: GetField<quib!(name), Type = String> + ?Sized>(t: &T) -> usize {
    GetField::<quib!(name)>::get_field(t).len()
}

fn deposit<T: GetFieldMut<quib!(balance), Type = i64>>(t: &mut T, amount: i64) {
    *t.get_mut::<quib!(balance)>() += amount;
}

fn take_balance<T: IntoField<quib!(balance), Type = i64>>(t: T) -> i64 {
    t.into_field::<quib!(balance)>()
}

/// Everything below uses only the bound `A: Account`.
fn through_the_bound<A: Account>(mut a: A) -> (String, usize, (u64, i64), i64) {
    // `Fields`'s methods, with the field types the declaration gives:
    // `name` of the supertrait `Named`, the others of `Account`.
    let name: String = a.get::<quib!(name)>().clone();
    a.get_mut::<quib!(name)>().push('!');
    // The bounds passed on, to shared, mutable and by-value access.
    deposit(&mut a, 5);
    deposit(&mut &mut a, 1);
    let len = name_len(&a) + name_len(&&a);
    let (id, balance) = a.get_many::<quib!(id balance)>();
    let pair = (*id, *balance);
    (name, len, pair, take_balance(a))
}

#[test]
fn a_field_set_bound_gives_its_field_traits_on_derived_types() {
    let user = User { name: "ada".into(), id: 7, balance: 10 };
    assert_eq!(through_the_bound(user.clone()), ("ada".into(), 8, (7, 16), 16));
    let shop = Shop { stock: vec![1], balance: -3, name: "corner".into(), id: 2 };
    assert_eq!(through_the_bound(shop), ("corner".into(), 14, (2, 3), 3));

    // A mutable reference has the trait of a mutable accessor, and passes
    // its field traits on.
    fn shout<N: Named>(mut n: N) -> usize {
        n.get_mut::<quib!(name)>().make_ascii_uppercase();
        name_len(&n) + n.get::<quib!(name)>().len()
    }
    let mut user = user;
    assert_eq!((shout(&mut user), user.name.as_str()), (6, "ADA"));
    let mut pets = [Pet::Dog { name: "rex".into() }, Pet::Cat { lives: 9, name: "tom".into() }];
    assert_eq!(pets.iter_mut().map(shout).sum::<usize>(), 12);
    assert!(matches!(&pets[1], Pet::Cat { lives: 9, name } if name == "TOM"));
}

#[test]
fn dyn_reaches_the_fields_through_the_accessors_and_the_field_traits() {
    let mut user = User { name: "ada".into(), id: 7, balance: 10 };
    let mut shop = Shop { stock: vec![], balance: 1, name: "corner".into(), id: 2 };
    {
        let all: [&mut dyn Account; 2] = [&mut user, &mut shop];
        for a in all {
            *a.balance_mut() *= 10;
            a.name_mut().make_ascii_uppercase();
            // `dyn Account` has the field traits as supertraits: it meets
            // the bound of generic code that asks for them.
            assert_eq!(name_len(a), a.name().len());
        }
    }
    let all: [&dyn Account; 2] = [&user, &shop];
    let seen = all.map(|a| (a.name().clone(), a.id_copy(), a.balance_copy(), *a.balance()));
    assert_eq!(seen, [("ADA".into(), 7, 100, 100), ("CORNER".into(), 2, 10, 10)]);
    let boxed: Box<User> = Box::new(user);
    assert_eq!(boxed.into_balance(), 100);
}

#[test]
fn a_copy_accessor_asks_for_copy_of_its_field_alone() {
    fn sum<T: Copy + core::ops::Add<Output = T>>(p: &impl HasPos<T>) -> T {
        p.x_copy() + *p.y()
    }
    let mut ints = Point { x: 2, y: 3 };
    *ints.x_mut() += 1;
    assert_eq!((sum(&ints), sum(&Point { x: 0.5, y: 0.25 })), (6, 0.75));

    // A field type that is not `Copy` still has the trait and its other
    // accessors, through `dyn` too; only `x_copy` is not there.
    let mut words = Point { x: String::from("a"), y: String::from("b") };
    words.x_mut().push('c');
    let as_dyn: &dyn HasPos<String> = &words;
    assert_eq!((as_dyn.x().as_str(), as_dyn.y().as_str()), ("ac", "b"));
    assert_eq!(words.get::<quib!(x)>(), "ac");
}
