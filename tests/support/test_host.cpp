// The test host's input side: the records every source appends to, the print
// callback the core calls, and the views tests inspect.
#include "test_host.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "test_host_model.hpp"

namespace quib::testing {

using detail::fail;
using detail::failf;
using detail::kTopLevel;

namespace {

// The first field sets `call_site`, so the zero source and offsets beside it refer to no text.
constexpr SourceSpan kCallSite{true, 0, 0, 0};

// The core prints a run of sibling trees; anything else is a core bug.
void print_callback(void* host, uint32_t first, uint32_t end, void* sink, qb_v1_text_sink f) {
  // The State constructor stores its own address in `input.host`, which is why this cast is valid.
  const auto& state = *static_cast<const TestHost::State*>(host);
  state.check_trees(first, end, "print");
  const std::string text = detail::print_trees(state, first, end);
  f(sink, text.data(), text.size());
}

}  // namespace

// ---- State

TestHost::State::State() {
  // Must be the first entry: span index 0 means the call site, and `add` numbers later spans from
  // the table's current size.
  spans.push_back(kCallSite);
  input.host = this;
  input.print = print_callback;
  refresh();
}

// Growing the vectors or the text may move their storage, leaving the pointers in `input` stale.
// Emitter therefore calls this when it finishes and again when it is destroyed.
void TestHost::State::refresh() noexcept {
  input.tokens = tokens.data();
  input.token_count = static_cast<uint32_t>(tokens.size());
  input.span_count = static_cast<uint32_t>(spans.size());
  input.text = text.data();
  input.text_len = text.size();
}

void TestHost::State::check_stream(const TokenStream& stream) const {
  // Hosts are told apart by the address of their `input`, which every stream made here carries.
  if (stream.input() != &input) fail("a stream of another host's input");
  // An empty stream, such as one from a blank source, is accepted here because `trees_problem`
  // rejects an empty range.
  if (stream.first() < stream.end()) check_trees(stream.first(), stream.end(), "stream");
}

const char* TestHost::State::trees_problem(uint32_t first, uint32_t end) const noexcept {
  if (first >= end || end > tokens.size()) return "is not a range of records";
  // Every record starts a tree; stepping from tree to tree by `end` must stay
  // among `first`'s siblings and land exactly on `end`.
  uint32_t at = first;
  // For `a (b c) d` the records are a=0, group=1, b=2, c=3, d=4, with ends 1, 4, 3, 4, 5. [0, 4)
  // steps 0, 1, 4 and passes; [0, 3) steps past 3 and cuts a tree; [2, 5) reaches d, whose parent
  // differs from b's, and leaves its group.
  while (at < end) {
    if (parents[at] != parents[first]) return "leaves its group";
    at = tokens[at].end;
  }
  return at == end ? nullptr : "cuts a tree";
}

void TestHost::State::check_trees(uint32_t first, uint32_t end, const char* what) const {
  if (const char* problem = trees_problem(first, end)) {
    failf("%s: [%u, %u) %s (%zu records)", what, first, end, problem, tokens.size());
  }
}

// ---- Emitter

TreeWriter::Emitter::Emitter(TestHost::State& state, std::string source)
    : state_(state),
      source_(static_cast<uint32_t>(state.sources.size())),
      first_(static_cast<uint32_t>(state.tokens.size())) {
  if (state.writing) fail("a second source while a TreeWriter writes");
  state.writing = true;
  // `source_` was read from the size before this push, so it is the index of the string added
  // here.
  state.sources.push_back(std::move(source));
}

// Also runs when a writer is dropped without `finish`: the records stay, `input` is brought up to
// date and another source may start.
TreeWriter::Emitter::~Emitter() {
  state_.writing = false;
  state_.refresh();
}

// Gives every record its own new span. `end` is right for a leaf as set here; for a group it holds
// only until `close` overwrites it.
uint32_t TreeWriter::Emitter::add(qb_v1_token token, SourceSpan span) {
  const auto at = static_cast<uint32_t>(state_.tokens.size());
  token.end = at + 1;
  token.span = static_cast<uint32_t>(state_.spans.size());
  state_.spans.push_back(span);
  state_.tokens.push_back(token);
  state_.parents.push_back(open_.empty() ? kTopLevel : open_.back().group);
  (open_.empty() ? top_previous_ : open_.back().previous) = at;
  return at;
}

uint32_t TreeWriter::Emitter::leaf(TreeKind kind, std::string_view text, char32_t ch,
                                   Spacing spacing, uint32_t begin, uint32_t end) {
  qb_v1_token token{};
  token.kind = static_cast<uint8_t>(kind);
  if (kind == TreeKind::Punct) {
    token.ch = ch;
    token.spacing = static_cast<uint8_t>(spacing);
  } else {
    // The offset is taken before the append, so it marks where this text starts in the shared
    // buffer.
    token.text = static_cast<uint32_t>(state_.text.size());
    token.text_len = static_cast<uint32_t>(text.size());
    state_.text.append(text);
  }
  return add(token, SourceSpan{false, source_, begin, end});
}

void TreeWriter::Emitter::open(Delimiter delimiter, uint32_t begin) {
  qb_v1_token token{};
  token.kind = QB_V1_GROUP;
  token.delimiter = static_cast<uint8_t>(delimiter);
  const uint32_t group = add(token, SourceSpan{false, source_, begin, begin});
  // Pushed after `add`, so that the group's parent is the enclosing group and not itself.
  // `kTopLevel` here means that nothing has been written inside yet.
  open_.push_back(Open{group, kTopLevel});
}

void TreeWriter::Emitter::close(uint32_t end) {
  if (open_.empty()) fail("close of no open group");
  qb_v1_token& group = state_.tokens[open_.back().group];
  // One past the last record inside: in `(a b)` at record 0, a is 1 and b is 2, so the end is 3.
  // An empty group at 0 ends at 1.
  group.end = static_cast<uint32_t>(state_.tokens.size());
  state_.spans[group.span].end = end;
  open_.pop_back();
}

// Right after a `close` this is the closed group itself. The pointer is good only until the next
// record is added, which may move the array.
qb_v1_token* TreeWriter::Emitter::previous() noexcept {
  const uint32_t at = open_.empty() ? top_previous_ : open_.back().previous;
  return at == kTopLevel ? nullptr : &state_.tokens[at];
}

// Leaves `writing` set; the destructor clears it.
TokenStream TreeWriter::Emitter::finish() {
  if (!open_.empty()) fail("TreeWriter::finish with a group still open");
  state_.refresh();
  return TokenStream(&state_.input, first_, static_cast<uint32_t>(state_.tokens.size()));
}

// ---- TreeWriter: each token's text goes into the writer's source, so its
// span is where it stands there.

TreeWriter::TreeWriter(TestHost& host)
    : emitter_(std::make_unique<Emitter>(*host.state_, std::string())) {}

TreeWriter::~TreeWriter() = default;

namespace {

// Appends `text` to `source` after one space; its range.
std::pair<uint32_t, uint32_t> place(std::string& source, std::string_view text) {
  // Writing `concat`, `!` and `(` gives the source `concat ! (` and the ranges [0, 6), [7, 8) and
  // [9, 10).
  if (!source.empty()) source += ' ';
  const auto begin = static_cast<uint32_t>(source.size());
  source += text;
  return {begin, static_cast<uint32_t>(source.size())};
}

// Indexed by the numeric value of `Delimiter`, so the order of both tables must follow that enum.
constexpr std::string_view kOpenText[] = {"(", "{", "[", "\xC2\xAB"};
constexpr std::string_view kCloseText[] = {")", "}", "]", "\xC2\xBB"};

}  // namespace

TreeWriter::Emitter& TreeWriter::out() {
  if (!emitter_) fail("a TreeWriter used after finish");
  return *emitter_;
}

void TreeWriter::ident(std::string_view name) {
  auto [begin, end] = place(out().source(), name);
  out().leaf(TreeKind::Ident, name, 0, Spacing::Alone, begin, end);
}

// The spacing is the caller's choice; unlike in the lexer, neighbouring puncts don't change it,
// and even a Joint one is followed by a space in the source.
void TreeWriter::punct(char32_t ch, Spacing spacing) {
  auto [begin, end] = place(out().source(), detail::utf8(ch));
  out().leaf(TreeKind::Punct, {}, ch, spacing, begin, end);
}

void TreeWriter::literal(std::string_view text) {
  auto [begin, end] = place(out().source(), text);
  out().leaf(TreeKind::Literal, text, 0, Spacing::Alone, begin, end);
}

void TreeWriter::open(Delimiter delimiter) {
  out().open(delimiter, place(out().source(), kOpenText[static_cast<int>(delimiter)]).first);
  open_delimiters_.push_back(delimiter);
}

void TreeWriter::close() {
  if (open_delimiters_.empty()) fail("TreeWriter::close of no open group");
  const Delimiter delimiter = open_delimiters_.back();
  open_delimiters_.pop_back();
  // Passes the end of the closing delimiter, so the group's span covers both delimiters.
  out().close(place(out().source(), kCloseText[static_cast<int>(delimiter)]).second);
}

TokenStream TreeWriter::finish() {
  TokenStream stream = out().finish();
  // Destroys the Emitter, which lets the next source begin and makes later calls on this writer
  // abort in `out`.
  emitter_.reset();
  return stream;
}

// ---- TestHost

TestHost::TestHost() : state_(std::make_unique<State>()) {}

TestHost::~TestHost() = default;

const qb_v1_input* TestHost::input() const { return &state_->input; }

TokenStream TestHost::lex(std::string_view source) {
  TreeWriter::Emitter out(*state_, std::string(source));
  detail::lex_source(out);
  return out.finish();
}

TokenStream TestHost::literal_with_text(std::string_view text) {
  TreeWriter::Emitter out(*state_, std::string(text));
  out.leaf(TreeKind::Literal, text, 0, Spacing::Alone, 0, static_cast<uint32_t>(text.size()));
  return out.finish();
}

uint32_t TestHost::source_count() const { return static_cast<uint32_t>(state_->sources.size()); }

SourceSpan TestHost::where(Span span) const {
  if (span.index >= state_->spans.size()) failf("where() of unknown span %u", span.index);
  return state_->spans[span.index];
}

std::string TestHost::source_text(Span span) const {
  const SourceSpan at = where(span);
  // The call site's source number is 0 by default, and no source may exist yet, so it must not be
  // looked up.
  if (at.call_site) return "";
  return state_->sources[at.source].substr(at.begin, at.end - at.begin);
}

std::vector<TokenView> TestHost::inspect(const TokenStream& stream) const {
  state_->check_stream(stream);
  std::vector<TokenView> out;
  if (!stream.empty()) detail::view_trees(*state_, stream.first(), stream.end(), out);
  return out;
}

TokenView TestHost::inspect(const TokenTree& tree) const {
  if (tree.input() != &state_->input) fail("a tree of another host's input");
  if (tree.index() >= state_->tokens.size()) failf("inspect() of unknown record %u", tree.index());
  // A record and its `end` bound exactly one tree, children included, so the view holds a single
  // element.
  const uint32_t end = state_->tokens[tree.index()].end;
  std::vector<TokenView> one;
  detail::view_trees(*state_, tree.index(), end, one);
  return std::move(one.front());
}

std::string TestHost::print(const TokenStream& stream) const {
  state_->check_stream(stream);
  return to_std(stream.to_string());
}

}  // namespace quib::testing

namespace quib::testing::detail {

void fail(const char* what) noexcept {
  std::fprintf(stderr, "TestHost: %s\n", what);
  // Flushed explicitly because `abort` need not write out buffered output.
  std::fflush(stderr);
  std::abort();
}

void failf(const char* format, ...) noexcept {
  std::fputs("TestHost: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace quib::testing::detail
