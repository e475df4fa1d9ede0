//! The host side of the C boundary (`host_tokens.h`): one description of the
//! invocation goes to the C++ core, one list of operations comes back.
//!
//! [`expand`] walks the invocation once into flat token records and one text
//! buffer ([`Flat`]), calls the core, checks the operations it answers with
//! and replays them into rustc's tokens ([`Replay`]), making each group's
//! stream once. The core calls back only
//! to print input trees. Nothing unwinds into C++: the print callback runs
//! under `catch_unwind`, and a failure there, malformed records or operations
//! the core should never produce become a panic on this side once the core
//! has returned, which rustc reports at the invocation.

use std::cell::RefCell;
use std::ffi::{c_char, c_int, c_void, CStr};
use std::fmt::Write;
use std::mem::{offset_of, size_of};
use std::panic::{self, AssertUnwindSafe};
use std::sync::atomic::{AtomicBool, Ordering};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

// ---- The records, as host_tokens.h declares them

#[repr(C)]
#[derive(Clone, Copy)]
struct Token {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    reserved: u8,
    ch: u32,
    text: u32,
    text_len: u32,
    end: u32,
    span: u32,
}

type TextSink = unsafe extern "C" fn(sink: *mut c_void, text: *const c_char, len: usize);
type PrintFn =
    unsafe extern "C" fn(host: *mut c_void, first: u32, end: u32, sink: *mut c_void, f: TextSink);

#[repr(C)]
struct Input {
    tokens: *const Token,
    token_count: u32,
    span_count: u32,
    text: *const c_char,
    text_len: usize,
    host: *mut c_void,
    print: PrintFn,
}

#[repr(C)]
#[derive(Clone, Copy, Debug)]
struct Op {
    code: u32,
    a: u32,
    b: u32,
    c: u32,
}

#[repr(C)]
struct Output {
    ops: *const Op,
    op_count: usize,
    text: *const c_char,
    text_len: usize,
    owner: *mut c_void,
}

#[repr(C)]
struct LayoutEntry {
    name: *const c_char,
    a: u32,
    b: u32,
}

const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;
const DELIMITERS: [Delimiter; 4] =
    [Delimiter::Parenthesis, Delimiter::Brace, Delimiter::Bracket, Delimiter::None];
const JOINT: u8 = 0;
const ALONE: u8 = 1;
const OP_IDENT: u32 = 0;
const OP_PUNCT: u32 = 1;
const OP_OPEN: u32 = 2;
const OP_CLOSE: u32 = 3;
const OP_COPY: u32 = 4;
const OP_STRING: u32 = 5;
const OP_REPEAT: u32 = 6;
const OP_INTEGER: u32 = 7;
const OK: c_int = 0;
const BAD_INPUT: c_int = 1;
const FAILED: c_int = 2;

// The core's archive, built by `quib_core`'s build script, is linked where
// these calls are resolved: into the procedural-macro crate that depends on
// this crate and on `quib_core`, whose build script gives Cargo the folder.
// Unbundled, so that compiling this crate needs no archive yet, and named
// here, so that the archive follows this crate's code on the link line.
#[link(name = "quib_core", kind = "static", modifiers = "-bundle")]
extern "C" {
    fn qb_v1_expand(input: *const Input, output: *mut Output) -> c_int;
    fn qb_v1_derive_fields(input: *const Input, output: *mut Output) -> c_int;
    fn qb_v1_output_free(output: *mut Output);
    fn qb_v1_layout(count: *mut usize) -> *const LayoutEntry;
}

/// The size of a field, for the layout list.
const fn field_size<T, F>(_: fn(&T) -> &F) -> u32 {
    size_of::<F>() as u32
}

/// The layout list from structs and their fields, then constants.
macro_rules! layout {
    ($($name:literal $t:ty { $($field:ident)* })* ; $($constant:literal = $value:expr,)*) => {
        &[
            $(
                ($name, size_of::<$t>() as u32, 0),
                $((
                    concat!($name, ".", stringify!($field)),
                    offset_of!($t, $field) as u32,
                    field_size(|x: &$t| &x.$field),
                ),)*
            )*
            $(($constant, $value as u32, 0),)*
        ]
    };
}

