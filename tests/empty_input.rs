//! An invocation with no tokens at all is reported at the invocation itself.

mod e2e_support;

use e2e_support::{errors, render, Crate};

const MESSAGE: &str = "Expected parentheses, found nothing";

/// Compiles `source` and checks that its only error is the empty-input one,
/// at (line, first column, column after the last).
fn check(name: &str, source: &str, at: (u64, u64, u64)) {
    let diagnostics = Crate::new(name, source).check();
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{name}:\n{}", render(&diagnostics));
    assert_eq!(errors[0].message, MESSAGE, "{name}");
    let span = errors[0].primary_span().expect("a primary span");
    assert_eq!(
        (span.file_name.as_str(), span.line_start, span.line_end, span.column_start, span.column_end),
        ("lib.rs", at.0, at.0, at.1, at.2),
        "{name}:\n{}",
        render(&diagnostics)
    );
}

#[test]
fn empty_invocation_is_reported_at_the_whole_invocation() {
    let cases: &[(&str, &str, (u64, u64, u64))] = &[
        // `quib_macros::__qb_impl!()`, path included.
        ("type_position", "type T = quib_macros::__qb_impl!();\n", (1, 10, 35)),
        ("brackets", "type T = quib_macros::__qb_impl![];\n", (1, 10, 35)),
        ("imported", "use quib_macros::__qb_impl;\n\n    type T = __qb_impl!();\n", (3, 14, 26)),
    ];
    for (name, source, at) in cases {
        check(name, source, *at);
    }
}

#[test]
fn through_macro_rules_the_error_is_at_the_inner_invocation() {
    // The call site is the `__qb_impl!()` written in the macro's body.
    let source = "macro_rules! empty {\n    () => { quib_macros::__qb_impl!() };\n}\ntype T = empty!();\n";
    check("via_macro_rules", source, (2, 13, 38));
}
