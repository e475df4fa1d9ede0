// Replayed trees as one line of text, for comparing an expansion with the
// expected one written out in a test's table. Two forms:
//
//   render_spans   every token, a group as its delimiters with a space after
//                  each, and a token's span as `@[text]` (the source under
//                  it) or `@c` (the call site) before the first token that
//                  carries it; a Joint punct has no space after it.
//   render_copies  every token, a Joint punct glued to the next token, and
//                  each run of tokens at an input span (any span but the
//                  call site's) inside ⟨ ⟩.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_host.hpp"

namespace quib::testing {

// `source` is the text the spans of `trees` point into.
std::string render_spans(std::string_view source, const std::vector<TokenView>& trees);

std::string render_copies(const std::vector<TokenView>& trees);

}  // namespace quib::testing