/// This side's view of the header's `QB_V1_LAYOUT` list, in its order: each
/// struct's size, then each field's offset and size, then the constants. A
/// constant, which the compiler computes: none of it becomes code.
const LAYOUT: &[(&str, u32, u32)] = layout! {
    "qb_v1_token" Token { kind delimiter spacing reserved ch text text_len end span }
    "qb_v1_input" Input { tokens token_count span_count text text_len host print }
    "qb_v1_op" Op { code a b c }
    "qb_v1_output" Output { ops op_count text text_len owner }
    ;
    "QB_V1_GROUP" = GROUP,
    "QB_V1_IDENT" = IDENT,
    "QB_V1_PUNCT" = PUNCT,
    "QB_V1_LITERAL" = LITERAL,
    "QB_V1_PARENTHESIS" = 0,
    "QB_V1_BRACE" = 1,
    "QB_V1_BRACKET" = 2,
    "QB_V1_NONE" = 3,
    "QB_V1_JOINT" = JOINT,
    "QB_V1_ALONE" = ALONE,
    "QB_V1_OP_IDENT" = OP_IDENT,
    "QB_V1_OP_PUNCT" = OP_PUNCT,
    "QB_V1_OP_OPEN" = OP_OPEN,
    "QB_V1_OP_CLOSE" = OP_CLOSE,
    "QB_V1_OP_COPY" = OP_COPY,
    "QB_V1_OP_STRING" = OP_STRING,
    "QB_V1_OP_REPEAT" = OP_REPEAT,
    "QB_V1_OP_INTEGER" = OP_INTEGER,
    "QB_V1_OK" = OK,
    "QB_V1_BAD_INPUT" = BAD_INPUT,
    "QB_V1_FAILED" = FAILED,
};

/// The core's list, as it exports it.
fn core_layout() -> &'static [LayoutEntry] {
    let mut count = 0;
    // SAFETY: the core returns a static array of `count` entries.
    unsafe { slice(qb_v1_layout(&mut count), count) }
}

/// The first entry on which the two lists disagree.
fn layout_mismatch(ours: &[(&str, u32, u32)], core: &[LayoutEntry]) -> Option<String> {
    for i in 0..ours.len().max(core.len()) {
        // SAFETY: the core's names are static C strings.
        let theirs = core.get(i).map(|e| (unsafe { CStr::from_ptr(e.name) }.to_string_lossy(), e.a, e.b));
        match (ours.get(i), &theirs) {
            (Some(&(name, a, b)), Some((core_name, ca, cb)))
                if name == core_name && a == *ca && b == *cb => {}
            (ours, core) => return Some(format!("entry {i}: shim {ours:?}, core {core:?}")),
        }
    }
    None
}

/// Checks `ours` against the core's list until `agreed` says it has been
/// found to agree; every expansion relies on it. Threads that check at once
/// only repeat the same comparison.
fn check_layout(ours: &[(&str, u32, u32)], agreed: &AtomicBool) {
    if agreed.load(Ordering::Relaxed) {
        return;
    }
    if let Some(mismatch) = layout_mismatch(ours, core_layout()) {
        panic!("quib_macros: the Rust shim and the C++ core disagree on the boundary: {mismatch}");
    }
    agreed.store(true, Ordering::Relaxed);
}

// ---- In: the invocation as flat records

/// The invocation as the core reads it, and the trees and spans behind it.
#[derive(Default)]
struct Flat {
    tokens: Vec<Token>,
    text: String,
    /// The trees the records stand for, by index.
    trees: Vec<TokenTree>,
    /// Index 0 is the call site; tree i has span i + 1.
    spans: Vec<Span>,
    /// The group that holds tree i, by index; `NO_GROUP` at the top level.
    /// Looked up for every copy the core asks for, so kept rather than found.
    groups: Vec<u32>,
    /// The first thing that went wrong inside a callback.
    failure: RefCell<Option<String>>,
}

