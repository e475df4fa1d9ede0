//! A tuple's elements as fields keyed by index: `get` and `get_mut` on the
//! tuple, and paths through tuple-typed fields, each checked against the
//! element expression (`t.0`, `s.pos.1`) it stands for.

use quib::{quib, FieldType, Fields, GetField, GetPath, GetPathMut};

/// Twelve elements, the most that tuples have field impls for.
type Wide = (u8, u16, u32, u64, i8, i16, i32, i64, char, bool, &'static str, Inner);

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Body {
    pub pos: (f32, f32),
    pub one: (String,),
    pub wide: Wide,
}

#[derive(quib::Fields, Debug, Clone, PartialEq)]
pub struct Inner {
    pub c: u32,
}

fn body() -> Body {
    Body {
        pos: (1.5, 2.5),
        one: ("a".into(),),
        wide: (1, 2, 3, 4, -5, -6, -7, -8, 'i', true, "k", Inner { c: 12 }),
    }
}

#[test]
fn get_on_tuples_of_one_two_and_twelve() {
    let mut one = (7u8,);
    let mut pair = (1u8, "b");
    let mut wide = body().wide;
    assert_eq!(*one.get::<quib!(0)>(), one.0);
    assert_eq!((*pair.get::<quib!(0)>(), *pair.get::<quib!(1)>()), (pair.0, pair.1));
    let got = (
        *wide.get::<quib!(0)>(),
        *wide.get::<quib!(4)>(),
        *wide.get::<quib!(9)>(),
        *wide.get::<quib!(10)>(),
        wide.get::<quib!(11)>().clone(),
    );
    assert_eq!(got, (wide.0, wide.4, wide.9, wide.10, wide.11.clone()));

    *one.get_mut::<quib!(0)>() += 1;
    *pair.get_mut::<quib!(1)>() = "c";
    *wide.get_mut::<quib!(10)>() = "changed";
    wide.get_mut::<quib!(11)>().c += 1;
    assert_eq!((one, pair), ((8,), (1, "c")));
    assert_eq!((wide.10, wide.11.c), ("changed", 13));
}

#[test]
fn paths_through_tuple_fields() {
    let mut b = body();
    assert_eq!(*b.get_path::<quib!(pos 0)>(), b.pos.0);
    assert_eq!(*b.get_path::<quib!(pos 1)>(), b.pos.1);
    assert_eq!(*b.get_path::<quib!(one 0)>(), b.one.0);
    assert_eq!(*b.get_path::<quib!(wide 11 c)>(), b.wide.11.c);
    assert_eq!(*b.get_path::<quib!(wide 8)>(), b.wide.8);

    *b.get_path_mut::<quib!(pos 1)>() += 1.0;
    b.get_path_mut::<quib!(one 0)>().push('!');
    *b.get_path_mut::<quib!(wide 11 c)>() = 40;
    let want = Body {
        pos: (1.5, 3.5),
        one: ("a!".into(),),
        wide: (1, 2, 3, 4, -5, -6, -7, -8, 'i', true, "k", Inner { c: 40 }),
    };
    assert_eq!(b, want);
}

/// Generic code over "any tuple whose element 1 is a `u16`", and a path
/// bound through one.
fn second<T: GetField<quib!(1), Type = u16>>(t: &T) -> u16 {
    *t.get::<quib!(1)>()
}

fn y<S: GetPathMut<quib!(pos 1), Type = f32>>(s: &mut S) -> &mut f32 {
    s.get_path_mut::<quib!(pos 1)>()
}

#[test]
fn tuples_meet_field_bounds() {
    let wide = body().wide;
    assert_eq!(second(&(0u8, 9u16)), 9);
    assert_eq!(second(&wide), wide.1);
    assert_eq!(second(&&(0u8, 3u16, 'x')), 3);
    let mut b = body();
    *y(&mut b) = 0.0;
    assert_eq!(b.pos, (1.5, 0.0));
    let _: FieldType<(u8, char), quib!(1)> = 'c';
    fn through_path<S: GetPath<quib!(wide 10), Type = &'static str>>(s: &S) -> &'static str {
        s.get_path::<quib!(wide 10)>()
    }
    assert_eq!(through_path(&b), "k");
}
