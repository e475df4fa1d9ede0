// The callback table of the test host: each callback looks its handles up in
// the host's slabs, which abort on any released or unknown handle.
#include "test_host.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "test_host_model.hpp"

namespace quib::testing {

using detail::fail;
using detail::Iter;
using detail::Slab;
using detail::Stream;
using detail::Tree;

struct TestHost::State {
  Slab<Stream> streams{"stream"};
  Slab<Tree> trees{"tree"};
  Slab<SourceSpan> spans{"span"};
  Slab<Iter> iters{"iter"};
  std::vector<std::string> sources;
};

namespace {

using State = TestHost::State;

constexpr SourceSpan kCallSite{true, 0, 0, 0};
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

State& st(void* ctx) { return *static_cast<State*>(ctx); }

void emit(const std::string& text, void* sink, qb_v1_text_sink f) {
  if (f != nullptr) f(sink, text.data(), text.size());
}

qb_v1_tree new_tree(State& s, Tree tree) { return {s.trees.insert(std::move(tree))}; }

Tree& group_of(State& s, qb_v1_tree g) {
  Tree& tree = s.trees.get(g.id);
  if (tree.kind != TreeKind::Group) fail("a group operation on a tree that is not a group");
  return tree;
}

// ---- TokenStream

qb_v1_stream stream_new(void* ctx) { return {st(ctx).streams.insert(Stream{})}; }

qb_v1_stream stream_clone(void* ctx, qb_v1_stream s) {
  if (s.id == 0) return {};
  State& state = st(ctx);
  Stream copy{state.streams.get(s.id).trees};
  return {state.streams.insert(std::move(copy))};
}

void stream_push(void* ctx, qb_v1_stream dst, qb_v1_tree t) {
  State& state = st(ctx);
  if (dst.id == 0) {
    if (t.id != 0) state.trees.erase(t.id);  // consumed either way
    return;
  }
  std::vector<Tree>& trees = state.streams.get(dst.id).trees;
  if (t.id != 0) trees.push_back(state.trees.take(t.id));
}

void stream_append(void* ctx, qb_v1_stream dst, qb_v1_stream src) {
  State& state = st(ctx);
  if (src.id == 0) return;
  if (src.id == dst.id) fail("stream_append of a stream to itself");
  if (dst.id == 0) {
    state.streams.erase(src.id);
    return;
  }
  state.streams.get(dst.id);  // checks `dst` before `src` goes
  Stream moved = state.streams.take(src.id);
  std::vector<Tree>& trees = state.streams.get(dst.id).trees;
  if (trees.empty()) {
    trees = std::move(moved.trees);
    return;
  }
  trees.reserve(trees.size() + moved.trees.size());
  for (Tree& tree : moved.trees) trees.push_back(std::move(tree));
}

void stream_extend_cloned(void* ctx, qb_v1_stream dst, qb_v1_stream src) {
  if (dst.id == 0 || src.id == 0) return;
  State& state = st(ctx);
  std::vector<Tree>& out = state.streams.get(dst.id).trees;
  const std::vector<Tree>& in = state.streams.get(src.id).trees;
  size_t count = in.size();  // `in` may be `out`
  out.reserve(out.size() + count);
  for (size_t i = 0; i < count; ++i) out.push_back(Tree(in[i]));
}

void stream_print(void* ctx, qb_v1_stream s, void* sink, qb_v1_text_sink f) {
  if (s.id == 0) return;
  const std::vector<Tree>& trees = st(ctx).streams.get(s.id).trees;
  emit(detail::print_trees(trees.data(), trees.size()), sink, f);
}

qb_v1_iter stream_into_iter(void* ctx, qb_v1_stream s) {
  if (s.id == 0) return {};
  State& state = st(ctx);
  Iter iter;
  iter.trees = state.streams.take(s.id).trees;
  return {state.iters.insert(std::move(iter))};
}

void stream_drop(void* ctx, qb_v1_stream s) {
  if (s.id != 0) st(ctx).streams.erase(s.id);
}

// ---- Iterator

qb_v1_tree iter_next(void* ctx, qb_v1_iter it) {
  if (it.id == 0) return {};
  State& state = st(ctx);
  Iter& iter = state.iters.get(it.id);
  if (iter.next == iter.trees.size()) return {};
  return new_tree(state, std::move(iter.trees[iter.next++]));
}

void iter_drop(void* ctx, qb_v1_iter it) {
  if (it.id != 0) st(ctx).iters.erase(it.id);
}

// ---- TokenTree

uint32_t tree_kind(void* ctx, qb_v1_tree t) {
  if (t.id == 0) return 0;
  return static_cast<uint32_t>(st(ctx).trees.get(t.id).kind);
}

qb_v1_span tree_span(void* ctx, qb_v1_tree t) {
  if (t.id == 0) return {};
  State& state = st(ctx);
  return {state.spans.insert(state.trees.get(t.id).span)};
}

void tree_set_span(void* ctx, qb_v1_tree t, qb_v1_span sp) {
  if (t.id == 0 || sp.id == 0) return;
  State& state = st(ctx);
  state.trees.get(t.id).span = state.spans.get(sp.id);
}

qb_v1_tree tree_clone(void* ctx, qb_v1_tree t) {
  if (t.id == 0) return {};
  State& state = st(ctx);
  return new_tree(state, Tree(state.trees.get(t.id)));
}

void tree_print(void* ctx, qb_v1_tree t, void* sink, qb_v1_text_sink f) {
  if (t.id == 0) return;
  emit(detail::print_trees(&st(ctx).trees.get(t.id), 1), sink, f);
}

void tree_drop(void* ctx, qb_v1_tree t) {
  if (t.id != 0) st(ctx).trees.erase(t.id);
}

// ---- Group

qb_v1_tree group_new(void* ctx, uint32_t delimiter, qb_v1_stream s) {
  State& state = st(ctx);
  if (delimiter > QB_V1_NONE) fail("group_new with an unknown delimiter");
  if (s.id == 0) return {};
  Tree group;
  group.kind = TreeKind::Group;
  group.delimiter = static_cast<Delimiter>(delimiter);
  group.span = kCallSite;
  group.children = std::make_shared<std::vector<Tree>>(state.streams.take(s.id).trees);
  return new_tree(state, std::move(group));
}

uint32_t group_delimiter(void* ctx, qb_v1_tree g) {
  if (g.id == 0) return 0;
  return static_cast<uint32_t>(group_of(st(ctx), g).delimiter);
}

qb_v1_stream group_stream(void* ctx, qb_v1_tree g) {
  if (g.id == 0) return {};
  State& state = st(ctx);
  Stream inner{group_of(state, g).kids()};
  return {state.streams.insert(std::move(inner))};
}

// ---- Ident, Punct, Literal

// What rustc's Ident::new accepts, without `r#` (the core never makes raw
// identifiers): letters, digits, `_` and non-ASCII, not starting with a digit;
// also `$crate`.
bool valid_ident(std::string_view text) {
  if (text == "$crate") return true;
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || static_cast<unsigned char>(c) >= 0x80;
    if (!ok) return false;
  }
  return true;
}

qb_v1_tree ident_new(void* ctx, const char* text, size_t len, qb_v1_span sp) {
  State& state = st(ctx);
  if (sp.id == 0) return {};
  std::string_view name(text, len);
  if (!valid_ident(name)) fail("ident_new with text that is not an ordinary identifier");
  Tree ident;
  ident.kind = TreeKind::Ident;
  ident.text = std::string(name);
  ident.span = state.spans.get(sp.id);
  return new_tree(state, std::move(ident));
}

qb_v1_tree punct_new(void* ctx, uint32_t ch, uint32_t spacing) {
  if (ch >= 0x80 || kPunctChars.find(static_cast<char>(ch)) == std::string_view::npos) {
    fail("punct_new with a character that is not punctuation");
  }
  if (spacing > QB_V1_ALONE) fail("punct_new with an unknown spacing");
  Tree punct;
  punct.kind = TreeKind::Punct;
  punct.ch = ch;
  punct.text = detail::utf8(ch);
  punct.spacing = static_cast<Spacing>(spacing);
  punct.span = kCallSite;
  return new_tree(st(ctx), std::move(punct));
}

uint32_t punct_char(void* ctx, qb_v1_tree p) {
  if (p.id == 0) return 0;
  const Tree& tree = st(ctx).trees.get(p.id);
  if (tree.kind != TreeKind::Punct) fail("punct_char on a tree that is not a punct");
  return tree.ch;
}

qb_v1_tree literal_string(void* ctx, const char* text, size_t len) {
  Tree literal;
  literal.kind = TreeKind::Literal;
  literal.text = "\"" + detail::escape_string(std::string_view(text, len)) + "\"";
  literal.span = kCallSite;
  return new_tree(st(ctx), std::move(literal));
}

// ---- Span

qb_v1_span span_call_site(void* ctx) { return {st(ctx).spans.insert(kCallSite)}; }

qb_v1_span span_clone(void* ctx, qb_v1_span sp) {
  if (sp.id == 0) return {};
  State& state = st(ctx);
  return {state.spans.insert(state.spans.get(sp.id))};
}

void span_drop(void* ctx, qb_v1_span sp) {
  if (sp.id != 0) st(ctx).spans.erase(sp.id);
}

}  // namespace

