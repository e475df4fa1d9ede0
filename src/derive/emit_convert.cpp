// The conversion's tokens, written from the item model alone: the source
// side (parts, `IntoParts`, one `TakeField` per key) inside one `const _`,
// then the target side (`from_fields`, and `FromFields` when every field has
// a key). The layout is quib/src/from_fields.rs's, token for token.
#include "emit_convert.hpp"

#include "../nested_tuple_compute.hpp"
#include "../no_const_generics.hpp"
#include "../non_syn_parsing.hpp"
#include "../utils.hpp"

namespace quib::derive {
namespace {
// Named too: every .cpp of the core is compiled in one unit, where the
// anonymous namespaces of the derive's files are one.
namespace convert {

// `name` without a leading `r#`: the text a key spells.
Str unraw(Str name) noexcept {
  if (name.size() > 2 && name[0] == 'r' && name[1] == '#') return name.substr(2, name.size() - 2);
  return name;
}

// `n` in decimal.
Text decimal(uint32_t n) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  Text text;
  while (count != 0) text.push_back(digits[--count]);
  return text;
}

// The text by which options name a field: its name less `r#`, or its index.
Text member_text(const Field& field) {
  if (field.name) return Text(unraw(field.name->text()));
  return decimal(field.index);
}

bool names(const Vec<TokenTree>& list, Str member) {
  for (const TokenTree& entry : list) {
    if (unraw(entry.text()) == member) return true;
  }
  return false;
}

// Whether the trees end in a `,`, so that more predicates can follow.
bool ends_in_comma(const TokenStream& trees) noexcept {
  Option<TokenTree> last;
  TokenIter iter = trees.into_iter();
  while (Option<TokenTree> tree = iter.next()) last = *tree;
  return last && last->is_punct() && last->as_char() == ',';
}

// One tree as a stream of itself, for copying.
TokenStream one_tree(const TokenTree& tree) noexcept {
  return TokenStream(tree.input(), tree.index(), tree.input()->tokens[tree.index()].end);
}

// The tokens of the expansion: everything at one span, every path from the
// root.
class Writer {
 public:
  Writer(Output& out, const Root& root, Span at) : out_(out), root_(root), at_(at) {}

  void id(Str name) { ident_token(out_, name, at_); }
  void p(char32_t ch) { punct_token(out_, ch, at_); }
  void sep() { colon2_token(out_, at_); }
  void arrow() {
    out_.punct('-', Spacing::Joint, at_);
    p('>');
  }
  void open(Delimiter delimiter) { out_.open(delimiter, at_); }
  void close() { out_.close(); }
  void copy(const TokenStream& trees) { out_.copy(trees); }
  void integer(uint32_t value) { out_.integer(value, at_); }

  // `R`: the caller's path, or `:: quib`.
  void root() {
    if (root_.path) {
      out_.copy(*root_.path);
    } else {
      sep();
      id("quib");
    }
  }
  // `R :: name`.
  void root_item(Str name) {
    root();
    sep();
    id(name);
  }
  // `R :: __private :: name`.
  void hidden(Str name) {
    root_item("__private");
    sep();
    id(name);
  }
  // `#[word]` or `#[word(arg)]`.
  void attribute(Str word, Str arg = Str()) {
    p('#');
    open(Delimiter::Bracket);
    id(word);
    if (!arg.empty()) {
      open(Delimiter::Parenthesis);
      id(arg);
      close();
    }
    close();
  }
  // `#[doc = "text"]`.
  void doc(Str text) {
    p('#');
    open(Delimiter::Bracket);
    id("doc");
    p('=');
    out_.string(text, at_);
    close();
  }
  // `__quib_<n>`, a local of the expansion.
  void local(uint32_t n) {
    Text name(Str("__quib_"));
    name.append(decimal(n).view());
    id(name.view());
  }
  // The field's member: its name as written, or its index.
  void member(const Field& field) {
    if (field.name) {
      copy(one_tree(*field.name));
    } else {
      integer(field.index);
    }
  }

  // `R :: Quib < T >` for `text`, T the nested tuple of its byte markers, all
  // at `span`.
  void key(Str text, Span span) {
    const Span saved = at_;
    at_ = span;
    root_item("Quib");
    p('<');
    compute(text, span, &Writer::leaf, this, out_);
    p('>');
    at_ = saved;
  }

  Output& out() { return out_; }

 private:
  // `( R :: __a , R :: __b , )` for a run of one to eight bytes.
  static void leaf(void* context, Str run, Output&) {
    Writer& w = *static_cast<Writer*>(context);
    w.open(Delimiter::Parenthesis);
    for (size_t i = 0; i < run.size(); ++i) {
      w.root_item(byte_name(static_cast<uint8_t>(run[i])));
      w.p(',');
    }
    w.close();
  }

