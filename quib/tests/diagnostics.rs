//! What a user reads when something goes wrong, through rustc stopped after
//! type checking, as `cargo check` stops: the words of the crate's own
//! messages, the macro's messages that the docs quote, and which assertion
//! mismatches `cargo check` reports.
//!
//! Uses the root's end-to-end harness, so it runs only in the repository;
//! the package leaves it out (see `exclude` in the manifest).

#[path = "../../tests/e2e_support/mod.rs"]
mod e2e_support;

use e2e_support::{errors, render, Crate, Diagnostic};

fn check(name: &str, source: &str) -> Vec<Diagnostic> {
    let quib = e2e_support::find_dep("quib", "rlib");
    Crate::new(name, source).extern_crate("quib", &quib).check()
}

/// Whether rustc shows `error` at `line` of the user's crate. The primary
/// span of an error inside a macro's expansion is in the macro's own file;
/// the rendered form leads with the user's line.
fn shown_at(error: &Diagnostic, line: usize) -> bool {
    error.rendered.contains(&format!("--> lib.rs:{line}:"))
}

/// A failed `quib!` is typed as `()`; its own error comes first, and the one
/// that follows where `()` meets `QuibStr` says so in words. The failing
/// identifiers are those the docs warn about, with the messages they quote.
#[test]
fn a_failed_quib_is_named_before_the_bound_it_breaks() {
    let cases = [
        ("concat", "Expected some token"),
        ("stringify", "Expected some token"),
        ("concat x", "Expected `!`, found `x`"),
        ("1.5", "1.5"),
    ];
    for (i, (text, own_error)) in cases.iter().enumerate() {
        let source = format!(
            "fn text<K: quib::QuibStr>() -> &'static str {{ K::STR }}\n\
             type Bad = quib::quib!({text});\n\
             pub fn use_it() -> &'static str {{ text::<Bad>() }}\n"
        );
        let diagnostics = check(&format!("failed_{i}"), &source);
        let errors = errors(&diagnostics);
        let all = render(&diagnostics);
        assert_eq!(errors.len(), 2, "quib!({text}):\n{all}");
        assert!(errors[0].message.contains(own_error), "quib!({text}):\n{all}");
        assert!(shown_at(errors[0], 2), "{all}");
        assert_eq!(errors[1].message, "`()` is not a text type from `quib!`", "{all}");
        for words in ["that fails to expand names `()`", "reported before this one"] {
            assert!(errors[1].rendered.contains(words), "quib!({text}): no {words:?} in\n{all}");
        }
    }
}

/// The same message for any other type, without a hidden path in it.
#[test]
fn a_type_that_is_not_a_text_is_named() {
    let source = "pub fn f() -> &'static str { quib::eq::<&'static str, quib::quib!(a)>(); \"\" }";
    let diagnostics = check("not_a_text", source);
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{}", render(&diagnostics));
    assert_eq!(errors[0].message, "`&'static str` is not a text type from `quib!`");
    assert!(errors[0].rendered.contains("implemented only for the types that `quib!(...)` names"));
}

/// Twelve texts make a value; thirteen, which `quib!` still names as a type,
/// fail with the limit and what to write instead.
#[test]
fn quib_value_names_its_limit() {
    let source = "pub fn twelve() { let _ = quib::quib_value!(a b c d e f g h i j k l); }\n\
                  pub type Thirteen = quib::quib!(a b c d e f g h i j k l m);\n\
                  pub fn thirteen() { let _ = quib::quib_value!(a b c d e f g h i j k l m); }\n";
    let diagnostics = check("value_limit", source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), 1, "{all}");
    assert_eq!(errors[0].message, "`quib_value!` makes the value of at most twelve texts");
    assert!(shown_at(errors[0], 3), "{all}");
    for words in ["groups of at most twelve", "one `Quib::NEW` per text"] {
        assert!(errors[0].rendered.contains(words), "no {words:?} in\n{all}");
    }
}

