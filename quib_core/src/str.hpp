// A borrowed run of bytes: the core's view of text it does not own, such as
// the input's names and literals, or a slice of an owned `Text`.
#pragma once

#include "base.hpp"

namespace quib {

class Str {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  constexpr Str() noexcept = default;
  QUIB_TINY_INLINE constexpr Str(const char* data, size_t size) noexcept
      : data_(data), size_(size) {}
  // A string literal, without its terminating NUL: "Quib" is four bytes.
  template <size_t N>
  QUIB_TINY_INLINE constexpr Str(const char (&literal)[N]) noexcept
      : data_(literal), size_(N - 1) {}
  // Any contiguous text that has `data()` and `size()`, such as a
  // std::string in a test; it must outlive the view.
  template <class S>
  requires requires(const S& s) {
    static_cast<const char*>(s.data());
    static_cast<size_t>(s.size());
  }
  QUIB_TINY_INLINE constexpr Str(const S& text) noexcept
      : data_(text.data()), size_(text.size()) {}

  QUIB_TINY_INLINE constexpr const char* data() const noexcept { return data_; }
  QUIB_TINY_INLINE constexpr size_t size() const noexcept { return size_; }
  QUIB_TINY_INLINE constexpr bool empty() const noexcept { return size_ == 0; }
  QUIB_TINY_INLINE constexpr char operator[](size_t i) const noexcept { return data_[i]; }
  QUIB_TINY_INLINE constexpr char front() const noexcept { return data_[0]; }
  QUIB_TINY_INLINE constexpr char back() const noexcept { return data_[size_ - 1]; }
  QUIB_TINY_INLINE constexpr const char* begin() const noexcept { return data_; }
  QUIB_TINY_INLINE constexpr const char* end() const noexcept { return data_ + size_; }

  // At most `count` bytes from `at`; `at` past the end gives an empty view.
  QUIB_TINY_INLINE constexpr Str substr(size_t at, size_t count = npos) const noexcept {
    if (at > size_) at = size_;
    if (count > size_ - at) count = size_ - at;
    return Str(data_ + at, count);
  }
  QUIB_TINY_INLINE constexpr void remove_prefix(size_t count) noexcept {
    data_ += count;
    size_ -= count;
  }
  constexpr bool starts_with(Str prefix) const noexcept;

  // The first `ch` from `at` on, or npos.
  QUIB_TINY_INLINE constexpr size_t find(char ch, size_t at = 0) const noexcept {
    for (size_t i = at; i < size_; ++i) {
      if (data_[i] == ch) return i;
    }
    return npos;
  }
  // The first byte that is not `ch`, or npos.
  QUIB_TINY_INLINE constexpr size_t find_first_not_of(char ch) const noexcept {
    for (size_t i = 0; i < size_; ++i) {
      if (data_[i] != ch) return i;
    }
    return npos;
  }
  // The last byte that is not `ch`, or npos.
  QUIB_TINY_INLINE constexpr size_t find_last_not_of(char ch) const noexcept {
    for (size_t i = size_; i > 0; --i) {
      if (data_[i - 1] != ch) return i - 1;
    }
    return npos;
  }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Byte for byte; a loop rather than memcmp, so that tables can be checked
// when the core is compiled. A namespace function rather than a friend, so
// that an owned `Text` compares through its view too.
QUIB_TINY_INLINE constexpr bool operator==(Str a, Str b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

QUIB_TINY_INLINE constexpr bool Str::starts_with(Str prefix) const noexcept {
  return size_ >= prefix.size_ && substr(0, prefix.size_) == prefix;
}

}  // namespace quib
