// Arbitrary token trees through the whole macro. The expansion must be either
// the compile_error triple or well-formed types whose markers spell valid
// UTF-8 in the nested layout; expanding a copy of the same input must give the
// same tokens; and every handle must be given back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "expansion_check.hpp"
#include "fuzz_failure.hpp"
#include "lib.hpp"
#include "reference_decoders.hpp"
#include "reference_parser.hpp"
#include "token_builder.hpp"
#include "utf8.hpp"

namespace {

using namespace quib;
using fuzz::fail;

// Levels one deep-nesting decision may add. The test host copies a group's
// contents whenever its stream is asked for, so nesting costs it quadratic
// time; this bound keeps one input well under a second with the sanitizers.
// The limit tests cover real depths.
constexpr uint32_t kMaxWrap = 150;

void run(testing::TestHost& host, fuzz::FuzzInput& in) {
  fuzz::TokenBuilder builder(host, in);
  // The path group, mostly `( ... )`; sometimes another first tree or none at
  // all, to reach the driver's own errors.
  TokenStream path = builder.build(in.below(6), 0);
  TokenStream input(host.host());
  const uint32_t head = in.below(16);
  if (head < 12) {
    input.push(Group::make(Delimiter::Parenthesis, TokenStream(path)));
  } else if (head < 15) {
    input.push(Group::make(static_cast<Delimiter>(head - 12 + 1), TokenStream(path)));
  }
  const bool empty_input = head == 15 && in.coin();
  if (head == 15 && !empty_input) input.push(builder.leaf());
  if (!empty_input) input.append(builder.build(64, kMaxWrap));

  TokenStream copy = input;
  const fuzz::ReferenceResult want = fuzz::reference_expand(host, input);
  const std::vector<testing::TokenView> path_view = host.inspect(path);
  const std::vector<testing::TokenView> out = host.inspect(qb_impl(std::move(input)));
  const std::vector<testing::TokenView> again = host.inspect(qb_impl(std::move(copy)));

  fuzz::Expansion expansion;
  std::string problem = fuzz::check_expansion(out, head < 12 ? path_view : std::vector<testing::TokenView>(),
                                              &expansion);
  if (!problem.empty()) fail("malformed expansion", problem);
  if (head >= 12 && !expansion.is_error) fail("no error for a missing path group");
  for (const std::string& text : expansion.texts) {
    if (!fuzz::valid_utf8(text)) fail("type spells invalid UTF-8", text);
  }
  if (expansion.is_error) {
    const std::string& lit = expansion.message_literal;
    if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') fail("message is no string literal", lit);
    if (!fuzz::valid_utf8(lit)) fail("message literal is invalid UTF-8", lit);
  }
  if (want.ok != !expansion.is_error) {
    fail(want.ok ? "error where the reference reads strings" : "strings where the reference fails",
         want.message, expansion.message_literal);
  }
  if (want.ok) {
    if (expansion.texts != want.texts) fail("texts differ from the reference");
    if (expansion.spans != want.spans) fail("spans of the types differ from the reference");
  } else {
    fuzz::Decoded message = fuzz::ref_parse_string(expansion.message_literal);
    if (!message.ok || message.text != want.message) {
      fail("message differs from the reference", message.text, want.message);
    }
    if (!(expansion.error_span == want.span)) fail("error span differs from the reference", want.message);
  }
  bool same = out.size() == again.size();
  for (size_t i = 0; same && i < out.size(); ++i) same = fuzz::same_tokens(out[i], again[i]);
  if (!same) fail("the same input expanded twice differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing::TestHost host;
  const size_t baseline = host.live_handles();
  fuzz::FuzzInput in(data, size);
  run(host, in);
  if (host.live_handles() != baseline) fail("handles leaked");
  return 0;
}
