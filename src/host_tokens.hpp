// Value types over the host's tokens.
//
// Each type is a thin owner of one host handle: copying clones the host value,
// moving transfers the handle, and the destructor gives it back. A value also
// remembers its host table, so nothing here needs a global. A moved-from value
// holds handle 0, which every host operation ignores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host_tokens.h"

namespace quib {

using Host = qb_host_v1;

static_assert(sizeof(qb_v1_stream) == 4 && sizeof(qb_v1_tree) == 4 &&
              sizeof(qb_v1_span) == 4 && sizeof(qb_v1_iter) == 4);
static_assert(sizeof(qb_host_v1) == 27 * sizeof(void*),
              "the Rust shim declares the same 26 callbacks after ctx");

enum class Delimiter : uint32_t {
  Parenthesis = QB_V1_PARENTHESIS,
  Brace = QB_V1_BRACE,
  Bracket = QB_V1_BRACKET,
  None = QB_V1_NONE,
};

enum class Spacing : uint32_t { Joint = QB_V1_JOINT, Alone = QB_V1_ALONE };

enum class TreeKind : uint32_t {
  Group = QB_V1_GROUP,
  Ident = QB_V1_IDENT,
  Punct = QB_V1_PUNCT,
  Literal = QB_V1_LITERAL,
};

class Span {
 public:
  Span(const Host* host, qb_v1_span raw) noexcept : host_(host), raw_(raw) {}
  Span(const Span& other) noexcept;
  Span(Span&& other) noexcept : host_(other.host_), raw_(std::exchange(other.raw_, {})) {}
  Span& operator=(const Span& other) noexcept;
  Span& operator=(Span&& other) noexcept;
  ~Span();

  // The span of the macro invocation.
  static Span call_site(const Host* host) noexcept;

  const Host* host() const noexcept { return host_; }
  qb_v1_span raw() const noexcept { return raw_; }

 private:
  const Host* host_;
  qb_v1_span raw_;
};

class TokenStream;
class Group;
class Ident;
class Punct;
class Literal;

// Any token tree. The kind-specific types below are the same handle seen as
// one kind; `TokenTree` converts to them once its kind has been checked.
class TokenTree {
 public:
  TokenTree(const Host* host, qb_v1_tree raw) noexcept : host_(host), raw_(raw) {}
  TokenTree(const TokenTree& other) noexcept;
  TokenTree(TokenTree&& other) noexcept
      : host_(other.host_), raw_(std::exchange(other.raw_, {})) {}
  TokenTree& operator=(const TokenTree& other) noexcept;
  TokenTree& operator=(TokenTree&& other) noexcept;
  ~TokenTree();

  TreeKind kind() const noexcept;
  bool is_group() const noexcept { return kind() == TreeKind::Group; }
  bool is_ident() const noexcept { return kind() == TreeKind::Ident; }
  bool is_punct() const noexcept { return kind() == TreeKind::Punct; }
  bool is_literal() const noexcept { return kind() == TreeKind::Literal; }

  // For a group, the span of the whole group.
  Span span() const noexcept;
  void set_span(const Span& span) noexcept;
  // The host's printed form.
  std::string to_string() const;

  // Views of the same handle as one kind; the caller has checked `kind()`.
  Group into_group() && noexcept;
  Ident into_ident() && noexcept;
  Punct into_punct() && noexcept;
  Literal into_literal() && noexcept;

  const Host* host() const noexcept { return host_; }
  qb_v1_tree raw() const noexcept { return raw_; }
  // Gives up ownership of the handle.
  qb_v1_tree release() && noexcept { return std::exchange(raw_, {}); }

 protected:
  const Host* host_;
  qb_v1_tree raw_;
};

class Group : public TokenTree {
 public:
  using TokenTree::TokenTree;
  // A new group around `stream` (consumed), carrying the call-site span.
  static Group make(Delimiter delimiter, TokenStream&& stream) noexcept;
  Delimiter delimiter() const noexcept;
  // The tokens between the delimiters.
  TokenStream stream() const noexcept;
};

class Ident : public TokenTree {
 public:
  using TokenTree::TokenTree;
  // `name` must be a valid ordinary identifier.
  static Ident make(std::string_view name, const Span& span) noexcept;
};

class Punct : public TokenTree {
 public:
  using TokenTree::TokenTree;
  // Carries the call-site span until `set_span`.
  static Punct make(const Host* host, char32_t ch, Spacing spacing) noexcept;
  char32_t as_char() const noexcept;
};

class Literal : public TokenTree {
 public:
  using TokenTree::TokenTree;
  // A string literal whose value is exactly `text`.
  static Literal string(const Host* host, std::string_view text) noexcept;
};

// Iterates a stream's top-level trees, a group as one tree.
class TokenIter {
 public:
  TokenIter(const Host* host, qb_v1_iter raw) noexcept : host_(host), raw_(raw) {}
  TokenIter(TokenIter&& other) noexcept
      : host_(other.host_), raw_(std::exchange(other.raw_, {})) {}
  TokenIter& operator=(TokenIter&& other) noexcept;
  TokenIter(const TokenIter&) = delete;
  TokenIter& operator=(const TokenIter&) = delete;
  ~TokenIter();

  // The next tree; nothing once exhausted, and on every call after that.
  std::optional<TokenTree> next() noexcept;

  const Host* host() const noexcept { return host_; }

 private:
  const Host* host_;
  qb_v1_iter raw_;
};

class TokenStream {
 public:
  // An empty stream.
  explicit TokenStream(const Host* host) noexcept;
  // Takes ownership of a handle.
  TokenStream(const Host* host, qb_v1_stream raw) noexcept : host_(host), raw_(raw) {}
  TokenStream(const TokenStream& other) noexcept;
  TokenStream(TokenStream&& other) noexcept
      : host_(other.host_), raw_(std::exchange(other.raw_, {})) {}
  TokenStream& operator=(const TokenStream& other) noexcept;
  TokenStream& operator=(TokenStream&& other) noexcept;
  ~TokenStream();

  void push(TokenTree&& tree) noexcept;
  // Appends every tree of `other`, consuming it.
  void append(TokenStream&& other) noexcept;
  // Appends a copy of every tree of `other`.
  void extend(const TokenStream& other) noexcept;
  // The host's printed form.
  std::string to_string() const;
  TokenIter into_iter() && noexcept;

  const Host* host() const noexcept { return host_; }
  qb_v1_stream raw() const noexcept { return raw_; }
  qb_v1_stream release() && noexcept { return std::exchange(raw_, {}); }

 private:
  const Host* host_;
  qb_v1_stream raw_;
};

}  // namespace quib
