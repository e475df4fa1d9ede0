#include "../non_syn_parsing.hpp"

// Placeholder until the literal decoders land.
namespace quib {

Result<Quib> parse_literal(Literal literal) {
  return Error(literal.span(), "not implemented");
}

}  // namespace quib
