//! Expansions that must succeed, each checked twice: at compile time against
//! the exact expected type (tuple shapes included: `(x,)` is not `x`), and at
//! run time by reading the bytes back through the markers. The cases that
//! rust-analyzer's server is given too (`tests/cases/`) are built as one
//! program through the end-to-end harness; those of `macro_rules!` fragments
//! are invoked here directly.

use quib_macros::__qb_impl;

#[allow(dead_code)]
mod m {
    include!("expand_fixtures/markers.rs");
}
use m::*;

trait Same<T> {}
impl<T> Same<T> for T {}
fn same<A: Same<B>, B>() {}

// `case!(expected type, [texts], via type)`: the type, an invocation made by
// another macro, checked against the expected type and read back.
macro_rules! case {
    ($expected:ty, [$($text:expr),*], via $got:ty) => {{
        type Got = $got;
        same::<Got, $expected>();
        let want: Vec<Vec<u8>> = vec![$(Vec::from($text.as_bytes())),*];
        assert_eq!(<Got as Texts>::texts(), want, "{}", stringify!($got));
    }};
}

#[test]
fn each_shared_case_expands_to_its_type_and_spells_its_texts() {
    let mut source = format!(
        "#![allow(dead_code)]\nuse quib_macros::__qb_impl;\nmod m {{\n{}\n}}\nuse m::Texts;\n{}",
        include_str!("expand_fixtures/markers.rs"),
        "trait Same<T> {}\nimpl<T> Same<T> for T {}\nfn same<A: Same<B>, B>() {}\nfn main() {\n"
    );
    for (i, case) in cases::EXPANSIONS.iter().enumerate() {
        source.push_str(&format!(
            "    type T{i} = __qb_impl!({});\n    same::<T{i}, {}>();\n    println!(\"{{:?}}\", <T{i} as Texts>::texts());\n",
            case.input, case.tokens
        ));
    }
    source.push_str("}\n");
    // `run` panics with rustc's messages if a type differs.
    let out = e2e_support::Crate::new("shared_expansions", &source).run();
    let lines: Vec<&str> = out.lines().collect();
    assert_eq!(lines.len(), cases::EXPANSIONS.len(), "{out}");
    let mut failures = Vec::new();
    for (case, line) in cases::EXPANSIONS.iter().zip(lines) {
        let texts: Vec<Vec<u8>> = case.texts.iter().map(|t| t.as_bytes().to_vec()).collect();
        if line != format!("{texts:?}") {
            failures.push(format!("{}: read back {line}, expected {texts:?}", case.input));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn long_texts_read_back_whole() {
    // Only the bytes: the layout itself is tested with the layout code.
    type Long = __qb_impl!((m) "The quick brown fox jumps over the lazy dog, twice, and then once more.");
    assert_eq!(
        <Long as Texts>::texts(),
        vec![b"The quick brown fox jumps over the lazy dog, twice, and then once more.".to_vec()]
    );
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

mod cases;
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
