//! The macro as rust-analyzer runs it: the toolchain's proc-macro server
//! (`libexec/rust-analyzer-proc-macro-srv` under the sysroot) loads the built
//! dylib and expands invocations through its own implementation of the
//! `proc_macro` bridge. Without that binary the tests print a notice and pass,
//! except under CI (`CI=true`), where they fail.
//!
//! The server reads and writes one JSON message a line. Token trees travel as
//! rust-analyzer's flat arrays (`FlatTree`, layout of protocol version 5 and
//! later): a span is a number the client chooses, so each input token here
//! gets its byte offset in the invocation's text as its span, and an error is
//! checked to carry the offset of the token it blames.

mod cases;
mod e2e_support;

use std::io::{BufRead, BufReader, Write};
use std::path::PathBuf;
use std::process::{Child, ChildStdin, ChildStdout, Command, Stdio};

use e2e_support::json::{self, Value};

/// The spans the server gives `Span::call_site()` and friends. Input spans
/// are byte offsets, far below these.
const CALL_SITE: u32 = 4_000_000_001;
const DEF_SITE: u32 = 4_000_000_002;
const MIXED_SITE: u32 = 4_000_000_003;

/// The "none" index of the flat layout (no suffix).
const NONE: u32 = u32::MAX;

// ---------------------------------------------------------------------------
// The server.

struct Server {
    child: Child,
    stdin: Option<ChildStdin>,
    stdout: BufReader<ChildStdout>,
}

