// The conversion's expansion, token for token, from item models built here
// by hand (the item reader is tested on its own). ⟨ ⟩ marks the input tokens
// an expansion copies, so that their spans are checked too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "derive/emit_convert.hpp"
#include "expected_tokens.hpp"
#include "host_fixture.hpp"

namespace quib::derive {
namespace {

using testing::expected_tokens;
using testing::HostTest;
using testing::mark;
using testing::MarkedSource;
using testing::TokenView;

constexpr std::string_view kDoc =
    "\"Builds the value from any value that has each of its fields, by value, under the same "
    "key and with the same type; the source's other fields are dropped. See "
    "`quib::FromFields`.\"";

std::vector<TokenTree> trees_of(const TokenStream& stream) {
  std::vector<TokenTree> out;
  TokenIter iter = stream.into_iter();
  while (Option<TokenTree> tree = iter.next()) out.push_back(*tree);
  return out;
}

// The trees [first, last] of one stream, as a run.
TokenStream run(const TokenTree& first, const TokenTree& last) {
  return TokenStream(first.input(), first.index(), last.input()->tokens[last.index()].end);
}

TokenStream empty_run(const TokenTree& any) { return TokenStream(any.input(), 0, 0); }

Field field(Visibility::Kind vis, Option<TokenTree> name, uint32_t index, TokenStream type) {
  Field f{.vis = Visibility{vis, type}, .name = name, .index = index, .type = type};
  f.vis.tokens = empty_run(*trees_of(type).begin());
  return f;
}

Item item(TokenTree name, Style style, Generics generics) {
  return Item{.kind = Item::Kind::Struct,
              .vis = Visibility{Visibility::Kind::Pub, empty_run(name)},
              .name = name,
              .generics = move(generics),
              .style = style};
}

Generics no_generics(const TokenTree& any) {
  return Generics{.where_predicates = empty_run(any)};
}

// Every span as the call site's: for rows whose copied tokens are too many
// to mark.
void forget_spans(std::vector<TokenView>& trees) {
  for (TokenView& tree : trees) {
    tree.span = testing::SourceSpan{true, 0, 0, 0};
    forget_spans(tree.children);
  }
}

std::string with_doc(std::string notation) {
  const std::string at = "DOC";
  notation.replace(notation.find(at), at.size(), kDoc);
  return notation;
}

class EmitConvertTest : public HostTest {
 protected:
  std::vector<TokenView> emit(const Item& model, const Root& root) {
    Output out;
    Result<Done> done = emit_convert(model, root, out);
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : std::string(done.error().message.view().data(),
                                                            done.error().message.size()));
    return host.replay(out);
  }
};

// A source with a field without a key: every field moved into the parts and
// dropped there, a `TakeField` for the keyed one only, and no `FromFields`,
// since no source can give the private field. The copies keep their spans;
// what the emitter makes is at the call site, paths from `:: quib`.
TEST_F(EmitConvertTest, WritesTheSourceSideAndOnlyTheForwarderForAPrivateField) {
  const MarkedSource in = mark(host, "⟨Row⟩ ⟨id⟩ ⟨u32⟩ ⟨note⟩ ⟨String⟩");
  const std::vector<TokenTree> t = trees_of(in.stream);
  Item row = item(t[0], Style::Named, no_generics(t[0]));
  row.fields.push_back(field(Visibility::Kind::Pub, t[1], 0, run(t[2], t[2])));
  row.fields.push_back(field(Visibility::Kind::Inherited, t[3], 1, run(t[4], t[4])));
  const std::string expected = with_doc(
      "@c const _ : ( ) = { "
      "# [ allow ( dead_code ) ] pub struct __QuibParts ( "
      ":: quib :: __private :: FieldSlot < @3 u32 @c > , "
      ":: quib :: __private :: FieldSlot < @5 String @c > , ) ; "
      "impl :: quib :: __private :: IntoParts for @1 Row @c { "
      "type Parts = __QuibParts ; "
      "# [ inline ( always ) ] fn into_parts ( self ) -> __QuibParts { "
      "let Self { @2 id @c : __quib_0 , @4 note @c : __quib_1 , } = self ; "
      "__QuibParts ( :: quib :: __private :: FieldSlot :: new ( __quib_0 ) , "
      ":: quib :: __private :: FieldSlot :: new ( __quib_1 ) , ) } } "
      "impl :: quib :: __private :: TakeField < :: quib :: Quib < ( :: quib :: __i , :: quib :: __d , ) > , "
      "@3 u32 @c > for @1 Row @c { "
      "# [ inline ( always ) ] fn take_field ( parts : & mut __QuibParts ) -> @3 u32 @c "
      "{ parts . 0 . take ( ) } } "
      "} ; "
      "impl @1 Row @c { # [ doc = DOC ] # [ inline ] pub fn from_fields < __S > ( source : __S ) -> Self "
      "where Self : :: quib :: FromFields < __S > { "
      "< Self as :: quib :: FromFields < __S > > :: from_fields ( source ) } }");
  EXPECT_EQ(emit(row, Root{}), expected_tokens(expected, in));
}

// A tuple struct whose every field has a key, with generics, bounds, a
// const parameter and a where clause, under the caller's root path: the
// parameters keep their bounds in the impls, the types take their names,
// `__S` comes last, and the where clause goes on with a comma.
TEST_F(EmitConvertTest, WritesBothSidesOfAGenericTupleStruct) {
  const MarkedSource in =
      mark(host, "($crate) Pair 'a 'b T Clone N usize T : Default & 'a T Vec < T >");
  const std::vector<TokenTree> t = trees_of(in.stream);
  // t: ($crate) Pair ' a ' b T Clone N usize T : Default & ' a T Vec < T >
  Generics generics{.where_predicates = run(t[10], t[12]), .has_where = true};
  generics.params.push_back(GenericParam{.kind = GenericParam::Kind::Lifetime,
                                         .name = run(t[2], t[3]),
                                         .bounds = run(t[4], t[5]),
                                         .has_colon = true,
                                         .default_value = empty_run(t[0])});
  generics.params.push_back(GenericParam{.kind = GenericParam::Kind::Type,
                                         .name = run(t[6], t[6]),
                                         .bounds = run(t[7], t[7]),
                                         .has_colon = true,
                                         .default_value = empty_run(t[0])});
  generics.params.push_back(GenericParam{.kind = GenericParam::Kind::Const,
                                         .name = run(t[8], t[8]),
                                         .bounds = run(t[9], t[9]),
                                         .has_colon = true,
                                         .default_value = empty_run(t[0])});
  Item pair = item(t[1], Style::Tuple, move(generics));
  pair.fields.push_back(field(Visibility::Kind::Pub, Option<TokenTree>(), 0, run(t[13], t[16])));
  pair.fields.push_back(field(Visibility::Kind::Pub, Option<TokenTree>(), 1, run(t[17], t[20])));
  const std::string key0 = "$crate :: Quib < ( $crate :: __0 , ) >";
  const std::string key1 = "$crate :: Quib < ( $crate :: __1 , ) >";
  const std::string params = "< 'a : 'b , T : Clone , const N : usize >";
  const std::string self = "Pair < 'a , T , N >";
  const std::string parts = "__QuibParts < 'a , T , N >";
  const std::string where = "where T : Default";
  const std::string take0 = "$crate :: __private :: TakeField < " + key0 + " , & 'a T >";
  const std::string take1 = "$crate :: __private :: TakeField < " + key1 + " , Vec < T > >";
  const std::string expected = with_doc(
      "const _ : ( ) = { "
      "# [ allow ( dead_code ) ] pub struct __QuibParts " + params + " ( "
      "$crate :: __private :: FieldSlot < & 'a T > , "
      "$crate :: __private :: FieldSlot < Vec < T > > , ) " + where + " ; "
      "impl " + params + " $crate :: __private :: IntoParts for " + self + " " + where + " { "
      "type Parts = " + parts + " ; "
      "# [ inline ( always ) ] fn into_parts ( self ) -> " + parts + " { "
      "let Self { 0 : __quib_0 , 1 : __quib_1 , } = self ; "
      "__QuibParts ( $crate :: __private :: FieldSlot :: new ( __quib_0 ) , "
      "$crate :: __private :: FieldSlot :: new ( __quib_1 ) , ) } } "
      "impl " + params + " " + take0 + " for " + self + " " + where + " { "
      "# [ inline ( always ) ] fn take_field ( parts : & mut " + parts + " ) -> & 'a T "
      "{ parts . 0 . take ( ) } } "
      "impl " + params + " " + take1 + " for " + self + " " + where + " { "
      "# [ inline ( always ) ] fn take_field ( parts : & mut " + parts + " ) -> Vec < T > "
      "{ parts . 1 . take ( ) } } "
      "} ; "
      "impl " + params + " " + self + " " + where + " { "
      "# [ doc = DOC ] # [ inline ] pub fn from_fields < __S > ( source : __S ) -> Self "
      "where Self : $crate :: FromFields < __S > { "
      "< Self as $crate :: FromFields < __S > > :: from_fields ( source ) } } "
      "# [ doc ( hidden ) ] "
      "impl < 'a : 'b , T : Clone , const N : usize , __S > $crate :: FromFields < __S > for " + self +
      " " + where + " , __S : " + take0 + " , __S : " + take1 + " , { "
      "# [ inline ] fn from_fields ( source : __S ) -> Self { "
      "let mut __quib_parts = $crate :: __private :: IntoParts :: into_parts ( source ) ; "
      "Self { 0 : < __S as " + take0 + " > :: take_field ( & mut __quib_parts ) , "
      "1 : < __S as " + take1 + " > :: take_field ( & mut __quib_parts ) , } } }");
  std::vector<TokenView> got = emit(pair, Root{run(t[0], t[0]).empty() ? Option<TokenStream>()
                                                                       : Option<TokenStream>(t[0].stream())});
  std::vector<TokenView> want = expected_tokens(expected, in);
  forget_spans(got);
  forget_spans(want);
  EXPECT_EQ(got, want);
}

// A struct without fields takes nothing and drops the whole source: its
// only bound is that the source can be taken apart.
TEST_F(EmitConvertTest, AUnitStructTakesNothing) {
  const MarkedSource in = mark(host, "⟨Unit⟩");
  const std::vector<TokenTree> t = trees_of(in.stream);
  const Item unit = item(t[0], Style::Unit, no_generics(t[0]));
  const std::string expected = with_doc(
      "@c const _ : ( ) = { # [ allow ( dead_code ) ] pub struct __QuibParts ( ) ; "
      "impl :: quib :: __private :: IntoParts for @1 Unit @c { type Parts = __QuibParts ; "
      "# [ inline ( always ) ] fn into_parts ( self ) -> __QuibParts { "
      "let Self { } = self ; __QuibParts ( ) } } } ; "
      "impl @1 Unit @c { # [ doc = DOC ] # [ inline ] pub fn from_fields < __S > ( source : __S ) -> Self "
      "where Self : :: quib :: FromFields < __S > { "
      "< Self as :: quib :: FromFields < __S > > :: from_fields ( source ) } } "
      "# [ doc ( hidden ) ] impl < __S > :: quib :: FromFields < __S > for @1 Unit @c "
      "where __S : :: quib :: __private :: IntoParts , { "
      "# [ inline ] fn from_fields ( source : __S ) -> Self { "
      "let _ = :: quib :: __private :: IntoParts :: into_parts ( source ) ; Self { } } }");
  EXPECT_EQ(emit(unit, Root{}), expected_tokens(expected, in));
}

// The tokens that the emitter makes carry the `convert` option's span, so
// that the compiler's errors about the pattern and the struct expression
// (a `Drop` source, a field added later) point at it; a key carries its
// field's span.
TEST_F(EmitConvertTest, MadeTokensCarryTheConvertOptionsSpanAndKeysTheirFields) {
  const MarkedSource in = mark(host, "⟨convert⟩ ⟨S⟩ ⟨a⟩ ⟨u8⟩");
  const std::vector<TokenTree> t = trees_of(in.stream);
  Item s = item(t[1], Style::Named, no_generics(t[1]));
  s.options.convert = t[0].span();
  Field a = field(Visibility::Kind::Pub, t[2], 0, run(t[3], t[3]));
  a.span = t[2].span();
  s.fields.push_back(move(a));
  const std::vector<TokenView> got = emit(s, Root{});
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].span, in.marks[0]);  // `const`
  // The source's `TakeField` impl: `impl :: quib :: __private :: TakeField < :: quib :: Quib < ( ...`
  const TokenView& block = got[5];
  ASSERT_EQ(block.kind, TreeKind::Group);
  const std::vector<TokenView>& items = block.children;
  size_t at = 0;
  while (at < items.size() && !(items[at].kind == TreeKind::Ident && items[at].text == "Quib")) ++at;
  ASSERT_LT(at, items.size());
  EXPECT_EQ(items[at].span, in.marks[2]);
  EXPECT_EQ(items[at - 1].span, in.marks[2]);  // its `::`
  EXPECT_EQ(items[at + 2].span, in.marks[2]);  // the markers' group
}

