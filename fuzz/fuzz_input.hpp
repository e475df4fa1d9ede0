// Reads a fuzzer's input as a stream of small decisions. Past the end every
// read yields 0, so any input, even an empty one, drives a complete run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quib::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  uint16_t u16() {
    uint16_t hi = byte();
    return static_cast<uint16_t>(hi << 8 | byte());
  }

  // A value in [0, n); n must be at least 1.
  uint32_t below(uint32_t n) { return n <= 256 ? byte() % n : u16() % n; }

  bool coin() { return byte() & 1; }

  // Up to `n` raw bytes, fewer at the end of the input.
  std::string_view bytes(size_t n) {
    size_t take = n < size_ - pos_ ? n : size_ - pos_;
    if (pos_ >= size_) take = 0;
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace quib::fuzz
