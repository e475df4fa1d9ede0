/*
 * Turns fuzzer input into calls on a tree writer, each decision drawing a number that picks a
 * token, a group or a macro form. The main loop counts the groups it opens and closes the
 * leftovers at the end, while deep nesting balances its own groups and leaves that count alone.
 * Input is consumed in the order of the draws, so reordering draws or table entries changes what
 * an existing input builds.
 */
#include "token_builder.hpp"

#include "utf8.hpp"

namespace quib::fuzz {
namespace {

// Literal texts as rustc spells them, and a few it would reject.
constexpr std::string_view kLiterals[] = {
    "\"\"", "\"ab\"", "\"\\x41\\u{42}\"", "\"\\\n  c\"", "\"\\q\"", "\"\\u{110000}\"",
    "\"\\x80\"", "\"\\u{1F600}\"", "\"é\"", "\"a\"suffix", "r\"raw\"", "r#\"a\"b\"#",
    "r##\"x\"##", "r\"\"", "0", "0x41", "0b1010", "0o17", "1_000", "00", "0u8",
    "5u8", "340282366920938463463374607431768211455", "340282366920938463463374607431768211456",
    "b\"x\"", "c\"x\"", "'a'", "'_'", "1.5", "1e3", "-5", "\"\\\\\"", "\"\\\"\"",
};

constexpr char32_t kPuncts[] = {'!', ',', ';', ':', '-', '+', '#', '\'', '$', '<', '>',
                                '=', '&', '|', '^', '~', '?', '@', '/', '.', '*', '%'};

// `build` draws an index below 4 for this table, so the two must change together.
constexpr Delimiter kDelimiters[] = {Delimiter::Parenthesis, Delimiter::Brace,
                                     Delimiter::Bracket, Delimiter::None};

}  // namespace

void TokenBuilder::any_literal() {
  switch (in_.below(4)) {
    case 0:  // fuzzed text inside quotes, so the string decoder sees it
      // The bytes are not escaped: a quote or backslash among them reaches the literal as it is.
      return out_.literal("\"" + sanitize_utf8(in_.bytes(in_.below(24))) + "\"");
    case 1:  // fuzzed text as it is: any first character
      // Asks for 1 to 24 bytes, where the quoted case may ask for none.
      return out_.literal(sanitize_utf8(in_.bytes(1 + in_.below(24))));
    default:
      return out_.literal(kLiterals[in_.below(std::size(kLiterals))]);
  }
}

void TokenBuilder::any_punct() {
  const char32_t ch = kPuncts[in_.below(std::size(kPuncts))];
  out_.punct(ch, in_.coin() ? Spacing::Joint : Spacing::Alone);
}

// One form is drawn for all levels. Form 0 with two levels gives `« concat!( « concat!( "a" ) » )
// »`; zero levels give the bare literal.
void TokenBuilder::deep(uint32_t levels) {
  const uint32_t form = in_.below(4);
  for (uint32_t i = 0; i < levels; ++i) {
    if (form <= 1) {
      out_.open(Delimiter::None);
      out_.ident(form == 0 ? "concat" : "stringify");
      out_.punct('!', Spacing::Alone);
      out_.open(Delimiter::Parenthesis);
    } else {
      out_.open(form == 2 ? Delimiter::None : Delimiter::Parenthesis);
    }
  }
  out_.literal("\"a\"");
  for (uint32_t i = 0; i < levels; ++i) {
    out_.close();
    // The macro forms open two groups a level, the invisible one and the parentheses, so they need
    // a second close.
    if (form <= 1) out_.close();
  }
}

void TokenBuilder::leaf() {
  switch (in_.below(3)) {
    case 0: return ident();
    case 1: return any_literal();
    default: return any_punct();
  }
}

// `ops` is an upper limit: the loop also stops when the input runs out, and some decisions write
// nothing, such as a close with no group open.
void TokenBuilder::build(size_t ops, uint32_t max_wrap) {
  size_t open = 0;  // groups opened here and not yet closed
  for (size_t op = 0; op < ops && !in_.empty(); ++op) {
    switch (in_.below(12)) {
      case 0:
      case 1:
        ident();
        break;
      case 2:
      case 3:
        any_literal();
        break;
      case 4:
        any_punct();
        break;
      case 5:  // `,` most of all, since concatenation bodies need it
        out_.punct(',', in_.coin() ? Spacing::Joint : Spacing::Alone);
        break;
      case 6:
      case 7:
        out_.open(kDelimiters[in_.below(4)]);
        ++open;
        break;
      case 8:
        // Without this test a close could reach a group that this call did not open.
        if (open > 0) {
          out_.close();
          --open;
        }
        break;
      case 9:  // `concat!(` or `stringify!(`, body to follow
        out_.ident(in_.coin() ? "concat" : "stringify");
        out_.punct('!', in_.coin() ? Spacing::Joint : Spacing::Alone);
        out_.open(Delimiter::Parenthesis);
        ++open;
        break;
      case 10:
        // The `+ 1` makes `max_wrap` itself reachable: with a limit of 3, a draw of 7 gives 7 % 4
        // = 3 levels.
        if (max_wrap > 0) deep(in_.u16() % (max_wrap + 1));
        break;
      default:
        out_.literal("\"" + sanitize_utf8(in_.bytes(in_.below(8))) + "\"");
        break;
    }
  }
  for (; open > 0; --open) out_.close();
}

}  // namespace quib::fuzz