TestHost::TestHost() : state_(std::make_unique<State>()) {
  table_ = Host{
      .ctx = state_.get(),
      .stream_new = stream_new,
      .stream_clone = stream_clone,
      .stream_push = stream_push,
      .stream_append = stream_append,
      .stream_extend_cloned = stream_extend_cloned,
      .stream_print = stream_print,
      .stream_into_iter = stream_into_iter,
      .stream_drop = stream_drop,
      .iter_next = iter_next,
      .iter_drop = iter_drop,
      .tree_kind = tree_kind,
      .tree_span = tree_span,
      .tree_set_span = tree_set_span,
      .tree_clone = tree_clone,
      .tree_print = tree_print,
      .tree_drop = tree_drop,
      .group_new = group_new,
      .group_delimiter = group_delimiter,
      .group_stream = group_stream,
      .ident_new = ident_new,
      .punct_new = punct_new,
      .punct_char = punct_char,
      .literal_string = literal_string,
      .span_call_site = span_call_site,
      .span_clone = span_clone,
      .span_drop = span_drop,
  };
}

TestHost::~TestHost() = default;

const Host* TestHost::host() const { return &table_; }

TokenStream TestHost::lex(std::string_view source) {
  uint32_t index = static_cast<uint32_t>(state_->sources.size());
  state_->sources.emplace_back(source);
  Stream stream = detail::lex_source(state_->sources.back(), index);
  return TokenStream(&table_, {state_->streams.insert(std::move(stream))});
}

