// What `#[derive(Fields)]` writes for an enum, token by token, and the
// mistakes in an enum's options that it reports instead, at their tokens.
//
// The items are built here from lexed pieces, as the item reader would read
// them. An expansion is compared as rendered below: every token, a group as
// its delimiters, a Joint punct glued to the next token, and each run of
// tokens copied from the input (any span but the call site's) inside ⟨ ⟩.
#include "derive/emit_enum.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host_fixture.hpp"
#include "test_host.hpp"

namespace quib::derive {
namespace {

using testing::HostTest;
using testing::SourceSpan;
using testing::TokenView;

void render(const std::vector<TokenView>& trees, bool inside_copy, std::string& out) {
  bool copying = false;
  bool glue = true;  // no space before the next token
  for (const TokenView& tree : trees) {
    const bool copied = !inside_copy && !tree.span.call_site;
    if (copying && !copied) {
      out += "⟩";
      glue = false;
    }
    if (!glue) out += ' ';
    if (copied && !copying) out += "⟨";
    copying = copied;
    if (tree.kind == TreeKind::Group) {
      const char* delimiters = tree.delimiter == Delimiter::Parenthesis ? "()"
                               : tree.delimiter == Delimiter::Bracket   ? "[]"
                               : tree.delimiter == Delimiter::Brace     ? "{}"
                                                                        : "«»";
      out += delimiters[0];
      render(tree.children, inside_copy || copied, out);
      out += delimiters[1];
    } else {
      out += tree.text;
    }
    glue = tree.kind == TreeKind::Punct && tree.spacing == Spacing::Joint;
  }
  if (copying) out += "⟩";
}

class EmitEnumTest : public HostTest {
 protected:
  TokenTree tree(std::string_view source) { return *host.lex(source).into_iter().next(); }

  Field named(std::string_view name, std::string_view type) {
    Field field;
    field.name = tree(name);
    field.type = host.lex(type);
    return field;
  }
  Field positional(uint32_t index, std::string_view type) {
    Field field;
    field.index = index;
    field.type = host.lex(type);
    return field;
  }
  Variant variant(std::string_view name, Style style, std::vector<Field> fields = {}) {
    Variant made{.name = tree(name), .style = style};
    for (uint32_t i = 0; i < fields.size(); ++i) {
      fields[i].index = i;
      made.fields.push_back(std::move(fields[i]));
    }
    return made;
  }
  Item enumeration(std::string_view name, std::vector<Variant> variants) {
    Item item{.kind = Item::Kind::Enum, .name = tree(name)};
    for (Variant& v : variants) item.variants.push_back(std::move(v));
    return item;
  }
  void common(Item& item, std::vector<std::string_view> names) {
    for (std::string_view name : names) item.options.common.push_back(tree(name));
  }

