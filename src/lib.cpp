#include "lib.hpp"

#include "no_const_generics.hpp"
#include "non_syn_parsing.hpp"
#include "utils.hpp"

namespace quib {

void output_quib(const TokenStream& path, const Quib& record, TokenStream& out) noexcept {
  const Span& span = record.span;
  // The same `P ::` goes before `Quib` and before every marker.
  MarkerCache markers(path, record);
  out.extend(markers.lead());
  out.push(ident_token("Quib", span));
  out.push(punct_token('<', span));
  output_quib_param(markers, out);
  out.push(punct_token('>', span));
}

TokenStream qb_impl(TokenStream input) {
  const Host* host = input.host();
  // Everything is parsed before anything is emitted, so an expansion is
  // either types only or the error only.
  Result<ParsedInput> parsed = parse_inputs(std::move(input));
  if (!parsed) return to_compile_error(parsed.error());
  const TokenStream& path = parsed->path;
  const std::vector<Quib>& records = parsed->records;
  TokenStream out(host);
  if (records.size() == 1) {
    output_quib(path, records.front(), out);
    return out;
  }
  // Any other count is a tuple, `()` for none; each comma carries the span of
  // the type before it.
  out.push(paren(Span::call_site(host), [&](TokenStream& tuple) {
    for (const Quib& record : records) {
      output_quib(path, record, tuple);
      tuple.push(punct_token(',', record.span));
    }
  }));
  return out;
}

}  // namespace quib

extern "C" qb_v1_stream qb_v1_expand(const qb_host_v1* host, qb_v1_stream input) noexcept {
#if defined(__cpp_exceptions)
  try {
#endif
    return quib::qb_impl(quib::TokenStream(host, input)).release();
#if defined(__cpp_exceptions)
  } catch (...) {
    // Only allocation can throw; the host reports the missing expansion.
    return qb_v1_stream{0};
  }
#endif
}
