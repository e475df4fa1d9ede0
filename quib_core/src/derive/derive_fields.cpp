#include "derive_fields.hpp"

#include "emit.hpp"
#include "emit_enum.hpp"
#include "read_item.hpp"

namespace quib::derive {

namespace {

// `compile_error!("...");`: the output stands where items do, where a macro
// call ends in `;` (without it rustc adds errors of its own about the
// output's form).
void item_error(const Error& error, Output& out) {
  to_compile_error(error, out);
  punct_token(out, ';', error.span);
}

}  // namespace

Output derive_fields(const TokenStream& input) {
  Output out;
  // Everything is read before anything is written, so the output is either
  // the impls or one error.
  Result<Item> item = read_item(input);
  if (!item) {
    item_error(item.error(), out);
    return out;
  }
  if (item->kind == Item::Kind::Enum) {
    if (Option<Error> error = check_enum(*item)) {
      item_error(*error, out);
    } else {
      emit_enum(*item, out);
    }
    return out;
  }
  emit_struct(*item, out);
  return out;
}

namespace {

// The impls for `input`, or the reason there are none.
int derive(const qb_v1_input* input, qb_v1_output* output) {
  if (input == nullptr || output == nullptr || !is_well_formed(*input)) return QB_V1_BAD_INPUT;
  hand_over(derive_fields(TokenStream(input)), *output);
  return QB_V1_OK;
}

}  // namespace

}  // namespace quib::derive

extern "C" int qb_v1_derive_fields(const qb_v1_input* input, qb_v1_output* output) noexcept {
  return quib::derive::derive(input, output);
}
