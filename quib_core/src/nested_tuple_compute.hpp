// The nested tuple layout: runs of at most eight bytes, grouped in pieces
// whose size is a power of eight, so no tuple holds more than eight elements.
#pragma once

#include "host_tokens.hpp"

namespace quib {

// Appends one leaf for a run of 1 to 8 bytes to the output.
using LeafWriter = void (*)(void* context, Str run, Output& out);

// The largest power of eight strictly below `n` (1 for n <= 8): 8 for 9..64,
// 64 for 65..512.
[[nodiscard]] uint64_t find_smaller_power(uint64_t n) noexcept;

// Appends exactly one group laying out `bytes`: `()` when empty, the leaf
// writer's output for 1 to 8 bytes, otherwise `( piece , piece , ... )`.
void compute(Str bytes, Span span, LeafWriter leaf_writer, void* context,
             Output& out);

}  // namespace quib