impl Flat {
    /// Walks `input` in order, a group's record before its trees'. The walk
    /// keeps its own stack, so deep nesting costs heap, not machine stack.
    fn walk(input: TokenStream) -> Flat {
        let mut flat = Flat {
            tokens: Vec::with_capacity(8),
            trees: Vec::with_capacity(8),
            spans: Vec::with_capacity(9),
            groups: Vec::with_capacity(8),
            ..Flat::default()
        };
        flat.spans.push(Span::call_site());
        let mut open = Vec::new();
        let mut iter = input.into_iter();
        loop {
            if let Some(tree) = iter.next() {
                flat.groups.push(open.last().map_or(NO_GROUP, |&(_, group)| index(group)));
                if let TokenTree::Group(group) = &tree {
                    let inner = group.stream().into_iter();
                    open.push((std::mem::replace(&mut iter, inner), flat.tokens.len()));
                }
                flat.push(tree);
            } else if let Some((outer, group)) = open.pop() {
                flat.tokens[group].end = index(flat.tokens.len());
                iter = outer;
            } else {
                return flat;
            }
        }
    }

    fn push(&mut self, tree: TokenTree) {
        let at = self.tokens.len();
        let mut token = Token {
            kind: GROUP,
            delimiter: 0,
            spacing: 0,
            reserved: 0,
            ch: 0,
            text: 0,
            text_len: 0,
            end: index(at + 1),
            span: index(at + 1),
        };
        let start = self.text.len();
        match &tree {
            TokenTree::Group(group) => {
                token.delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
            }
            TokenTree::Ident(ident) => {
                token.kind = IDENT;
                let _ = write!(self.text, "{ident}");
            }
            TokenTree::Punct(punct) => {
                token.kind = PUNCT;
                token.ch = punct.as_char() as u32;
                token.spacing = if punct.spacing() == Spacing::Joint { JOINT } else { ALONE };
            }
            TokenTree::Literal(literal) => {
                token.kind = LITERAL;
                let _ = write!(self.text, "{literal}");
            }
        }
        token.text = index(start);
        token.text_len = index(self.text.len() - start);
        self.tokens.push(token);
        self.spans.push(tree.span());
        self.trees.push(tree);
    }

    /// Whether [first, end) is a run of whole sibling trees: it starts at a
    /// tree, ends inside that tree's group and steps from tree to tree.
    fn is_tree_range(&self, first: u32, end: u32) -> bool {
        let (mut at, end) = (first as usize, end as usize);
        if at >= end || end > self.tokens.len() {
            return false;
        }
        if end > self.group_end(at) {
            return false;
        }
        while at < end {
            at = self.tokens[at].end as usize;
        }
        at == end
    }

    /// The end of the group that tree `at` is in, or of the input at the top
    /// level.
    fn group_end(&self, at: usize) -> usize {
        match self.groups[at] {
            NO_GROUP => self.tokens.len(),
            group => self.tokens[group as usize].end as usize,
        }
    }

    /// The trees [first, end) printed as rustc prints them: one tree as that
    /// tree, a group's trees as that group's stream.
    fn print(&self, first: u32, end: u32) -> Option<String> {
        if !self.is_tree_range(first, end) {
            return None;
        }
        let (first, end) = (first as usize, end as usize);
        if self.tokens[first].end as usize == end {
            return Some(self.trees[first].to_string());
        }
        if let Some(TokenTree::Group(group)) = first.checked_sub(1).map(|g| &self.trees[g]) {
            if self.tokens[first - 1].end as usize == end {
                return Some(group.stream().to_string());
            }
        }
        let mut trees = Vec::new();
        self.copy_siblings(first, end, &mut trees);
        Some(trees.into_iter().collect::<TokenStream>().to_string())
    }

