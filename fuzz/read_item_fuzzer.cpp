// Item text through the derive: the fuzzer's bytes are read as Rust-like
// source by a tokenizer that never fails (unbalanced delimiters are closed,
// unterminated strings end at the input's end, other bytes separate tokens),
// so mutations of the seed items in corpus/read_item stay close to items.
// The reader must not crash; its model must hold only runs inside the input,
// fields numbered in order, and keys only where the options give them, all
// different on a struct; the derive's operation list must replay on the test
// host (which checks each operation as the shim does), be one
// `compile_error!` or one `const _`, and be the same through the C entry.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive_fields.hpp"
#include "derive/read_item.hpp"
#include "fuzz_failure.hpp"
#include "test_host.hpp"

namespace {

using namespace quib;
using fuzz::fail;

bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }
bool punct_char(char c) {
  return std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(c) != std::string_view::npos;
}

// Writes the tokens of `text` into `w`.
void tokenize(std::string_view text, testing::TreeWriter& w) {
  std::vector<char> open;  // closing delimiters expected, innermost last
  size_t i = 0;
  auto word = [&](size_t from) {
    size_t j = from;
    while (j < text.size() && ident_char(text[j])) ++j;
    return j;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (ident_start(c)) {
      size_t j = word(i);
      // `r#name`: a raw identifier.
      if (text.substr(i, j - i) == "r" && j + 1 < text.size() && text[j] == '#' &&
          ident_start(text[j + 1])) {
        j = word(j + 1);
      }
      w.ident(text.substr(i, j - i));
      i = j;
    } else if (c >= '0' && c <= '9') {
      size_t j = word(i);
      w.literal(text.substr(i, j - i));
      i = j;
    } else if (c == '"') {
      // Up to the closing quote or the end, which closes it; bytes that are
      // not ASCII become `?`, as a literal of the compiler's is UTF-8.
      std::string literal = "\"";
      size_t j = i + 1;
      for (; j < text.size() && text[j] != '"'; ++j) {
        const bool escape = text[j] == '\\' && j + 1 < text.size();
        literal += static_cast<unsigned char>(text[j]) < 0x80 ? text[j] : '?';
        if (escape) {
          ++j;
          literal += static_cast<unsigned char>(text[j]) < 0x80 ? text[j] : '?';
        }
      }
      w.literal(literal + "\"");
      i = j + 1;
    } else if (c == '\'' && i + 1 < text.size() && ident_start(text[i + 1])) {
      w.punct('\'', Spacing::Joint);
      const size_t j = word(i + 1);
      w.ident(text.substr(i + 1, j - i - 1));
      i = j;
    } else if (c == '$' && text.substr(i, 6) == "$crate") {
      w.ident("$crate");
      i += 6;
    } else if (punct_char(c)) {
      const bool joint = i + 1 < text.size() && (punct_char(text[i + 1]) || text[i + 1] == '\'');
      w.punct(static_cast<unsigned char>(c), joint ? Spacing::Joint : Spacing::Alone);
      ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      w.open(c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace);
      open.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      // A close that matches nothing open is dropped; one that matches an
      // outer group closes the inner ones first.
      size_t k = open.size();
      while (k > 0 && open[k - 1] != c) --k;
      if (k > 0) {
        while (open.size() >= k) {
          w.close();
          open.pop_back();
        }
      }
      ++i;
    } else {
      ++i;
    }
  }
  while (!open.empty()) {
    w.close();
    open.pop_back();
  }
}

bool inside(const TokenStream& run, const qb_v1_input& input) {
  return run.empty() ||
         (run.input() == &input && run.first() <= run.end() && run.end() <= input.token_count);
}

void check_fields(const derive::Item& item, const Vec<derive::Field>& fields, bool is_struct,
                  const qb_v1_input& input) {
  std::set<std::string> keys;
  for (size_t i = 0; i < fields.size(); ++i) {
    const derive::Field& f = fields[i];
    if (f.index != i) fail("fields numbered out of order");
    if (!inside(f.type, input) || f.type.empty()) fail("a field's type is no run of the input");
    if (!f.key) continue;
    if (f.options.skip) fail("a skipped field has a key");
    if (is_struct && f.vis.kind != derive::Visibility::Kind::Pub && !f.options.expose) {
      fail("a field neither pub nor exposed has a key");
    }
    if (is_struct && !keys.insert(std::string(f.key->text.data(), f.key->text.size())).second) {
      fail("two fields with one key");
    }
  }
  (void)item;
}

void check_model(const derive::Item& item, const qb_v1_input& input) {
  for (const derive::GenericParam& p : item.generics.params) {
    if (!inside(p.name, input) || p.name.empty() || !inside(p.bounds, input) ||
        !inside(p.default_value, input)) {
      fail("a generic parameter's run is outside the input");
    }
  }
  if (!inside(item.generics.where_predicates, input)) fail("the where clause is outside the input");
  if (item.kind == derive::Item::Kind::Struct) {
    check_fields(item, item.fields, true, input);
  } else {
    for (const derive::Variant& v : item.variants) {
      if (!inside(v.discriminant, input)) fail("a discriminant is outside the input");
      check_fields(item, v.fields, false, input);
    }
  }
}

void run(const uint8_t* data, size_t size) {
  testing::TestHost host;
  testing::TreeWriter writer(host);
  tokenize(std::string_view(reinterpret_cast<const char*>(data), size), writer);
  const TokenStream input = writer.finish();

  Result<derive::Item> item = derive::read_item(input);
  if (item) check_model(*item, *host.input());

  const std::vector<testing::TokenView> out = host.replay(derive::derive_fields(input));
  // An error is `compile_error!(...)`, followed by the `;` that an item needs
  // (the enum's errors end so).
  const bool is_error = (out.size() == 3 || (out.size() == 4 && out[3].text == ";")) &&
                        out[0].text == "compile_error";
  const bool is_impls = !out.empty() && out[0].text == "const" && out.size() == 7;
  if (!is_error && !is_impls) fail("neither one compile_error! nor one const _");
  if (is_impls && !item) fail("impls for an item the reader refused");

  qb_v1_output raw{};
  if (qb_v1_derive_fields(host.input(), &raw) != QB_V1_OK)
    fail("the C entry refused the host's records");
  const std::vector<testing::TokenView> again = host.replay(raw);
  qb_v1_output_free(&raw);
  if (again != out) fail("the C entry's tokens differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run(data, size);
  return 0;
}
