#include "no_const_generics.hpp"

#include "nested_tuple_compute.hpp"
#include "utils.hpp"

namespace quib {
namespace {

// The 256 marker names, built once by the compiler. Digits, letters and `_`
// spell themselves (`__7`, `__a`, `____`); every other byte is `__0x` and two
// upper-case hex digits (`__0x3A`), so every name is a distinct identifier.
struct ByteNames {
  char text[256][6];
  uint8_t size[256];
};

constexpr bool spells_itself(unsigned b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

constexpr ByteNames make_byte_names() {
  constexpr char kHex[] = "0123456789ABCDEF";
  ByteNames names{};
  for (unsigned b = 0; b < 256; ++b) {
    char* text = names.text[b];
    text[0] = '_';
    text[1] = '_';
    if (b == '_') {
      text[2] = '_';
      text[3] = '_';
      names.size[b] = 4;
    } else if (spells_itself(b)) {
      text[2] = static_cast<char>(b);
      names.size[b] = 3;
    } else {
      text[2] = '0';
      text[3] = 'x';
      text[4] = kHex[b >> 4];
      text[5] = kHex[b & 0xF];
      names.size[b] = 6;
    }
  }
  return names;
}

constexpr ByteNames kByteNames = make_byte_names();

constexpr std::string_view name_of(uint8_t byte) {
  return std::string_view(kByteNames.text[byte], kByteNames.size[byte]);
}

static_assert(name_of('0') == "__0" && name_of('Z') == "__Z" && name_of('z') == "__z");
static_assert(name_of('_') == "____" && name_of(' ') == "__0x20" && name_of(0xFF) == "__0xFF");

// What the leaf writer needs beyond the run: the prefix and the record's span.
struct LeafContext {
  const TokenStream& path;
  const Span& span;
};

void write_leaf(void* context, std::string_view run, TokenStream& out) noexcept {
  const auto& leaf = *static_cast<const LeafContext*>(context);
  write_bytes(out, run, leaf.path, leaf.span);
}

}  // namespace

std::string_view byte_name(uint8_t byte) noexcept { return name_of(byte); }

void output_quib_param(const TokenStream& path, const Quib& record, TokenStream& out) noexcept {
  LeafContext context{path, record.span};
  out.append(compute(record.text, record.span, write_leaf, &context));
}

void write_bytes(TokenStream& out, std::string_view bytes, const TokenStream& path,
                 const Span& span) noexcept {
  out.push(paren(span, [&](TokenStream& leaf) {
    for (char ch : bytes) {
      // Each marker gets its own copy of the prefix, spans and all.
      leaf.extend(path);
      leaf.append(colon2_token(span));
      leaf.push(ident_token(name_of(static_cast<uint8_t>(ch)), span));
      leaf.push(punct_token(',', span));
    }
  }));
}

}  // namespace quib
