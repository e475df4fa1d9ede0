// A second, plainly recursive reading of an invocation, used as the oracle
// for the driver fuzzer: what each string specification decodes to, or the
// first failure's message and span. It recurses once per nesting level, so
// it is only run on inputs of bounded depth.
#pragma once

#include <string>
#include <vector>

#include "test_host.hpp"

namespace quib::fuzz {

struct ReferenceResult {
  bool ok = false;
  std::vector<std::string> texts;  // ok: one per string, in order
  std::vector<testing::SourceSpan> spans;
  std::string message;  // failed: the first failure
  testing::SourceSpan span;
};

ReferenceResult reference_expand(const testing::TestHost& host, const TokenStream& input);

}  // namespace quib::fuzz