  Output& out_;
  const Root& root_;
  Span at_;
};

// `< P >`: the parameters with their bounds, without defaults, then `more`
// (`__S`) if given; nothing when there are none.
void impl_params(Writer& w, const Generics& generics, Str more = Str()) {
  if (generics.params.size() == 0 && more.empty()) return;
  w.p('<');
  bool first = true;
  for (const GenericParam& param : generics.params) {
    if (!first) w.p(',');
    first = false;
    if (param.kind == GenericParam::Kind::Const) w.id("const");
    w.copy(param.name);
    if (param.has_colon || param.kind == GenericParam::Kind::Const) {
      w.p(':');
      w.copy(param.bounds);
    }
  }
  if (!more.empty()) {
    if (!first) w.p(',');
    w.id(more);
  }
  w.p('>');
}

// `< A >`: the parameters' names as the type's arguments.
void type_args(Writer& w, const Generics& generics) {
  if (generics.params.size() == 0) return;
  w.p('<');
  bool first = true;
  for (const GenericParam& param : generics.params) {
    if (!first) w.p(',');
    first = false;
    w.copy(param.name);
  }
  w.p('>');
}

// `where W`, with a `,` after W when `more` predicates follow; `where` alone
// when only they do; nothing when neither.
void where_clause(Writer& w, const Generics& generics, bool more) {
  const bool own = generics.has_where && !generics.where_predicates.empty();
  if (!own && !more) return;
  w.id("where");
  if (own) {
    w.copy(generics.where_predicates);
    if (more && !ends_in_comma(generics.where_predicates)) w.p(',');
  }
}

// `Name < A >`.
void self_type(Writer& w, const Item& item) {
  w.copy(one_tree(item.name));
  type_args(w, item.generics);
}

// `__QuibParts < A >`.
void parts_type(Writer& w, const Item& item) {
  w.id("__QuibParts");
  type_args(w, item.generics);
}

// `R :: __private :: TakeField < K , T >`.
void take_field_trait(Writer& w, Str key, const Field& field) {
  w.hidden("TakeField");
  w.p('<');
  w.key(key, field.span);
  w.p(',');
  w.copy(field.type);
  w.p('>');
}

struct Keys {
  Vec<Option<Text>> of;  // one per field
  bool all = true;       // whether every field has a key
};

Result<Keys> read_keys(const Item& item) {
  Keys keys;
  for (const Field& field : item.fields) {
    Result<Option<Text>> key = field_key(item, field);
    if (!key) return move(key).error();
    if (!key->has_value()) keys.all = false;
    keys.of.push_back(move(*key));
  }
  return keys;
}

void source_side(Writer& w, const Item& item, const Keys& keys) {
  const Vec<Field>& fields = item.fields;
  w.id("const");
  w.id("_");
  w.p(':');
  w.open(Delimiter::Parenthesis);
  w.close();
  w.p('=');
  w.open(Delimiter::Brace);

  // The slots: untaken ones are dropped, never read.
  w.attribute("allow", "dead_code");
  w.id("pub");
  w.id("struct");
  w.id("__QuibParts");
  impl_params(w, item.generics);
  w.open(Delimiter::Parenthesis);
  for (const Field& field : fields) {
    w.hidden("FieldSlot");
    w.p('<');
    w.copy(field.type);
    w.p('>');
    w.p(',');
  }
  w.close();
  where_clause(w, item.generics, false);
  w.p(';');

  // Every field moved into its slot by one exhaustive pattern.
  w.id("impl");
  impl_params(w, item.generics);
  w.hidden("IntoParts");
  w.id("for");
  self_type(w, item);
  where_clause(w, item.generics, false);
  w.open(Delimiter::Brace);
  w.id("type");
  w.id("Parts");
  w.p('=');
  parts_type(w, item);
  w.p(';');
  w.attribute("inline", "always");
  w.id("fn");
  w.id("into_parts");
  w.open(Delimiter::Parenthesis);
  w.id("self");
  w.close();
  w.arrow();
  parts_type(w, item);
  w.open(Delimiter::Brace);
  w.id("let");
  w.id("Self");
  w.open(Delimiter::Brace);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.member(fields[i]);
    w.p(':');
    w.local(i);
    w.p(',');
  }
  w.close();
  w.p('=');
  w.id("self");
  w.p(';');
  w.id("__QuibParts");
  w.open(Delimiter::Parenthesis);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.hidden("FieldSlot");
    w.sep();
    w.id("new");
    w.open(Delimiter::Parenthesis);
    w.local(i);
    w.close();
    w.p(',');
  }
  w.close();
  w.close();  // fn
  w.close();  // impl

