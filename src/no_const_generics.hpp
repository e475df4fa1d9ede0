// Byte markers: each byte of a text spelled as `P :: name`, with the name
// taken from a constant table.
#pragma once

#include "host_tokens.hpp"
#include "quib.hpp"
#include "utils.hpp"

namespace quib {

// The marker name of a byte: `__a` for 'a', `____` for '_', `__0x20` for ' '.
[[nodiscard]] Str byte_name(uint8_t byte) noexcept;

// Appends T, the nested tuple of the markers of `record`'s bytes, to `out`.
void output_quib_param(const PathPrefix& path, const Quib& record, Output& out);

// The markers of one record: `P :: name ,` at the record's span, for each of
// its bytes. A byte that occurs once has its marker written in place. A byte
// that recurs has its marker written once, and every later occurrence repeats
// those operations, so the host may build that marker once and copy it.
class MarkerCache {
 public:
  MarkerCache(const PathPrefix& path, const Quib& record) noexcept;

  // Appends `P :: name ,` for `byte` to `out`.
  void append_marker(Output& out, uint8_t byte);

  Span span() const noexcept { return span_; }
  Str text() const noexcept { return text_; }

 private:
  void write_marker(Output& out, uint8_t byte);

  // Plain data, so that the table below starts as one block of zeros.
  struct Stretch {
    uint32_t first;  // operations [first, end) wrote the marker; end 0 before
    uint32_t end;
    uint32_t slot;   // 1 + the slot, given at the first repeat; 0 before
  };

  PathPrefix path_;
  Span span_;
  Str text_;
  uint8_t seen_[256] = {};    // occurrences of each byte, counted up to 2
  Stretch written_[256] = {};  // markers of recurring bytes
};

// Appends one leaf group `( P :: m1 , ... P :: mk , )` for a run of 1 to 8 bytes.
void write_bytes(Output& out, Str bytes, MarkerCache& markers);

}  // namespace quib
