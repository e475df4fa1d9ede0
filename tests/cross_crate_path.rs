//! A library that wraps the macro in its own `macro_rules!` passes `$crate`
//! as the path prefix; the copies in the expansion must still name that
//! library from a crate that knows it by another name or not at all.

mod e2e_support;

use e2e_support::{errors, render, Crate};

const LIBRARY: &str = r#"
pub struct Quib<T>(pub T);
#[allow(non_camel_case_types)] pub struct __a;
#[allow(non_camel_case_types)] pub struct __b;

#[macro_export]
macro_rules! spell {
    ($text:literal) => { $crate::__qb_impl_reexport!(($crate) $text) };
}
#[doc(hidden)]
pub use quib_macros::__qb_impl as __qb_impl_reexport;
"#;

#[test]
fn dollar_crate_in_the_prefix_resolves_to_the_defining_library() {
    let library = Crate::new("spelling", LIBRARY).build_lib();
    // The user knows the library by another name: only `$crate`, kept with
    // the span it came with, leads back to `Quib`.
    let user = r#"
extern crate spelling as other_name;
pub fn same(x: other_name::spell!("ab")) -> other_name::Quib<(other_name::__a, other_name::__b,)> {
    x
}
"#;
    let diagnostics = Crate::new("user", user).extern_crate("spelling", &library).check();
    assert!(errors(&diagnostics).is_empty(), "{}", render(&diagnostics));

    // And the check is not vacuous: the wrong text is a type mismatch.
    let wrong = user.replace("\"ab\"", "\"ba\"");
    let diagnostics = Crate::new("user_wrong", &wrong).extern_crate("spelling", &library).check();
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{}", render(&diagnostics));
    assert_eq!(errors[0].message, "mismatched types");
}