  std::string expand(const Item& item, std::string_view root = "") {
    EXPECT_FALSE(check_enum(item).has_value());
    Output out;
    emit_enum(item, root.empty() ? Tokens() : host.lex(root), out);
    std::string text;
    render(host.replay(out), false, text);
    return text;
  }
};

// The key of a name as the derive spells it, rendered:
// `::quib ::Quib < (::quib ::__i , ::quib ::__d ,) >`.
std::string key(std::string_view text) {
  std::string out = "::quib ::Quib < (";
  for (size_t i = 0; i < text.size(); ++i) {
    out += std::string(i == 0 ? "" : " ") + "::quib ::__" + text[i] + " ,";
  }
  return out + ") >";
}

const std::string kOption = "::quib ::__private ::Option";
const std::string kSome = kOption + " ::Some (__quib_value)";
const std::string kNone = kOption + " ::None";
const std::string kInline = "# [inline] fn ";

TEST_F(EmitEnumTest, NamedTupleAndUnitVariantsWithSharedAccess) {
  Item item = enumeration("Shape", {});
  item.variants.push_back(variant("Circle", Style::Named, {}));
  item.variants[0].fields.push_back(named("r", "f64"));
  item.variants.push_back(variant("Segment", Style::Tuple, {}));
  item.variants[1].fields.push_back(positional(0, "f64"));
  item.variants[1].fields.push_back(positional(1, "f32"));
  item.variants.push_back(variant("Empty", Style::Unit));
  item.options.access_given = true;  // access(ref)
  const std::string circle = key("Circle"), segment = key("Segment"), empty = key("Empty");
  const std::string of_shape = "for ⟨Shape⟩ {";
  auto get = [&](const std::string& v, const std::string& f, const std::string& type,
                 const std::string& pattern) {
    return "impl ::quib ::VariantField < " + v + " , " + f + " > " + of_shape + "type Type = ⟨" +
           type + "⟩ ;} impl ::quib ::GetVariantField < " + v + " , " + f + " > " + of_shape +
           kInline + "get_variant_field (& self) -> " + kOption + " < & ⟨" + type +
           "⟩ > {match self {" + pattern + " => " + kSome + " , _ => " + kNone + " ,}}} ";
  };
  EXPECT_EQ(expand(item),
            "const _ : () = {impl ::quib ::Fields " + of_shape + "} "
            // The first variant's test: every variant and field, no `..`.
            "impl ::quib ::Variant < " + circle + " > " + of_shape + kInline +
                "matches_variant (& self) -> ::quib ::__private ::bool {match self {"
                "Self ::⟨Circle⟩ {⟨r⟩ : _ ,} => true , "
                "Self ::⟨Segment⟩ (_ , _ ,) | Self ::⟨Empty⟩ => false ,}}} " +
            get(circle, key("r"), "f64", "Self ::⟨Circle⟩ {⟨r⟩ : __quib_value}") +
            "impl ::quib ::Variant < " + segment + " > " + of_shape + kInline +
                "matches_variant (& self) -> ::quib ::__private ::bool {"
                "::quib ::__private ::matches ! (self , Self ::⟨Segment⟩ (..))}} " +
            get(segment, key("0"), "f64", "Self ::⟨Segment⟩ {0 : __quib_value , ..}") +
            get(segment, key("1"), "f32", "Self ::⟨Segment⟩ {1 : __quib_value , ..}") +
            "impl ::quib ::Variant < " + empty + " > " + of_shape + kInline +
                "matches_variant (& self) -> ::quib ::__private ::bool {"
                "::quib ::__private ::matches ! (self , Self ::⟨Empty⟩)}} "
            "impl ::quib ::FieldNames " + of_shape +
                "const NAMES : & 'static [& 'static ::quib ::__private ::str] = & [] ;} "
            "impl ::quib ::VariantNames " + of_shape +
                "const VARIANTS : & 'static [& 'static ::quib ::__private ::str] = "
                "& [\"Circle\" , \"Segment\" , \"Empty\" ,] ;}} ;");
}

// One variant: `let` rather than a `match` with nothing else to match, the
// common field's impls for every access kind, and the root given by `fields!`.
TEST_F(EmitEnumTest, OneVariantWithACommonFieldAndEveryAccess) {
  Item item = enumeration("One", {});
  item.variants.push_back(variant("Only", Style::Named, {}));
  item.variants[0].fields.push_back(named("a", "u8"));
  common(item, {"a"});
  const std::string text = expand(item, "$crate");
  const std::string let = "let Self ::⟨Only⟩ {⟨a⟩ : __quib_value} = self ;";
  for (const std::string& want : std::vector<std::string>{
           "match self {Self ::⟨Only⟩ {⟨a⟩ : _ ,} => true ,}",
           "fn get_variant_field (& self) -> ⟨$crate⟩ ::__private ::Option < & ⟨u8⟩ > {" + let,
           "fn get_variant_field_mut (& mut self) -> ⟨$crate⟩ ::__private ::Option < & mut ⟨u8⟩ > {" + let,
           "fn take_variant_field (self) -> ⟨$crate⟩ ::__private ::Option < ⟨u8⟩ > {" + let,
           "impl ⟨$crate⟩ ::Field < ⟨$crate⟩ ::Quib < (⟨$crate⟩ ::__a ,) > > for ⟨One⟩ {type Type = ⟨u8⟩ ;}",
           "fn get_field (& self) -> & ⟨u8⟩ {" + let + " __quib_value}",
           "fn get_field_mut (& mut self) -> & mut ⟨u8⟩ {" + let + " __quib_value}",
           "fn take_field (self) -> ⟨u8⟩ {" + let + " __quib_value}",
           "const NAMES : & 'static [& 'static ⟨$crate⟩ ::__private ::str] = & [\"a\" ,] ;",
       }) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\nin: " << text;
  }
  EXPECT_EQ(text.find("::quib"), std::string::npos) << "every path through the root";
}

// Generics in the impls (defaults dropped, const parameters), a common field
// in one alternative where the variants write one type, and through
// `CommonType` where one writes it otherwise, with the names it reports.
TEST_F(EmitEnumTest, CommonFieldsOverGenericVariants) {
  Item item = enumeration("Event", {});
  GenericParam lifetime{.kind = GenericParam::Kind::Lifetime, .name = host.lex("'a")};
  GenericParam type{.kind = GenericParam::Kind::Type, .name = host.lex("T"),
                    .bounds = host.lex("Clone"), .has_colon = true,
                    .default_value = host.lex("u8")};
  GenericParam constant{.kind = GenericParam::Kind::Const, .name = host.lex("N"),
                        .bounds = host.lex("usize"), .has_colon = true,
                        .default_value = host.lex("2")};
  item.generics.params.push_back(lifetime);
  item.generics.params.push_back(type);
  item.generics.params.push_back(constant);
  item.generics.where_predicates = host.lex("T: Copy");
  item.generics.has_where = true;
  item.variants.push_back(variant("Click", Style::Named, {}));
  item.variants[0].fields.push_back(named("id", "u64"));
  item.variants[0].fields.push_back(named("at", "[T; N]"));
  item.variants.push_back(variant("Key", Style::Named, {}));
  item.variants[1].fields.push_back(named("name", "&'a str"));
  item.variants[1].fields.push_back(named("id", "u64"));
  item.variants.push_back(variant("Other", Style::Named, {}));
  item.variants[2].fields.push_back(named("id", "core::primitive::u64"));
  common(item, {"id"});
  item.options.access_given = true;  // access(ref)
  const std::string text = expand(item);
  const std::string header = "impl < ⟨'a⟩ , ⟨T⟩ : ⟨Clone⟩ , const ⟨N⟩ : ⟨usize⟩ , > ";
  const std::string self_type = " for ⟨Event⟩ < ⟨'a⟩ , ⟨T⟩ , ⟨N⟩ , > where ⟨T : Copy⟩ {";
  for (const std::string& want : std::vector<std::string>{
           "const _ : () = {mod __quib_names {# ! [allow (dead_code , non_camel_case_types)] "
           "pub struct ⟨id⟩ ; pub struct ⟨Click⟩ ; pub struct ⟨Other⟩ ;} " +
               header + "::quib ::Fields" + self_type + "}",
           // Two variants write `u64`: one alternative; the third goes through
           // `CommonType`, its own type first.
           header + "::quib ::GetField < " + key("id") + " >" + self_type + kInline +
               "get_field (& self) -> & ⟨u64⟩ {match self {"
               "Self ::⟨Click⟩ {⟨id⟩ : __quib_value , ..} | Self ::⟨Key⟩ {⟨id⟩ : __quib_value , ..} "
               "=> __quib_value , Self ::⟨Other⟩ {⟨id⟩ : __quib_value} => < ⟨core :: primitive :: u64⟩ as "
               "::quib ::__private ::CommonType < ⟨u64⟩ , __quib_names ::⟨id⟩ , __quib_names ::⟨Click⟩ , "
               "__quib_names ::⟨Other⟩ > > ::common_ref (__quib_value) ,}}}",
           "match self {Self ::⟨Click⟩ {⟨id⟩ : _ , ⟨at⟩ : _ ,} => true , Self ::⟨Key⟩ {⟨name⟩ : _ , "
           "⟨id⟩ : _ ,} | Self ::⟨Other⟩ {⟨id⟩ : _ ,} => false ,}",
           "type Type = ⟨&'a str⟩ ;",
       }) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\nin: " << text;
  }
  EXPECT_EQ(text.find("get_field_mut"), std::string::npos) << "access(ref) asks for no more";
}