    /// Appends copies of the sibling trees [first, end), a tree range.
    fn copy_siblings(&self, first: usize, end: usize, out: &mut Vec<TokenTree>) {
        // Slices, not `Vec`s, are indexed without a call in an unoptimised build.
        let (trees, tokens) = (self.trees.as_slice(), self.tokens.as_slice());
        let mut at = first;
        while at < end {
            out.push(trees[at].clone());
            at = tokens[at].end as usize;
        }
    }

    /// Keeps the first failure.
    fn fail(&self, message: String) {
        let mut failure = self.failure.borrow_mut();
        if failure.is_none() {
            *failure = Some(message);
        }
    }
}

/// [`Flat::groups`]' mark of a tree at the top level.
const NO_GROUP: u32 = u32::MAX;

/// An index or length as the records hold it.
fn index(n: usize) -> u32 {
    u32::try_from(n).expect("quib_macros: an invocation of fewer than 2^32 tokens and bytes")
}

unsafe extern "C" fn print(host: *mut c_void, first: u32, end: u32, sink: *mut c_void, f: TextSink) {
    // SAFETY: `host` is the `Flat` that `expand` put in the input, alive and
    // only read during the core's call.
    let flat = unsafe { &*(host as *const Flat) };
    let printed = panic::catch_unwind(AssertUnwindSafe(|| flat.print(first, end)));
    match printed {
        // SAFETY: `f` and `sink` are the core's, passed together for this
        // call; the text is `len` bytes of UTF-8, alive until `f` returns.
        Ok(Some(text)) => unsafe { f(sink, text.as_ptr() as *const c_char, text.len()) },
        Ok(None) => flat.fail(format!("print: [{first}, {end}) is not a range of whole trees")),
        Err(_) => flat.fail("print: printing the tokens panicked".to_string()),
    }
}

// ---- Out: replaying the operations

/// A stream being built: streams rustc already holds, in order, then the
/// trees appended after them. It becomes one `TokenStream` once.
#[derive(Default)]
struct Builder {
    chunks: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Builder {
    fn push_stream(&mut self, stream: TokenStream) {
        self.flush_trees();
        self.chunks.push(stream);
    }

    /// The trees appended since the last chunk, as one chunk of their own.
    fn flush_trees(&mut self) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.chunks.push(trees.into_iter().collect());
        }
    }

    /// One compiler round trip: the trees, or the chunks, joined.
    fn finish(mut self) -> TokenStream {
        if self.chunks.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.flush_trees();
        self.chunks.into_iter().collect()
    }
}

/// A group being built, while the trees of a group inside it are: its
/// delimiter, its span and its contents so far. Each group's stream is made
/// once, when it closes.
struct Open {
    delimiter: Delimiter,
    span: Span,
    contents: Builder,
}

/// A stretch that REPEAT names: its operations and what they built.
///
/// In a long expansion each repeat is one clone of a stream that rustc holds,
/// where sending the trees again would cost the compiler as much as the first
/// time: a 1 KiB text costs a fifth less this way. In a short one a clone,
/// and the split it makes of its group's trees into two round trips, cost
/// more than the few trees sent again.
struct Stretch {
    first: u32,
    end: u32,
    made: Made,
}

enum Made {
    Trees(Vec<TokenTree>),
    Stream(TokenStream),
}

/// Operations from which an expansion counts as long (a text of about 100
/// bytes and more).
const LONG_EXPANSION: usize = 512;

/// Replays the core's operations into rustc's tokens, checking each one.
struct Replay<'a> {
    flat: &'a Flat,
    ops: &'a [Op],
    text: &'a str,
    stretches: Vec<Stretch>,
    /// The last range that COPY was checked for, if any: with a range as the
    /// start, a copy of it would pass unchecked.
    checked_copy: Option<(u32, u32)>,
    /// The flat input's spans, as a slice: indexing one costs no call in an
    /// unoptimised build, where indexing a `Vec` costs two.
    spans: &'a [Span],
}

type Checked<T> = Result<T, String>;

