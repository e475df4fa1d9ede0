#include "no_const_generics.hpp"

// Placeholder until the byte markers land.
namespace quib {

std::string_view byte_name(uint8_t) noexcept { return "__0x00"; }

void output_quib_param(const TokenStream&, const Quib&, TokenStream&) noexcept {}

void write_bytes(TokenStream&, std::string_view, const TokenStream&, const Span&) noexcept {}

}  // namespace quib
