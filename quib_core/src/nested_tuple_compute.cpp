#include "nested_tuple_compute.hpp"

#include "utils.hpp"

namespace quib {

uint64_t find_smaller_power(uint64_t n) noexcept {
  // Stops before 8 * p could wrap: no text is that long, but the loop must
  // still end for every input.
  constexpr uint64_t kLargest = ~uint64_t{0} / 8;
  uint64_t p = 1;
  while (p <= kLargest && 8 * p < n) p *= 8;
  return p;
}

void compute(Str bytes, Span span, LeafWriter leaf_writer, void* context,
             Output& out) {
  if (bytes.empty()) {
    paren(out, span, [](Output&) {});
  } else if (bytes.size() <= 8) {
    // Eight bytes are still one leaf: the writer's group is the whole result.
    leaf_writer(context, bytes, out);
  } else {
    // Each piece is written in place, inside its parent's group: nothing is
    // built twice. The depth is log8(n).
    paren(out, span, [&](Output& inner) {
      const uint64_t chunk = find_smaller_power(bytes.size());
      for (uint64_t at = 0; at < bytes.size(); at += chunk) {
        compute(bytes.substr(at, chunk), span, leaf_writer, context, inner);
        punct_token(inner, ',', span);
      }
    });
  }
}

}  // namespace quib