impl Replay<'_> {
    /// The top-level trees that the operations [first, end) build.
    ///
    /// Out-of-range texts, spans and slots panic on indexing, which is the
    /// check; `Ident::new` and `Punct::new` panic on a name or character that
    /// is none.
    fn run(&mut self, first: usize, end: usize) -> Checked<Builder> {
        // The innermost group's trees, and the groups around it.
        let mut out = Builder::default();
        let mut open: Vec<Open> = Vec::new();
        // A plain loop: Cargo builds macros unoptimised, where a range
        // iterator costs several calls per step.
        let mut at = first;
        while at < end {
            let op = self.ops[at];
            match op.code {
                OP_IDENT => {
                    let name = self.text(op);
                    // Accepted by `Ident::new` for the compiler's own use only.
                    if name.len() == 6 && name == "$crate" {
                        return Err(format!("op {at}: `$crate` made anew"));
                    }
                    out.trees.push(TokenTree::Ident(Ident::new(name, self.span(op))));
                }
                OP_PUNCT => {
                    // Every punctuation character is ASCII; `Punct::new`
                    // refuses the ASCII ones that are none.
                    if op.a >= 0x80 {
                        return Err(format!("op {at}: punct {:#x}", op.a));
                    }
                    let ch = op.a as u8 as char;
                    let spacing = match op.b {
                        0 => Spacing::Joint,
                        1 => Spacing::Alone,
                        _ => return Err(format!("op {at}: spacing {}", op.b)),
                    };
                    let mut punct = Punct::new(ch, spacing);
                    punct.set_span(self.span(op));
                    out.trees.push(TokenTree::Punct(punct));
                }
                OP_OPEN => {
                    let delimiter = DELIMITERS[op.a as usize];
                    // Room for a leaf of eight markers without growing.
                    let inner = Builder { chunks: Vec::new(), trees: Vec::with_capacity(48) };
                    let contents = std::mem::replace(&mut out, inner);
                    open.push(Open { delimiter, span: self.span(op), contents });
                }
                OP_CLOSE => {
                    let Some(group) = open.pop() else {
                        return Err(format!("op {at}: closes no group"));
                    };
                    let inner = std::mem::replace(&mut out, group.contents);
                    let mut tree = Group::new(group.delimiter, inner.finish());
                    tree.set_span(group.span);
                    out.trees.push(TokenTree::Group(tree));
                }
                OP_COPY => {
                    // Nearly every copy is of the path prefix: one check for it.
                    if Some((op.a, op.b)) != self.checked_copy {
                        if !self.flat.is_tree_range(op.a, op.b) {
                            return Err(format!("op {at}: copies [{}, {})", op.a, op.b));
                        }
                        self.checked_copy = Some((op.a, op.b));
                    }
                    self.flat.copy_siblings(op.a as usize, op.b as usize, &mut out.trees);
                }
                OP_STRING => {
                    let mut literal = Literal::string(self.text(op));
                    literal.set_span(self.span(op));
                    out.trees.push(TokenTree::Literal(literal));
                }
                OP_INTEGER => {
                    let mut literal = Literal::u32_unsuffixed(op.a);
                    literal.set_span(self.span(op));
                    out.trees.push(TokenTree::Literal(literal));
                }
                OP_REPEAT => {
                    let slot = self.stretch(op, at)?;
                    match &self.stretches[slot].made {
                        Made::Trees(trees) => out.trees.extend_from_slice(trees),
                        Made::Stream(stream) => out.push_stream(stream.clone()),
                    }
                }
                code => return Err(format!("op {at}: unknown code {code}")),
            }
            at += 1;
        }
        if !open.is_empty() {
            return Err(format!("{} groups left open", open.len()));
        }
        Ok(out)
    }

    /// The slot of the stretch that the REPEAT at `at` names, built the first
    /// time the slot is used.
    fn stretch(&mut self, op: Op, at: usize) -> Checked<usize> {
        let (first, end, slot) = (op.a, op.b, op.c as usize);
        if let Some(known) = self.stretches.get(slot) {
            if (known.first, known.end) != (first, end) {
                return Err(format!("op {at}: slot {slot} names another stretch"));
            }
            return Ok(slot);
        }
        if slot != self.stretches.len() || first >= end || end as usize > at {
            return Err(format!("op {at}: repeats [{first}, {end}) as slot {slot}"));
        }
        for op in &self.ops[first as usize..end as usize] {
            if op.code == OP_REPEAT {
                return Err(format!("op {at}: repeats a stretch that repeats"));
            }
        }
        let built = self.run(first as usize, end as usize)?;
        let made = if self.ops.len() >= LONG_EXPANSION {
            Made::Stream(built.finish())
        } else {
            Made::Trees(built.trees)
        };
        self.stretches.push(Stretch { first, end, made });
        Ok(slot)
    }

    fn text(&self, op: Op) -> &str {
        &self.text[op.a as usize..op.a as usize + op.b as usize]
    }

    fn span(&self, op: Op) -> Span {
        self.spans[op.c as usize]
    }
}

