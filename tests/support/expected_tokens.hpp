// Expected expansions written out as they read, for comparing token by token
// (kind, text, delimiter, spacing, span) with what the host replayed.
//
//   MarkedSource in = mark(host, R"((p) ⟨"ab"⟩)");   // ⟨ ⟩: span @1
//   EXPECT_EQ(host.replay(qb_impl(in.stream)),
//             expected_tokens("@1 P :: Quib < ( P :: __a , P :: __b , ) >", in));
//
// Notation, tokens separated by white space:
//   @c, @1 .. @9  every following token carries the call site, or the span
//                 of the row's first .. ninth ⟨ ⟩ mark
//   P             a copy of the path: the input's own tokens inside its
//                 first group, with their spans
//   ( ) [ ] { }   a group at the current span, and its end
//   ::            two Joint `:`, as the core writes a path separator
//   "..."         a literal, as the host prints a string (spaces allowed)
//   , < > ! ...   any other punctuation: one Alone punct
//   anything else an identifier
//
// Header only: it reports through GoogleTest, which only the tests link.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_host.hpp"

namespace quib::testing {

// A lexed source whose ⟨ ⟩ marks (removed before lexing) name spans.
struct MarkedSource {
  std::string plain;              // what was lexed
  TokenStream stream;             // its trees
  std::vector<SourceSpan> marks;  // in order of opening
  std::vector<TokenView> path;    // the inside of its first group, if it has one
};

namespace notation {

constexpr std::string_view kOpenMark = "⟨";
constexpr std::string_view kCloseMark = "⟩";
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

inline TokenView leaf(TreeKind kind, std::string text, Spacing spacing, SourceSpan span) {
  TokenView view;
  view.kind = kind;
  view.text = std::move(text);
  view.spacing = spacing;
  view.span = span;
  return view;
}

// The next token of the notation: a quoted literal whole, anything else up to
// white space.
inline std::string_view next_word(std::string_view notation, size_t& at) {
  while (at < notation.size() && notation[at] == ' ') ++at;
  const size_t begin = at;
  if (at < notation.size() && notation[at] == '"') {
    for (++at; at < notation.size() && notation[at] != '"'; ++at) {
      if (notation[at] == '\\') ++at;
    }
    ++at;
  } else {
    while (at < notation.size() && notation[at] != ' ') ++at;
  }
  return notation.substr(begin, at - begin);
}

}  // namespace notation

// Lexes `marked` without its marks.
inline MarkedSource mark(TestHost& host, std::string_view marked) {
  std::string plain;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  std::vector<size_t> open;
  for (size_t i = 0; i < marked.size();) {
    if (marked.substr(i, notation::kOpenMark.size()) == notation::kOpenMark) {
      open.push_back(ranges.size());
      ranges.push_back({static_cast<uint32_t>(plain.size()), 0});
      i += notation::kOpenMark.size();
    } else if (marked.substr(i, notation::kCloseMark.size()) == notation::kCloseMark) {
      ranges[open.back()].second = static_cast<uint32_t>(plain.size());
      open.pop_back();
      i += notation::kCloseMark.size();
    } else {
      plain += marked[i++];
    }
  }
  const uint32_t source = host.source_count();
  TokenStream stream = host.lex(plain);
  MarkedSource out{plain, stream, {}, {}};
  for (const auto& [begin, end] : ranges) out.marks.push_back(SourceSpan{false, source, begin, end});
  TokenIter iter = stream.into_iter();
  if (Option<TokenTree> first = iter.next(); first && first->is_group()) {
    out.path = host.inspect(first->stream());
  }
  return out;
}

inline std::vector<TokenView> expected_tokens(std::string_view notation,
                                              const MarkedSource& source) {
  std::vector<TokenView> top;
  std::vector<TokenView> open;  // groups being written, innermost last
  SourceSpan span{true, 0, 0, 0};
  auto here = [&]() -> std::vector<TokenView>& { return open.empty() ? top : open.back().children; };
  for (size_t at = 0;;) {
    const std::string_view word = notation::next_word(notation, at);
    if (word.empty()) break;
    if (word == "@c") {
      span = SourceSpan{true, 0, 0, 0};
    } else if (word.size() == 2 && word[0] == '@' && word[1] >= '1' && word[1] <= '9') {
      const size_t n = static_cast<size_t>(word[1] - '1');
      if (n >= source.marks.size()) ADD_FAILURE() << "no mark " << word << " in " << source.plain;
      span = n < source.marks.size() ? source.marks[n] : SourceSpan{};
    } else if (word == "P") {
      for (const TokenView& tree : source.path) here().push_back(tree);
    } else if (word == "(" || word == "[" || word == "{") {
      TokenView group;
      group.kind = TreeKind::Group;
      group.delimiter = word == "(" ? Delimiter::Parenthesis
                        : word == "[" ? Delimiter::Bracket
                                      : Delimiter::Brace;
      group.span = span;
      open.push_back(std::move(group));
    } else if (word == ")" || word == "]" || word == "}") {
      if (open.empty()) {
        ADD_FAILURE() << "unbalanced notation: " << notation;
        break;
      }
      TokenView group = std::move(open.back());
      open.pop_back();
      here().push_back(std::move(group));
    } else if (word == "::") {
      here().push_back(notation::leaf(TreeKind::Punct, ":", Spacing::Joint, span));
      here().push_back(notation::leaf(TreeKind::Punct, ":", Spacing::Joint, span));
    } else if (word[0] == '"') {
      here().push_back(notation::leaf(TreeKind::Literal, std::string(word), Spacing::Alone, span));
    } else if (word.size() == 1 && notation::kPunctChars.find(word[0]) != std::string_view::npos) {
      here().push_back(notation::leaf(TreeKind::Punct, std::string(word), Spacing::Alone, span));
    } else {
      here().push_back(notation::leaf(TreeKind::Ident, std::string(word), Spacing::Alone, span));
    }
  }
  if (!open.empty()) ADD_FAILURE() << "unclosed group in notation: " << notation;
  return top;
}

}  // namespace quib::testing
