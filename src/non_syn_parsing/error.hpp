// Failures as values: an `Error` is a finished message and the span to report
// it at; a `Result<T>` is either a `T` or an `Error`.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "../host_tokens.hpp"

namespace quib {

struct Error {
  // Copies `message`; the caller has formatted it already.
  Error(Span span, std::string_view message) : message(message), span(span) {}

  std::string message;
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
  Result(T value) : ok_(true) { new (&value_) T(std::move(value)); }
  // The value made in place from `args`, moved nowhere.
  template <class... Args>
  explicit Result(std::in_place_t, Args&&... args) : ok_(true) {
    new (&value_) T(static_cast<Args&&>(args)...);
  }
  Result(Error error) : ok_(false) { new (&error_) Error(std::move(error)); }
  Result(Result&& other) : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(std::move(other.value_));
    } else {
      new (&error_) Error(std::move(other.error_));
    }
  }
  Result& operator=(Result&& other) {
    if (this != &other) {
      destroy();
      new (this) Result(std::move(other));
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  T& operator*() & { return value_; }
  T&& operator*() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }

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
