// Arbitrary bytes as a literal's text, through parse_literal and through each
// decoder directly. Any input must decode or fail cleanly; for valid UTF-8
// (all rustc hands over) the result must match the reference decoders.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_failure.hpp"
#include "non_syn_parsing.hpp"
#include "reference_decoders.hpp"
#include "test_host.hpp"
#include "utf8.hpp"

namespace {

using namespace quib;
using fuzz::Decoded;
using fuzz::fail;

Decoded as_decoded(const Result<Text>& r) {
  return r.ok() ? Decoded{true, to_std(r.value())} : Decoded{false, to_std(r.error().message)};
}

void expect_same(const char* what, std::string_view text, const Decoded& got, const Decoded& want) {
  if (got.ok != want.ok || got.text != want.text) {
    fail(what, text, std::string(got.ok ? "ok: " : "error: ") + got.text,
         std::string(want.ok ? "ok: " : "error: ") + want.text);
  }
}

void run(testing::TestHost& host, std::string_view text) {
  const bool utf8 = fuzz::valid_utf8(text);
  const Span span = Span::call_site();

  // The decoders directly: parse_integer takes any text, the others their own.
  Decoded integer = as_decoded(parse_integer(text, span));
  if (utf8) expect_same("parse_integer differs from the reference", text, integer, fuzz::ref_parse_integer(text));
  Decoded direct = integer;
  if (!text.empty() && text[0] == '"') {
    direct = as_decoded(parse_string(text, span));
    if (utf8) expect_same("parse_string differs from the reference", text, direct, fuzz::ref_parse_string(text));
  } else if (!text.empty() && text[0] == 'r') {
    direct = as_decoded(parse_raw_string(text, span));
    if (utf8) {
      expect_same("parse_raw_string differs from the reference", text, direct, fuzz::ref_parse_raw_string(text));
    }
  }
  if (utf8 && !fuzz::valid_utf8(direct.text)) fail("decoder produced invalid UTF-8", text, direct.text);

  // The same text as a literal token: the same outcome, at the literal's span.
  Option<TokenTree> tree = host.literal_with_text(text).into_iter().next();
  if (!tree || !tree->is_literal()) fail("literal_with_text gave no literal", text);
  Result<Quib> record = parse_literal(*tree);
  Decoded via_literal = record.ok() ? Decoded{true, to_std(record->text)} : Decoded{false, to_std(record.error().message)};
  expect_same("parse_literal differs from the decoder it dispatches to", text, via_literal, direct);
  const Span got_span = record.ok() ? record->span : record.error().span;
  if (!(got_span == tree->span())) fail("parse_literal result not at the literal's span", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  testing::TestHost host;
  run(host, text);
  return 0;
}
