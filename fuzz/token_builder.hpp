// Builds token streams on the test host from a fuzzer's decisions: every token
// kind, every delimiter (the invisible one too), macro forms, literal texts
// of every kind and deep nesting. Nothing here recurses per nesting level.
#pragma once

#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "test_host.hpp"

namespace quib::fuzz {

class TokenBuilder {
 public:
  TokenBuilder(testing::TestHost& host, FuzzInput& in) : host_(host), in_(in) {}

  // Up to `ops` decisions' worth of trees. `max_wrap` bounds the levels a
  // single deep-nesting decision may add.
  TokenStream build(size_t ops, uint32_t max_wrap);

  // One identifier, literal or punctuation token.
  TokenTree leaf();

 private:
  TokenTree ident(std::string_view name);
  TokenTree literal(std::string_view text);
  TokenTree any_literal();
  TokenTree any_punct();
  // `concat!( inner )`, `stringify!( inner )`, `« inner »` or `( inner )`
  // around a literal, `levels` deep.
  TokenTree deep(uint32_t levels);

  testing::TestHost& host_;
  FuzzInput& in_;
};

}  // namespace quib::fuzz
