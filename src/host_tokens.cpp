/*
 * Forwards each operation on a token value to the callback table that the value carries beside its
 * handle. Handles that callbacks return are wrapped at once in an owning value, whose destructor
 * gives them back. Where a callback consumes its argument, the handle is first taken out of its
 * C++ owner and replaced by 0, so exactly one side drops it. Where a callback only reads, the raw
 * handle is lent and the owner keeps it. Host failures are not checked here: they come back as
 * handle 0 and flow on through later calls.
 */
#include "host_tokens.hpp"

namespace quib {
namespace {

// Collects the pieces of a printed form into one owned string.
void append_text(void* sink, const char* text, size_t len) noexcept {
  // The host may deliver one printed form in several pieces, so this appends and never assigns.
  // Being noexcept, a failed allocation here ends the process instead of unwinding through the
  // host's frames.
  static_cast<std::string*>(sink)->append(text, len);
}

}  // namespace

// ---- Span

Span::Span(const Span& other) noexcept
    : host_(other.host_), raw_(host_->span_clone(host_->ctx, other.raw_)) {}

Span& Span::operator=(const Span& other) noexcept {
  // The clone is made first, then moved in by the assignment below; the temporary is left with 0
  // and its destructor drops nothing.
  if (this != &other) *this = Span(other);
  return *this;
}

Span& Span::operator=(Span&& other) noexcept {
  if (this != &other) {
    // The old handle must go back through the old table, so this precedes the change of `host_`.
    // It may already be 0 if this value was moved from, which the host ignores.
    host_->span_drop(host_->ctx, raw_);
    host_ = other.host_;
    raw_ = std::exchange(other.raw_, {});
  }
  return *this;
}

Span::~Span() {
  if (raw_.id != 0) host_->span_drop(host_->ctx, raw_);
}

Span Span::call_site(const Host* host) noexcept {
  return Span(host, host->span_call_site(host->ctx));
}

// ---- TokenTree and its kinds

TokenTree::TokenTree(const TokenTree& other) noexcept
    : host_(other.host_), raw_(host_->tree_clone(host_->ctx, other.raw_)) {}

TokenTree& TokenTree::operator=(const TokenTree& other) noexcept {
  if (this != &other) *this = TokenTree(other);
  return *this;
}

TokenTree& TokenTree::operator=(TokenTree&& other) noexcept {
  if (this != &other) {
    host_->tree_drop(host_->ctx, raw_);
    host_ = other.host_;
    raw_ = std::exchange(other.raw_, {});
  }
  return *this;
}

TokenTree::~TokenTree() {
  if (raw_.id != 0) host_->tree_drop(host_->ctx, raw_);
}

TreeKind TokenTree::kind() const noexcept {
  // Handle 0 gives kind 0, which is `Group`, so a moved-from tree still answers `is_group()` with
  // true.
  return static_cast<TreeKind>(host_->tree_kind(host_->ctx, raw_));
}

Span TokenTree::span() const noexcept {
  return Span(host_, host_->tree_span(host_->ctx, raw_));
}

void TokenTree::set_span(const Span& span) noexcept {
  host_->tree_set_span(host_->ctx, raw_, span.raw());
}

std::string TokenTree::to_string() const {
  std::string text;
  host_->tree_print(host_->ctx, raw_, &text, append_text);
  return text;
}

// The kind is not checked in these four; the handle just changes owner, and the tree it came from
// is left with 0.
Group TokenTree::into_group() && noexcept { return Group(host_, std::exchange(raw_, {})); }
Ident TokenTree::into_ident() && noexcept { return Ident(host_, std::exchange(raw_, {})); }
Punct TokenTree::into_punct() && noexcept { return Punct(host_, std::exchange(raw_, {})); }
Literal TokenTree::into_literal() && noexcept {
  return Literal(host_, std::exchange(raw_, {}));
}

Group Group::make(Delimiter delimiter, TokenStream&& stream) noexcept {
  const Host* host = stream.host();
  // `group_new` consumes the stream; without the release, the destructor of `stream` would drop
  // the same handle a second time.
  qb_v1_stream raw = std::move(stream).release();
  return Group(host, host->group_new(host->ctx, static_cast<uint32_t>(delimiter), raw));
}

Delimiter Group::delimiter() const noexcept {
  return static_cast<Delimiter>(host_->group_delimiter(host_->ctx, raw_));
}

TokenStream Group::stream() const noexcept {
  return TokenStream(host_, host_->group_stream(host_->ctx, raw_));
}

Ident Ident::make(std::string_view name, const Span& span) noexcept {
  const Host* host = span.host();
  // The length travels with the pointer, so `name` needs no terminating null.
  return Ident(host, host->ident_new(host->ctx, name.data(), name.size(), span.raw()));
}

Punct Punct::make(const Host* host, char32_t ch, Spacing spacing) noexcept {
  return Punct(host, host->punct_new(host->ctx, ch, static_cast<uint32_t>(spacing)));
}

char32_t Punct::as_char() const noexcept { return host_->punct_char(host_->ctx, raw_); }

Literal Literal::string(const Host* host, std::string_view text) noexcept {
  return Literal(host, host->literal_string(host->ctx, text.data(), text.size()));
}

// ---- TokenIter

TokenIter& TokenIter::operator=(TokenIter&& other) noexcept {
  if (this != &other) {
    host_->iter_drop(host_->ctx, raw_);
    host_ = other.host_;
    raw_ = std::exchange(other.raw_, {});
  }
  return *this;
}

TokenIter::~TokenIter() {
  if (raw_.id != 0) host_->iter_drop(host_->ctx, raw_);
}

std::optional<TokenTree> TokenIter::next() noexcept {
  qb_v1_tree raw = host_->iter_next(host_->ctx, raw_);
  // Id 0 is the end of the stream, so it becomes an empty optional and never a tree holding 0.
  if (raw.id == 0) return std::nullopt;
  return TokenTree(host_, raw);
}

// ---- TokenStream

TokenStream::TokenStream(const Host* host) noexcept
    : host_(host), raw_(host->stream_new(host->ctx)) {}

TokenStream::TokenStream(const TokenStream& other) noexcept
    : host_(other.host_), raw_(host_->stream_clone(host_->ctx, other.raw_)) {}

TokenStream& TokenStream::operator=(const TokenStream& other) noexcept {
  if (this != &other) *this = TokenStream(other);
  return *this;
}

TokenStream& TokenStream::operator=(TokenStream&& other) noexcept {
  if (this != &other) {
    host_->stream_drop(host_->ctx, raw_);
    host_ = other.host_;
    raw_ = std::exchange(other.raw_, {});
  }
  return *this;
}

TokenStream::~TokenStream() {
  if (raw_.id != 0) host_->stream_drop(host_->ctx, raw_);
}

void TokenStream::push(TokenTree&& tree) noexcept {
  host_->stream_push(host_->ctx, raw_, std::move(tree).release());
}

void TokenStream::append(TokenStream&& other) noexcept {
  host_->stream_append(host_->ctx, raw_, std::move(other).release());
}

void TokenStream::extend(const TokenStream& other) noexcept {
  // Unlike `append`, this lends the handle, so one finished stream can be copied into many
  // outputs.
  host_->stream_extend_cloned(host_->ctx, raw_, other.raw_);
}

std::string TokenStream::to_string() const {
  std::string text;
  host_->stream_print(host_->ctx, raw_, &text, append_text);
  return text;
}

TokenIter TokenStream::into_iter() && noexcept {
  return TokenIter(host_, host_->stream_into_iter(host_->ctx, std::exchange(raw_, {})));
}

}  // namespace quib
