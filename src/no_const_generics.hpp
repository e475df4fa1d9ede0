// Byte markers: each byte of a text spelled as `P :: name`, with the name
// taken from a constant table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host_tokens.hpp"
#include "lib.hpp"

namespace quib {

// The marker name of a byte: `__a` for 'a', `____` for '_', `__0x20` for ' '.
[[nodiscard]] std::string_view byte_name(uint8_t byte) noexcept;

// Appends T, the nested tuple of the markers of `record`'s bytes, to `out`.
void output_quib_param(const TokenStream& path, const Quib& record, TokenStream& out) noexcept;

// The markers of one record: `P :: name ,` at the record's span. A text of n
// bytes holds n markers but at most 256 distinct ones, so each byte value's
// marker is made on first use and copied after that: a copy is one host call,
// where making the tokens anew takes a dozen.
class MarkerCache {
 public:
  MarkerCache(const TokenStream& path, const Span& span) noexcept : path_(path), span_(span) {}

  // Appends `P :: name ,` for `byte` to `out`.
  void append_marker(TokenStream& out, uint8_t byte) noexcept;

  const Span& span() const noexcept { return span_; }

 private:
  const TokenStream& path_;
  const Span& span_;
  std::optional<TokenStream> separator_;  // `::`, once a marker is made
  std::optional<TokenStream> comma_;      // `,`, likewise
  std::optional<TokenStream> markers_[256];
};

// Appends one leaf group `( P :: m1 , ... P :: mk , )` for a run of 1 to 8 bytes.
void write_bytes(TokenStream& out, std::string_view bytes, MarkerCache& markers) noexcept;

}  // namespace quib
