// Writes token trees on the test host from a fuzzer's decisions: every token
// kind, every delimiter (the invisible one too), macro forms, literal texts
// of every kind and deep nesting. Nothing here recurses per nesting level.
#pragma once

#include <iterator>
#include <string_view>

#include "fuzz_input.hpp"
#include "test_host.hpp"

namespace quib::fuzz {

class TokenBuilder {
 public:
  TokenBuilder(testing::TreeWriter& out, FuzzInput& in) : out_(out), in_(in) {}

  // Up to `ops` decisions' worth of trees, every group it opens closed.
  // `max_wrap` bounds the levels a single deep-nesting decision may add.
  void build(size_t ops, uint32_t max_wrap);

  // One identifier, literal or punctuation token.
  void leaf();

 private:
  void ident() { out_.ident(kIdents[in_.below(std::size(kIdents))]); }
  void any_literal();
  void any_punct();
  // `« concat!( inner ) »`, `« stringify!( inner ) »`, `« inner »` or
  // `( inner )` around a literal, `levels` deep.
  void deep(uint32_t levels);

  static constexpr std::string_view kIdents[] = {
      "concat", "stringify", "r#concat", "r#stringify", "r#type", "Concat", "x",
      "_", "r#r", "__a", "Quib", "compile_error", "$crate", "self", "abc_123",
  };

  testing::TreeWriter& out_;
  FuzzInput& in_;
};

}  // namespace quib::fuzz
