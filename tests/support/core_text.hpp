// The core's own text types beside the standard library's, for tests,
// benchmarks and fuzzers: an owned std::string from a view, and printing, so
// that a failed expectation shows the text.
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>

#include "str.hpp"
#include "text.hpp"

namespace quib {

inline std::string to_std(Str text) { return std::string(text.data(), text.size()); }

// What a test's expectation compares when it writes a string literal, which
// reaches the comparison as a pointer. Only for the core's own types, so that
// the standard library's text types keep their own comparisons.
template <class T>
  requires std::is_same_v<T, Str> || std::is_same_v<T, Text>
bool operator==(const T& a, const char* b) {
  return Str(a) == Str(b, std::strlen(b));
}

inline std::ostream& operator<<(std::ostream& out, Str text) {
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
inline std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace quib
