// `#[derive(Fields)]` until its reader and writer are in: every derive
// expands to one `compile_error!`, so that the derive's crate and its link to
// the core can be built and tested meanwhile.
#include "../host_tokens.h"
#include "../host_tokens.hpp"
#include "../non_syn_parsing/error.hpp"

extern "C" int qb_v1_derive_fields(const qb_v1_input* input, qb_v1_output* output) noexcept {
  using namespace quib;
  if (input == nullptr || output == nullptr || !is_well_formed(*input)) return QB_V1_BAD_INPUT;
  auto* owned = new (allocate(sizeof(Output)), Place{}) Output;
  to_compile_error(Error(Span::call_site(), Str("quib::Fields: not implemented yet")), *owned);
  // An item, where a macro call needs its `;`.
  owned->punct(';', Spacing::Alone, Span::call_site());
  *output = qb_v1_output{owned->ops().data(), owned->ops().size(), owned->text().data(),
                         owned->text().size(), owned};
  return QB_V1_OK;
}
