//! The host side of the C boundary (`host_tokens.h`): rustc's `proc_macro`
//! values behind 32-bit handles, reached by the C++ core through one table of
//! `extern "C"` callbacks.
//!
//! Every value lives in a slab of one per-invocation [`Context`]; a handle is
//! its index plus one, 0 meaning "none". No callback unwinds: each body runs
//! under `catch_unwind`, and a failure (a panic, an unknown handle, bad UTF-8,
//! a character that is no punctuation) is recorded and answered with 0. Once
//! the core returns, [`expand`] turns a recorded failure into a panic on the
//! Rust side, which rustc reports at the invocation.

use std::ffi::{c_char, c_void};
use std::mem::size_of;
use std::panic::{self, AssertUnwindSafe};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct StreamHandle {
    id: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct TreeHandle {
    id: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct SpanHandle {
    id: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct IterHandle {
    id: u32,
}

type Ctx = *mut c_void;
type TextSink = unsafe extern "C" fn(sink: *mut c_void, text: *const c_char, len: usize);

/// `qb_host_v1`: the context pointer, then the callbacks in the header's order.
#[repr(C)]
pub struct Host {
    ctx: Ctx,
    stream_new: unsafe extern "C" fn(Ctx) -> StreamHandle,
    stream_clone: unsafe extern "C" fn(Ctx, StreamHandle) -> StreamHandle,
    stream_push: unsafe extern "C" fn(Ctx, StreamHandle, TreeHandle),
    stream_append: unsafe extern "C" fn(Ctx, StreamHandle, StreamHandle),
    stream_extend_cloned: unsafe extern "C" fn(Ctx, StreamHandle, StreamHandle),
    stream_print: unsafe extern "C" fn(Ctx, StreamHandle, *mut c_void, TextSink),
    stream_into_iter: unsafe extern "C" fn(Ctx, StreamHandle) -> IterHandle,
    stream_drop: unsafe extern "C" fn(Ctx, StreamHandle),
    iter_next: unsafe extern "C" fn(Ctx, IterHandle) -> TreeHandle,
    iter_drop: unsafe extern "C" fn(Ctx, IterHandle),
    tree_kind: unsafe extern "C" fn(Ctx, TreeHandle) -> u32,
    tree_span: unsafe extern "C" fn(Ctx, TreeHandle) -> SpanHandle,
    tree_set_span: unsafe extern "C" fn(Ctx, TreeHandle, SpanHandle),
    tree_clone: unsafe extern "C" fn(Ctx, TreeHandle) -> TreeHandle,
    tree_print: unsafe extern "C" fn(Ctx, TreeHandle, *mut c_void, TextSink),
    tree_drop: unsafe extern "C" fn(Ctx, TreeHandle),
    group_new: unsafe extern "C" fn(Ctx, u32, StreamHandle) -> TreeHandle,
    group_delimiter: unsafe extern "C" fn(Ctx, TreeHandle) -> u32,
    group_stream: unsafe extern "C" fn(Ctx, TreeHandle) -> StreamHandle,
    ident_new: unsafe extern "C" fn(Ctx, *const c_char, usize, SpanHandle) -> TreeHandle,
    punct_new: unsafe extern "C" fn(Ctx, u32, u32) -> TreeHandle,
    punct_char: unsafe extern "C" fn(Ctx, TreeHandle) -> u32,
    literal_string: unsafe extern "C" fn(Ctx, *const c_char, usize) -> TreeHandle,
    span_call_site: unsafe extern "C" fn(Ctx) -> SpanHandle,
    span_clone: unsafe extern "C" fn(Ctx, SpanHandle) -> SpanHandle,
    span_drop: unsafe extern "C" fn(Ctx, SpanHandle),
}

// The C++ side asserts the same size: ctx and 26 callbacks.
const _: () = assert!(size_of::<Host>() == 27 * size_of::<usize>());
const _: () = assert!(size_of::<StreamHandle>() == 4 && size_of::<TreeHandle>() == 4);
const _: () = assert!(size_of::<SpanHandle>() == 4 && size_of::<IterHandle>() == 4);

extern "C" {
    fn qb_v1_expand(host: *const Host, input: StreamHandle) -> StreamHandle;
}

// Kinds, delimiters and spacings as numbered in the header.
const KIND_GROUP: u32 = 0;
const KIND_IDENT: u32 = 1;
const KIND_PUNCT: u32 = 2;
const KIND_LITERAL: u32 = 3;
const DELIMITERS: [Delimiter; 4] =
    [Delimiter::Parenthesis, Delimiter::Brace, Delimiter::Bracket, Delimiter::None];
const SPACING_JOINT: u32 = 0;
const SPACING_ALONE: u32 = 1;

/// Values of one kind behind handles; freed slots are reused.
///
/// Cargo builds procedural macros without optimisation, where only
/// `#[inline(always)]` functions are inlined: the small helpers that every
/// host operation goes through are marked so.
struct Slab<T> {
    slots: Vec<Option<T>>,
    free: Vec<u32>,
}

impl<T> Slab<T> {
    /// Room for `capacity` live values before the first reallocation: most
    /// invocations are short, and never grow the tables at all.
    fn with_capacity(capacity: usize) -> Self {
        Slab { slots: Vec::with_capacity(capacity), free: Vec::with_capacity(capacity) }
    }

    #[inline(always)]
    fn insert(&mut self, value: T) -> u32 {
        if let Some(id) = self.free.pop() {
            self.slots[id as usize - 1] = Some(value);
            return id;
        }
        self.slots.push(Some(value));
        u32::try_from(self.slots.len()).expect("fewer than 2^32 live handles")
    }

    #[inline(always)]
    fn get_mut(&mut self, id: u32) -> Option<&mut T> {
        let index = (id as usize).checked_sub(1)?;
        self.slots.get_mut(index)?.as_mut()
    }

    #[inline(always)]
    fn take(&mut self, id: u32) -> Option<T> {
        let index = (id as usize).checked_sub(1)?;
        let value = self.slots.get_mut(index)?.take()?;
        self.free.push(id);
        Some(value)
    }

    /// Two distinct live values at once.
    #[inline(always)]
    fn pair_mut(&mut self, a: u32, b: u32) -> Option<(&mut T, &mut T)> {
        let (i, j) = ((a as usize).checked_sub(1)?, (b as usize).checked_sub(1)?);
        if i == j || i.max(j) >= self.slots.len() {
            return None;
        }
        let (low, high) = self.slots.split_at_mut(i.max(j));
        let (first, second) = (low[i.min(j)].as_mut()?, high[0].as_mut()?);
        Some(if i < j { (first, second) } else { (second, first) })
    }

    fn live(&self) -> usize {
        self.slots.len() - self.free.len()
    }
}

/// A stream as the core sees it.
///
/// One being built is a list of trees, so appending costs no compiler round
/// trip; it becomes a `TokenStream` once, when it is wrapped in a group or
/// returned. A stream the core clones is one it means to copy whole, again
/// and again (the marker of a byte that recurs): it is handed to the compiler
/// once, and every copy of it is then the compiler's own clone, one round trip
/// instead of sending its trees anew each time.
enum Stream {
    /// The compiler's stream: the input or a group's contents. Copies of it are
    /// taken tree by tree (a path prefix is a handful of trees).
    Host(TokenStream),
    /// A finished stream the core cloned; copies are the compiler's clones.
    Shared(TokenStream),
    /// A stream being built.
    Built(Builder),
}

/// Streams the compiler already holds, in order, then the trees appended
/// after them.
#[derive(Default)]
struct Builder {
    chunks: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Builder {
    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.chunks.push(trees.into_iter().collect());
        }
        self.chunks.push(stream);
    }

    fn append(&mut self, other: Builder) {
        for chunk in other.chunks {
            self.push_stream(chunk);
        }
        self.trees.extend(other.trees);
    }

    fn extend_cloned(&mut self, other: &Builder) {
        for chunk in &other.chunks {
            self.push_stream(chunk.clone());
        }
        self.trees.extend_from_slice(&other.trees);
    }

    fn is_empty(&self) -> bool {
        self.chunks.is_empty() && self.trees.is_empty()
    }

    /// One compiler round trip: the trees, or the chunks, joined.
    fn finish(mut self) -> TokenStream {
        if self.chunks.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.chunks.push(trees.into_iter().collect());
        }
        if self.chunks.len() == 1 {
            return self.chunks.pop().expect("one chunk");
        }
        self.chunks.into_iter().collect()
    }
}

impl Stream {
    /// The stream as one being built, converting it once, in place.
    #[inline(always)]
    fn builder(&mut self) -> &mut Builder {
        match self {
            Stream::Host(stream) => {
                let trees = std::mem::take(stream).into_iter().collect();
                *self = Stream::Built(Builder { chunks: Vec::new(), trees });
            }
            Stream::Shared(stream) => {
                let chunks = vec![std::mem::take(stream)];
                *self = Stream::Built(Builder { chunks, trees: Vec::new() });
            }
            Stream::Built(_) => {}
        }
        match self {
            Stream::Built(builder) => builder,
            _ => unreachable!("converted above"),
        }
    }

    /// Appends `other`'s trees, consuming it.
    fn append(&mut self, other: Stream) {
        match other {
            Stream::Host(stream) => self.builder().trees.extend(stream),
            Stream::Shared(stream) => self.builder().push_stream(stream),
            Stream::Built(other) => self.builder().append(other),
        }
    }

    /// Appends a copy of `other`'s trees; a host stream becomes a list of trees
    /// first, so that its many copies are slice clones.
    fn extend_cloned(&mut self, other: &mut Stream) {
        match other {
            Stream::Shared(stream) => self.builder().push_stream(stream.clone()),
            other => self.builder().extend_cloned(other.builder()),
        }
    }

    /// A copy of the stream; a stream being built is finished and shared.
    fn share(&mut self) -> Stream {
        match self {
            Stream::Host(stream) => Stream::Host(stream.clone()),
            Stream::Shared(stream) => Stream::Shared(stream.clone()),
            Stream::Built(builder) => {
                let stream = std::mem::take(builder).finish();
                *self = Stream::Shared(stream.clone());
                Stream::Shared(stream)
            }
        }
    }

    fn finish(self) -> TokenStream {
        match self {
            Stream::Host(stream) | Stream::Shared(stream) => stream,
            Stream::Built(builder) => builder.finish(),
        }
    }

    fn is_empty(&self) -> bool {
        match self {
            Stream::Host(stream) | Stream::Shared(stream) => stream.is_empty(),
            Stream::Built(builder) => builder.is_empty(),
        }
    }

    fn to_text(&self) -> String {
        match self {
            Stream::Host(stream) | Stream::Shared(stream) => stream.to_string(),
            Stream::Built(builder) => {
                let mut copy = Builder::default();
                copy.extend_cloned(builder);
                copy.finish().to_string()
            }
        }
    }

    fn into_iter(self) -> Iter {
        match self {
            Stream::Built(Builder { chunks, trees }) if chunks.is_empty() => {
                Iter::Trees(trees.into_iter())
            }
            other => Iter::Host(other.finish().into_iter()),
        }
    }
}

enum Iter {
    Host(proc_macro::token_stream::IntoIter),
    Trees(std::vec::IntoIter<TokenTree>),
}

impl Iterator for Iter {
    type Item = TokenTree;
    fn next(&mut self) -> Option<TokenTree> {
        match self {
            Iter::Host(iter) => iter.next(),
            Iter::Trees(iter) => iter.next(),
        }
    }
}

/// Everything the core holds during one invocation.
struct Context {
    streams: Slab<Stream>,
    trees: Slab<TokenTree>,
    spans: Slab<Span>,
    iters: Slab<Iter>,
    failure: Option<String>,
}

/// A callback that could not do its job; the message says which and why.
struct Failure(String);

type Outcome<T> = Result<T, Failure>;

fn fail<T>(message: impl Into<String>) -> Outcome<T> {
    Err(Failure(message.into()))
}

impl Context {
    fn new() -> Self {
        Context {
            streams: Slab::with_capacity(16),
            trees: Slab::with_capacity(16),
            spans: Slab::with_capacity(8),
            iters: Slab::with_capacity(4),
            failure: None,
        }
    }

    fn record(&mut self, message: String) {
        self.failure.get_or_insert(message);
    }

    #[inline(always)]
    fn stream(&mut self, h: StreamHandle, op: &str) -> Outcome<&mut Stream> {
        match self.streams.get_mut(h.id) {
            Some(stream) => Ok(stream),
            None => fail(format!("{op}: unknown stream handle {}", h.id)),
        }
    }

    #[inline(always)]
    fn take_stream(&mut self, h: StreamHandle, op: &str) -> Outcome<Stream> {
        match self.streams.take(h.id) {
            Some(stream) => Ok(stream),
            None => fail(format!("{op}: unknown stream handle {}", h.id)),
        }
    }

    #[inline(always)]
    fn tree(&mut self, h: TreeHandle, op: &str) -> Outcome<&mut TokenTree> {
        match self.trees.get_mut(h.id) {
            Some(tree) => Ok(tree),
            None => fail(format!("{op}: unknown tree handle {}", h.id)),
        }
    }

    #[inline(always)]
    fn take_tree(&mut self, h: TreeHandle, op: &str) -> Outcome<TokenTree> {
        match self.trees.take(h.id) {
            Some(tree) => Ok(tree),
            None => fail(format!("{op}: unknown tree handle {}", h.id)),
        }
    }

    fn group(&mut self, h: TreeHandle, op: &str) -> Outcome<&mut Group> {
        match self.tree(h, op)? {
            TokenTree::Group(group) => Ok(group),
            _ => fail(format!("{op}: tree {} is not a group", h.id)),
        }
    }

    #[inline(always)]
    fn span(&mut self, h: SpanHandle, op: &str) -> Outcome<Span> {
        match self.spans.get_mut(h.id) {
            Some(span) => Ok(*span),
            None => fail(format!("{op}: unknown span handle {}", h.id)),
        }
    }

    #[inline(always)]
    fn new_stream(&mut self, stream: Stream) -> StreamHandle {
        StreamHandle { id: self.streams.insert(stream) }
    }

    #[inline(always)]
    fn new_tree(&mut self, tree: TokenTree) -> TreeHandle {
        TreeHandle { id: self.trees.insert(tree) }
    }

    #[inline(always)]
    fn new_span(&mut self, span: Span) -> SpanHandle {
        SpanHandle { id: self.spans.insert(span) }
    }
}

/// Runs one callback body: handles, panics and failures become a recorded
/// message and the default value, so nothing unwinds into C++.
///
/// # Safety
/// `ctx` is the pointer that [`expand`] put in the table, and no other
/// reference to the context is alive during the call.
#[inline(always)]
unsafe fn with_context<T: Default>(
    ctx: Ctx,
    body: impl FnOnce(&mut Context) -> Outcome<T>,
) -> T {
    let cx = &mut *(ctx as *mut Context);
    let result = panic::catch_unwind(AssertUnwindSafe(|| body(&mut *cx)));
    match result {
        Ok(Ok(value)) => value,
        Ok(Err(Failure(message))) => {
            cx.record(message);
            T::default()
        }
        Err(payload) => {
            cx.record(format!("panicked in a host operation: {}", panic_message(&*payload)));
            T::default()
        }
    }
}

fn panic_message(payload: &(dyn std::any::Any + Send)) -> &str {
    if let Some(text) = payload.downcast_ref::<&str>() {
        text
    } else if let Some(text) = payload.downcast_ref::<String>() {
        text
    } else {
        "(no message)"
    }
}

/// The bytes the core passed; an empty view may come with a null pointer.
///
/// # Safety
/// `text` points to `len` readable bytes unless `len` is 0.
unsafe fn text_arg<'a>(text: *const c_char, len: usize, op: &str) -> Outcome<&'a str> {
    if len == 0 {
        return Ok("");
    }
    let bytes = std::slice::from_raw_parts(text as *const u8, len);
    match std::str::from_utf8(bytes) {
        Ok(text) => Ok(text),
        Err(_) => fail(format!("{op}: text is not valid UTF-8")),
    }
}

/// Hands printed text to the core's sink, after the context is released, so
/// the sink may call back into the host.
///
/// # Safety
/// `f` and `sink` are the pair the core passed.
unsafe fn send_text(text: Option<String>, sink: *mut c_void, f: TextSink) {
    if let Some(text) = text {
        f(sink, text.as_ptr() as *const c_char, text.len());
    }
}

// ---- TokenStream

unsafe extern "C" fn stream_new(ctx: Ctx) -> StreamHandle {
    with_context(ctx, |cx| Ok(cx.new_stream(Stream::Built(Builder::default()))))
}

unsafe extern "C" fn stream_clone(ctx: Ctx, s: StreamHandle) -> StreamHandle {
    if s.id == 0 {
        return StreamHandle::default();
    }
    with_context(ctx, |cx| {
        let copy = cx.stream(s, "stream_clone")?.share();
        Ok(cx.new_stream(copy))
    })
}

unsafe extern "C" fn stream_push(ctx: Ctx, dst: StreamHandle, t: TreeHandle) {
    if dst.id == 0 || t.id == 0 {
        // The tree is consumed whatever happens to it.
        if t.id != 0 {
            with_context(ctx, |cx| cx.take_tree(t, "stream_push").map(drop));
        }
        return;
    }
    with_context(ctx, |cx| {
        let tree = cx.take_tree(t, "stream_push")?;
        cx.stream(dst, "stream_push")?.builder().trees.push(tree);
        Ok(())
    })
}

unsafe extern "C" fn stream_append(ctx: Ctx, dst: StreamHandle, src: StreamHandle) {
    if src.id == 0 {
        return;
    }
    with_context(ctx, |cx| {
        if dst.id == src.id {
            return fail("stream_append: a stream appended to itself");
        }
        let source = cx.take_stream(src, "stream_append")?;
        if dst.id == 0 {
            return Ok(());
        }
        let target = cx.stream(dst, "stream_append")?;
        if target.is_empty() {
            // Nothing to keep: the appended stream, as it is, becomes the target.
            *target = source;
        } else {
            target.append(source);
        }
        Ok(())
    })
}

unsafe extern "C" fn stream_extend_cloned(ctx: Ctx, dst: StreamHandle, src: StreamHandle) {
    if dst.id == 0 || src.id == 0 {
        return;
    }
    with_context(ctx, |cx| {
        if dst.id == src.id {
            let target = cx.stream(dst, "stream_extend_cloned")?;
            let mut copy = target.share();
            target.extend_cloned(&mut copy);
            return Ok(());
        }
        match cx.streams.pair_mut(dst.id, src.id) {
            Some((target, source)) => {
                target.extend_cloned(source);
                Ok(())
            }
            None => fail(format!("stream_extend_cloned: unknown stream handle {} or {}", dst.id, src.id)),
        }
    })
}

unsafe extern "C" fn stream_print(ctx: Ctx, s: StreamHandle, sink: *mut c_void, f: TextSink) {
    if s.id == 0 {
        return;
    }
    let text = with_context(ctx, |cx| {
        Ok(Some(cx.stream(s, "stream_print")?.to_text()))
    });
    send_text(text, sink, f);
}

unsafe extern "C" fn stream_into_iter(ctx: Ctx, s: StreamHandle) -> IterHandle {
    if s.id == 0 {
        return IterHandle::default();
    }
    with_context(ctx, |cx| {
        let iter = cx.take_stream(s, "stream_into_iter")?.into_iter();
        Ok(IterHandle { id: cx.iters.insert(iter) })
    })
}

unsafe extern "C" fn stream_drop(ctx: Ctx, s: StreamHandle) {
    if s.id == 0 {
        return;
    }
    with_context(ctx, |cx| cx.take_stream(s, "stream_drop").map(drop))
}

// ---- Iterator

unsafe extern "C" fn iter_next(ctx: Ctx, it: IterHandle) -> TreeHandle {
    if it.id == 0 {
        return TreeHandle::default();
    }
    with_context(ctx, |cx| {
        let Some(iter) = cx.iters.get_mut(it.id) else {
            return fail(format!("iter_next: unknown iterator handle {}", it.id));
        };
        Ok(match iter.next() {
            Some(tree) => cx.new_tree(tree),
            None => TreeHandle::default(),
        })
    })
}

unsafe extern "C" fn iter_drop(ctx: Ctx, it: IterHandle) {
    if it.id == 0 {
        return;
    }
    with_context(ctx, |cx| match cx.iters.take(it.id) {
        Some(_) => Ok(()),
        None => fail(format!("iter_drop: unknown iterator handle {}", it.id)),
    })
}

// ---- TokenTree

unsafe extern "C" fn tree_kind(ctx: Ctx, t: TreeHandle) -> u32 {
    if t.id == 0 {
        return 0;
    }
    with_context(ctx, |cx| {
        Ok(match cx.tree(t, "tree_kind")? {
            TokenTree::Group(_) => KIND_GROUP,
            TokenTree::Ident(_) => KIND_IDENT,
            TokenTree::Punct(_) => KIND_PUNCT,
            TokenTree::Literal(_) => KIND_LITERAL,
        })
    })
}

unsafe extern "C" fn tree_span(ctx: Ctx, t: TreeHandle) -> SpanHandle {
    if t.id == 0 {
        return SpanHandle::default();
    }
    with_context(ctx, |cx| {
        let span = cx.tree(t, "tree_span")?.span();
        Ok(cx.new_span(span))
    })
}

unsafe extern "C" fn tree_set_span(ctx: Ctx, t: TreeHandle, sp: SpanHandle) {
    if t.id == 0 || sp.id == 0 {
        return;
    }
    with_context(ctx, |cx| {
        let span = cx.span(sp, "tree_set_span")?;
        cx.tree(t, "tree_set_span")?.set_span(span);
        Ok(())
    })
}

unsafe extern "C" fn tree_clone(ctx: Ctx, t: TreeHandle) -> TreeHandle {
    if t.id == 0 {
        return TreeHandle::default();
    }
    with_context(ctx, |cx| {
        let copy = cx.tree(t, "tree_clone")?.clone();
        Ok(cx.new_tree(copy))
    })
}

unsafe extern "C" fn tree_print(ctx: Ctx, t: TreeHandle, sink: *mut c_void, f: TextSink) {
    if t.id == 0 {
        return;
    }
    let text = with_context(ctx, |cx| Ok(Some(cx.tree(t, "tree_print")?.to_string())));
    send_text(text, sink, f);
}

unsafe extern "C" fn tree_drop(ctx: Ctx, t: TreeHandle) {
    if t.id == 0 {
        return;
    }
    with_context(ctx, |cx| cx.take_tree(t, "tree_drop").map(drop))
}

// ---- Group

unsafe extern "C" fn group_new(ctx: Ctx, delimiter: u32, s: StreamHandle) -> TreeHandle {
    if s.id == 0 {
        return TreeHandle::default();
    }
    with_context(ctx, |cx| {
        let stream = cx.take_stream(s, "group_new")?;
        let Some(&delimiter) = DELIMITERS.get(delimiter as usize) else {
            return fail(format!("group_new: unknown delimiter {delimiter}"));
        };
        let group = Group::new(delimiter, stream.finish());
        Ok(cx.new_tree(TokenTree::Group(group)))
    })
}

unsafe extern "C" fn group_delimiter(ctx: Ctx, g: TreeHandle) -> u32 {
    if g.id == 0 {
        return 0;
    }
    with_context(ctx, |cx| {
        let delimiter = cx.group(g, "group_delimiter")?.delimiter();
        Ok(DELIMITERS.iter().position(|d| *d == delimiter).expect("a known delimiter") as u32)
    })
}

unsafe extern "C" fn group_stream(ctx: Ctx, g: TreeHandle) -> StreamHandle {
    if g.id == 0 {
        return StreamHandle::default();
    }
    with_context(ctx, |cx| {
        let stream = cx.group(g, "group_stream")?.stream();
        Ok(cx.new_stream(Stream::Host(stream)))
    })
}

// ---- Ident, Punct, Literal

unsafe extern "C" fn ident_new(
    ctx: Ctx,
    text: *const c_char,
    len: usize,
    sp: SpanHandle,
) -> TreeHandle {
    if sp.id == 0 {
        return TreeHandle::default();
    }
    with_context(ctx, |cx| {
        let name = text_arg(text, len, "ident_new")?;
        let span = cx.span(sp, "ident_new")?;
        // `Ident::new` panics on a name that is no identifier; the panic is
        // caught and recorded like any other failure.
        Ok(cx.new_tree(TokenTree::Ident(Ident::new(name, span))))
    })
}

unsafe extern "C" fn punct_new(ctx: Ctx, ch: u32, spacing: u32) -> TreeHandle {
    with_context(ctx, |cx| {
        let spacing = match spacing {
            SPACING_JOINT => Spacing::Joint,
            SPACING_ALONE => Spacing::Alone,
            _ => return fail(format!("punct_new: unknown spacing {spacing}")),
        };
        let Some(ch) = char::from_u32(ch) else {
            return fail(format!("punct_new: {ch:#x} is not a character"));
        };
        // `Punct::new` panics on a character that is no punctuation.
        Ok(cx.new_tree(TokenTree::Punct(Punct::new(ch, spacing))))
    })
}

unsafe extern "C" fn punct_char(ctx: Ctx, p: TreeHandle) -> u32 {
    if p.id == 0 {
        return 0;
    }
    with_context(ctx, |cx| match cx.tree(p, "punct_char")? {
        TokenTree::Punct(punct) => Ok(punct.as_char() as u32),
        _ => fail(format!("punct_char: tree {} is not a punct", p.id)),
    })
}

unsafe extern "C" fn literal_string(ctx: Ctx, text: *const c_char, len: usize) -> TreeHandle {
    with_context(ctx, |cx| {
        let value = text_arg(text, len, "literal_string")?;
        Ok(cx.new_tree(TokenTree::Literal(Literal::string(value))))
    })
}

// ---- Span

unsafe extern "C" fn span_call_site(ctx: Ctx) -> SpanHandle {
    with_context(ctx, |cx| Ok(cx.new_span(Span::call_site())))
}

unsafe extern "C" fn span_clone(ctx: Ctx, sp: SpanHandle) -> SpanHandle {
    if sp.id == 0 {
        return SpanHandle::default();
    }
    with_context(ctx, |cx| {
        let span = cx.span(sp, "span_clone")?;
        Ok(cx.new_span(span))
    })
}

unsafe extern "C" fn span_drop(ctx: Ctx, sp: SpanHandle) {
    if sp.id == 0 {
        return;
    }
    with_context(ctx, |cx| match cx.spans.take(sp.id) {
        Some(_) => Ok(()),
        None => fail(format!("span_drop: unknown span handle {}", sp.id)),
    })
}

/// Expands one invocation through the C++ core.
///
/// Panics (so rustc reports "proc macro panicked" at the invocation) if a host
/// operation failed or the core gave back nothing.
pub fn expand(input: TokenStream) -> TokenStream {
    let mut context = Context::new();
    let input = context.new_stream(Stream::Host(input));
    let cx: *mut Context = &mut context;
    let host = Host {
        ctx: cx as Ctx,
        stream_new,
        stream_clone,
        stream_push,
        stream_append,
        stream_extend_cloned,
        stream_print,
        stream_into_iter,
        stream_drop,
        iter_next,
        iter_drop,
        tree_kind,
        tree_span,
        tree_set_span,
        tree_clone,
        tree_print,
        tree_drop,
        group_new,
        group_delimiter,
        group_stream,
        ident_new,
        punct_new,
        punct_char,
        literal_string,
        span_call_site,
        span_clone,
        span_drop,
    };
    // SAFETY: `host` and the context behind `cx` outlive the call, and the
    // context is reached only through `cx` until the call returns.
    let output = unsafe { qb_v1_expand(&host, input) };

    if let Some(message) = context.failure.take() {
        panic!("quib_macros: the C++ core's host operation failed: {message}");
    }
    let Some(stream) = context.streams.take(output.id) else {
        panic!("quib_macros: the C++ core returned no expansion");
    };
    if cfg!(debug_assertions) {
        let leaked = [
            ("streams", context.streams.live()),
            ("trees", context.trees.live()),
            ("spans", context.spans.live()),
            ("iterators", context.iters.live()),
        ];
        for (kind, count) in leaked {
            assert!(count == 0, "quib_macros: the C++ core leaked {count} {kind}");
        }
    }
    stream.finish()
}
