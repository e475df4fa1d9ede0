#include "nested_tuple_compute.hpp"

// Placeholder until the layout lands.
namespace quib {

uint64_t find_smaller_power(uint64_t) noexcept { return 1; }

TokenStream compute(std::string_view, const Span& span, LeafWriter, void*) noexcept {
  return TokenStream(span.host());
}

}  // namespace quib