struct KeyRow {
  std::string_view source;  // the item's options and the field, lexed
  std::string_view key;     // "" for no key
};

// Which fields have keys, and what they are: `pub` or exposed, not skipped,
// keyed by the name less `r#`, the index, or what `rename` says (a literal
// decoded as `quib!` decodes it).
TEST_F(EmitConvertTest, KeysFollowVisibilityAndTheOptions) {
  struct Case {
    std::string_view name;  // the field's name, or "" for a tuple field at index 1
    Visibility::Kind vis;
    std::string_view option;  // "skip", "expose", "field-skip", "field-expose",
                              // "rename" (to `to`), "field-rename", or ""
    std::string_view to;
    std::string_view key;
  };
  const Case cases[] = {
      {"id", Visibility::Kind::Pub, "", "", "id"},
      {"r#type", Visibility::Kind::Pub, "", "", "type"},
      {"", Visibility::Kind::Pub, "", "", "1"},
      {"id", Visibility::Kind::Inherited, "", "", ""},        // private
      {"id", Visibility::Kind::Restricted, "", "", ""},       // pub(crate)
      {"id", Visibility::Kind::Inherited, "expose", "", "id"},
      {"id", Visibility::Kind::Restricted, "field-expose", "", "id"},
      {"id", Visibility::Kind::Pub, "skip", "", ""},
      {"", Visibility::Kind::Pub, "skip", "", ""},            // skip(1)
      {"id", Visibility::Kind::Pub, "field-skip", "", ""},
      {"id", Visibility::Kind::Inherited, "rename", "key", ""},  // renamed, still private
      {"id", Visibility::Kind::Pub, "rename", "key", "key"},
      {"id", Visibility::Kind::Pub, "rename", "r#match", "match"},
      {"id", Visibility::Kind::Pub, "rename", "\"a b\"", "a b"},
      {"id", Visibility::Kind::Pub, "rename", "0x1F", "31"},
      {"", Visibility::Kind::Pub, "rename", "first", "first"},  // rename(1 = first)
      {"r#id", Visibility::Kind::Pub, "field-rename", "r#key", "key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.option) + " " + std::string(c.to));
    const std::string member = c.name.empty() ? "1" : std::string(c.name);
    const std::string to = c.to.empty() ? "x" : std::string(c.to);
    const std::vector<TokenTree> t = trees_of(host.lex("S " + member + " u8 " + to));
    Item s = item(t[0], c.name.empty() ? Style::Tuple : Style::Named, no_generics(t[0]));
    Field f = field(c.vis, c.name.empty() ? Option<TokenTree>() : Option<TokenTree>(t[1]),
                    c.name.empty() ? 1 : 0, run(t[2], t[2]));
    if (c.option == "skip") s.options.skip.push_back(t[1]);
    if (c.option == "expose") s.options.expose.push_back(t[1]);
    if (c.option == "rename") s.options.rename.push_back(ItemOptions::Rename{t[1], t[3]});
    if (c.option == "field-skip") f.options.skip = t[1].span();
    if (c.option == "field-expose") f.options.expose = t[1].span();
    if (c.option == "field-rename") f.options.rename = t[3];
    Result<Option<Text>> key = field_key(s, f);
    ASSERT_TRUE(key.ok());
    const std::string got =
        key->has_value() ? std::string((**key).view().data(), (**key).size()) : std::string();
    EXPECT_EQ(got, c.key);
  }
}

// A `rename` to a literal that names no key is an error at the literal.
TEST_F(EmitConvertTest, ARenameToABadLiteralIsAnErrorAtIt) {
  const MarkedSource in = mark(host, "S id u8 ⟨1.5⟩");
  const std::vector<TokenTree> t = trees_of(in.stream);
  Item s = item(t[0], Style::Named, no_generics(t[0]));
  s.options.rename.push_back(ItemOptions::Rename{t[1], t[3]});
  s.fields.push_back(field(Visibility::Kind::Pub, t[1], 0, run(t[2], t[2])));
  Output out;
  Result<Done> done = emit_convert(s, Root{}, out);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(host.where(done.error().span), in.marks[0]);
}

}  // namespace
}  // namespace quib::derive
