// Quoted string literals: escapes, line continuation, the escape-error
// context, and which decoder a literal's first character chooses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../support/host_fixture.hpp"
#include "non_syn_parsing.hpp"

namespace quib {
namespace {

using namespace std::string_view_literals;

struct Row {
  std::string_view input;     // the literal's text
  std::string_view expected;  // decoded text, or the whole message
};

// \n inside these rows is a real line break in the literal's text; \\ a
// backslash in it.
constexpr Row kGood[] = {
    {R"("")", ""},
    {R"("abc")", "abc"},
    {"\"é\n😀\r\n\t\"", "é\n😀\r\n\t"},  // no backslash: copied as it is
    {R"("\"\'\0\\\n\r\t")", "\"'\0\\\n\r\t"sv},
    {R"("\x41\x7f\x7F\x00")", "A\x7f\x7f\0"sv},
    {R"("\x+5")", "\x05"},             // one `+` is skipped by the number reading
    {R"("\u{41}")", "A"},
    {R"("\u{1F600}")", "\xF0\x9F\x98\x80"},
    {R"("\u{0000000041}")", "A"},      // leading zeros do not count
    {R"("\u{+41}")", "A"},
    {R"("\u{10FFFF}\u{E000}\u{D7FF}")", "\U0010FFFF\uE000\uD7FF"},
    {R"("\u{41}}")", "A}"},
    {R"("\u41}")", "\x01"},            // the byte after `u` is skipped unseen
    {R"("x\u{42}y\x43z")", "xByCz"},
    // Line continuation drops every White_Space character, over any number of
    // lines, and nothing else.
    {"\"a\\\n \t\u3000\u00A0\u2028\u0085\u1680\u2000\u200A\u202F\u205F\u2029\v\fb\"", "ab"},
    {"\"a\\\r\n   b\"", "ab"},
    {"\"a\\\n \n\n\t b\"", "ab"},
    {"\"a\\\n   \"", "a"},              // white space up to the end of the body
    {"\"a\\\n x y\"", "ax y"},          // stops at the first other character
    {"\"a\\\n\u200Bb\"", "a\u200Bb"},   // U+200B is not White_Space
};

constexpr Row kBad[] = {
    {R"("abc"x)", "Somehow there's no terminating quote character?"},  // suffix
    {R"(")", "Somehow there's no terminating quote character?"},       // lone quote
    {R"("abc)", "Somehow there's no terminating quote character?"},
    {"", "Somehow there's no terminating quote character?"},
    {R"("ab\q")", R"(Error: invalid escape    After: "ab\q)"},
    {R"("\a")", R"(Error: invalid escape    After: "\a)"},
    {R"("\b")", R"(Error: invalid escape    After: "\b)"},
    {R"("\f")", R"(Error: invalid escape    After: "\f)"},
    {R"("\v")", R"(Error: invalid escape    After: "\v)"},
    {R"("\e")", R"(Error: invalid escape    After: "\e)"},
    {R"("\1")", R"(Error: invalid escape    After: "\1)"},
    {"\"a\\\0\""sv, "Error: invalid escape    After: \"a\\\0"sv},  // a NUL after `\`
    {R"("ab\é")", R"(Error: invalid escape    After: "ab\é)"},    // whole character shown
    {R"("ab\")", R"(Error: invalid escape    After: "ab\)"},      // `\` ends the body
    // Ten characters of context, counted in scalar values, not bytes.
    {R"("0123456789\q")", R"(Error: invalid escape    After: 23456789\q)"},
    {R"("ééééééééééé\q")", R"(Error: invalid escape    After: éééééééé\q)"},
    {R"("a€😀b€😀cdefg\u{110000}")",
     R"(Error: Invalid unicode escape: {110000    After: b€😀cdefg\u)"},
    {R"("ab\x41\q")", R"(Error: invalid escape    After: "ab\x41\q)"},  // after good escapes
    {R"("\x80")", R"(Error: expected values from \x00 to \x7F, found: 80    After: "\x)"},
    {R"("\xG1")", R"(Error: expected values from \x00 to \x7F, found: G1    After: "\x)"},
    {R"("\x-1")", R"(Error: expected values from \x00 to \x7F, found: -1    After: "\x)"},
    {R"("\x++")", R"(Error: expected values from \x00 to \x7F, found: ++    After: "\x)"},
    {R"("\xé")", R"(Error: expected values from \x00 to \x7F, found: é    After: "\x)"},
    {R"("\x4")", R"(Error: invalid ascii escape    After: "\x)"},   // one byte left
    {R"("\x")", R"(Error: invalid ascii escape    After: "\x)"},    // none left
    {R"("\x4é")", R"(Error: invalid ascii escape    After: "\x)"},  // cuts `é` in two
    {R"("\x€")", R"(Error: invalid ascii escape    After: "\x)"},
    {R"("\u{110000}")", R"(Error: Invalid unicode escape: {110000    After: "\u)"},
    {R"("\u{D800}")", R"(Error: Invalid unicode escape: {D800    After: "\u)"},
    {R"("\u{DFFF}")", R"(Error: Invalid unicode escape: {DFFF    After: "\u)"},
    {R"("\u{100000041}")", R"(Error: Invalid unicode escape: {100000041    After: "\u)"},
    {R"("\u{}")", R"(Error: Invalid unicode escape: {    After: "\u)"},
    {R"("\u}")", R"(Error: Invalid unicode escape:     After: "\u)"},
    {R"("\u}41}")", R"(Error: Invalid unicode escape:     After: "\u)"},  // digits end at the first `}`
    {R"("\u{1_F600}")", R"(Error: Invalid unicode escape: {1_F600    After: "\u)"},
    {R"("\u{41 x}")", R"(Error: Invalid unicode escape: {41 x    After: "\u)"},
    {R"("\u{41")", R"(Error: Expected closing brace for unicode escape    After: "\u)"},
    {R"("\u")", R"(Error: Expected closing brace for unicode escape    After: "\u)"},
};