TokenStream TestHost::literal_with_text(std::string_view text) {
  uint32_t index = static_cast<uint32_t>(state_->sources.size());
  state_->sources.emplace_back(text);
  Tree literal;
  literal.kind = TreeKind::Literal;
  literal.text = std::string(text);
  literal.span = SourceSpan{false, index, 0, static_cast<uint32_t>(text.size())};
  Stream stream;
  stream.trees.push_back(std::move(literal));
  return TokenStream(&table_, {state_->streams.insert(std::move(stream))});
}

Span TestHost::call_site() { return Span::call_site(&table_); }

SourceSpan TestHost::where(const Span& span) const {
  if (span.raw().id == 0) fail("where() of an empty span");
  return state_->spans.get(span.raw().id);
}

std::string TestHost::source_text(const Span& span) const {
  SourceSpan at = where(span);
  if (at.call_site) return "";
  const std::string& source = state_->sources.at(at.source);
  return source.substr(at.begin, at.end - at.begin);
}

std::vector<TokenView> TestHost::inspect(const TokenStream& stream) const {
  if (stream.raw().id == 0) return {};
  const std::vector<Tree>& trees = state_->streams.get(stream.raw().id).trees;
  return detail::view_trees(trees.data(), trees.size());
}

TokenView TestHost::inspect(const TokenTree& tree) const {
  if (tree.raw().id == 0) fail("inspect() of an empty tree");
  std::vector<TokenView> one = detail::view_trees(&state_->trees.get(tree.raw().id), 1);
  return std::move(one.front());
}

std::string TestHost::print(const TokenStream& stream) const { return stream.to_string(); }

size_t TestHost::live_handles() const {
  return state_->streams.live() + state_->trees.live() + state_->spans.live() +
         state_->iters.live();
}

}  // namespace quib::testing