/// Releases the core's output whatever happens while it is replayed.
struct OutputGuard(Output);

impl Drop for OutputGuard {
    fn drop(&mut self) {
        // SAFETY: the core filled this output and it has not been freed.
        unsafe { qb_v1_output_free(&mut self.0) };
    }
}

/// One of the core's entry points: reads the input records, writes the output.
type Entry = unsafe extern "C" fn(input: *const Input, output: *mut Output) -> c_int;

/// The layout is checked once per process, whichever entry is called first.
static AGREED: AtomicBool = AtomicBool::new(false);

/// Expands one `__qb_impl!` invocation through the C++ core.
///
/// Panics (so rustc reports "proc macro panicked" at the invocation) if the
/// boundary's two sides disagree, printing failed, or the core answered with
/// operations it should never produce.
pub fn expand(input: TokenStream) -> TokenStream {
    expand_with(qb_v1_expand, input, LAYOUT, &AGREED)
}

/// Expands one `#[derive(Fields)]` through the C++ core; panics as [`expand`].
pub fn derive_fields(input: TokenStream) -> TokenStream {
    expand_with(qb_v1_derive_fields, input, LAYOUT, &AGREED)
}

/// [`expand`] with the core's entry point, this side's layout list and its
/// record of agreement as parameters, so that a test can hand it a list that
/// disagrees.
fn expand_with(
    entry: Entry,
    input: TokenStream,
    layout: &[(&str, u32, u32)],
    agreed: &AtomicBool,
) -> TokenStream {
    check_layout(layout, agreed);
    let flat = Flat::walk(input);
    let raw = Input {
        tokens: flat.tokens.as_ptr(),
        token_count: index(flat.tokens.len()),
        span_count: index(flat.spans.len()),
        text: flat.text.as_ptr() as *const c_char,
        text_len: flat.text.len(),
        host: &flat as *const Flat as *mut c_void,
        print,
    };
    let mut output = OutputGuard(Output {
        ops: std::ptr::null(),
        op_count: 0,
        text: std::ptr::null(),
        text_len: 0,
        owner: std::ptr::null_mut(),
    });
    // SAFETY: `raw` points into `flat`, which outlives the call and is only
    // read (through `print`, behind a `RefCell` for failures) until it returns.
    let status = unsafe { entry(&raw, &mut output.0) };
    if let Some(failure) = flat.failure.borrow_mut().take() {
        panic!("quib_macros: {failure}");
    }
    match status {
        OK => {}
        BAD_INPUT => panic!("quib_macros: the C++ core refused the token records"),
        _ => panic!("quib_macros: the C++ core could not expand the invocation"),
    }
    let out = &output.0;
    // SAFETY: on success the core's output holds `op_count` operations and
    // `text_len` bytes, alive until the guard frees them.
    let (ops, text) = unsafe {
        (slice(out.ops, out.op_count), slice(out.text as *const u8, out.text_len))
    };
    let Ok(text) = std::str::from_utf8(text) else {
        panic!("quib_macros: the C++ core's text is not UTF-8");
    };
    let mut replay = Replay {
        flat: &flat,
        ops,
        text,
        stretches: Vec::new(),
        checked_copy: None,
        spans: &flat.spans,
    };
    match replay.run(0, ops.len()) {
        Ok(out) => out.finish(),
        Err(problem) => panic!("quib_macros: the C++ core's expansion is malformed: {problem}"),
    }
}

