#include "nested_tuple_compute.hpp"

#include "utils.hpp"

namespace quib {

uint64_t find_smaller_power(uint64_t n) noexcept {
  // Stops before 8 * p could wrap: no text is that long, but the loop must
  // still end for every input.
  constexpr uint64_t kLargest = UINT64_MAX / 8;
  uint64_t p = 1;
  while (p <= kLargest && 8 * p < n) p *= 8;
  return p;
}

TokenStream compute(std::string_view bytes, const Span& span, LeafWriter leaf_writer,
                    void* context) noexcept {
  TokenStream result(span.host());
  if (bytes.empty()) {
    result.push(paren(span, [](TokenStream&) {}));
  } else if (bytes.size() <= 8) {
    // Eight bytes are still one leaf: the writer's group is the whole result.
    leaf_writer(context, bytes, result);
  } else {
    // Each piece's group is built once, inside its parent's fill, and moved
    // in: nothing finished is copied or walked again. The depth is log8(n).
    result.push(paren(span, [&](TokenStream& inner) {
      const uint64_t chunk = find_smaller_power(bytes.size());
      for (uint64_t at = 0; at < bytes.size(); at += chunk) {
        inner.append(compute(bytes.substr(at, chunk), span, leaf_writer, context));
        inner.push(punct_token(',', span));
      }
    }));
  }
  return result;
}

}  // namespace quib
