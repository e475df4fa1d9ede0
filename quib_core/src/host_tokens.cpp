#include "host_tokens.hpp"

namespace quib {
namespace {

// Collects the pieces of a printed form into one owned string.
void append_text(void* sink, const char* text, size_t len) noexcept {
  static_cast<Text*>(sink)->append(Str(text, len));
}

// Whether one record's own fields are in range; its place among the others
// is checked by `is_well_formed`.
bool is_valid_record(const Input& input, const qb_v1_token& token) noexcept {
  if (token.span >= input.span_count) return false;
  if (uint64_t{token.text} + token.text_len > input.text_len) return false;
  switch (token.kind) {
    case QB_V1_GROUP:
      return token.delimiter <= QB_V1_NONE;
    case QB_V1_PUNCT:
      return token.spacing <= QB_V1_ALONE;
    case QB_V1_IDENT:
    case QB_V1_LITERAL:
      return true;
  }
  return false;
}

}  // namespace

Str TokenTree::text() const noexcept {
  const qb_v1_token& token = record();
  return Str(input_->text + token.text, token.text_len);
}

Text TokenTree::to_string() const { return print_trees(input_, index_, record().end); }

Text TokenStream::to_string() const { return print_trees(input_, first_, end_); }

Text print_trees(const Input* input, uint32_t first, uint32_t end) {
  Text text;
  if (first < end) input->print(input->host, first, end, &text, append_text);
  return text;
}

bool is_well_formed(const Input& input) noexcept {
  if (input.span_count == 0) return false;
  if (input.token_count > 0 && (input.tokens == nullptr || input.print == nullptr)) return false;
  if (input.text_len > 0 && input.text == nullptr) return false;
  // The ends of the groups that enclose record i, innermost last. A tree must
  // end inside its parent, and a group's trees must tile it exactly, which
  // the walk checks when it reaches a parent's end.
  Vec<uint32_t> open;
  uint32_t parent_end = input.token_count;
  for (uint32_t i = 0; i < input.token_count; ++i) {
    const qb_v1_token& token = input.tokens[i];
    if (!is_valid_record(input, token)) return false;
    if (token.end <= i || token.end > parent_end) return false;
    if (token.kind != QB_V1_GROUP && token.end != i + 1) return false;
    if (token.kind == QB_V1_GROUP) {
      open.push_back(parent_end);
      parent_end = token.end;
    }
    // Leave every group that ends right after this record.
    while (!open.empty() && parent_end == i + 1) {
      parent_end = open.back();
      open.pop_back();
    }
  }
  return open.empty();
}

// ---- Output

void Output::repeat(uint32_t first, uint32_t end, uint32_t slot) {
  add(QB_V1_OP_REPEAT, first, end, slot);
}

}  // namespace quib

// ---- The layout both sides check

namespace {

#define QB_ENTRY_S(type) {#type, sizeof(type), 0},
#define QB_ENTRY_F(type, field) \
  {#type "." #field, QUIB_OFFSETOF(type, field), sizeof(static_cast<type*>(nullptr)->field)},
#define QB_ENTRY_K(constant) {#constant, constant, 0},
constexpr qb_v1_layout_entry kLayout[] = {QB_V1_LAYOUT(QB_ENTRY_S, QB_ENTRY_F, QB_ENTRY_K)};
#undef QB_ENTRY_S
#undef QB_ENTRY_F
#undef QB_ENTRY_K

}  // namespace

extern "C" const qb_v1_layout_entry* qb_v1_layout(qb_size* count) noexcept {
  *count = sizeof(kLayout) / sizeof(kLayout[0]);
  return kLayout;
}