/// Written out with `quib!(...)` and literals, a failing assertion in a
/// function body is reported without generating code, with both texts; the
/// forms that may name a generic parameter still compile. A message shows
/// up to 160 bytes of a text, a longer one cut there at a character
/// boundary and marked `...`.
#[test]
fn cargo_check_reports_assertions_written_out() {
    let full = "0123456789abcdef".repeat(10);
    let (all_but_last, cut) = (&full[..159], format!("{full}..."));
    let other = format!("{all_but_last}!");
    let at_capacity = format!("assert_quib_eq!(quib!(\"{full}\"), \"{other}\")");
    let past_capacity = format!("assert_quib_eq!(quib!(\"{full}x\"), \"{all_but_last}é\")");
    let cut_before_e9 = format!("{all_but_last}...");
    let both_cut = format!("assert_quib_ne!(quib!(\"{full}x\"), \"{full}x\")");
    let failing = [
        ("assert_quib_eq!(quib!(population), \"populatio\")", "population", "populatio"),
        ("assert_quib_eq!(quib::quib!(a), quib!(b),)", "a", "b"),
        ("assert_quib_eq!(::quib::quib![a], ::quib::quib!{b})", "a", "b"),
        ("assert_quib_ne!(quib!(same), \"same\")", "same", "same"),
        ("assert_quib_ne!(quib!(same), quib::quib!(\"same\"))", "same", "same"),
        (&at_capacity, &full, &other), // 160 bytes each: shown whole
        (&past_capacity, &cut, &cut_before_e9), // 161: cut at 160, and before an `é` across it
        (&both_cut, &cut, &cut), // 161 each: the longest message
    ];
    let mut source = String::from(
        "use quib::{assert_quib_eq, assert_quib_ne, quib, QuibStr};\n\
         type Alias = quib!(alias);\n\
         pub fn generic<K: QuibStr>() {\n    \
             assert_quib_eq!(K, \"k\");\n    \
             assert_quib_eq!(quib!(k), K);\n    \
             assert_quib_ne!(K, Alias);\n    \
             assert_quib_eq!(quib!(ok), \"ok\");\n\
         }\n\
         const _: () = assert_quib_eq!(Alias, quib!(alias));\n",
    );
    let first_line = source.lines().count() + 1;
    for (i, (assertion, _, _)) in failing.iter().enumerate() {
        source.push_str(&format!("pub fn body_{i}() {{ {assertion}; }}\n"));
    }
    let diagnostics = check("assertions", &source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), failing.len(), "{all}");
    for (i, (error, (assertion, left, right))) in errors.iter().zip(&failing).enumerate() {
        let op = if assertion.starts_with("assert_quib_eq") { "==" } else { "!=" };
        let expected = format!(
            "evaluation panicked: assertion `left {op} right` failed\n  left: \"{left}\"\n right: \"{right}\""
        );
        assert_eq!(error.message, expected, "{assertion}:\n{all}");
        assert!(shown_at(error, first_line + i), "{assertion}:\n{all}");
    }
}

/// Generic code over `Quib<T>` for any `T` is told in words what to take
/// instead, rather than only being offered the hidden trait as a bound.
#[test]
fn a_generic_spelling_is_named() {
    let source = "fn need<K: quib::QuibStr>(_: K) {}\n\
                  pub fn g<T>(q: quib::Quib<T>) { need(q) }\n";
    let diagnostics = check("generic_spelling", source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), 1, "{all}");
    assert_eq!(errors[0].message, "`T` is not a spelling that `quib!` writes", "{all}");
    assert!(errors[0].rendered.contains("take a key `K: quib::QuibStr`"), "{all}");
}

/// `get_many_mut` with one key twice, in every pair of positions among two
/// to eight keys: each call stops the build (an error while instantiating
/// that function), and the same keys all different build.
#[test]
fn get_many_mut_refuses_a_repeated_key_in_any_position() {
    let names = ["a", "b", "c", "d", "e", "f", "g", "h"];
    let mut source = String::from(
        "use quib::Fields;\n\
         quib::fields! { pub struct S { pub a: u8, pub b: u8, pub c: u8, pub d: u8, pub e: u8, pub f: u8, pub g: u8, pub h: u8 } }\n",
    );
    let mut rows = Vec::new();
    for n in 2..=8 {
        for first in 0..n {
            for second in first + 1..n {
                let mut keys = names[..n].to_vec();
                keys[second] = keys[first];
                source += &format!(
                    "pub fn twice_{n}_{first}_{second}(s: &mut S) {{ let _ = s.get_many_mut::<quib::quib!({})>(); }}\n",
                    keys.join(" ")
                );
                // The error names the impl by its keys.
                let types: Vec<String> = keys.iter().map(|k| format!("quib::Quib<(quib::__{k},)>")).collect();
                rows.push(format!("quib::GetManyMut<({})>", types.join(", ")));
            }
        }
        source += &format!(
            "pub fn distinct_{n}(s: &mut S) {{ let _ = s.get_many_mut::<quib::quib!({})>(); }}\n",
            names[..n].join(" ")
        );
    }
    let quib = e2e_support::find_dep("quib", "rlib");
    let diagnostics = Crate::new("repeated_keys", &source).extern_crate("quib", &quib).build();
    let all = render(&diagnostics);
    let errors = errors(&diagnostics);
    for keys in &rows {
        assert!(errors.iter().any(|e| e.rendered.contains(keys.as_str())), "no error for {keys}:\n{all}");
    }
    assert_eq!(errors.len(), rows.len(), "{all}");
}
