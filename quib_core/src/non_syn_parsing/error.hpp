// Failures as values: an `Error` is a finished message and the span to report
// it at; a `Result<T>` is either a `T` or an `Error`.
#pragma once

#include "../host_tokens.hpp"
#include "../text.hpp"

namespace quib {

struct Error {
  // Copies `message`; the caller has formatted it already.
  QUIB_ALWAYS_INLINE Error(Span span, Str message) : message(message), span(span) {}
  // Takes `message` as it is.
  QUIB_ALWAYS_INLINE Error(Span span, Text&& message) noexcept
      : message(move(message)), span(span) {}

  Text message;
  Span span;
};

// Appends the expansion `compile_error ! ( "message" )`, every token at the
// error's span. The error is left as it is, so converting it again gives
// equal tokens.
void to_compile_error(const Error& error, Output& out);

// Either a value or the first `Error` met on the way to it.
template <class T>
class [[nodiscard]] Result {
 public:
  QUIB_ALWAYS_INLINE Result(T value) : ok_(true) { new (&value_, Place{}) T(move(value)); }
  // The value made in place from `args`, moved nowhere.
  template <class... Args>
  explicit Result(InPlace, Args&&... args) : ok_(true) {
    new (&value_, Place{}) T(forward<Args>(args)...);
  }
  QUIB_ALWAYS_INLINE Result(Error error) : ok_(false) { new (&error_, Place{}) Error(move(error)); }
  Result(Result&& other) : ok_(other.ok_) {
    if (ok_) {
      new (&value_, Place{}) T(move(other.value_));
    } else {
      new (&error_, Place{}) Error(move(other.error_));
    }
  }
  Result& operator=(Result&& other) {
    if (this != &other) {
      destroy();
      new (this, Place{}) Result(move(other));
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  QUIB_ALWAYS_INLINE ~Result() { destroy(); }

  QUIB_ALWAYS_INLINE bool ok() const { return ok_; }
  QUIB_ALWAYS_INLINE explicit operator bool() const { return ok_; }

  QUIB_ALWAYS_INLINE T& value() & { return value_; }
  QUIB_ALWAYS_INLINE const T& value() const& { return value_; }
  QUIB_ALWAYS_INLINE T&& value() && { return move(value_); }
  QUIB_ALWAYS_INLINE T& operator*() & { return value_; }
  QUIB_ALWAYS_INLINE T&& operator*() && { return move(value_); }
  QUIB_ALWAYS_INLINE T* operator->() { return &value_; }
  QUIB_ALWAYS_INLINE const T* operator->() const { return &value_; }

  QUIB_ALWAYS_INLINE const Error& error() const& { return error_; }
  QUIB_ALWAYS_INLINE Error&& error() && { return move(error_); }

 private:
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  bool ok_;
  union {
    T value_;
    Error error_;
  };
};

}  // namespace quib
