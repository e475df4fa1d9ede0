// Byte markers: each byte of a text spelled as `P :: name`, with the name
// taken from a constant table.
#pragma once

#include <cstdint>
#include <string_view>

#include "host_tokens.hpp"
#include "lib.hpp"

namespace quib {

// The marker name of a byte: `__a` for 'a', `____` for '_', `__0x20` for ' '.
[[nodiscard]] std::string_view byte_name(uint8_t byte) noexcept;

// Appends T, the nested tuple of the markers of `record`'s bytes, to `out`.
void output_quib_param(const TokenStream& path, const Quib& record, TokenStream& out) noexcept;

// Appends one leaf group `( P :: m1 , ... P :: mk , )` for a run of 1 to 8 bytes.
void write_bytes(TokenStream& out, std::string_view bytes, const TokenStream& path,
                 const Span& span) noexcept;

}  // namespace quib
