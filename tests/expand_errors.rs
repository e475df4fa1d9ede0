//! Invocations that must fail, checked through rustc's diagnostics: each one
//! is reported once, with exactly its message, at exactly the offending
//! token, the `!`, the whole group or the invocation.
//!
//! Each case is a few items with the expected span marked by `⟨` and `⟩`
//! (removed before compiling). All cases go into one crate, each in its own
//! module, and every error is matched to the case whose lines it falls in.

mod cases;
mod e2e_support;

use cases::spec;
use e2e_support::{case_modules, errors, render, Crate, Diagnostic};

struct Case {
    source: String,
    message: String,
    /// rustc's lexer rejects this literal too, with an error of its own that
    /// is tolerated beside ours.
    lexer_too: bool,
}

fn case(source: &str, message: impl Into<String>) -> Case {
    Case { source: source.to_string(), message: message.into(), lexer_too: false }
}

/// The failures that rust-analyzer's server is given too (`tests/cases/`),
/// each as a type alias of one invocation, then those of `macro_rules!`.
fn cases() -> Vec<Case> {
    let mut cases: Vec<Case> = cases::failures()
        .into_iter()
        .map(|failure| {
            // Nothing marked: the error is at the call site, the whole invocation.
            let source = if failure.input.contains('⟨') {
                format!("type T = __qb_impl!({});", failure.input)
            } else {
                format!("type T = ⟨__qb_impl!({})⟩;", failure.input)
            };
            Case { source, message: failure.rustc, lexer_too: failure.lexer_too }
        })
        .collect();
    cases.extend([
        // Through macro_rules!: `literal` and `expr` fragments arrive in
        // invisible groups whose span is the `$x` in the macro's body; the
        // tokens inside keep the caller's spans.
        case(
            r#"macro_rules! path_first { ($x:literal) => { __qb_impl!(⟨$x⟩ "a") }; }
               type T = path_first!("s");"#,
            r#"Expected parentheses: found "s""#,
        ),
        case(
            r#"macro_rules! lit { ($x:literal) => { __qb_impl!((p) $x) }; }
               type T = lit!(⟨5u8⟩);"#,
            "could not parse as integer literal: 5u8",
        ),
        case(
            r#"macro_rules! expr { ($x:expr) => { __qb_impl!((p) "a" $x) }; }
               type T = expr!(⟨-⟩1);"#,
            spec("-"),
        ),
        case(
            r#"macro_rules! expr { ($x:expr) => { __qb_impl!((p) $x) }; }
               type T = expr!(⟨("a")⟩);"#,
            spec(r#"("a")"#),
        ),
        case(
            // The `!` is looked for inside the invisible group around `concat`.
            r#"macro_rules! name { ($x:expr; $($rest:tt)*) => { ⟨__qb_impl!((p) $x $($rest)*)⟩ }; }
               type T = name!(concat; !("a"));"#,
            "Expected some token",
        ),
        case(
            r#"macro_rules! two { ($a:literal $b:literal) => { __qb_impl!((p) concat!($a ⟨$b⟩)) }; }
               type T = two!("a" "b");"#,
            r#"Expected `,`, found `"b"`"#,
        ),
        case(
            r#"macro_rules! from_crate { ($x:literal) => { __qb_impl!(($crate::p) concat!($x ⟨;⟩)) }; }
               type T = from_crate!("a");"#,
            "Expected `,`, found `;`",
        ),
        case(
            // An empty `vis` fragment is an empty invisible group.
            r#"macro_rules! vis { ($v:vis x) => { __qb_impl!((p) concat!("a" ⟨$v⟩)) }; }
               type T = vis!(x);"#,
            "Expected `,`, found ``",
        ),
    ]);
    cases
}

/// Where a case's marked span lies in the crate: (line, first column, column
/// after the last), rustc's numbering from 1.
type At = (u64, u64, u64);

/// Removes the markers from `source`, whose first line is line `first_line`
/// of the crate, and finds the marked span.
fn strip(source: &str, first_line: u64) -> (String, At) {
    let mut at = None;
    let mut plain = String::new();
    for (i, line) in source.lines().enumerate() {
        if let Some(open) = line.find('⟨') {
            let close = line.find('⟩').expect("a marker closes on its line");
            let start = line[..open].chars().count() as u64 + 1;
            let end = start + line[open + '⟨'.len_utf8()..close].chars().count() as u64;
            at = Some((first_line + i as u64, start, end));
        }
        plain.push_str(&line.replace(['⟨', '⟩'], ""));
        plain.push('\n');
    }
    (plain, at.expect("a case marks its span"))
}

fn span_of(diagnostic: &Diagnostic) -> At {
    let span = diagnostic.primary_span().expect("a primary span");
    assert_eq!(span.line_start, span.line_end, "{}", diagnostic.rendered);
    (span.line_start, span.column_start, span.column_end)
}

#[test]
fn each_failure_is_reported_once_with_its_message_at_its_span() {
    let cases = cases();
    let (source, placed) =
        case_modules(cases.iter().map(|case| case.source.as_str()), "use quib_macros::__qb_impl;\n", strip);

    let diagnostics = Crate::new("expand_errors", &source).check();
    let errors = errors(&diagnostics);
    let mut failures = Vec::new();
    for (case, (lines, at)) in cases.iter().zip(&placed) {
        let here: Vec<&Diagnostic> =
            errors.iter().copied().filter(|d| lines.contains(&span_of(d).0)).collect();
        let shown = || here.iter().map(|d| d.rendered.as_str()).collect::<String>();
        let ours: Vec<&Diagnostic> = here.iter().copied().filter(|d| d.message == case.message).collect();
        if ours.len() != 1 {
            failures.push(format!("{}: {:?} expected once
{}", case.source, case.message, shown()));
        } else if span_of(ours[0]) != *at {
            failures.push(format!("{}: at {:?}, expected {at:?}
{}", case.source, span_of(ours[0]), shown()));
        } else if !case.lexer_too && here.len() != 1 {
            failures.push(format!("{}: other errors beside ours
{}", case.source, shown()));
        }
    }
    let placed_lines = |line: u64| placed.iter().any(|(lines, _)| lines.contains(&line));
    if errors.iter().any(|d| !placed_lines(span_of(d).0)) {
        failures.push(format!("errors outside every case:\n{}", render(&diagnostics)));
    }
    assert!(failures.is_empty(), "{}", failures.join("\n----\n"));
}

#[test]
fn a_failure_five_thousand_levels_deep_is_reported_at_its_token() {
    const DEPTH: usize = 5_000;
    let prefix = format!("type T = quib_macros::__qb_impl!((p) {}", "concat!(".repeat(DEPTH));
    let source = format!("{prefix}-{});\n", ")".repeat(DEPTH));
    let diagnostics = Crate::new("deep_failure", &source).check();
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{}", render(&diagnostics));
    assert_eq!(errors[0].message, spec("-"));
    let column = prefix.len() as u64 + 1;
    assert_eq!(span_of(errors[0]), (1, column, column + 1));
}
