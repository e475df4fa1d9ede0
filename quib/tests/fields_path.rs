//! Run-time behaviour of paths (`get_path`, `get_path_mut`) and of shared
//! access to several fields (`get_many`): each reaches the field that the
//! same chain of field expressions reaches, through generic structs, tuple
//! structs, references and generic code.

use quib::{quib, Fields, GetMany, GetPath, GetPathMut};

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Inner { pub c: u32, pub r#type: &'static str }

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Pair(pub u8, pub Inner);

#[derive(quib::Fields, Debug, Clone, PartialEq)]
#[fields(rename(pair = p))]
pub struct Outer { pub a: Pair, pub pair: Pair, pub n: u64 }

// Another route to a `u32` at `a 1 c`, through other types.
#[derive(quib::Fields)]
pub struct OtherInner { pub c: u32 }
#[derive(quib::Fields)]
pub struct OtherPair<T>(pub T, pub OtherInner);
#[derive(quib::Fields)]
pub struct OtherOuter { pub a: OtherPair<char> }

// Borrows into other values, so paths cross references.
#[derive(quib::Fields)]
pub struct Borrowing<'a> { pub shared: &'a Inner, pub unique: &'a mut Pair }

// One generic node, nested twelve deep for the longest path.
#[derive(quib::Fields)]
pub struct Node<T> { pub n: T }

fn outer() -> Outer {
    Outer {
        a: Pair(1, Inner { c: 2, r#type: "a" }),
        pair: Pair(3, Inner { c: 4, r#type: "p" }),
        n: 5,
    }
}

/// `s.a.1.c`, for any types along the way.
/// An unsized `S` has the path traits' methods, not `Fields::get_path`.
fn a1c<S: GetPath<quib!(a 1 c), Type = u32> + ?Sized>(s: &S) -> u32 {
    *GetPath::<quib!(a 1 c)>::get_path_field(s)
}

fn bump_a1c<S: GetPathMut<quib!(a 1 c), Type = u32> + ?Sized>(s: &mut S) {
    *GetPathMut::<quib!(a 1 c)>::get_path_field_mut(s) += 100;
}

#[test]
fn a_path_reaches_the_field_that_the_chain_of_fields_reaches() {
    let mut o = outer();
    assert_eq!(*o.get_path::<quib!(n)>(), o.n); // one key, a `Quib`
    assert_eq!(*o.get_path::<(quib!(n),)>(), o.n); // a tuple of one key
    assert_eq!(*o.get_path::<quib!(a 0)>(), o.a.0);
    assert_eq!(*o.get_path::<quib!(p 1 type)>(), o.pair.1.r#type);
    assert_eq!(o.get_path::<quib!(p 1)>(), &o.pair.1);
    assert_eq!(a1c(&o), o.a.1.c);

    *o.get_path_mut::<quib!(p 1 c)>() = 40;
    *o.get_path_mut::<quib!(p 0)>() = 30;
    bump_a1c(&mut o);
    assert_eq!(o, Outer { a: Pair(1, Inner { c: 102, r#type: "a" }), pair: Pair(30, Inner { c: 40, r#type: "p" }), n: 5 });

    let mut other = OtherOuter { a: OtherPair('x', OtherInner { c: 6 }) };
    bump_a1c(&mut other);
    assert_eq!((a1c(&other), *other.get_path::<quib!(a 0)>()), (106, 'x'));
}

#[test]
fn paths_cross_references_inside_and_around_the_value() {
    let inner = Inner { c: 1, r#type: "i" };
    let mut pair = Pair(2, Inner { c: 3, r#type: "j" });
    let mut b = Borrowing { shared: &inner, unique: &mut pair };
    assert_eq!(*b.get_path::<quib!(shared c)>(), 1);
    *b.get_path_mut::<quib!(unique 1 c)>() += 10;
    assert_eq!(*b.get_path::<quib!(unique 1 c)>(), 13);

    let mut o = outer();
    assert_eq!(a1c(&&o), 2);
    {
        let mut by_mut = &mut o;
        bump_a1c(&mut by_mut);
        bump_a1c::<&mut Outer>(&mut by_mut);
    }
    assert_eq!(o.a.1.c, 202);
    assert_eq!(pair.1.c, 13);
}

#[test]
fn the_longest_path_takes_twelve_keys() {
    type N12 = Node<Node<Node<Node<Node<Node<Node<Node<Node<Node<Node<Node<u8>>>>>>>>>>>>;
    let mut deep: N12 = Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: Node { n: 7 } } } } } } } } } } } };
    *deep.get_path_mut::<quib!(n n n n n n n n n n n n)>() += 1;
    assert_eq!(deep.n.n.n.n.n.n.n.n.n.n.n.n, 8);
    assert_eq!(*deep.get_path::<quib!(n n n n n n n n n n n n)>(), 8);
    assert_eq!(deep.get_path::<quib!(n n n n n n n n n n n)>().n, 8);
}

#[test]
fn several_fields_borrow_at_once_and_a_key_may_repeat() {
    let o = outer();
    assert_eq!(o.get_many::<quib!(n p a)>(), (&o.n, &o.pair, &o.a));
    assert_eq!(o.get_many::<quib!(n n)>(), (&5, &5));
    let (first, again) = o.get_many::<quib!(a a)>();
    assert!(core::ptr::eq(first, again));
    assert_eq!(o.a.get_many::<quib!(1 0 1)>(), (&o.a.1, &1, &o.a.1));

    #[derive(quib::Fields)]
    pub struct Eight { pub a: u8, pub b: u16, pub c: u32, pub d: u64, pub e: i8, pub f: i16, pub g: char, pub h: &'static str }
    let eight = Eight { a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 'g', h: "h" };
    assert_eq!(eight.get_many::<quib!(h g f e d c b a)>(), (&"h", &'g', &6, &5, &4, &3, &2, &1));

    /// The two fields, whatever the struct.
    fn both<S>(s: &S) -> (u32, &'static str)
    where
        for<'a> S: GetMany<quib!(c type), Refs<'a> = (&'a u32, &'a &'static str)>,
    {
        let (c, kind) = s.get_many::<quib!(c type)>();
        (*c, kind)
    }
    assert_eq!(both(&o.pair.1), (4, "p"));
    let by_ref: &Inner = &o.pair.1;
    assert_eq!(GetMany::<quib!(type c)>::get_fields(&by_ref), (&"p", &4));
}
