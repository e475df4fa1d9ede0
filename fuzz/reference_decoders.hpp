// A second, deliberately plain implementation of the literal decoders, used as
// the oracle for differential fuzzing. It favours obviousness over speed and
// is only meaningful for valid UTF-8 text (all rustc ever hands over).
#pragma once

#include <string>
#include <string_view>

namespace quib::fuzz {

struct Decoded {
  bool ok = false;
  std::string text;  // the decoded string, or the error message
};

Decoded ref_parse_string(std::string_view text);      // text begins with `"`
Decoded ref_parse_raw_string(std::string_view text);  // text begins with `r`
Decoded ref_parse_integer(std::string_view text);
Decoded ref_parse_literal(std::string_view text);     // dispatch on the first byte

}  // namespace quib::fuzz
