// Round trip of valid strings: a random string, spelled with a random mix of
// plain characters, escapes and line continuations, must decode to exactly
// that string, and its expansion must spell exactly its bytes in the nested
// layout. The host's own escaping of a string literal must read back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expansion_check.hpp"
#include "fuzz_failure.hpp"
#include "fuzz_input.hpp"
#include "lib.hpp"
#include "non_syn_parsing.hpp"
#include "utf8.hpp"

namespace {

using namespace quib;
using fuzz::fail;
using fuzz::FuzzInput;

constexpr char32_t kWhiteSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                    0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

char32_t random_char(FuzzInput& in) {
  switch (in.below(8)) {
    case 0: case 1: case 2: case 3: return 0x20 + in.below(0x5F);  // printable ASCII
    case 4: { uint32_t c = in.below(0x21); return c == 0x20 ? 0x7F : c; }  // control
    case 5: return 0x80 + in.below(0x780);                           // two bytes
    case 6: { char32_t c = 0x800 + in.below(0xF800); return c >= 0xD800 && c < 0xE000 ? c + 0x800 : c; }
    default: return 0x10000 + (uint32_t(in.u16()) << 4 | in.below(16)) % 0x100000;
  }
}

void hex(std::string& out, uint32_t v, int digits, FuzzInput& in) {
  for (int i = digits - 1; i >= 0; --i) {
    const char* set = in.coin() ? "0123456789abcdef" : "0123456789ABCDEF";
    out += i >= 8 ? '0' : set[v >> (4 * i) & 0xF];
  }
}

int hex_digits(uint32_t v) {
  int n = 1;
  while (v >>= 4) ++n;
  return n;
}

// One spelling of `c`; `plain_ok` is false where a plain character would be
// eaten by the line continuation just before it.
void spell(std::string& out, char32_t c, bool plain_ok, FuzzInput& in) {
  const uint32_t how = in.below(6);
  const bool named = c == '\n' || c == '\r' || c == '\t' || c == 0 || c == '\\' || c == '"' || c == '\'';
  if (how == 0 && named) {
    out += '\\';
    out += c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : c == 0 ? '0' : char(c);
  } else if (how == 1 && c < 0x80) {
    out += "\\x";
    if (c < 0x10 && in.coin()) {
      out += '+';  // a single leading `+` is part of the number syntax
      hex(out, c, 1, in);
    } else {
      hex(out, c, 2, in);
    }
  } else if (how == 2 || (c == '\\' || c == '"') || (!plain_ok && fuzz::is_white_space(c))) {
    out += "\\u{";
    if (in.below(8) == 0) out += '+';
    hex(out, c, hex_digits(c) + in.below(4), in);  // leading zeros do not count
    out += '}';
  } else {
    fuzz::append_utf8(out, c);
  }
}

void continuation(std::string& out, FuzzInput& in) {
  out += '\\';
  const uint32_t eol = in.below(3);
  out += eol == 0 ? "\n" : eol == 1 ? "\r\n" : "\r";
  for (uint32_t n = in.below(5); n > 0; --n) fuzz::append_utf8(out, kWhiteSpace[in.below(std::size(kWhiteSpace))]);
}

struct Case {
  std::string value;     // the string
  std::string spelling;  // its literal text, quotes included
};

Case random_case(FuzzInput& in) {
  Case c;
  c.spelling = "\"";
  bool after_continuation = false;
  for (uint32_t n = in.below(40); n > 0 && !in.empty(); --n) {
    if (in.below(10) == 0) {
      continuation(c.spelling, in);
      after_continuation = true;
      continue;
    }
    char32_t ch = random_char(in);
    uint32_t repeat = in.below(32) == 0 ? in.u16() % 1100 : 1;  // past 512 bytes: three levels of nesting
    for (uint32_t i = 0; i < repeat; ++i) {
      fuzz::append_utf8(c.value, ch);
      spell(c.spelling, ch, !after_continuation, in);
      after_continuation = false;
    }
  }
  c.spelling += '"';
  return c;
}

std::string decode(const TokenStream& literal) {
  Result<Quib> record = parse_literal(*literal.into_iter().next());
  return record.ok() ? to_std(record->text) : "<error> " + to_std(record.error().message);
}

// The host's own string literal of `value`, as a STRING operation replays.
std::string host_literal(const testing::TestHost& host, std::string_view value) {
  Output out;
  out.string(value, Span::call_site());
  return host.replay(out).at(0).text;
}

void run(testing::TestHost& host, FuzzInput& in) {
  std::vector<Case> cases(1 + in.below(3));
  for (Case& c : cases) c = random_case(in);
  const bool short_path = in.coin();

  for (const Case& c : cases) {
    std::string got = decode(host.literal_with_text(c.spelling));
    if (got != c.value) fail("escaped spelling does not decode to the string", c.spelling, got, c.value);
    got = decode(host.literal_with_text(host_literal(host, c.value)));
    if (got != c.value) fail("the host's own string literal does not decode to the string", c.value, got);
  }

  // `(p)` or `(a::b)`, spaced as the lexer gives them, then the literals.
  testing::TreeWriter writer(host);
  writer.open(Delimiter::Parenthesis);
  if (short_path) {
    writer.ident("p");
  } else {
    writer.ident("a");
    writer.punct(':', Spacing::Joint);
    writer.punct(':', Spacing::Alone);
    writer.ident("b");
  }
  writer.close();
  for (const Case& c : cases) writer.literal(c.spelling);
  const TokenStream input = writer.finish();
  const TokenStream path = input.into_iter().next()->stream();

  fuzz::Expansion expansion;
  std::string problem = fuzz::check_expansion(host.replay(qb_impl(input)), host.inspect(path), &expansion);
  if (!problem.empty()) fail("malformed expansion", problem);
  if (expansion.is_error) fail("valid strings expanded to an error", expansion.message_literal);
  if (expansion.texts.size() != cases.size()) fail("not one type per string");
  for (size_t i = 0; i < cases.size(); ++i) {
    if (expansion.texts[i] != cases[i].value) fail("markers do not spell the string", cases[i].value, expansion.texts[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing::TestHost host;
  FuzzInput in(data, size);
  run(host, in);
  return 0;
}
