// A value or nothing: the few operations of std::optional that the core uses.
#pragma once

#include "base.hpp"

namespace quib {

// Keeps a T inside the object itself, beside a flag that tells whether it is alive. Placement new
// makes the value and reset() destroys it, so flag and lifetime must change together. Access
// through * and -> checks nothing: test the option first.
template <class T>
class Option {
 public:
  // Nothing.
  QUIB_ALWAYS_INLINE Option() noexcept {}
  QUIB_ALWAYS_INLINE Option(T value) : has_(true) { new (&value_, Place{}) T(move(value)); }
  // The value made in place from `args`, moved nowhere.
  template <class... Args>
  explicit Option(InPlace, Args&&... args) : has_(true) {
    new (&value_, Place{}) T(forward<Args>(args)...);
  }
  Option(const Option& other) : has_(other.has_) {
    if (has_) new (&value_, Place{}) T(other.value_);
  }
  // The source stays engaged, holding a moved-from value that its own destructor ends.
  Option(Option&& other) noexcept : has_(other.has_) {
    if (has_) new (&value_, Place{}) T(move(other.value_));
  }
  // `other` is already a separate object when reset() runs, so x = x keeps its value.
  Option& operator=(Option other) noexcept {
    reset();
    if (other.has_) {
      new (&value_, Place{}) T(move(other.value_));
      has_ = true;
    }
    return *this;
  }
  QUIB_ALWAYS_INLINE ~Option() { reset(); }

  QUIB_ALWAYS_INLINE bool has_value() const noexcept { return has_; }
  QUIB_ALWAYS_INLINE explicit operator bool() const noexcept { return has_; }

  QUIB_ALWAYS_INLINE T& operator*() & noexcept { return value_; }
  QUIB_ALWAYS_INLINE const T& operator*() const& noexcept { return value_; }
  QUIB_ALWAYS_INLINE T&& operator*() && noexcept { return move(value_); }
  QUIB_ALWAYS_INLINE T* operator->() noexcept { return &value_; }
  QUIB_ALWAYS_INLINE const T* operator->() const noexcept { return &value_; }

  void reset() noexcept {
    if (has_) value_.~T();
    has_ = false;
  }

 private:
  bool has_ = false;
  // In a union, T is neither constructed nor destroyed implicitly, so an empty option runs no T
  // code.
  union {
    T value_;
  };
};

}  // namespace quib
