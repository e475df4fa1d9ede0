// Raw string literals (the body as written) and integer literals (the value
// in decimal).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../support/host_fixture.hpp"
#include "non_syn_parsing.hpp"

namespace quib {
namespace {

// Both views point at string literals, which last for the whole run, so the tables can be
// constexpr arrays. One type serves both outcomes: check_good compares `expected` with the decoded
// value, check_bad with the error's message.
struct Row {
  std::string_view input;     // the literal's text
  std::string_view expected;  // decoded text, or the whole message
};

// The messages are compared in full, not searched for a fragment, so a new wording in the decoder
// needs the same edit here.
constexpr std::string_view kInitial = "Couldn't find initial '\"' character in raw string literal.";
constexpr std::string_view kFinal = "Couldn't find final '\"' character in raw string literal.";
constexpr std::string_view kNotUtf8 = "Literal text is not valid UTF-8";

// The rows expect the body to run from the first quote to the last: in `r#"a"b"#` that leaves
// `a"b`, with the middle quote kept.
constexpr Row kGoodRaw[] = {
    {R"(r"")", ""},
    {R"(r"abc")", "abc"},
    {R"(r#"a"b"#)", R"(a"b)"},   // the inner quote does not end the body
    {R"(r##"x"##)", "x"},
    {R"(r#"x"##)", "x"},         // the two runs of hashes are never compared
    {R"(r#""#)", ""},
    {R"(r"a\nb")", R"(a\nb)"},   // no escapes
    {"r\"a\\\n  b\"", "a\\\n  b"},  // no line continuation
    {R"(r"é😀")", "é😀"},
};

// Two rules decide the message. Something other than hashes between `r` and the first quote, or no
// quote at all, gives kInitial; something other than hashes after the last quote, or no second
// quote, gives kFinal. The last two rows hold a byte that UTF-8 never uses and a three-byte
// character cut after two bytes.
constexpr Row kBadRaw[] = {
    {"r", kInitial},
    {"", kInitial},
    {"r###", kInitial},           // hashes only
    {R"(r#x"a"#)", kInitial},     // something else before the quote
    {R"(r"abc"suffix)", kFinal},
    {R"(r#"abc"#x)", kFinal},
    {R"(r")", kFinal},            // the only quote is the opening one
    {R"(r##"##)", kFinal},
    {"r\"\xff\"", kNotUtf8},
    {"r\"\xE2\x82\"", kNotUtf8},
};

// Underscores go before the prefix and digits are read, so `0x_ff` becomes `0xff`, 15 * 16 + 15 =
// 255. The largest accepted value is 2^128 - 1, spelt here in all four bases; the octal form
// begins with 3 because 128 bits are 42 digits of three bits and two bits over.
constexpr Row kGoodInteger[] = {
    {"0", "0"},
    {"0_", "0"},
    {"12", "12"},
    {"1_000", "1000"},
    {"+5", "5"},  // the number reading takes one `+`
    {"0x41", "65"},
    {"0b1010", "10"},
    {"0o17", "15"},
    {"0xff", "255"},
    {"0xFF", "255"},
    {"0x_ff", "255"},
    {"0x0", "0"},
    {"0x0041", "65"},
    {"0x+ff", "255"},
    {"340282366920938463463374607431768211455", "340282366920938463463374607431768211455"},
    {"0xffffffffffffffffffffffffffffffff", "340282366920938463463374607431768211455"},
    {"0b11111111111111111111111111111111111111111111111111111111111111"
     "111111111111111111111111111111111111111111111111111111111111111111",
     "340282366920938463463374607431768211455"},
    {"0o3777777777777777777777777777777777777777777", "340282366920938463463374607431768211455"},
    {"0x0000000000ffffffffffffffffffffffffffffffff",  // leading zeros do not count
     "340282366920938463463374607431768211455"},
    {"0x0000000000000000000000000000000000000000000000001", "1"},
    {"18446744073709551616", "18446744073709551616"},  // 2^64: both halves used
};

// A message quotes the text with its underscores already removed, hence `5u8` for `5_u8` and `''`
// for `'_'`. The row ending in 4560 is ten times 2^128: a wrapping sum would be 0 after 39 digits
// and still 0 after the last, so overflow has to be noticed at the digit where it happens. In
// `0\xC3` the UTF-8 error must win over the unknown prefix.
constexpr Row kBadInteger[] = {
    {"00", "Unknown integer prefix: 00"},
    {"0_0", "Unknown integer prefix: 00"},   // underscores go first
    {"007", "Unknown integer prefix: 00"},
    {"0u8", "Unknown integer prefix: 0u"},
    {"0.5", "Unknown integer prefix: 0."},
    {"0X1F", "Unknown integer prefix: 0X"},  // prefixes are lower case only
    {"0e1", "Unknown integer prefix: 0e"},
    {"0é1", "Unknown integer prefix: 0é"},   // two characters, not two bytes
    {"0x", "could not parse as integer literal: 0x"},
    {"0b", "could not parse as integer literal: 0b"},
    {"0x+", "could not parse as integer literal: 0x+"},
    {"0x++1", "could not parse as integer literal: 0x++1"},
    {"0b102", "could not parse as integer literal: 0b102"},
    {"0o8", "could not parse as integer literal: 0o8"},
    {"0xfg", "could not parse as integer literal: 0xfg"},
    {"5u8", "could not parse as integer literal: 5u8"},
    {"5_u8", "could not parse as integer literal: 5u8"},
    {"1.5", "could not parse as integer literal: 1.5"},
    {"1e3", "could not parse as integer literal: 1e3"},
    {"-5", "could not parse as integer literal: -5"},
    {"+", "could not parse as integer literal: +"},
    {"++5", "could not parse as integer literal: ++5"},
    {"340282366920938463463374607431768211456",
     "could not parse as integer literal: 340282366920938463463374607431768211456"},
    {"3_402_823_669_209_384_634_633_746_074_317_682_114_560",
     "could not parse as integer literal: 3402823669209384634633746074317682114560"},
    {"0x1_00000000_00000000_00000000_00000000",
     "could not parse as integer literal: 0x100000000000000000000000000000000"},
    {"0xfffffffffffffffffffffffffffffffff",
     "could not parse as integer literal: 0xfffffffffffffffffffffffffffffffff"},
    {"'a'", "could not parse as integer literal: 'a'"},
    {"'_'", "could not parse as integer literal: ''"},
    {R"(b"x_y")", R"(could not parse as integer literal: b"xy")"},
    {R"(br#"x"#)", R"(could not parse as integer literal: br#"x"#)"},
    {R"(c"x")", R"(could not parse as integer literal: c"x")"},
    {"b'a'", "could not parse as integer literal: b'a'"},
    {"", "could not parse as integer literal: "},
    {"_", "could not parse as integer literal: "},
    {"1\xff", kNotUtf8},
    {"0\xC3", kNotUtf8},
};

class RawAndInteger : public testing::HostTest {
 protected:
  using Decoder = Result<Text> (*)(Str, Span);

  // A failed ASSERT returns from this helper alone, so the caller's loop goes on to the next row,
  // and value() is not reached without a success. The call site serves as the span because only
  // the text is compared.
  void check_good(Decoder decode, const Row& row) {
    SCOPED_TRACE(row.input);
    Result<Text> decoded = decode(row.input, Span::call_site());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), row.expected);
  }

  // The decoded value is printed when a bad literal is accepted, which shows what it was taken
  // for.
  void check_bad(Decoder decode, const Row& row) {
    SCOPED_TRACE(row.input);
    Result<Text> decoded = decode(row.input, Span::call_site());
    ASSERT_FALSE(decoded.ok()) << decoded.value();
    EXPECT_EQ(decoded.error().message, row.expected);
  }
};

TEST_F(RawAndInteger, RawStringIsItsBodyAsWritten) {
  for (const Row& row : kGoodRaw) check_good(parse_raw_string, row);
}

TEST_F(RawAndInteger, RawStringWithoutItsQuotesFails) {
  for (const Row& row : kBadRaw) check_bad(parse_raw_string, row);
}

TEST_F(RawAndInteger, IntegerIsItsValueInDecimal) {
  for (const Row& row : kGoodInteger) check_good(parse_integer, row);
}

TEST_F(RawAndInteger, IntegerThatIsNoNumberFails) {
  for (const Row& row : kBadInteger) check_bad(parse_integer, row);
}

// Both literals go through parse_literal, so this also covers its choice of decoder: the raw
// string fails for its suffix, `5u8` as an integer. They stand at different places in the source,
// so one fixed span could not satisfy both rounds.
TEST_F(RawAndInteger, ErrorsCarryTheLiteralsSpan) {
  TokenIter iter = host.lex(R"(r"x"suffix 5u8)").into_iter();
  for (Option<TokenTree> tree = iter.next(); tree; tree = iter.next()) {
    Result<Quib> decoded = parse_literal(*tree);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().span, tree->span());
  }
}

}  // namespace
}  // namespace quib
