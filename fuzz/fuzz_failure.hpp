// Stops a fuzz run on a broken property, printing what broke and the values
// involved (escaped, so control bytes show), then aborting so that libFuzzer
// saves the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quib::fuzz {

inline void print_escaped(const char* label, std::string_view s) {
  std::fprintf(stderr, "  %s (%zu bytes): \"", label, s.size());
  size_t shown = s.size() < 400 ? s.size() : 400;
  for (size_t i = 0; i < shown; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", c);
    }
  }
  std::fprintf(stderr, shown < s.size() ? "\"...\n" : "\"\n");
}

[[noreturn]] inline void fail(const char* what, std::string_view a = {}, std::string_view b = {},
                              std::string_view c = {}) {
  std::fprintf(stderr, "\n==== property broken: %s\n", what);
  if (!a.empty()) print_escaped("a", a);
  if (!b.empty()) print_escaped("b", b);
  if (!c.empty()) print_escaped("c", c);
  std::abort();
}

}  // namespace quib::fuzz