// The type that `CommonType` is asked of is the variant's own copy, so that
// the error is reported at the variant's type.
TEST_F(EmitEnumTest, ADifferentlyWrittenCommonTypeIsTheVariantsOwnTokens) {
  Item item = enumeration("E", {});
  item.variants.push_back(variant("A", Style::Tuple, {}));
  item.variants[0].fields.push_back(positional(0, "u64"));
  item.variants.push_back(variant("B", Style::Tuple, {}));
  item.variants[1].fields.push_back(positional(0, "u32"));
  common(item, {"0"});
  Output out;
  emit_enum(item, Tokens(), out);
  std::string text;
  render(host.replay(out), false, text);
  EXPECT_NE(text.find("pub struct _0 ; pub struct ⟨A⟩ ; pub struct ⟨B⟩ ;"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Self ::⟨B⟩ {0 : __quib_value} => < ⟨u32⟩ as"), std::string::npos) << text;
  // The copy carries the span of the second variant's `u32`.
  std::vector<TokenView> trees = host.replay(out);
  const SourceSpan u32_span = host.where(item.variants[1].fields[0].type.into_iter().next()->span());
  bool found = false;
  std::vector<const std::vector<TokenView>*> stack = {&trees};
  while (!stack.empty()) {
    const std::vector<TokenView>& level = *stack.back();
    stack.pop_back();
    for (const TokenView& tree : level) {
      if (tree.kind == TreeKind::Group) stack.push_back(&tree.children);
      if (tree.text == "u32") {
        EXPECT_EQ(tree.span, u32_span);
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(EmitEnumTest, AnEnumWithoutVariantsHasOnlyItsLists) {
  EXPECT_EQ(expand(enumeration("Never", {})),
            "const _ : () = {impl ::quib ::Fields for ⟨Never⟩ {} "
            "impl ::quib ::FieldNames for ⟨Never⟩ {"
            "const NAMES : & 'static [& 'static ::quib ::__private ::str] = & [] ;} "
            "impl ::quib ::VariantNames for ⟨Never⟩ {"
            "const VARIANTS : & 'static [& 'static ::quib ::__private ::str] = & [] ;}} ;");
}

// Mistakes in the options, each reported at its token with what to write.
TEST_F(EmitEnumTest, RefusesCommonFieldsThatAreNotEveryVariants) {
  struct Row {
    const char* common;
    const char* at;  // the text under the error's span
    const char* message;
  };
  const Row rows[] = {
      {"id", "Key", "the variant `Key` has no field `id`"},  // a named variant lacks it
      {"0", "Click", "the variant `Click` has no field `0`"},  // named fields have no index
      {"r#id", "Key", "the variant `Key` has no field `id`"},
  };
  for (const Row& row : rows) {
    Item item = enumeration("Event", {});
    item.variants.push_back(variant("Click", Style::Named, {}));
    item.variants[0].fields.push_back(named("id", "u64"));
    item.variants.push_back(variant("Key", Style::Named, {}));
    item.variants[1].fields.push_back(named("code", "u32"));
    common(item, {row.common});
    Option<Error> error = check_enum(item);
    ASSERT_TRUE(error.has_value()) << row.common;
    EXPECT_EQ(host.source_text(error->span), row.at) << row.common;
    EXPECT_EQ(std::string_view(error->message.data(), error->message.size())
                  .find(row.message), 0u) << row.common;
  }
}

TEST_F(EmitEnumTest, RefusesWhatAnEnumDoesNotTake) {
  auto base = [&] {
    Item item = enumeration("E", {});
    item.variants.push_back(variant("A", Style::Named, {}));
    item.variants[0].fields.push_back(named("a", "u8"));
    item.variants.push_back(variant("B", Style::Unit));
    return item;
  };
  auto expect_error = [&](const Item& item, std::string_view at, std::string_view start) {
    Option<Error> error = check_enum(item);
    ASSERT_TRUE(error.has_value()) << start;
    EXPECT_EQ(host.source_text(error->span), at) << start;
    EXPECT_EQ(std::string_view(error->message.data(), error->message.size()).substr(0, start.size()),
              start);
  };
  Item unit = base();
  common(unit, {"a"});
  expect_error(unit, "B", "the variant `B` has no field `a`");  // a unit variant has none
  Item twice = enumeration("E", {});
  twice.variants.push_back(variant("A", Style::Named, {}));
  twice.variants[0].fields.push_back(named("a", "u8"));
  common(twice, {"a", "a"});
  expect_error(twice, "a", "`a` is named twice");
  Item empty = enumeration("E", {});
  common(empty, {"id"});
  expect_error(empty, "id", "an enum without variants has no common fields");
  Item skip = base();
  skip.options.skip.push_back(tree("a"));
  expect_error(skip, "a", "`skip` is an option of a struct");
  Item rename = base();
  rename.variants[0].fields[0].options.rename = tree("b");
  expect_error(rename, "b", "`rename` is an option of a struct");
  Item convert = base();
  convert.options.convert = tree("convert").span();
  expect_error(convert, "convert", "`convert` on an enum is not given");
}

}  // namespace
}  // namespace quib::derive
