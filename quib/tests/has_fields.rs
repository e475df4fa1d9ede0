//! Run-time behaviour of the traits that `has_fields!` declares: through
//! `dyn`, `impl Trait` and generic bounds, on references, with a generic
//! parameter, by value (drops counted), and with field names that are also
//! methods of the type.

mod noisy;

use noisy::{Drops, Noisy};
use quib::{has_fields, quib, Fields, GetField};

has_fields! {
    pub trait Named {
        name: String { mut name_mut },
    }
}

has_fields! {
    /// A field-set trait built on another.
    pub trait Aged: Named {
        age: u32 { mut age_mut, into into_age },
    }
}

has_fields! {
    pub trait HasPos<T> { x: T { mut x_mut }, y: T }
}

has_fields! {
    pub trait HasLen { len: usize, get: u8 }
}

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Person { pub name: String, pub age: u32 }

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Cat { pub lives: u8, pub name: String, pub age: u32 }

#[derive(quib::Fields)]
pub struct Point<T> { pub x: T, pub y: T }

#[derive(quib::Fields)]
pub struct Buf { pub len: usize, pub get: u8, pub data: Vec<u8> }

// Methods of the type with the fields' names, returning something else.
impl Buf {
    fn len(&self) -> usize {
        self.data.len()
    }

    fn get(&self) -> u8 {
        0xEE
    }
}

has_fields! {
    pub trait Loud<'c> { kept: Noisy<'c> { into into_kept } }
}

#[derive(quib::Fields)]
pub struct Box3<'c> { pub kept: Noisy<'c>, pub other: Noisy<'c>, pub third: Noisy<'c> }

fn describe(who: &dyn Aged) -> String {
    format!("{} is {}", who.name(), who.age())
}

#[test]
fn a_field_set_trait_works_as_dyn_impl_and_bound() {
    let mut ada = Person { name: "Ada".into(), age: 36 };
    let tom = Cat { lives: 9, name: "Tom".into(), age: 3 };
    {
        let all: [&dyn Aged; 2] = [&ada, &tom];
        assert_eq!(all.map(describe), ["Ada is 36", "Tom is 3"]);
    }

    let mut boxed: Vec<Box<dyn Aged>> = vec![Box::new(ada.clone()), Box::new(tom.clone())];
    for who in &mut boxed {
        *who.age_mut() += 1;
        who.name_mut().push('!');
    }
    assert_eq!(boxed.iter().map(|b| describe(&**b)).collect::<Vec<_>>(), ["Ada! is 37", "Tom! is 4"]);

    fn rename(who: &mut impl Named, name: &str) {
        *who.name_mut() = name.into();
    }
    rename(&mut ada, "Augusta");
    fn age_of<T: Aged>(who: T) -> u32 {
        who.into_age()
    }
    assert_eq!(ada.name, "Augusta");
    assert_eq!((age_of(ada), age_of(tom)), (36, 3));
}

#[test]
fn references_implement_the_access_they_can_give() {
    // A trait of shared accessors: `&S` and `&mut S` have it.
    fn len_of<L: HasLen>(l: L) -> usize {
        *l.len()
    }
    let mut buf = Buf { len: 3, get: 0, data: vec![] };
    assert_eq!((len_of(&buf), len_of(&mut buf)), (3, 3));

    // A trait with a mutable accessor: `&mut S` has it.
    fn shout<N: Named>(mut n: N) {
        n.name_mut().make_ascii_uppercase();
    }
    let mut p = Person { name: "p".into(), age: 1 };
    shout(&mut p);
    shout(&mut &mut p);
    assert_eq!(p.name, "P");
}

#[test]
fn a_generic_trait_takes_each_type_its_fields_have() {
    fn swap<T: Copy>(p: &mut impl HasPos<T>) {
        let y = *p.y();
        *p.x_mut() = y;
    }
    let mut ints = Point { x: 1, y: 2 };
    let mut floats = Point { x: 0.5, y: 1.5 };
    swap(&mut ints);
    swap(&mut floats);
    assert_eq!((ints.x, floats.x), (2, 1.5));
    let as_dyn: &dyn HasPos<f64> = &floats;
    assert_eq!(*as_dyn.y(), 1.5);
}

#[test]
fn by_value_access_drops_the_other_fields_once() {
    let drops = Drops::new();
    let value = Box3 { kept: drops.noisy("kept"), other: drops.noisy("other"), third: drops.noisy("third") };
    let kept = value.into_kept();
    assert_eq!((kept.name, drops.names()), ("kept", vec!["other", "third"]));
    drop(kept);
    assert_eq!(drops.names(), ["other", "third", "kept"]);
}

#[test]
fn accessors_reach_the_field_whatever_methods_share_its_name() {
    let buf = Buf { len: 7, get: 1, data: vec![1, 2] };
    // A method call picks the inherent method, as Rust always does...
    assert_eq!((buf.len(), buf.get()), (2, 0xEE));
    // ...and the trait's accessor, named, reaches the field,
    assert_eq!((*HasLen::len(&buf), *HasLen::get(&buf)), (7, 1));
    // as does generic code, which sees only the trait (and `Fields`, the
    // supertrait of its field traits, whose `get` a call must tell apart).
    fn both<T: HasLen + ?Sized>(t: &T) -> (usize, u8) {
        (*t.len(), *HasLen::get(t))
    }
    assert_eq!(both(&buf), (7, 1));
    let as_dyn: &dyn HasLen = &buf;
    assert_eq!(both(as_dyn), (7, 1));
    // `Fields::get` is the key's, next to the accessor `get`.
    assert_eq!(*Fields::get::<quib!(len)>(&buf), 7);
    assert_eq!(*GetField::<quib!(get)>::get_field(&buf), 1);
}
