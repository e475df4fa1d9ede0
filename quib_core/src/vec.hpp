// A growable array: the few operations of std::vector that the core uses.
//
// The core is compiled on every clean build of every user, and <vector>
// (with vector<bool> and the range machinery it brings) is about a tenth of
// that compile; this is all of it that the core needs. Memory comes from the
// C library's allocator, so no C++ runtime is linked for it.
#pragma once

#include "base.hpp"

namespace quib {

template <class T>
class Vec {
 public:
  Vec() noexcept = default;
  QUIB_ALWAYS_INLINE Vec(Vec&& other) noexcept
      : data_(exchange(other.data_, nullptr)),
        size_(exchange(other.size_, 0)),
        capacity_(exchange(other.capacity_, 0)) {}
  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      release();
      data_ = exchange(other.data_, nullptr);
      size_ = exchange(other.size_, 0);
      capacity_ = exchange(other.capacity_, 0);
    }
    return *this;
  }
  Vec(const Vec&) = delete;
  Vec& operator=(const Vec&) = delete;
  QUIB_ALWAYS_INLINE ~Vec() { release(); }

  QUIB_ALWAYS_INLINE void push_back(T&& value) {
    if (size_ == capacity_) grow();
    new (data_ + size_, Place{}) T(static_cast<T&&>(value));
    ++size_;
  }
  QUIB_ALWAYS_INLINE void push_back(const T& value) {
    if (size_ == capacity_) grow();
    new (data_ + size_, Place{}) T(value);
    ++size_;
  }
  QUIB_ALWAYS_INLINE void pop_back() noexcept { data_[--size_].~T(); }

  // Appends `count` elements copied from `from`; for plain data only.
  QUIB_ALWAYS_INLINE void append(const T* from, size_t count) {
    static_assert(__is_trivially_copyable(T));
    if (count > capacity_ - size_)
      reserve(size_ + count > 2 * capacity_ ? size_ + count : 2 * capacity_);
    copy_bytes(data_ + size_, from, count * sizeof(T));
    size_ += count;
  }

  // Room for `capacity` elements in all, moved once.
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    if constexpr (__is_trivially_copyable(T)) {
      // Plain data moves with its bytes: the allocator may grow it in place.
      data_ = static_cast<T*>(reallocate(data_, capacity * sizeof(T)));
    } else {
      T* moved = static_cast<T*>(allocate(capacity * sizeof(T)));
      for (size_t i = 0; i < size_; ++i) {
        new (moved + i, Place{}) T(static_cast<T&&>(data_[i]));
        data_[i].~T();
      }
      deallocate(data_);
      data_ = moved;
    }
    capacity_ = capacity;
  }

  QUIB_ALWAYS_INLINE bool empty() const noexcept { return size_ == 0; }
  QUIB_ALWAYS_INLINE size_t size() const noexcept { return size_; }
  QUIB_ALWAYS_INLINE T* data() noexcept { return data_; }
  QUIB_ALWAYS_INLINE const T* data() const noexcept { return data_; }
  QUIB_ALWAYS_INLINE T& operator[](size_t i) noexcept { return data_[i]; }
  QUIB_ALWAYS_INLINE const T& operator[](size_t i) const noexcept { return data_[i]; }
  QUIB_ALWAYS_INLINE T& front() noexcept { return data_[0]; }
  QUIB_ALWAYS_INLINE const T& front() const noexcept { return data_[0]; }
  QUIB_ALWAYS_INLINE T& back() noexcept { return data_[size_ - 1]; }
  QUIB_ALWAYS_INLINE const T& back() const noexcept { return data_[size_ - 1]; }
  QUIB_ALWAYS_INLINE T* begin() noexcept { return data_; }
  QUIB_ALWAYS_INLINE T* end() noexcept { return data_ + size_; }
  QUIB_ALWAYS_INLINE const T* begin() const noexcept { return data_; }
  QUIB_ALWAYS_INLINE const T* end() const noexcept { return data_ + size_; }

 private:
  QUIB_ALWAYS_INLINE void grow() { reserve(capacity_ == 0 ? 4 : 2 * capacity_); }

  void release() noexcept {
    for (size_t i = 0; i < size_; ++i) data_[i].~T();
    deallocate(data_);
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace quib
