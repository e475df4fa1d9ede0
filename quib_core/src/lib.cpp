#include "lib.hpp"

#include "no_const_generics.hpp"
#include "non_syn_parsing.hpp"
#include "utils.hpp"

namespace quib {

void output_quib(const PathPrefix& path, const Quib& record, Output& out) {
  const Span span = record.span;
  path.write(out);
  colon2_token(out, span);
  ident_token(out, "Quib", span);
  punct_token(out, '<', span);
  output_quib_param(path, record, out);
  punct_token(out, '>', span);
}

Output qb_impl(const TokenStream& input) {
  Output out;
  // Everything is parsed before anything is emitted, so an expansion is
  // either types only or the error only.
  Result<ParsedInput> parsed = parse_inputs(input);
  if (!parsed) {
    to_compile_error(parsed.error(), out);
    return out;
  }
  const TokenStream& path = parsed->path;
  const Vec<Quib>& records = parsed->records;
  // About five operations per byte, and a few per record and per leaf; a
  // record writes `Quib` and at most 256 marker names of up to six bytes.
  size_t bytes = 0;
  for (const Quib& record : records) bytes += record.text.size();
  const size_t names = bytes < 256 ? bytes : 256;
  out.reserve(6 * bytes + 12 * records.size() + 2, (4 + 6 * names) * records.size());
  if (records.size() == 1) {
    output_quib(path, records.front(), out);
    return out;
  }
  // Any other count is a tuple, `()` for none; each comma carries the span of
  // the type before it.
  paren(out, Span::call_site(), [&](Output& tuple) {
    for (const Quib& record : records) {
      output_quib(path, record, tuple);
      punct_token(tuple, ',', record.span);
    }
  });
  return out;
}

namespace {

// The expansion of `input`, or the reason there is none.
int expand(const qb_v1_input* input, qb_v1_output* output) {
  if (input == nullptr || output == nullptr || !is_well_formed(*input)) return QB_V1_BAD_INPUT;
  hand_over(qb_impl(TokenStream(input)), *output);
  return QB_V1_OK;
}

}  // namespace

void hand_over(Output out, qb_v1_output& output) noexcept {
  auto* owned = new (allocate(sizeof(Output)), Place{}) Output(move(out));
  output = qb_v1_output{owned->ops().data(), owned->ops().size(), owned->text().data(),
                        owned->text().size(), owned};
}

}  // namespace quib

extern "C" int qb_v1_expand(const qb_v1_input* input, qb_v1_output* output) noexcept {
  return quib::expand(input, output);
}

extern "C" void qb_v1_output_free(qb_v1_output* output) noexcept {
  if (output == nullptr) return;
  auto* owned = static_cast<quib::Output*>(output->owner);
  if (owned != nullptr) {
    owned->~Output();
    quib::deallocate(owned);
  }
  *output = qb_v1_output{};
}
