// Arbitrary token trees through the whole macro. Every operation list the
// core writes must replay on the test host, which checks each operation as
// the shim does (balanced groups, valid identifiers, copies of whole input
// trees, well-formed repeats) and aborts on the first bad one. The expansion
// must be either the compile_error triple or well-formed types whose markers
// spell valid UTF-8 in the nested layout, agreeing with the reference
// reading; and expanding the same records through the C entry must give the
// same tokens.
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

// Levels one deep-nesting decision may add. The reference reading recurses
// once per level, so this bounds its stack; the limit tests cover real
// depths.
constexpr uint32_t kMaxWrap = 500;

void run(testing::TestHost& host, fuzz::FuzzInput& in) {
  testing::TreeWriter writer(host);
  fuzz::TokenBuilder builder(writer, in);
  // The path group, mostly `( ... )`; sometimes another first tree or none at
  // all, to reach the driver's own errors.
  const uint32_t head = in.below(16);
  if (head < 15) {
    writer.open(head < 12 ? Delimiter::Parenthesis : static_cast<Delimiter>(head - 12 + 1));
    builder.build(in.below(6), 0);
    writer.close();
  }
  const bool empty_input = head == 15 && in.coin();
  if (head == 15 && !empty_input) builder.leaf();
  if (!empty_input) builder.build(64, kMaxWrap);
  const TokenStream input = writer.finish();

  std::vector<testing::TokenView> path_view;
  if (head < 12) path_view = host.inspect(input.into_iter().next()->stream());
  const fuzz::ReferenceResult want = fuzz::reference_expand(host, input);
  const std::vector<testing::TokenView> out = host.replay(qb_impl(input));

  // The host's whole input is this one invocation: the C entry sees the same.
  qb_v1_output raw{};
  if (qb_v1_expand(host.input(), &raw) != QB_V1_OK) fail("the C entry refused the test host's records");
  const std::vector<testing::TokenView> again = host.replay(raw);
  qb_v1_output_free(&raw);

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
  if (!same) fail("the C entry's expansion differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing::TestHost host;
  fuzz::FuzzInput in(data, size);
  run(host, in);
  return 0;
}