impl Server {
    /// Starts the toolchain's server, or returns `None` (after a notice;
    /// under CI, a panic) if the toolchain has none.
    fn start() -> Option<Server> {
        let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
        let sysroot = Command::new(rustc).args(["--print", "sysroot"]).output().expect("running rustc");
        let sysroot = String::from_utf8(sysroot.stdout).expect("a UTF-8 sysroot");
        let binary: PathBuf = [sysroot.trim(), "libexec", "rust-analyzer-proc-macro-srv"].iter().collect();
        if !binary.exists() {
            let why = format!("nothing at {}", binary.display());
            e2e_support::skip_without("the toolchain's rust-analyzer proc-macro server", &why);
            return None;
        }
        let mut child = Command::new(&binary)
            // The server refuses to run without it; rust-analyzer sets this value.
            .env("RUST_ANALYZER_INTERNALS_DO_NOT_USE", "this is unstable")
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .stderr(Stdio::inherit())
            .spawn()
            .expect("starting the proc-macro server");
        let stdin = child.stdin.take();
        let stdout = BufReader::new(child.stdout.take().expect("the server's stdout"));
        let mut server = Server { child, stdin, stdout };
        let version = server.request(r#"{"ApiVersionCheck":{}}"#);
        let version = version.get("ApiVersionCheck").and_then(Value::as_u64);
        assert!(
            matches!(version, Some(v) if v >= 5),
            "this test speaks the flat layout of protocol version 5 and later; the server answered {version:?}"
        );
        Some(server)
    }

    /// Sends one request line and reads the one-line response.
    fn request(&mut self, line: &str) -> Value {
        let stdin = self.stdin.as_mut().expect("the server's stdin");
        writeln!(stdin, "{line}").and_then(|()| stdin.flush()).expect("writing to the server");
        let mut response = String::new();
        self.stdout.read_line(&mut response).expect("reading from the server");
        if response.is_empty() {
            panic!("the proc-macro server died: {:?}", self.child.wait());
        }
        json::parse(&response).unwrap_or_else(|| panic!("the server's response is not JSON: {response}"))
    }

    fn list_macros(&mut self, dylib: &str) -> Value {
        let dylib = json_string(dylib);
        self.request(&format!(r#"{{"ListMacros":{{"dylib_path":{dylib}}}}}"#))
    }

    /// Expands `__qb_impl!` with `input` (see [`Flat::lex`]) and returns the
    /// expansion, or the panic message if the macro panicked.
    fn expand(&mut self, input: &str) -> Result<Vec<Tt>, String> {
        self.expand_macro(&dylib(), "__qb_impl", input)
    }

    /// Expands the macro `name` of `dylib` with `input`: the invocation's
    /// tokens, or for a derive the item. A request names the macro alone;
    /// the server knows its kind from the dylib.
    fn expand_macro(&mut self, dylib: &str, name: &str, input: &str) -> Result<Vec<Tt>, String> {
        let body = Flat::lex(input).0.to_json();
        let dylib = json_string(dylib);
        let response = self.request(&format!(
            r#"{{"ExpandMacro":{{"lib":{dylib},"env":[],"current_dir":null,"macro_body":{body},"macro_name":"{name}","attributes":null,"has_global_spans":{{"def_site":{DEF_SITE},"call_site":{CALL_SITE},"mixed_site":{MIXED_SITE}}}}}}}"#
        ));
        let result = response.get("ExpandMacro").unwrap_or_else(|| panic!("not an expansion: {response:?}"));
        if let Some(tree) = result.get("Ok") {
            return Ok(read_flat(tree));
        }
        match result.get("Err") {
            Some(message) => Err(format!("{message:?}")),
            None => panic!("neither Ok nor Err: {response:?}"),
        }
    }
}

impl Drop for Server {
    fn drop(&mut self) {
        // End of input ends the server.
        self.stdin = None;
        let _ = self.child.wait();
    }
}

fn dylib() -> String {
    e2e_support::macro_dylib().to_str().expect("a UTF-8 path to the macro").to_string()
}

/// The built `quib_derive`, the derive's procedural-macro library.
fn derive_dylib() -> String {
    let path = e2e_support::find_dep("quib_derive", std::env::consts::DLL_SUFFIX.trim_start_matches('.'));
    path.to_str().expect("a UTF-8 path to the derive").to_string()
}

fn json_string(text: &str) -> String {
    let mut out = String::from('"');
    for c in text.chars() {
        match c {
            '"' => out.push_str("\\\""),
            '\\' => out.push_str("\\\\"),
            c if (c as u32) < 0x20 => out.push_str(&format!("\\u{:04x}", c as u32)),
            c => out.push(c),
        }
    }
    out.push('"');
    out
}

// ---------------------------------------------------------------------------
// Requests: Rust tokens in the flat layout.

/// Literal kinds of the flat layout (the low byte; a raw string's count of
/// `#` is the high byte).
const BYTE: u32 = 1;
const CHAR: u32 = 2;
const INTEGER: u32 = 3;
const STR: u32 = 5;
const STR_RAW: u32 = 6;
const BYTE_STR: u32 = 7;

/// The flat layout: every group is `[open span, close span, delimiter,
/// first child, end of children]` (delimiter 0 invisible, 1 `()`, 2 `{}`,
/// 3 `[]`), the children of all groups are `token_tree`, each `index << 2 |
/// tag` (0 group, 1 literal, 2 punct, 3 ident), and group 0 is the whole
/// stream, invisible.
#[derive(Default)]
struct Flat {
    subtree: Vec<[u32; 5]>,
    literal: Vec<[u32; 4]>, // span, text, kind, suffix text or NONE
    punct: Vec<[u32; 3]>,   // span, char, 1 if joint to the next punct
    ident: Vec<[u32; 3]>,   // span, text, 1 if raw (text without `r#`)
    token_tree: Vec<u32>,
    text: Vec<String>,
}

impl Flat {
    /// Lexes the Rust tokens of `source` (the kinds an invocation of this
    /// macro uses) and returns them with the span of the token after the
    /// marker `⟨`, if any (`⟩` is ignored: it only shows the token's end).
    /// `⟦` and `⟧` delimit an invisible group. A token's span is its byte
    /// offset; both delimiters of a group have the group's span, so that an
    /// error blaming a whole group has one span to carry whichever of them
    /// the host reports (with spans as numbers this server reports the
    /// closing delimiter's).
    fn lex(source: &str) -> (Flat, Option<u32>) {
        let mut flat = Flat::default();
        let mut marked = None;
        let mut mark_next = false;
        // Children of each group, by group index, and the groups still open.
        let mut children: Vec<Vec<u32>> = vec![Vec::new()];
        let mut open: Vec<usize> = vec![0];
        flat.subtree.push([CALL_SITE, CALL_SITE, 0, 0, 0]);

        let bytes = source.as_bytes();
        let is_ident = |b: u8| b.is_ascii_alphanumeric() || b == b'_';
        let is_punct = |b: u8| b"!#$%&*+,-./:;<=>?@^|~".contains(&b);
        let mut at = 0;
        while at < source.len() {
            let rest = &source[at..];
            let c = rest.chars().next().unwrap();
            let span = at as u32;
            let mut child = None;
            let mut len = c.len_utf8();
            match c {
                c if c.is_whitespace() => {}
                '⟨' => mark_next = true,
                '⟩' => {}
                '(' | '[' | '{' | '⟦' => {
                    let kind = match c {
                        '⟦' => 0,
                        '(' => 1,
                        '{' => 2,
                        _ => 3,
                    };
                    child = Some((flat.subtree.len() as u32) << 2);
                    flat.subtree.push([span, span, kind, 0, 0]);
                    children.push(Vec::new());
                }
                ')' | ']' | '}' | '⟧' => {
                    open.pop();
                    assert!(!open.is_empty(), "unbalanced `{c}` in {source}");
                }
                '"' => {
                    len = 1 + string_len(&rest[1..], '"');
                    child = Some(flat.push_literal(span, &rest[1..len - 1], STR, NONE));
                }
                '\'' => {
                    len = 1 + string_len(&rest[1..], '\'');
                    child = Some(flat.push_literal(span, &rest[1..len - 1], CHAR, NONE));
                }
                'b' if rest.starts_with("b\"") || rest.starts_with("b'") => {
                    let quote = rest.as_bytes()[1] as char;
                    len = 2 + string_len(&rest[2..], quote);
                    let kind = if quote == '"' { BYTE_STR } else { BYTE };
                    child = Some(flat.push_literal(span, &rest[2..len - 1], kind, NONE));
                }
                'r' if rest[1..].trim_start_matches('#').starts_with('"') => {
                    let hashes = rest[1..].len() - rest[1..].trim_start_matches('#').len();
                    let close = format!("\"{}", "#".repeat(hashes));
                    let body_at = 1 + hashes + 1;
                    let end = rest[body_at..].find(&close).expect("a closed raw string");
                    len = body_at + end + close.len();
                    let kind = STR_RAW | (hashes as u32) << 8;
                    child = Some(flat.push_literal(span, &rest[body_at..body_at + end], kind, NONE));
                }
                '0'..='9' => {
                    // Digits (hexadecimal ones after `0x`), then a suffix.
                    let hex = rest.starts_with("0x");
                    let base = if ["0x", "0o", "0b"].iter().any(|p| rest.starts_with(p)) { 2 } else { 0 };
                    let digits = base
                        + rest[base..]
                            .bytes()
                            .take_while(|&b| b == b'_' || b.is_ascii_digit() || hex && b.is_ascii_hexdigit())
                            .count();
                    len = digits + rest[digits..].bytes().take_while(|&b| is_ident(b)).count();
                    let suffix = if len > digits { flat.push_text(&rest[digits..len]) } else { NONE };
                    child = Some(flat.push_literal(span, &rest[..digits], INTEGER, suffix));
                }
                // Identifiers, `r#` ones and `$crate`.
                _ if c.is_ascii() && is_ident(c as u8) || c == '$' && rest[1..].starts_with(char::is_alphabetic) => {
                    let raw = rest.starts_with("r#");
                    let start = if raw { 2 } else { 0 };
                    len = start + 1 + rest[start + 1..].bytes().take_while(|&b| is_ident(b)).count();
                    let text = flat.push_text(&rest[start..len]);
                    flat.ident.push([span, text, raw as u32]);
                    child = Some((flat.ident.len() as u32 - 1) << 2 | 3);
                }
                _ if c.is_ascii() && is_punct(c as u8) => {
                    let joint = bytes.get(at + 1).is_some_and(|&b| is_punct(b));
                    flat.punct.push([span, c as u32, joint as u32]);
                    child = Some((flat.punct.len() as u32 - 1) << 2 | 2);
                }
                _ => panic!("cannot lex {rest:?}"),
            }
            if let Some(child) = child {
                if mark_next {
                    marked = Some(span);
                    mark_next = false;
                }
                children[*open.last().unwrap()].push(child);
                if child & 3 == 0 {
                    open.push((child >> 2) as usize);
                }
            }
            at += len;
        }
        assert_eq!(open, [0], "unclosed group in {source}");
        for (group, kids) in children.into_iter().enumerate() {
            let first = flat.token_tree.len() as u32;
            flat.token_tree.extend(kids);
            flat.subtree[group][3] = first;
            flat.subtree[group][4] = flat.token_tree.len() as u32;
        }
        (flat, marked)
    }

    fn push_text(&mut self, text: &str) -> u32 {
        self.text.push(text.to_string());
        self.text.len() as u32 - 1
    }

    /// Adds a literal and returns it as a child.
    fn push_literal(&mut self, span: u32, text: &str, kind: u32, suffix: u32) -> u32 {
        let text = self.push_text(text);
        self.literal.push([span, text, kind, suffix]);
        (self.literal.len() as u32 - 1) << 2 | 1
    }

    fn to_json(&self) -> String {
        fn numbers<const N: usize>(rows: &[[u32; N]]) -> String {
            let all: Vec<String> = rows.iter().flatten().map(u32::to_string).collect();
            format!("[{}]", all.join(","))
        }
        let token_tree: Vec<String> = self.token_tree.iter().map(u32::to_string).collect();
        let text: Vec<String> = self.text.iter().map(|t| json_string(t)).collect();
        format!(
            r#"{{"subtree":{},"literal":{},"punct":{},"ident":{},"token_tree":[{}],"text":[{}]}}"#,
            numbers(&self.subtree),
            numbers(&self.literal),
            numbers(&self.punct),
            numbers(&self.ident),
            token_tree.join(","),
            text.join(",")
        )
    }
}

/// The length of a quoted literal's body and its closing quote.
fn string_len(after_quote: &str, quote: char) -> usize {
    let mut chars = after_quote.char_indices();
    while let Some((i, c)) = chars.next() {
        match c {
            '\\' => {
                chars.next();
            }
            c if c == quote => return i + 1,
            _ => {}
        }
    }
    panic!("an unclosed literal: {after_quote}")
}

// ---------------------------------------------------------------------------
// Responses: the expansion as token trees.

#[derive(Debug)]
enum Tt {
    /// Delimiter kind as in the flat layout, open and close spans, children.
    Group(u32, [u32; 2], Vec<Tt>),
    Ident { text: String, raw: bool, span: u32 },
    Punct { ch: char, joint: bool, span: u32 },
    Literal { text: String, kind: u32, suffix: Option<String> },
}

/// The token trees of a flat tree from the server.
fn read_flat(tree: &Value) -> Vec<Tt> {
    let numbers = |field: &str| -> Vec<u32> {
        let items = tree.get(field).and_then(Value::as_array).unwrap_or_else(|| panic!("no {field}"));
        items.iter().map(|n| n.as_u64().expect("a number") as u32).collect()
    };
    let texts = tree.get("text").and_then(Value::as_array).expect("no text");
    let flat = Flat {
        subtree: rows(&numbers("subtree")),
        literal: rows(&numbers("literal")),
        punct: rows(&numbers("punct")),
        ident: rows(&numbers("ident")),
        token_tree: numbers("token_tree"),
        text: texts.iter().map(|t| t.as_str().expect("a string").to_string()).collect(),
    };
    // Group 0 is the stream, unless the stream is a single group: then it is
    // that group.
    match flat.group(0) {
        Tt::Group(0, _, stream) => stream,
        single => vec![single],
    }
}

fn rows<const N: usize>(numbers: &[u32]) -> Vec<[u32; N]> {
    assert_eq!(numbers.len() % N, 0, "rows of {N}: {numbers:?}");
    numbers.chunks(N).map(|row| row.try_into().unwrap()).collect()
}

impl Flat {
    fn group(&self, index: usize) -> Tt {
        let [open, close, kind, first, end] = self.subtree[index];
        let children = self.token_tree[first as usize..end as usize].iter().map(|&c| self.child(c)).collect();
        Tt::Group(kind, [open, close], children)
    }

    fn child(&self, child: u32) -> Tt {
        let index = (child >> 2) as usize;
        let text = |i: u32| self.text[i as usize].clone();
        match child & 3 {
            0 => self.group(index),
            1 => {
                let [_span, body, kind, suffix] = self.literal[index];
                Tt::Literal { text: text(body), kind, suffix: (suffix != NONE).then(|| text(suffix)) }
            }
            2 => {
                let [span, ch, joint] = self.punct[index];
                Tt::Punct { ch: char::from_u32(ch).expect("a char"), joint: joint == 1, span }
            }
            _ => {
                let [span, name, raw] = self.ident[index];
                Tt::Ident { text: text(name), raw: raw == 1, span }
            }
        }
    }
}

/// The tokens as text, one blank between tokens except after a punct joint
/// to the next punct (`::`), and inside delimiters; `⟦ ⟧` for an invisible group.
fn show(stream: &[Tt]) -> String {
    let mut out = String::new();
    for (i, tt) in stream.iter().enumerate() {
        match tt {
            Tt::Group(kind, _, kids) => {
                let (open, close) = match kind {
                    0 => ("⟦", "⟧"),
                    1 => ("(", ")"),
                    2 => ("{", "}"),
                    _ => ("[", "]"),
                };
                let inner = show(kids);
                out.push_str(open);
                if !inner.is_empty() {
                    out.push(' ');
                    out.push_str(&inner);
                    out.push(' ');
                }
                out.push_str(close);
            }
            Tt::Ident { text, raw, .. } => {
                out.push_str(if *raw { "r#" } else { "" });
                out.push_str(text);
            }
            Tt::Punct { ch, .. } => out.push(*ch),
            Tt::Literal { text, kind, suffix, .. } => {
                let hashes = "#".repeat((kind >> 8) as usize);
                let body = match kind & 0xff {
                    BYTE => format!("b'{text}'"),
                    CHAR => format!("'{text}'"),
                    STR => format!("\"{text}\""),
                    STR_RAW => format!("r{hashes}\"{text}\"{hashes}"),
                    BYTE_STR => format!("b\"{text}\""),
                    _ => text.clone(),
                };
                out.push_str(&body);
                out.push_str(suffix.as_deref().unwrap_or(""));
            }
        }
        let glued = matches!(tt, Tt::Punct { joint: true, .. }) && matches!(stream.get(i + 1), Some(Tt::Punct { .. }));
        if i + 1 < stream.len() && !glued {
            out.push(' ');
        }
    }
    out
}

/// The message and spans of an expansion that is one `compile_error!("...")`:
/// the spans are those of `compile_error`, `!` and the parentheses, where
/// rust-analyzer places the error (the string literal's is left out).
fn compile_error(stream: &[Tt]) -> Option<(String, Vec<u32>)> {
    match stream {
        [Tt::Ident { text, raw: false, span }, Tt::Punct { ch: '!', span: bang, .. }, Tt::Group(1, [open, close], args)]
            if text == "compile_error" =>
        {
            let message = match args.as_slice() {
                [Tt::Literal { text, kind: STR, suffix: None, .. }] => unescape(text),
                [Tt::Literal { text, kind, suffix: None, .. }] if kind & 0xff == STR_RAW => text.clone(),
                _ => return None,
            };
            Some((message, vec![*span, *bang, *open, *close]))
        }
        _ => None,
    }
}

/// The value of a string literal's body.
fn unescape(body: &str) -> String {
    let mut out = String::new();
    let mut chars = body.chars();
    while let Some(c) = chars.next() {
        if c != '\\' {
            out.push(c);
            continue;
        }
        match chars.next().expect("an escape") {
            'n' => out.push('\n'),
            'r' => out.push('\r'),
            't' => out.push('\t'),
            '0' => out.push('\0'),
            'x' => {
                let hex: String = chars.by_ref().take(2).collect();
                out.push(u8::from_str_radix(&hex, 16).expect("a \\x escape") as char);
            }
            'u' => {
                let braced: String = chars.by_ref().take_while(|&c| c != '}').collect();
                let code = u32::from_str_radix(&braced[1..], 16).expect("a \\u escape");
                out.push(char::from_u32(code).expect("a character"));
            }
            c => out.push(c), // `\\`, `\"`, `\'`
        }
    }
    out
}

#[test]
fn the_dylib_holds_one_function_like_macro() {
    let Some(mut server) = Server::start() else { return };
    let listed = server.list_macros(&dylib());
    let expected = json::parse(r#"{"ListMacros":{"Ok":[["__qb_impl","FuncLike"]]}}"#).unwrap();
    assert_eq!(listed, expected);
}

#[test]
fn each_form_expands_to_its_tokens() {
    let Some(mut server) = Server::start() else { return };
    // The expansions that rustc checks too (`tests/cases/`), then what only
    // this host is given: the `$crate` and empty prefixes, invisible groups.
    // (invocation, expansion as `show` writes it)
    let only_here = [
        (r#"($crate::m) "a""#, "$crate :: m :: Quib < ( $crate :: m :: __a , ) >"),
        (r#"() "ab""#, ":: Quib < ( :: __a , :: __b , ) >"),
        // Invisible groups are read through; an empty one ends the input.
        (r#"(m) ⟦"a"⟧ ⟦b⟧"#, "( m :: Quib < ( m :: __a , ) > , m :: Quib < ( m :: __b , ) > , )"),
        (r#"(m) concat!(⟦"a"⟧, ⟦concat!(b)⟧)"#, "m :: Quib < ( m :: __a , m :: __b , ) >"),
        (r#"(m) "a" ⟦⟧ "b""#, "m :: Quib < ( m :: __a , ) >"),
    ];
    let cases = cases::EXPANSIONS.iter().map(|case| (case.input, case.tokens)).chain(only_here);
    let mut failures = Vec::new();
    for (input, expected) in cases {
        match server.expand(input) {
            Ok(tokens) if show(&tokens) == expected => {}
            Ok(tokens) => failures.push(format!("{input}\n  expected {expected}\n  got      {}", show(&tokens))),
            Err(panic) => failures.push(format!("{input}\n  panicked: {panic}")),
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

use cases::spec;

/// Expands `input` and checks it is one `compile_error!` with `message`, at
/// the token marked `⟨` in `input` or, with no mark, at the call site.
fn check_failure(server: &mut Server, input: &str, message: &str) -> Result<(), String> {
    let at = Flat::lex(input).1.unwrap_or(CALL_SITE);
    let tokens = server.expand(input).map_err(|panic| format!("panicked: {panic}"))?;
    let Some((got, spans)) = compile_error(&tokens) else {
        return Err(format!("not one compile_error!: {}", show(&tokens)));
    };
    if got != message {
        return Err(format!("message {got:?}, expected {message:?}"));
    }
    if spans.iter().any(|&span| span != at) {
        return Err(format!("spans {spans:?}, expected all {at}"));
    }
    Ok(())
}

#[test]
fn each_failure_is_one_compile_error_at_its_token() {
    let Some(mut server) = Server::start() else { return };
    // (invocation, message); the error is at the token after `⟨`, or at the
    // call site if nothing is marked. The failures that rustc checks too
    // (`tests/cases/`), with their messages as this host prints them, then
    // those of invisible groups written out.
    let only_here = [
        (r#"(p) ⟦concat⟧ !("a")"#, "Expected some token".to_string()),
        (r#"(p) concat!("a" ⟨⟦⟧⟩)"#, "Expected `,`, found ``".to_string()),
    ];
    let cases: Vec<(&str, String)> =
        cases::failures().into_iter().map(|failure| (failure.input, failure.analyzer)).chain(only_here).collect();
    let failures: Vec<String> = cases
        .iter()
        .filter_map(|(input, message)| check_failure(&mut server, input, message).err().map(|e| format!("{input}: {e}")))
        .collect();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn five_thousand_levels_of_nesting_expand_without_crashing_the_server() {
    const DEPTH: usize = 5_000;
    let Some(mut server) = Server::start() else { return };
    let nest = |open: &str, inner: &str, close: &str| format!("(m) {}{inner}{}", open.repeat(DEPTH), close.repeat(DEPTH));
    let a = "m :: Quib < ( m :: __a , ) >";
    for (what, input) in [("concat!", nest("concat!(", r#""a""#, ")")), ("invisible groups", nest("⟦", r#""a""#, "⟧"))] {
        let tokens = server.expand(&input).unwrap_or_else(|panic| panic!("{what}: panicked: {panic}"));
        assert_eq!(show(&tokens), a, "{what}");
    }
    let failures = [
        (nest("concat!(", "⟨-⟩", ")"), spec("-")),
        (nest("concat!(⟦", "⟨,⟩", "⟧)"), spec(",")),
        // Blamed on the outermost group, quoted the way this host prints it.
        (nest("(", r#""a""#, ")").replacen("((", "⟨((", 1), spec(&nest("(", r#""a""#, ")")[4..])),
    ];
    for (input, message) in &failures {
        if let Err(e) = check_failure(&mut server, input, message) {
            let short = |text: &str| text.chars().take(200).collect::<String>();
            panic!("{}...: {}...", short(input), short(&e));
        }
    }
    // And the server still expands.
    assert_eq!(show(&server.expand(r#"(m) "a""#).unwrap()), a);
}

#[test]
fn the_derive_dylib_holds_one_derive() {
    let Some(mut server) = Server::start() else { return };
    let listed = server.list_macros(&derive_dylib());
    let expected = json::parse(r#"{"ListMacros":{"Ok":[["Fields","CustomDerive"]]}}"#).unwrap();
    assert_eq!(listed, expected);
}

/// The text of the `#[doc]` on the impl of `FieldNames`, after `in
/// declaration order: `.
fn names_doc(keys: &str) -> String {
    format!(
        "\"The fields' keys, in declaration order: {keys}.\\n\\nEach key is a type, which compiler messages \
         print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: one marker per byte of the field's name.\""
    )
}

/// The derive's expansion through this host: the tokens of two items (as
/// the C++ unit tests give them, spans aside), and a field's tokens at the
/// field's span, so that an error about the field points at it.
#[test]
fn the_derive_expands_to_its_tokens() {
    let Some(mut server) = Server::start() else { return };
    let derive = derive_dylib();
    let lint = "# [ allow ( dead_code , clippy :: multiple_bound_locations ) ]";
    let names = "const NAMES : & ' static [ & ' static str ]";
    let visitor = "impl < __QuibV : ? :: quib :: __private :: Sized , >";
    let visit = "# [ inline ] fn visit_fields ( & self , __quib_visitor : & mut __QuibV )";
    let cases = [
        (
            "pub struct U;",
            format!(
                "const _ : () = {{ impl :: quib :: Fields for U {{}} {lint} fn __quib_exact ( __quib_this : & U ) \
                 {{ let U {{}} = __quib_this ; }} # [ doc = {} ] impl :: quib :: FieldNames for U {{ {names} = & [] ; }} \
                 {visitor} :: quib :: VisitFields < __QuibV > for U where __QuibV : , {{ {visit} {{}} }} \
                 {visitor} :: quib :: VisitFieldsMut < __QuibV > for U where __QuibV : , \
                 {{ # [ inline ] fn visit_fields_mut ( & mut self , __quib_visitor : & mut __QuibV ) {{}} }} }} ;",
                names_doc("none")
            ),
        ),
        (
            "#[fields(access(ref))] pub struct P { pub x: f64, y: f64 }",
            format!(
                "const _ : () = {{ impl :: quib :: Fields for P {{}} {lint} fn __quib_exact ( __quib_this : & P ) \
                 {{ let P {{ x : _ , y : _ , }} = __quib_this ; }} \
                 type __QuibKey0 = :: quib :: Quib < ( :: quib :: __x , ) > ; \
                 # [ doc ( hidden ) ] impl :: quib :: Field < __QuibKey0 > for P {{ type Type = f64 ; }} \
                 # [ doc ( hidden ) ] impl :: quib :: GetField < __QuibKey0 > for P {{ # [ inline ] fn get_field ( & self ) -> & f64 {{ & self . x }} }} \
                 # [ doc = {} ] impl :: quib :: FieldNames for P {{ {names} = & [ \"x\" , ] ; }} \
                 {visitor} :: quib :: VisitFields < __QuibV > for P where __QuibV : :: quib :: FieldVisitor < __QuibKey0 , f64 > , \
                 {{ {visit} {{ < __QuibV as :: quib :: FieldVisitor < __QuibKey0 , f64 > > :: visit ( __quib_visitor , & self . x ) ; }} }} }} ;",
                names_doc("`quib!(x)`")
            ),
        ),
    ];
    let mut failures = Vec::new();
    for (input, expected) in &cases {
        match server.expand_macro(&derive, "Fields", input) {
            Ok(tokens) if show(&tokens) == *expected => {}
            Ok(tokens) => failures.push(format!("{input}\n  expected {expected}\n  got      {}", show(&tokens))),
            Err(panic) => failures.push(format!("{input}\n  panicked: {panic}")),
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));

    // `type __QuibKey0 = ...` and the impls of `x` carry `x`'s span.
    let input = "#[fields(access(ref))] pub struct P { pub x: f64, y: f64 }";
    let x = input.find("x:").unwrap() as u32;
    let tokens = server.expand_macro(&derive, "Fields", input).expect("an expansion");
    let Some(Tt::Group(_, _, body)) = tokens.get(5) else { panic!("no `const _` body: {}", show(&tokens)) };
    let key_alias = body.iter().position(|tt| matches!(tt, Tt::Ident { text, .. } if text == "__QuibKey0")).unwrap();
    let span = |tt: &Tt| match tt {
        Tt::Ident { span, .. } | Tt::Punct { span, .. } => *span,
        Tt::Group(_, [open, _], _) => *open,
        Tt::Literal { .. } => NONE,
    };
    assert_eq!(span(&body[key_alias - 1]), x, "`type` of the key's alias: {}", show(body));
}

/// An error of the derive is one `compile_error!` item, at the token at
/// fault, with the words the unit tests give.
#[test]
fn a_derive_error_is_one_compile_error_at_its_token() {
    let Some(mut server) = Server::start() else { return };
    let derive = derive_dylib();
    let cases = [
        ("#[fields(skip(⟨b))] pub struct S { pub a: u8 }", "quib::Fields: `b` in `skip(...)` is not a field of `S`"),
        (
            "#[fields(⟨hide)] pub struct S { pub a: u8 }",
            "quib::Fields: unknown option `hide`; `#[fields(...)]` on a struct takes `access(ref, mut, into)`, \
             `skip(field, ...)`, `expose(field, ...)`, `rename(field = new_name, ...)`, `convert` and `nested(field, ...)`, separated by commas",
        ),
    ];
    let mut failures = Vec::new();
    for (input, message) in cases {
        let at = Flat::lex(input).1.expect("a marked token");
        let tokens = match server.expand_macro(&derive, "Fields", input) {
            Ok(tokens) => tokens,
            Err(panic) => {
                failures.push(format!("{input}: panicked: {panic}"));
                continue;
            }
        };
        // The item ends in `;`.
        let error = match tokens.split_last() {
            Some((Tt::Punct { ch: ';', .. }, call)) => compile_error(call),
            _ => None,
        };
        match error {
            Some((got, spans)) if got == message && spans.iter().all(|&span| span == at) => {}
            _ => failures.push(format!("{input}: expected {message:?} at {at}, got {}", show(&tokens))),
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
