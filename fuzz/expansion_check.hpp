// The oracle for whole expansions: an expansion is either the three trees of
// `compile_error ! ( "message" )` or well-formed `P :: Quib < T >` types, T the
// nested tuple layout of the bytes the type spells.
#pragma once

#include <string>
#include <vector>

#include "test_host.hpp"

namespace quib::fuzz {

using testing::SourceSpan;
using testing::TokenView;

struct Expansion {
  bool is_error = false;
  std::string message_literal;     // the error's literal as the host printed it
  SourceSpan error_span;
  std::vector<std::string> texts;  // the bytes each type spells, in input order
  std::vector<SourceSpan> spans;   // the span each type's own tokens carry
};

// Checks `out` against `path` (the invocation's path prefix). Returns "" and
// fills `result` when the expansion is well formed, else what is wrong.
std::string check_expansion(const std::vector<TokenView>& out, const std::vector<TokenView>& path,
                            Expansion* result);

// The layout for a text of `n` bytes, written as e.g. "(L8,L1,)" for nine.
std::string expected_layout(uint64_t n);

// Deep equality of token views: kind, text, delimiter, spacing, span, children.
bool same_tokens(const TokenView& a, const TokenView& b);

}  // namespace quib::fuzz
