/*
 * Turns a record's text into nested tuples of marker paths, one marker per byte. The MarkerCache
 * first counts the bytes of the whole text, then travels through compute as an untyped context;
 * compute hands each run of at most eight bytes to write_leaf, which leads through write_bytes
 * back to append_marker. The cache remembers positions in the output, so one cache serves one
 * record and one output.
 */
#include "no_const_generics.hpp"

#include "nested_tuple_compute.hpp"
#include "utils.hpp"

namespace quib {
namespace {

// The 256 marker names, built once by the compiler. Digits, letters and `_`
// spell themselves (`__7`, `__a`, `____`); every other byte is `__0x` and two
// upper-case hex digits (`__0x3A`), so every name is a distinct identifier.
struct ByteNames {
  // Six characters just hold the longest form, `__0x3A`, with no terminator, so a name is read
  // only together with its size.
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
    // Tested first because spells_itself also accepts `_`, which would then get three characters
    // instead of four.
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

constexpr Str name_of(uint8_t byte) {
  return Str(kByteNames.text[byte], kByteNames.size[byte]);
}

static_assert(name_of('0') == "__0" && name_of('Z') == "__Z" && name_of('z') == "__z");
static_assert(name_of('_') == "____" && name_of(' ') == "__0x20" && name_of(0xFF) == "__0xFF");

void write_leaf(void* markers, Str run, Output& out) {
  write_bytes(out, run, *static_cast<MarkerCache*>(markers));
}

}  // namespace

Str byte_name(uint8_t byte) noexcept { return name_of(byte); }

MarkerCache::MarkerCache(const PathPrefix& path, const Quib& record) noexcept
    : path_(path), span_(record.span), text_(record.text.view()) {
  for (char ch : text_) {
    // Where char is signed, a byte above 0x7F would be a negative index without the cast. The
    // count stops at 2, so a long text cannot wrap it back to 0.
    uint8_t& seen = seen_[static_cast<uint8_t>(ch)];
    if (seen < 2) ++seen;
  }
}

void MarkerCache::write_marker(Output& out, uint8_t byte) {
  path_.write(out);
  colon2_token(out, span_);
  ident_token(out, name_of(byte), span_);
  punct_token(out, ',', span_);
}

void MarkerCache::append_marker(Output& out, uint8_t byte) {
  // For `aba`, `b` is written plainly, the first `a` records its stretch, and the second `a` takes
  // a slot and repeats it.
  if (seen_[byte] < 2) return write_marker(out, byte);
  Stretch& stretch = written_[byte];
  if (stretch.end == 0) {
    stretch.first = out.position();
    write_marker(out, byte);
    stretch.end = out.position();
    return;
  }
  // Slots are numbered by first repeat, which is the order the host meets them.
  if (stretch.slot == 0) stretch.slot = 1 + out.new_slot();
  out.repeat(stretch.first, stretch.end, stretch.slot - 1);
}

void output_quib_param(const PathPrefix& path, const Quib& record, Output& out) {
  MarkerCache markers(path, record);
  compute(markers.text(), markers.span(), write_leaf, &markers, out);
}

void write_bytes(Output& out, Str bytes, MarkerCache& markers) {
  paren(out, markers.span(), [&](Output& leaf) {
    for (char ch : bytes) markers.append_marker(leaf, static_cast<uint8_t>(ch));
  });
}

}  // namespace quib
