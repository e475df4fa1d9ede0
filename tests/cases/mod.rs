//! The cases that both end-to-end hosts run: rustc (`tests/expand.rs`,
//! `tests/expand_errors.rs`) and rust-analyzer's proc-macro server
//! (`tests/rust_analyzer.rs`). Each is an invocation's tokens, inside the
//! macro's parentheses, and what the hosts must show for it, with a column
//! for each host where they print it differently. What only one host can
//! express stays in that host's file: `macro_rules!` fragments for rustc,
//! invisible groups written out and the `$crate` and empty prefixes for
//! rust-analyzer.

#![allow(dead_code)]

/// An invocation that expands.
pub struct Expansion {
    pub input: &'static str,
    /// The texts it stands for, in order, as its markers spell them.
    pub texts: &'static [&'static str],
    /// The expansion's tokens, one blank between tokens and a path separator
    /// as `::`: what rust-analyzer's server must answer, and, read as a type
    /// with `m` the module of the markers, the type rustc must expand to
    /// (tuple shapes included: `(x,)` is not `x`).
    pub tokens: &'static str,
}

const fn expands(input: &'static str, texts: &'static [&'static str], tokens: &'static str) -> Expansion {
    Expansion { input, texts, tokens }
}

pub const EXPANSIONS: &[Expansion] = &[
    // Strings, their escapes and raw strings.
    expands(r#"(m) "ab""#, &["ab"], "m :: Quib < ( m :: __a , m :: __b , ) >"),
    expands(r#"(m) """#, &[""], "m :: Quib < () >"),
    expands(r#"(m) "x""#, &["x"], "m :: Quib < ( m :: __x , ) >"),
    expands(
        r#"(m) "\x41\u{e9}\n\"\\""#,
        &["A\u{e9}\n\"\\"],
        "m :: Quib < ( m :: __A , m :: __0xC3 , m :: __0xA9 , m :: __0x0A , m :: __0x22 , m :: __0x5C , ) >",
    ),
    // A line continuation drops the white space after it.
    expands("(m) \"a\\\n      b\"", &["ab"], "m :: Quib < ( m :: __a , m :: __b , ) >"),
    expands(r##"(m) r#"a"b"#"##, &["a\"b"], "m :: Quib < ( m :: __a , m :: __0x22 , m :: __b , ) >"),
    expands(r#"(m) r"a\n""#, &["a\\n"], "m :: Quib < ( m :: __a , m :: __0x5C , m :: __n , ) >"),
    // Integers, written in decimal.
    expands("(m) 0x41", &["65"], "m :: Quib < ( m :: __6 , m :: __5 , ) >"),
    expands("(m) 0x_fF", &["255"], "m :: Quib < ( m :: __2 , m :: __5 , m :: __5 , ) >"),
    expands("(m) 0o1_7", &["15"], "m :: Quib < ( m :: __1 , m :: __5 , ) >"),
    expands("(m) 0b1_010", &["10"], "m :: Quib < ( m :: __1 , m :: __0 , ) >"),
    expands("(m) 1_000", &["1000"], "m :: Quib < ( m :: __1 , m :: __0 , m :: __0 , m :: __0 , ) >"),
    // Identifiers, raw ones without their `r#`.
    expands("(m) foo", &["foo"], "m :: Quib < ( m :: __f , m :: __o , m :: __o , ) >"),
    expands("(m) _x", &["_x"], "m :: Quib < ( m :: ____ , m :: __x , ) >"),
    expands("(m) r#type", &["type"], "m :: Quib < ( m :: __t , m :: __y , m :: __p , m :: __e , ) >"),
    expands(
        "(m) Concat",
        &["Concat"],
        "m :: Quib < ( m :: __C , m :: __o , m :: __n , m :: __c , m :: __a , m :: __t , ) >",
    ),
    expands(
        "(m) r#concat",
        &["concat"],
        "m :: Quib < ( m :: __c , m :: __o , m :: __n , m :: __c , m :: __a , m :: __t , ) >",
    ),
    // concat! joins its parts; stringify! prints its tokens unparsed.
    expands("(m) concat!()", &[""], "m :: Quib < () >"),
    expands(r#"(m) concat!("a", 1, b,)"#, &["a1b"], "m :: Quib < ( m :: __a , m :: __1 , m :: __b , ) >"),
    expands(
        r#"(m) concat!(concat!("a", "b"), "c")"#,
        &["abc"],
        "m :: Quib < ( m :: __a , m :: __b , m :: __c , ) >",
    ),
    expands(
        r#"(m) concat!(concat!("a", "b"), 0x10)"#,
        &["ab16"],
        "m :: Quib < ( m :: __a , m :: __b , m :: __1 , m :: __6 , ) >",
    ),
    expands(r#"(m) concat!(stringify!(a), r"b")"#, &["ab"], "m :: Quib < ( m :: __a , m :: __b , ) >"),
    expands("(m) stringify!()", &[""], "m :: Quib < () >"),
    expands("(m) stringify!(abc)", &["abc"], "m :: Quib < ( m :: __a , m :: __b , m :: __c , ) >"),
    expands("(m) stringify!(,)", &[","], "m :: Quib < ( m :: __0x2C , ) >"),
    // Long texts nest in tuples of at most eight.
    expands(
        r#"(m) "abcdefgh""#,
        &["abcdefgh"],
        "m :: Quib < ( m :: __a , m :: __b , m :: __c , m :: __d , m :: __e , m :: __f , m :: __g , m :: __h , ) >",
    ),
    expands(
        r#"(m) "abcdefghi""#,
        &["abcdefghi"],
        "m :: Quib < ( ( m :: __a , m :: __b , m :: __c , m :: __d , m :: __e , m :: __f , m :: __g , m :: __h , ) , ( m :: __i , ) , ) >",
    ),
    // The count of strings decides the shape.
    expands("(m)", &[], "()"),
    expands(r#"(m) "a" "b""#, &["a", "b"], "( m :: Quib < ( m :: __a , ) > , m :: Quib < ( m :: __b , ) > , )"),
    expands(r#"(m) "a" b"#, &["a", "b"], "( m :: Quib < ( m :: __a , ) > , m :: Quib < ( m :: __b , ) > , )"),
    expands(
        r#"(m) "a" b 2"#,
        &["a", "b", "2"],
        "( m :: Quib < ( m :: __a , ) > , m :: Quib < ( m :: __b , ) > , m :: Quib < ( m :: __2 , ) > , )",
    ),
    // The path prefix is copied as written.
    expands(r#"(crate::m) "a""#, &["a"], "crate :: m :: Quib < ( crate :: m :: __a , ) >"),
    expands(
        r#"(self::m) "a" "b""#,
        &["a", "b"],
        "( self :: m :: Quib < ( self :: m :: __a , ) > , self :: m :: Quib < ( self :: m :: __b , ) > , )",
    ),
];

/// An invocation that fails: one `compile_error!` at the token marked `⟨ ⟩`
/// (rustc reports the marked range, rust-analyzer the span of the token
/// after `⟨`), or at the call site when nothing is marked.
pub struct Failure {
    pub input: &'static str,
    /// The message as rustc prints it.
    pub rustc: String,
    /// The message as rust-analyzer's server prints it: no blanks inside
    /// delimiters when it quotes a group.
    pub analyzer: String,
    /// rustc's lexer rejects this literal too, with an error of its own that
    /// is tolerated beside ours.
    pub lexer_too: bool,
}

impl Failure {
    fn lexer_too(mut self) -> Self {
        self.lexer_too = true;
        self
    }
}

/// A failure that both hosts print alike.
fn fails(input: &'static str, message: impl Into<String>) -> Failure {
    let message = message.into();
    Failure { input, rustc: message.clone(), analyzer: message, lexer_too: false }
}

/// A failure that the hosts print differently.
fn printed(input: &'static str, rustc: &str, analyzer: &str) -> Failure {
    Failure { input, rustc: rustc.into(), analyzer: analyzer.into(), lexer_too: false }
}

pub const SPEC: &str = "Expected one of: string literal, integer literal, identifier\nFound: ";
pub const PAREN: &str = "Expected `( ..... )` after `!`";

pub fn spec(found: &str) -> String {
    format!("{SPEC}{found}")
}

pub fn failures() -> Vec<Failure> {
    vec![
        // The leading path group.
        fails(r#"⟨p⟩ "a""#, "Expected parentheses: found p"),
        fails(r#"⟨"p"⟩"#, r#"Expected parentheses: found "p""#),
        fails(r#"⟨[x]⟩ "a""#, "Expected parentheses: found [x]"),
        printed(r#"⟨{x}⟩ "a""#, "Expected parentheses: found { x }", "Expected parentheses: found {x}"),
        fails(r#"⟨,⟩ "a""#, "Expected parentheses: found ,"),
        // Where a specification must begin.
        fails(r#"(p) "a" ⟨,⟩ "b""#, spec(",")),
        fails("(p) ⟨-⟩1", spec("-")),
        fails(r#"(p) ⟨("a")⟩"#, spec(r#"("a")"#)),
        fails(r#"(p) ⟨["a", "b"]⟩"#, spec(r#"["a", "b"]"#)),
        // After `concat` and `stringify`.
        fails(r#"(p) "a" concat"#, "Expected some token"),
        fails(r#"(p) stringify ⟨"x"⟩"#, r#"Expected `!`, found `"x"`"#),
        fails("(p) concat⟨!⟩", PAREN),
        fails(r#"(p) concat⟨!⟩["a"]"#, PAREN),
        fails(r#"(p) concat⟨!⟩{"a"}"#, PAREN),
        fails(r#"(p) concat⟨!⟩ "a""#, PAREN),
        // Inside a concat! body.
        fails(r#"(p) concat!("a",⟨,⟩ "b")"#, spec(",")),
        fails(r#"(p) concat!(⟨,⟩ "a")"#, spec(",")),
        fails(r#"(p) concat!("a" ⟨"b"⟩)"#, r#"Expected `,`, found `"b"`"#),
        fails(r#"(p) concat!("a"⟨;⟩ "b")"#, "Expected `,`, found `;`"),
        fails("(p) concat!(x, concat!(⟨'c'⟩))", "could not parse as integer literal: 'c'"),
        // The literal decoders' messages, at the literal.
        fails("(p) ⟨5u8⟩", "could not parse as integer literal: 5u8"),
        fails(r#"(p) ⟨b"x"⟩"#, r#"could not parse as integer literal: b"x""#),
        fails("(p) ⟨0x⟩", "could not parse as integer literal: 0x").lexer_too(),
        fails(r#"(p) ⟨"a\u{1_F600}"⟩"#, r#"Error: Invalid unicode escape: {1_F600    After: "a\u"#),
        fails(r#"(p) "ok" ⟨"\q"⟩"#, r#"Error: invalid escape    After: "\q"#).lexer_too(),
    ]
}
