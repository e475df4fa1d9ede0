// Properties over many generated literals, with fixed seeds so that a failure
// repeats: any escaping of a string decodes back to it, and no text at all
// makes a decoder crash, lose the span, or produce something that is not
// UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../support/host_fixture.hpp"
#include "non_syn_parsing.hpp"
#include "utf8.hpp"

namespace quib {
namespace {

using namespace std::string_view_literals;

class LiteralProperties : public testing::HostTest {
 protected:
  std::mt19937 rng{20261221};

  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
  bool one_in(size_t n) { return pick(n) == 0; }
};

// Characters worth escaping: the escape table's own, braces and letters that
// escapes use, white space on both sides of the line, every UTF-8 length.
constexpr char32_t kChars[] = {
    'a', 'Z', '0', '7', 'f', 'u', 'x', '{', '}', '+', '_', '"', '\'', '\\', 0, '\n', '\r', '\t',
    ' ', 0x7F, 0xE9, 0x7FF, 0x20AC, 0x200B, 0xFFFF, 0x1F600, 0x10FFFF,
    0x3000, 0xA0, 0x85, 0x2028,
};
// The white space that a line continuation drops.
constexpr char32_t kWhiteSpace[] = {
    '\t', '\n', 0x0B, 0x0C, '\r', ' ', 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
    0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool white(char32_t ch) {
  for (const char32_t w : kWhiteSpace) {
    if (w == ch) return true;
  }
  return false;
}

std::string hex(uint32_t value, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return out;
}

// Expected texts are encoded, and outputs judged, by the fuzzers' UTF-8
// (fuzz/utf8.cpp), written apart from the core's: a fault in the core's
// encoder or validator cannot agree with itself here.
using fuzz::append_utf8;

TEST_F(LiteralProperties, AnyEscapingDecodesBackToTheString) {
  for (int round = 0; round < 3000; ++round) {
    std::vector<char32_t> chars(pick(12));
    for (char32_t& ch : chars) ch = kChars[pick(std::size(kChars))];

    std::string expected;
    std::string literal = "\"";
    for (const char32_t ch : chars) {
      append_utf8(expected, ch);
      // A continuation may come before anything that it would not drop.
      if (!white(ch) && one_in(6)) {
        literal += one_in(2) ? "\\\n" : one_in(2) ? "\\\r\n" : "\\\r";
        for (size_t n = pick(4); n > 0; --n) append_utf8(literal, kWhiteSpace[pick(std::size(kWhiteSpace))]);
      }
      const bool named = ch == '"' || ch == '\'' || ch == 0 || ch == '\\' || ch == '\n' ||
                         ch == '\r' || ch == '\t';
      switch (pick(4)) {
        case 0:
          if (ch != '\\' && ch != '"') {
            append_utf8(literal, ch);
            break;
          }
          [[fallthrough]];
        case 1:
          if (named) {
            constexpr std::string_view kFrom = "\"'\0\\\n\r\t"sv;
            constexpr std::string_view kTo = "\"'0\\nrt";
            literal += '\\';
            literal += kTo[kFrom.find(static_cast<char>(ch))];
            break;
          }
          [[fallthrough]];
        case 2:
          if (ch < 0x80) {
            literal += "\\x";
            literal += ch < 16 && one_in(2) ? "+" + hex(ch, one_in(2))
                                            : (ch < 16 ? "0" : "") + hex(ch, one_in(2));
            break;
          }
          [[fallthrough]];
        default:
          literal += "\\u{";
          if (one_in(4)) literal += '+';
          literal += std::string(pick(5), '0') + hex(ch, one_in(2)) + "}";
      }
    }
    if (one_in(6)) literal += "\\\n  ";
    literal += '"';

    SCOPED_TRACE(::testing::PrintToString(literal));
    Result<Text> decoded = parse_string(literal, Span::call_site());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), expected);
  }
}

// Pieces that steer random text into every branch of the decoders.
constexpr std::string_view kPieces[] = {
    "\"", "\\", "u", "x", "{", "}", "r", "#", "0", "1", "f", "F", "8", "+", "_", "b", "o",
    "'", "\n", "\r", " ", "é", "€", "😀", "\u3000", "\u200B", "\x80", "\xC3", "\xE2\x82",
    "\xED\xA0\x80", "\xFF", "\0"sv,
};

TEST_F(LiteralProperties, NoTextBreaksADecoder) {
  using Decoder = Result<Text> (*)(Str, Span);
  constexpr Decoder kDecoders[] = {parse_string, parse_raw_string, parse_integer};
  const Span span = host.lex("here").into_iter().next()->span();

  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (one_in(3)) text += one_in(2) ? "\"" : "r";
    for (size_t n = pick(16); n > 0; --n) {
      if (one_in(8)) {
        text += static_cast<char>(pick(256));
      } else {
        text += kPieces[pick(std::size(kPieces))];
      }
    }
    if (one_in(2)) text += '"';

    SCOPED_TRACE(::testing::PrintToString(text));
    for (const Decoder decode : kDecoders) {
      Result<Text> decoded = decode(text, span);
      if (decoded.ok()) {
        ASSERT_TRUE(fuzz::valid_utf8(to_std(decoded.value())));
      } else {
        ASSERT_TRUE(fuzz::valid_utf8(to_std(decoded.error().message)));
        ASSERT_EQ(decoded.error().span, span);
      }
    }
  }
}

}  // namespace
}  // namespace quib
