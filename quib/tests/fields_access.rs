//! Run-time behaviour of the access that the derive generates: shared,
//! mutable, by value and several fields at once, on a generic struct, one
//! that carries a lifetime and a tuple struct, directly and through
//! references and generic code.

mod noisy;

use noisy::{Drops, Noisy};
use quib::{quib, FieldType, Fields, GetField, GetFieldMut, GetManyMut, IntoField};

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Pair<A, B = A> { pub left: A, pub right: B, pub count: usize }

#[derive(quib::Fields)]
pub struct View<'a, T: ?Sized> { pub name: &'a str, pub items: &'a mut Vec<u32>, pub tail: &'a T }

#[derive(quib::Fields)]
pub struct Triple(pub String, pub u32, pub Vec<u8>);

#[derive(quib::Fields)]
pub struct Loud<'c> { pub kept: Noisy<'c>, pub dropped: Noisy<'c>, pub also: Noisy<'c> }

/// Generic over the key and the struct: swaps two fields of one type.
fn swap_fields<S, A, B, T>(s: &mut S)
where
    for<'a> S: GetManyMut<(A, B), Refs<'a> = (&'a mut T, &'a mut T)>,
{
    let (a, b) = s.get_many_mut::<(A, B)>();
    core::mem::swap(a, b);
}

/// Adds one through any mutable access to a `usize` field named `count`;
/// an unsized `S` has the field trait's method, not `Fields::get_mut`.
fn bump<S: GetFieldMut<quib!(count), Type = usize> + ?Sized>(s: &mut S) {
    *GetFieldMut::<quib!(count)>::get_field_mut(s) += 1;
}

fn take<K, S: IntoField<K>>(s: S) -> FieldType<S, K>
where
    FieldType<S, K>: Sized,
{
    s.into_field::<K>()
}

#[test]
fn shared_mutable_and_by_value_access_reach_the_named_field() {
    let mut pair = Pair { left: 1u8, right: 2u8, count: 0 };
    assert_eq!((*pair.get::<quib!(left)>(), *pair.get::<quib!(right)>()), (1, 2));
    *pair.get_mut::<quib!(right)>() = 20;
    bump(&mut pair);
    assert_eq!(pair, Pair { left: 1, right: 20, count: 1 });
    assert_eq!(take::<quib!(right), _>(pair.clone()), 20);
    assert_eq!(pair.into_field::<quib!(count)>(), 1);

    let mut items = vec![1, 2];
    let mut view = View { name: "v", items: &mut items, tail: "tail" };
    view.get_mut::<quib!(items)>().push(3);
    assert_eq!((*view.get::<quib!(name)>(), *view.get::<quib!(tail)>()), ("v", "tail"));
    let taken: &mut Vec<u32> = view.into_field::<quib!(items)>();
    taken.push(4);
    assert_eq!(items, [1, 2, 3, 4]);

    let mut triple = Triple("a".into(), 2, vec![3]);
    triple.get_mut::<quib!(0)>().push('b');
    *triple.get_mut::<quib!(1)>() *= 10;
    assert_eq!((triple.get::<quib!(0)>().as_str(), *triple.get::<quib!(1)>()), ("ab", 20));
    assert_eq!(triple.into_field::<quib!(2)>(), [3]);
}

#[test]
fn references_forward_shared_and_mutable_access() {
    let mut pair = Pair { left: 'l', right: 'r', count: 0 };
    {
        let by_ref: &Pair<char> = &pair;
        assert_eq!(*GetField::<quib!(left)>::get_field(&by_ref), 'l');
        assert_eq!(*read_left(&by_ref), 'l');
    }
    let mut by_mut: &mut Pair<char> = &mut pair;
    bump(&mut by_mut);
    bump(by_mut);
    assert_eq!(pair.count, 2);

    fn read_left<S: GetField<quib!(left)>>(s: &S) -> &S::Type {
        s.get::<quib!(left)>()
    }
}

#[test]
fn by_value_access_drops_the_other_fields_once() {
    let drops = Drops::new();
    let loud = Loud { kept: drops.noisy("kept"), dropped: drops.noisy("dropped"), also: drops.noisy("also") };
    let kept = loud.into_field::<quib!(kept)>();
    assert_eq!((kept.name, drops.names()), ("kept", vec!["dropped", "also"]));
    drop(kept);
    assert_eq!(drops.names(), ["dropped", "also", "kept"]);
}

#[test]
fn several_fields_borrow_mutably_at_once_in_any_order() {
    let mut pair = Pair { left: 1, right: 2, count: 3 };
    let (count, left, right) = pair.get_many_mut::<quib!(count left right)>();
    (*count, *left, *right) = (*left + *right, 10, 20);
    assert_eq!(pair, Pair { left: 10, right: 20, count: 3 });
    swap_fields::<_, quib!(left), quib!(right), usize>(&mut pair);
    assert_eq!((pair.left, pair.right), (20, 10));

    let mut triple = Triple("t".into(), 1, vec![]);
    let (bytes, text) = triple.get_many_mut::<quib!(2 0)>();
    bytes.extend_from_slice(text.as_bytes());
    text.push('!');
    assert_eq!((triple.0.as_str(), triple.2.as_slice()), ("t!", &b"t"[..]));

    let mut items = vec![0];
    let mut view = View { name: "n", items: &mut items, tail: &[1u32, 2][..] };
    let (name, items_ref, tail) = view.get_many_mut::<quib!(name items tail)>();
    items_ref.extend(tail.iter());
    *name = "renamed";
    assert_eq!((view.name, &*view.items), ("renamed", &vec![0, 1, 2]));

    // Eight keys, the most a tuple of keys takes.
    #[derive(quib::Fields)]
    pub struct Eight { pub a: u8, pub b: u8, pub c: u8, pub d: u8, pub e: u8, pub f: u8, pub g: u8, pub h: u8 }
    let mut eight = Eight { a: 0, b: 1, c: 2, d: 3, e: 4, f: 5, g: 6, h: 7 };
    let (h, g, f, e, d, c, b, a) = eight.get_many_mut::<quib!(h g f e d c b a)>();
    for (i, field) in [a, b, c, d, e, f, g, h].into_iter().enumerate() {
        *field += 10 * i as u8;
    }
    assert_eq!([eight.a, eight.d, eight.h], [0, 33, 77]);
}
