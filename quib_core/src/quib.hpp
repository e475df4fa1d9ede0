// One decoded string, as the parser makes it and the encoder spells it.
#pragma once

#include "host_tokens.hpp"
#include "text.hpp"

namespace quib {

// One decoded string: its UTF-8 text and the span every token made for it
// carries.
struct Quib {
  Text text;
  Span span;
};

}  // namespace quib
