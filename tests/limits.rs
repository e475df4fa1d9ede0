//! Large inputs through real rustc: a 1 MiB literal, a `concat!` of 100,000
//! literals and 5,000 levels of nesting expand without a crash. Each is also
//! compiled at a few smaller sizes and the times are printed (run with
//! `--nocapture` to see them), so that growth out of line with the size
//! shows; nothing asserts on time.

mod e2e_support;

use std::time::Instant;

use e2e_support::{errors, Crate};

const MARKERS: &str = include_str!("expand_fixtures/markers.rs");

/// A crate whose module `p` declares what expansions name, plus `items`.
fn crate_with(name: &str, items: &str) -> Crate {
    Crate::new(name, &format!("#[allow(dead_code)]\nmod p {{\n{MARKERS}\n}}\n{items}\n"))
}

/// Type-checks `items` and returns the errors' messages and the seconds taken.
fn compile(name: &str, items: &str) -> (Vec<String>, f64) {
    let krate = crate_with(name, items);
    let start = Instant::now();
    let diagnostics = krate.check();
    let seconds = start.elapsed().as_secs_f64();
    let messages = errors(&diagnostics).iter().map(|d| d.message.clone()).collect();
    (messages, seconds)
}

/// Compiles `make(n)` for each size, checks it with `accept`, and prints the
/// time above that of the crate without the invocation, per unit of size:
/// it stays roughly flat when time is linear.
fn scale(what: &str, sizes: &[usize], make: impl Fn(usize) -> String, accept: impl Fn(usize, &[String])) {
    let base = what.replace(' ', "_");
    let (_, baseline) = compile(&format!("{base}_baseline"), "");
    for &n in sizes {
        let (errors, seconds) = compile(&format!("{base}_{n}"), &make(n));
        accept(n, &errors);
        let above = (seconds - baseline).max(0.0);
        println!(
            "{what}: n = {n:>8}  {seconds:>6.2} s, {above:>6.2} s above the baseline's {baseline:.2} s, {:>7.3} us per unit",
            above * 1e6 / n as f64
        );
    }
}

fn alias(invocation: &str) -> String {
    format!("pub type T = quib_macros::__qb_impl!((p) {invocation});\n")
}

#[test]
fn a_one_mebibyte_literal_expands() {
    // Letters, digits and a two-byte character, so markers of each name form occur.
    let text = |n: usize| -> String {
        let unit = "abcdefghijklmnopqrstuvwxyz0123456789_\u{e9} ";
        unit.repeat(n / unit.len() + 1)[..n].to_string()
    };
    scale(
        "literal bytes",
        &[1 << 17, 1 << 18, 1 << 19, 1 << 20],
        |n| alias(&format!("\"{}\"", text(n))),
        |n, errors| assert!(errors.is_empty(), "{n} bytes: {errors:?}"),
    );
}

#[test]
fn a_concat_of_a_hundred_thousand_literals_expands() {
    let parts = |n: usize| -> String { (0..n).map(|i| format!("\"{}\", ", i % 10)).collect() };
    scale(
        "concat literals",
        &[12_500, 25_000, 50_000, 100_000],
        |n| alias(&format!("concat!({})", parts(n))),
        |n, errors| assert!(errors.is_empty(), "{n} literals: {errors:?}"),
    );
}

#[test]
fn five_thousand_levels_of_concat_expand() {
    let nested = |n: usize| format!("{}\"a\"{}", "concat!(".repeat(n), ")".repeat(n));
    // The type must be exactly that of "a".
    let same = "trait Same<T> {}\nimpl<T> Same<T> for T {}\nfn same<A: Same<B>, B>() {}\n\
                const _: fn() = same::<T, p::Quib<(p::__a,)>>;\n";
    scale(
        "concat depth",
        &[625, 1_250, 2_500, 5_000],
        |n| alias(&nested(n)) + same,
        // The parser has no depth limit of its own; were one added, its error
        // is the only acceptable failure.
        |n, errors| {
            assert!(
                errors.is_empty() || (errors.len() == 1 && errors[0].contains("deep")),
                "depth {n}: {errors:?}"
            )
        },
    );
}

#[test]
fn five_thousand_nested_groups_are_reported_whole() {
    // A group where a string must begin: the message prints the whole group.
    const PREFIX: &str = "Expected one of: string literal, integer literal, identifier\nFound: ";
    let nested = |n: usize| format!("{}\"a\"{}", "(".repeat(n), ")".repeat(n));
    scale(
        "group depth",
        &[625, 1_250, 2_500, 5_000],
        |n| alias(&nested(n)),
        |n, errors| {
            assert_eq!(errors.len(), 1, "depth {n}: {errors:?}");
            assert!(errors[0].starts_with(PREFIX), "depth {n}: {}", &errors[0][..80.min(errors[0].len())]);
            assert_eq!(errors[0].matches('(').count(), n, "depth {n}: the group is printed whole");
        },
    );
}
