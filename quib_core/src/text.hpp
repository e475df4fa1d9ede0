// Owned bytes: the text of a decoded string, a message, a printed token.
// Always moved, never copied by accident: a copy is asked for by name.
#pragma once

#include "str.hpp"
#include "vec.hpp"

namespace quib {

class Text {
 public:
  Text() noexcept = default;
  QUIB_ALWAYS_INLINE explicit Text(Str text) { append(text); }
  Text(Text&&) noexcept = default;
  Text& operator=(Text&&) noexcept = default;

  // An owned copy of the same bytes.
  [[nodiscard]] QUIB_ALWAYS_INLINE Text clone() const { return Text(view()); }

  QUIB_ALWAYS_INLINE void append(Str text) { bytes_.append(text.data(), text.size()); }
  QUIB_ALWAYS_INLINE void push_back(char ch) { bytes_.push_back(ch); }
  Text& operator+=(Str text) {
    append(text);
    return *this;
  }
  QUIB_ALWAYS_INLINE void reserve(size_t size) { bytes_.reserve(size); }

  QUIB_ALWAYS_INLINE const char* data() const noexcept { return bytes_.data(); }
  QUIB_ALWAYS_INLINE size_t size() const noexcept { return bytes_.size(); }
  QUIB_ALWAYS_INLINE bool empty() const noexcept { return bytes_.empty(); }
  // Also what a `Str` made from a Text sees.
  QUIB_ALWAYS_INLINE Str view() const noexcept { return Str(bytes_.data(), bytes_.size()); }

 private:
  Vec<char> bytes_;
};

// The pieces one after another, as one owned text, allocated once:
// join("Expected `", name, "`") for a message that quotes `name`. One
// function with empty pieces by default, not a template: each message's
// literals would otherwise make one more instance to compile.
[[nodiscard]] inline Text join(Str a, Str b, Str c = {}, Str d = {}, Str e = {}) {
  Text text;
  text.reserve(a.size() + b.size() + c.size() + d.size() + e.size());
  const Str pieces[] = {a, b, c, d, e};
  for (const Str piece : pieces) text.append(piece);
  return text;
}

}  // namespace quib
