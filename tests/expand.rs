//! Expansions that must succeed, each checked twice: at compile time against
//! the exact expected type (tuple shapes included: `(x,)` is not `x`), and at
//! run time by reading the bytes back through the markers.

use quib_macros::__qb_impl;

#[allow(dead_code)]
mod m {
    include!("expand_fixtures/markers.rs");
}
use m::*;

trait Same<T> {}
impl<T> Same<T> for T {}
fn same<A: Same<B>, B>() {}

// `case!(expected type, [texts], invocation tokens)`, or with `via` and a type
// for an invocation made by another macro.
macro_rules! case {
    ($expected:ty, [$($text:expr),*], via $got:ty) => {{
        type Got = $got;
        same::<Got, $expected>();
        let want: Vec<Vec<u8>> = vec![$(Vec::from($text.as_bytes())),*];
        assert_eq!(<Got as Texts>::texts(), want, "{}", stringify!($got));
    }};
    ($expected:ty, [$($text:expr),*], $($input:tt)*) => {
        case!($expected, [$($text),*], via __qb_impl!($($input)*))
    };
}

#[test]
fn each_form_yields_its_text() {
    case!(Quib<(__a, __b,)>, ["ab"], (m) "ab");
    case!(Quib<()>, [""], (m) "");
    case!(Quib<(__x,)>, ["x"], (m) "x");
    case!(Quib<(__A, __0xC3, __0xA9, __0x0A, __0x22, __0x5C,)>, ["A\u{e9}\n\"\\"],
          (m) "\x41\u{e9}\n\"\\");
    case!(Quib<(__a, __0x22, __b,)>, ["a\"b"], (m) r#"a"b"#);
    case!(Quib<(__a, __0x5C, __n,)>, ["a\\n"], (m) r"a\n");
    case!(Quib<(__6, __5,)>, ["65"], (m) 0x41);
    case!(Quib<(__1, __0, __0, __0,)>, ["1000"], (m) 1_000);
    case!(Quib<(__f, __o, __o,)>, ["foo"], (m) foo);
    case!(Quib<(__t, __y, __p, __e,)>, ["type"], (m) r#type);
    case!(Quib<(__C, __o, __n, __c, __a, __t,)>, ["Concat"], (m) Concat);
    case!(Quib<(__c, __o, __n, __c, __a, __t,)>, ["concat"], (m) r#concat);
    case!(Quib<(____, __x,)>, ["_x"], (m) _x);
}

#[test]
fn a_line_continuation_drops_the_following_white_space() {
    case!(Quib<(__a, __b,)>, ["ab"], (m) "a\
                                          b");
}

#[test]
fn concat_joins_its_parts() {
    case!(Quib<()>, [""], (m) concat!());
    case!(Quib<(__a, __1, __b,)>, ["a1b"], (m) concat!("a", 1, b,));
    case!(Quib<(__a, __b, __c,)>, ["abc"], (m) concat!(concat!("a", "b"), "c"));
    case!(Quib<(__a, __b,)>, ["ab"], (m) concat!(stringify!(a), r"b"));
}

#[test]
fn stringify_prints_its_tokens_unparsed() {
    case!(Quib<()>, [""], (m) stringify!());
    case!(Quib<(__a, __b, __c,)>, ["abc"], (m) stringify!(abc));
    case!(Quib<(__0x2C,)>, [","], (m) stringify!(,));
}

#[test]
fn the_count_of_strings_decides_the_shape() {
    case!((), [], (m));
    case!((Quib<(__a,)>, Quib<(__b,)>,), ["a", "b"], (m) "a" "b");
    case!((Quib<(__a,)>, Quib<(__b,)>, Quib<(__2,)>,), ["a", "b", "2"], (m) "a" b 2);
}

#[test]
fn long_texts_nest_in_tuples_of_at_most_eight() {
    case!(Quib<((__a, __b, __c, __d, __e, __f, __g, __h,), (__i,),)>, ["abcdefghi"],
          (m) "abcdefghi");
    case!(Quib<(__a, __b, __c, __d, __e, __f, __g, __h,)>, ["abcdefgh"], (m) "abcdefgh");
    // Only the bytes: the layout itself is tested with the layout code.
    type Long = __qb_impl!((m) "The quick brown fox jumps over the lazy dog, twice, and then once more.");
    assert_eq!(
        <Long as Texts>::texts(),
        vec![b"The quick brown fox jumps over the lazy dog, twice, and then once more.".to_vec()]
    );
}

#[test]
fn the_path_prefix_is_copied_as_written() {
    case!(Quib<(__a,)>, ["a"], (crate::m) "a");
    case!((Quib<(__a,)>, Quib<(__b,)>,), ["a", "b"], (self::m) "a" "b");
}

// rustc hands these fragments over wrapped in invisible groups.
macro_rules! via_literal {
    ($x:literal) => { __qb_impl!((m) $x) };
}
macro_rules! via_ident {
    ($x:ident) => { __qb_impl!((m) $x) };
}
macro_rules! via_expr {
    ($x:expr) => { __qb_impl!((m) $x) };
}
macro_rules! in_concat {
    ($x:expr, $y:literal) => { __qb_impl!((m) concat!($x, $y, "!")) };
}
macro_rules! two_fragments {
    ($x:literal $y:ident) => { __qb_impl!((m) $x $y) };
}
// An empty `vis` fragment is an empty invisible group: the end of input.
macro_rules! stops_at_empty {
    ($v:vis x) => { __qb_impl!((m) "a" $v "b") };
}
macro_rules! ends_concat_at_empty {
    ($v:vis x) => { __qb_impl!((m) concat!("a", $v, "b")) };
}
macro_rules! from_crate {
    ($x:literal) => { __qb_impl!(($crate::m) $x) };
}

#[test]
fn fragments_of_macro_rules_macros_are_read_through_their_invisible_groups() {
    case!(Quib<(__a,)>, ["a"], via via_literal!("a"));
    case!(Quib<(__6, __5,)>, ["65"], via via_literal!(0x41));
    case!(Quib<(__x,)>, ["x"], via via_ident!(x));
    case!(Quib<(__t, __y, __p, __e,)>, ["type"], via via_ident!(r#type));
    case!(Quib<(__a,)>, ["a"], via via_expr!("a"));
    case!(Quib<(__a, __b,)>, ["ab"], via via_expr!(concat!("a", "b")));
    case!(Quib<(__a, __b, __0x21,)>, ["ab!"], via in_concat!("a", "b"));
    case!(Quib<(__a, __b, __c, __0x21,)>, ["abc!"], via in_concat!(concat!("a", b), "c"));
    case!((Quib<(__a,)>, Quib<(__b,)>,), ["a", "b"], via two_fragments!("a" b));
    case!(Quib<(__a,)>, ["a"], via from_crate!("a"));
    case!(Quib<(__a,)>, ["a"], via stops_at_empty!(x));
    case!(Quib<(__a,)>, ["a"], via ends_concat_at_empty!(x));
}

mod e2e_support;

// With an empty prefix every path starts with `::`, which names the crate
// root only in edition 2015.
#[test]
fn an_empty_prefix_names_the_crate_root_in_edition_2015() {
    let source = format!(
        "#[macro_use]\nextern crate quib_macros;\n{}\n{}",
        include_str!("expand_fixtures/markers.rs"),
        r#"
trait Same<T> {}
impl<T> Same<T> for T {}
fn same<A: Same<B>, B>() {}
type One = __qb_impl!(() "ab");
type Two = __qb_impl!(() "a" b);
fn main() {
    same::<One, ::Quib<(::__a, ::__b,)>>();
    same::<Two, (::Quib<(::__a,)>, ::Quib<(::__b,)>,)>();
    print!("{:?} {:?}", <One as Texts>::texts(), <Two as Texts>::texts());
}
"#
    );
    let out = e2e_support::Crate::new("empty_prefix_2015", &source).edition("2015").run();
    assert_eq!(out, "[[97, 98]] [[97], [98]]");
}
