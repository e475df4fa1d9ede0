// Byte markers: each byte of a text spelled as `P :: name`, with the name
// taken from a constant table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host_tokens.hpp"
#include "lib.hpp"

namespace quib {

// The marker name of a byte: `__a` for 'a', `____` for '_', `__0x20` for ' '.
[[nodiscard]] std::string_view byte_name(uint8_t byte) noexcept;

// Appends T, the nested tuple of the markers of `record`'s bytes, to `out`.
void output_quib_param(const TokenStream& path, const Quib& record, TokenStream& out) noexcept;

// The markers of one record: `P :: name ,` at the record's span, for each of
// its bytes. A byte that occurs once gets its tokens made in place. A byte
// that recurs gets its marker made once, as a stream of its own that the host
// may hold on its side, and every occurrence is one copy of it: a copy is one
// host call, where making the tokens anew takes several.
class MarkerCache {
 public:
  MarkerCache(const TokenStream& path, const Quib& record) noexcept;

  // Appends `P :: name ,` for `byte` to `out`.
  void append_marker(TokenStream& out, uint8_t byte) noexcept;

  // `P ::` at the record's span: what stands before every marker, and before
  // `Quib` too.
  const TokenStream& lead() noexcept;

  const Span& span() const noexcept { return span_; }
  std::string_view text() const noexcept { return text_; }

 private:
  void append_new_marker(TokenStream& out, uint8_t byte) noexcept;

  const TokenStream& path_;
  const Span& span_;
  std::string_view text_;
  std::optional<TokenStream> lead_;   // `P ::`, made when first needed
  std::optional<TokenStream> comma_;  // `,`, made with the first marker
  uint8_t seen_[256] = {};         // occurrences of each byte, counted up to 2
  uint16_t slot_[256] = {};        // 1 + index into made_, 0 before it is made
  std::vector<TokenStream> made_;  // markers of recurring bytes
};

// The same, with the record's markers already at hand.
void output_quib_param(MarkerCache& markers, TokenStream& out) noexcept;

// Appends one leaf group `( P :: m1 , ... P :: mk , )` for a run of 1 to 8 bytes.
void write_bytes(TokenStream& out, std::string_view bytes, MarkerCache& markers) noexcept;

}  // namespace quib