/// A slice from the core; an empty one may come with a null pointer.
///
/// # Safety
/// `data` points to `len` readable values unless `len` is 0.
unsafe fn slice<'a, T>(data: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        // SAFETY: `len` is not 0, so `data` points to `len` readable values,
        // as the caller promises.
        unsafe { std::slice::from_raw_parts(data, len) }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn the_shim_and_the_core_agree_on_every_field_and_constant() {
        assert_eq!(layout_mismatch(LAYOUT, core_layout()), None);
    }

    /// Records for `((a) b) c`: a group holding a group holding `a`, then
    /// `b`, then `c` after the outer group. Only kinds, ends and the groups
    /// that hold each tree matter here.
    fn nested_groups() -> Flat {
        let token = |kind, end| Token {
            kind,
            delimiter: 0,
            spacing: 0,
            reserved: 0,
            ch: 0,
            text: 0,
            text_len: 0,
            end,
            span: 0,
        };
        let tokens = vec![
            token(GROUP, 4), // ((a) b)
            token(GROUP, 3), // (a)
            token(IDENT, 3), // a
            token(IDENT, 4), // b
            token(IDENT, 5), // c
        ];
        Flat { tokens, groups: vec![NO_GROUP, 0, 1, 0, NO_GROUP], ..Flat::default() }
    }

    #[test]
    fn only_runs_of_whole_sibling_trees_are_copied() {
        let flat = nested_groups();
        for (first, end) in [(0, 5), (0, 4), (4, 5), (1, 4), (1, 3), (3, 4), (2, 3)] {
            assert!(flat.is_tree_range(first, end), "[{first}, {end})");
        }
        let bad = [
            (2, 4), // `a` and `b` are no siblings: out of the inner group
            (3, 5), // `b` and `c` are no siblings: out of the outer group
            (1, 5), // out of the outer group
            (0, 1), // cuts the outer group
            (1, 2), // cuts the inner group
            (5, 5), // empty, at the end
            (2, 2), // empty
            (4, 6), // past the end
        ];
        for (first, end) in bad {
            assert!(!flat.is_tree_range(first, end), "[{first}, {end})");
        }
    }

    /// Where an expansion outside rustc stops: its panic message, and whether
    /// the layout was found to agree. It always stops, at the check or at the
    /// first call into rustc after it, which a test cannot answer.
    fn expansion_stop(layout: &[(&str, u32, u32)]) -> (String, bool) {
        let agreed = AtomicBool::new(false);
        let stopped = panic::catch_unwind(AssertUnwindSafe(|| {
            expand_with(qb_v1_expand, TokenStream::new(), layout, &agreed);
        }));
        let payload = stopped.expect_err("no expansion outside rustc");
        let message = match payload.downcast::<String>() {
            Ok(message) => *message,
            Err(payload) => payload.downcast_ref::<&str>().unwrap_or(&"").to_string(),
        };
        (message, agreed.load(Ordering::Relaxed))
    }

    #[test]
    fn an_expansion_refuses_a_layout_the_core_does_not_share() {
        let mut moved = LAYOUT.to_vec();
        let at = moved.iter().position(|e| e.0 == "qb_v1_op.c").unwrap();
        moved[at].1 += 4;
        let (message, agreed) = expansion_stop(&moved);
        assert!(message.contains("disagree on the boundary: entry"), "{message}");
        assert!(message.contains("qb_v1_op.c"), "{message}");
        assert!(!agreed);
        // The same expansion with the true list gets past the check.
        let (message, agreed) = expansion_stop(LAYOUT);
        assert!(agreed, "{message}");
    }

    /// Where replaying `ops` from op `from` to the end stops outside rustc:
    /// the check's message, or "rustc" once every check has passed and the
    /// replay calls into the compiler, which a test cannot answer.
    fn replay_stop(ops: &[Op], from: usize) -> String {
        let flat = Flat::default();
        let mut replay =
            Replay { flat: &flat, ops, text: "$crate", stretches: Vec::new(), checked_copy: None, spans: &[] };
        match panic::catch_unwind(AssertUnwindSafe(|| replay.run(from, ops.len()).map(|_| ()))) {
            Ok(Err(message)) => message,
            Ok(Ok(())) => "replayed".to_string(),
            Err(payload) => match payload.downcast::<String>() {
                Ok(message) if message.contains("outside of a procedural macro") => "rustc".to_string(),
                Ok(message) => *message,
                Err(payload) => payload.downcast_ref::<&str>().unwrap_or(&"a panic").to_string(),
            },
        }
    }

    #[test]
    fn operations_the_core_never_writes_are_refused_before_rustc_sees_them() {
        let op = |code, a, b, c| Op { code, a, b, c };
        let integer = op(OP_INTEGER, 7, 0, 0);
        let plus = u32::from(b'+');
        #[rustfmt::skip]
        let cases: &[(&[Op], usize, &str)] = &[
            (&[op(8, 0, 0, 0)], 0, "op 0: unknown code 8"),
            (&[op(u32::MAX, 0, 0, 0)], 0, "op 0: unknown code 4294967295"),
            (&[op(OP_INTEGER, u32::MAX, 0, 0)], 0, "rustc"),
            (&[op(OP_CLOSE, 0, 0, 0)], 0, "op 0: closes no group"),
            (&[op(OP_IDENT, 0, 6, 0)], 0, "op 0: `$crate` made anew"),
            (&[op(OP_PUNCT, 0x80, 1, 0)], 0, "op 0: punct 0x80"),
            // Its low byte is `+`.
            (&[op(OP_PUNCT, 0x100 | plus, 1, 0)], 0, "op 0: punct 0x12b"),
            (&[op(OP_PUNCT, plus, 1, 0)], 0, "rustc"),
            (&[op(OP_PUNCT, plus, 2, 0)], 0, "op 0: spacing 2"),
            (&[op(OP_PUNCT, plus, 0, 0)], 0, "rustc"),
            (&[op(OP_COPY, 0, 0, 0)], 0, "op 0: copies [0, 0)"),
            (&[op(OP_COPY, 0, 1, 0)], 0, "op 0: copies [0, 1)"),
            // Slots are numbered in order of first use, from 0.
            (&[integer, op(OP_REPEAT, 0, 1, 1)], 1, "op 1: repeats [0, 1) as slot 1"),
            (&[integer, op(OP_REPEAT, 0, 1, 0)], 1, "rustc"),
            (&[integer, op(OP_REPEAT, 1, 1, 0)], 1, "op 1: repeats [1, 1) as slot 0"),
            (&[integer, op(OP_REPEAT, 0, 2, 0)], 1, "op 1: repeats [0, 2) as slot 0"),
            (&[op(OP_REPEAT, 0, 0, 0), op(OP_REPEAT, 0, 1, 0)], 1, "op 1: repeats a stretch that repeats"),
        ];
        for &(ops, from, want) in cases {
            assert_eq!(replay_stop(ops, from), want, "{ops:?} from op {from}");
        }
    }

    #[test]
    fn a_field_out_of_place_is_reported_by_name() {
        let mut ours = LAYOUT.to_vec();
        let at = ours.iter().position(|e| e.0 == "qb_v1_op.b").unwrap();
        ours.swap(at, at + 1);
        let mismatch = layout_mismatch(&ours, core_layout()).expect("a mismatch");
        assert!(mismatch.contains("qb_v1_op.c"), "{mismatch}");
        let mut ours = LAYOUT.to_vec();
        ours.pop();
        assert!(layout_mismatch(&ours, core_layout()).is_some(), "a missing entry");
    }
}
