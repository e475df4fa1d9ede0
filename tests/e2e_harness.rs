//! The end-to-end harness itself: its JSON reader and its program runner.

mod e2e_support;

use e2e_support::json::{parse, Value};
use e2e_support::{parse_diagnostics, Crate};

#[test]
fn json_reader_decodes_what_rustc_writes() {
    let good: &[(&str, Value)] = &[
        (r#""a\"b\\c\/\n\t""#, Value::String("a\"b\\c/\n\t".into())),
        (r#""\u00e9\ud83d\ude00""#, Value::String("é😀".into())),
        (r#""é😀""#, Value::String("é😀".into())),
        ("[1, -2.5e1, true, false, null]", Value::Array(vec![
            Value::Number(1.0),
            Value::Number(-25.0),
            Value::Bool(true),
            Value::Bool(false),
            Value::Null,
        ])),
        (r#" { "a" : {}, "b": [] } "#, Value::Object(vec![
            ("a".into(), Value::Object(vec![])),
            ("b".into(), Value::Array(vec![])),
        ])),
    ];
    for (text, expected) in good {
        assert_eq!(parse(text).as_ref(), Some(expected), "{text}");
    }
    let bad = [
        r#""open"#,        // unterminated string
        r#""\q""#,         // unknown escape
        r#""\ud83d""#,     // high surrogate alone
        "[1,]",            // trailing comma
        r#"{"a" 1}"#,      // missing colon
        "[1] 2",           // text after the value
    ];
    for text in bad {
        assert_eq!(parse(text), None, "{text}");
    }
}

#[test]
fn diagnostics_keep_level_message_and_primary_span() {
    let line = r#"{"$message_type":"diagnostic","message":"bad \"x\"","code":null,"level":"error","spans":[{"file_name":"lib.rs","byte_start":0,"byte_end":1,"line_start":2,"line_end":3,"column_start":4,"column_end":5,"is_primary":false,"text":[],"label":null,"suggested_replacement":null,"expansion":null},{"file_name":"lib.rs","byte_start":0,"byte_end":1,"line_start":6,"line_end":7,"column_start":8,"column_end":9,"is_primary":true,"text":[{"text":"x","highlight_start":1,"highlight_end":2}],"label":"here","suggested_replacement":null,"expansion":null}],"children":[],"rendered":"error: bad\n"}
{"$message_type":"diagnostic","message":"aborting due to 1 previous error","code":null,"level":"error","spans":[],"children":[],"rendered":"error: aborting due to 1 previous error\n\n"}
"#;
    let diagnostics = parse_diagnostics(line);
    assert_eq!(diagnostics.len(), 1, "the summary line is dropped");
    let d = &diagnostics[0];
    assert_eq!((d.level.as_str(), d.message.as_str()), ("error", "bad \"x\""));
    let span = d.primary_span().expect("a primary span");
    assert_eq!(
        (span.line_start, span.line_end, span.column_start, span.column_end),
        (6, 7, 8, 9)
    );
}

#[test]
fn runs_a_program_and_returns_its_output() {
    let out = Crate::new("hello", "fn main() { println!(\"hi {}\", 6 * 7); }").run();
    assert_eq!(out, "hi 42\n");
}

#[test]
fn edition_is_passed_to_rustc() {
    // `async` is an identifier in 2015 and a keyword from 2018 on.
    let source = "pub fn f() { let async = 1; let _ = async; }";
    assert!(e2e_support::errors(&Crate::new("ed2015", source).edition("2015").check()).is_empty());
    assert!(!e2e_support::errors(&Crate::new("ed2021", source).check()).is_empty());
}