// Bytes no host prints: refused, so nothing that is not UTF-8 gets out.
constexpr std::string_view kNotUtf8[] = {
    "\"\xff\"", "\"a\xC3\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
    "\"\\\xE2\x82\"", "\"\\u{41}\x80\"",
};

class StringLiteral : public testing::HostTest {
 protected:
  // Decodes `text` as the literal token the host would hand over.
  Result<Quib> decode(std::string_view text) {
    return parse_literal(*host.literal_with_text(text).into_iter().next());
  }
};

TEST_F(StringLiteral, DecodesEscapesAndContinuations) {
  for (const Row& row : kGood) {
    SCOPED_TRACE(row.input);
    Result<Text> decoded = parse_string(row.input, Span::call_site());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), row.expected);
  }
}

TEST_F(StringLiteral, ReportsEachFailureWithItsContext) {
  for (const Row& row : kBad) {
    SCOPED_TRACE(row.input);
    Result<Text> decoded = parse_string(row.input, Span::call_site());
    ASSERT_FALSE(decoded.ok()) << decoded.value();
    EXPECT_EQ(decoded.error().message, row.expected);
  }
  for (const std::string_view text : kNotUtf8) {
    Result<Text> decoded = parse_string(text, Span::call_site());
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().message, "Literal text is not valid UTF-8");
  }
}

TEST_F(StringLiteral, RecordAndErrorsCarryTheLiteralsSpan) {
  TokenIter iter = host.lex(R"(x "" "\q")").into_iter();
  (void)iter.next();
  const TokenTree empty = *iter.next();
  const TokenTree bad = *iter.next();

  Result<Quib> record = parse_literal(empty);
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->text, "");
  EXPECT_EQ(host.where(record->span), host.where(empty.span()));
  EXPECT_FALSE(host.where(record->span).call_site);

  Result<Quib> error = parse_literal(bad);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(host.where(error.error().span), host.where(bad.span()));
}

TEST_F(StringLiteral, FirstCharacterChoosesTheDecoder) {
  constexpr Row kChosen[] = {
      {R"("r")", "r"},
      {R"(r"\x")", R"(\x)"},
      {"0x41", "65"},
      {"1_000", "1000"},
  };
  for (const Row& row : kChosen) {
    SCOPED_TRACE(row.input);
    Result<Quib> record = decode(row.input);
    ASSERT_TRUE(record.ok()) << record.error().message;
    EXPECT_EQ(record->text, row.expected);
  }
  // Byte strings, C strings and characters are integers as far as the
  // classification goes, and fail there.
  constexpr Row kRefused[] = {
      {R"(b"a")", R"(could not parse as integer literal: b"a")"},
      {R"(br"a")", R"(could not parse as integer literal: br"a")"},
      {R"(c"a_b")", R"(could not parse as integer literal: c"ab")"},
      {"'_'", "could not parse as integer literal: ''"},
      {"", "could not parse as integer literal: "},
  };
  for (const Row& row : kRefused) {
    SCOPED_TRACE(row.input);
    Result<Quib> record = decode(row.input);
    ASSERT_FALSE(record.ok()) << record->text;
    EXPECT_EQ(record.error().message, row.expected);
  }
}

}  // namespace
}  // namespace quib
