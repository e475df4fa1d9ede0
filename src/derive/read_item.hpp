// Reading the derive's input, the item the compiler hands `#[derive(Fields)]`,
// into the model of item.hpp, with the helper attribute `#[fields(...)]`
// applied and every field's key decided.
//
//   #[fields(rename(b = bee))]
//   pub struct S<'a, T: Clone = u8> where T: Copy { pub a: &'a T, pub b: T, c: u8 }
//
// reads as a named struct `S` with two generic parameters, the predicates
// `T: Copy`, and three fields keyed `a`, `bee` and none (`c` is private).
#pragma once

#include "../host_tokens.hpp"
#include "../non_syn_parsing/error.hpp"
#include "item.hpp"

namespace quib::derive {

// The item in `input`, or the first thing wrong with it, at its token: a
// union, an unknown option, a name in an option that is no field, a
// malformed form.
[[nodiscard]] Result<Item> read_item(const TokenStream& input);

}  // namespace quib::derive
