// The visits of `#[derive(Fields)]`: `VisitFields` and, with `mut` access,
// `VisitFieldsMut`, one impl each per type, generic over the visitor, bounded
// by one `FieldVisitor` (or `FieldVisitorMut`) bound per keyed field and with
// one call per field written out, in declaration order; for an enum, a
// `match` over the variants, and `VariantName`.
#pragma once

#include "../host_tokens.hpp"
#include "item.hpp"

namespace quib::derive {

// A struct's visits, written inside the struct's `const _`, where each keyed
// field's key is the alias `__QuibKey<index>` that emit_struct declares.
void emit_struct_visits(const Item& item, Output& out);

// An enum's visits and `VariantName`, its keys spelt out.
void emit_enum_visits(const Item& item, Output& out);

}  // namespace quib::derive
