//! Both procedural-macro crates, each linking the one core, in one crate:
//! `__qb_impl!` expands and `#[derive(Fields)]` reaches the core's derive
//! entry, whose reader refuses an unknown option at its token.

mod e2e_support;

use e2e_support::{errors, find_dep, render, Crate};

#[test]
fn both_macro_crates_reach_the_core() {
    let derive = find_dep("quib_derive", std::env::consts::DLL_SUFFIX.trim_start_matches('.'));
    let source = "mod p { pub struct Quib<T>(T); pub struct __a; }\n\
                  type T = quib_macros::__qb_impl!((p) \"a\");\n\
                  #[derive(quib_derive::Fields)]\n#[fields(hide)]\nstruct S { a: u8 }\n";
    let diagnostics = Crate::new("derive_link", source).extern_crate("quib_derive", &derive).check();
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{}", render(&diagnostics));
    assert!(errors[0].message.starts_with("quib::Fields: unknown option `hide`;"), "{}", render(&diagnostics));
    assert_eq!(errors[0].primary_span().expect("a span").line_start, 4, "{}", render(&diagnostics));
}
