#include "non_syn_parsing.hpp"

// Placeholder until the parser lands.
namespace quib {

Result<ParsedInput> parse_inputs(TokenStream input) {
  return Error(Span::call_site(input.host()), "not implemented");
}

Result<std::optional<Quib>> parse_quib(TokenIter&) { return std::optional<Quib>(); }

}  // namespace quib