  // One `TakeField` per key.
  for (uint32_t i = 0; i < fields.size(); ++i) {
    if (!keys.of[i]) continue;
    const Field& field = fields[i];
    w.id("impl");
    impl_params(w, item.generics);
    take_field_trait(w, keys.of[i]->view(), field);
    w.id("for");
    self_type(w, item);
    where_clause(w, item.generics, false);
    w.open(Delimiter::Brace);
    w.attribute("inline", "always");
    w.id("fn");
    w.id("take_field");
    w.open(Delimiter::Parenthesis);
    w.id("parts");
    w.p(':');
    w.p('&');
    w.id("mut");
    parts_type(w, item);
    w.close();
    w.arrow();
    w.copy(field.type);
    w.open(Delimiter::Brace);
    w.id("parts");
    w.p('.');
    w.integer(i);
    w.p('.');
    w.id("take");
    w.open(Delimiter::Parenthesis);
    w.close();
    w.close();  // fn
    w.close();  // impl
  }

  w.close();  // const
  w.p(';');
}

// `< Self as R :: FromFields < __S > >`.
void self_as_from_fields(Writer& w) {
  w.p('<');
  w.id("Self");
  w.id("as");
  w.root_item("FromFields");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.p('>');
}

void target_side(Writer& w, const Item& item, const Keys& keys) {
  // `T::from_fields(s)` without an import, whether or not `T` can be built.
  w.id("impl");
  impl_params(w, item.generics);
  self_type(w, item);
  where_clause(w, item.generics, false);
  w.open(Delimiter::Brace);
  w.doc(
      "Builds the value from any value that has each of its fields, by value, under the same "
      "key and with the same type; the source's other fields are dropped. See "
      "`quib::FromFields`.");
  w.attribute("inline");
  w.id("pub");
  w.id("fn");
  w.id("from_fields");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.p(':');
  w.id("__S");
  w.close();
  w.arrow();
  w.id("Self");
  w.id("where");
  w.id("Self");
  w.p(':');
  w.root_item("FromFields");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.open(Delimiter::Brace);
  self_as_from_fields(w);
  w.sep();
  w.id("from_fields");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.close();
  w.close();  // fn
  w.close();  // impl

  // A field without a key comes from no source.
  if (!keys.all) return;
  const Vec<Field>& fields = item.fields;
  w.attribute("doc", "hidden");
  w.id("impl");
  impl_params(w, item.generics, "__S");
  w.root_item("FromFields");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.id("for");
  self_type(w, item);
  where_clause(w, item.generics, true);
  if (fields.size() == 0) {
    w.id("__S");
    w.p(':');
    w.hidden("IntoParts");
    w.p(',');
  }
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.id("__S");
    w.p(':');
    take_field_trait(w, keys.of[i]->view(), fields[i]);
    w.p(',');
  }
  w.open(Delimiter::Brace);
  w.attribute("inline");
  w.id("fn");
  w.id("from_fields");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.p(':');
  w.id("__S");
  w.close();
  w.arrow();
  w.id("Self");
  w.open(Delimiter::Brace);
  w.id("let");
  if (fields.size() == 0) {
    w.id("_");
  } else {
    w.id("mut");
    w.id("__quib_parts");
  }
  w.p('=');
  w.hidden("IntoParts");
  w.sep();
  w.id("into_parts");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.close();
  w.p(';');
  w.id("Self");
  w.open(Delimiter::Brace);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.member(fields[i]);
    w.p(':');
    w.p('<');
    w.id("__S");
    w.id("as");
    take_field_trait(w, keys.of[i]->view(), fields[i]);
    w.p('>');
    w.sep();
    w.id("take_field");
    w.open(Delimiter::Parenthesis);
    w.p('&');
    w.id("mut");
    w.id("__quib_parts");
    w.close();
    w.p(',');
  }
  w.close();  // Self { ... }
  w.close();  // fn
  w.close();  // impl
}

}  // namespace convert
}  // namespace

Result<Option<Text>> field_key(const Item& item, const Field& field) {
  const Text member = convert::member_text(field);
  const ItemOptions& options = item.options;
  if (field.options.skip || convert::names(options.skip, member.view())) return Option<Text>();
  const bool exposed = field.options.expose || convert::names(options.expose, member.view());
  if (field.vis.kind != Visibility::Kind::Pub && !exposed) return Option<Text>();
  if (field.options.rename) return Option<Text>(Text(convert::unraw(field.options.rename->text())));
  for (const ItemOptions::Rename& rename : options.rename) {
    if (convert::unraw(rename.from.text()) != member.view()) continue;
    if (!rename.to.is_literal()) return Option<Text>(Text(convert::unraw(rename.to.text())));
    Result<Quib> decoded = parse_literal(rename.to);
    if (!decoded) return move(decoded).error();
    return Option<Text>(move(decoded->text));
  }
  return Option<Text>(member.clone());
}

Result<Done> emit_convert(const Item& item, const Root& root, Output& out) {
  Result<convert::Keys> keys = convert::read_keys(item);
  if (!keys) return move(keys).error();
  const Span at = item.options.convert ? *item.options.convert : Span::call_site();
  convert::Writer w(out, root, at);
  convert::source_side(w, item, *keys);
  convert::target_side(w, item, *keys);
  return Done{};
}

}  // namespace quib::derive
