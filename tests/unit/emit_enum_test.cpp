// What `#[derive(Fields)]` writes for an enum, token by token, and the
// mistakes in an enum's options that it reports instead, at their tokens.
//
// The items are built here from lexed pieces, as the item reader would read
// them. An expansion is compared as `render_copies` writes it: every token, a
// group as its delimiters, a Joint punct glued to the next token, and each run
// of tokens copied from the input (any span but the call site's) inside ⟨ ⟩.
#include "derive/emit_enum.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "derive/read_item.hpp"
#include "host_fixture.hpp"
#include "render_tokens.hpp"
#include "test_host.hpp"

namespace quib::derive {
namespace {

using testing::HostTest;
using testing::render_copies;
using testing::SourceSpan;
using testing::TokenView;

class EmitEnumTest : public HostTest {
 protected:
  TokenTree tree(std::string_view source) { return *host.lex(source).into_iter().next(); }

  // The enum in `source`, as the derive's item reader reads it.
  Item read(std::string_view source) {
    Result<Item> item = read_item(host.lex(source));
    if (!item) {
      ADD_FAILURE() << "not read: " << source << ": "
                    << std::string_view(item.error().message.data(), item.error().message.size());
      return read("enum Unread {}");
    }
    EXPECT_EQ(item->kind, Item::Kind::Enum) << source;
    return move(*item);
  }

  std::string expand(std::string_view source) {
    Item item = read(source);
    EXPECT_FALSE(check_enum(item).has_value()) << source;
    Output out;
    emit_enum(item, out);
    return render_copies(host.replay(out));
  }

  // The first mistake `check_enum` finds in `source`: its message's start,
  // and the text under its span.
  void expect_refused(std::string_view source, std::string_view at, std::string_view start) {
    Item item = read(source);
    Option<Error> error = check_enum(item);
    ASSERT_TRUE(error.has_value()) << source;
    EXPECT_EQ(host.source_text(error->span), at) << source;
    const std::string_view message(error->message.data(), error->message.size());
    EXPECT_EQ(message.substr(0, 14), "quib::Fields: ") << source;
    EXPECT_EQ(message.substr(14, start.size()), start)
        << source;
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

// `::quib ::FieldVisitor < key , ⟨type⟩ >`, and the call of its `visit`.
std::string visitor(const std::string& key, const std::string& type) {
  return "::quib ::FieldVisitor < " + key + " , ⟨" + type + "⟩ >";
}
std::string visit(const std::string& key, const std::string& type, const std::string& value) {
  return "< __QuibV as " + visitor(key, type) + " > ::visit (__quib_visitor , " + value + ") ;";
}

TEST_F(EmitEnumTest, NamedTupleAndUnitVariantsWithSharedAccess) {
  const std::string source = "#[fields(access(ref))] enum Shape { Circle { r: f64 }, Segment(f64, f32), Empty }";
  const std::string circle = key("Circle"), segment = key("Segment"), empty = key("Empty");
  const std::string of_shape = "for ⟨Shape⟩ {";
  auto get = [&](const std::string& v, const std::string& f, const std::string& type,
                 const std::string& pattern) {
    return "impl ::quib ::VariantField < " + v + " , " + f + " > " + of_shape + "type Type = ⟨" +
           type + "⟩ ;} impl ::quib ::GetVariantField < " + v + " , " + f + " > " + of_shape +
           kInline + "get_variant_field (& self) -> " + kOption + " < & ⟨" + type +
           "⟩ > {match self {" + pattern + " => " + kSome + " , _ => " + kNone + " ,}}} ";
  };
  EXPECT_EQ(expand(source),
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
                "::quib ::__private ::matches ! (self , Self ::⟨Empty⟩)}} " +
            // The visit (no mutable one with shared access), then the
            // variant's name.
            "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > "
            "for ⟨Shape⟩ where __QuibV : " + visitor(key("r"), "f64") + " + " +
                visitor(key("0"), "f64") + " + " + visitor(key("1"), "f32") + " , {" + kInline +
                "visit_fields (& self , __quib_visitor : & mut __QuibV) {match self {"
                "Self ::⟨Circle⟩ {⟨r⟩ : __quib_0 ,} => {" + visit(key("r"), "f64", "__quib_0") +
                "} , Self ::⟨Segment⟩ {⟨0⟩ : __quib_0 , ⟨1⟩ : __quib_1 ,} => {" +
                visit(key("0"), "f64", "__quib_0") + " " + visit(key("1"), "f32", "__quib_1") +
                "} , Self ::⟨Empty⟩ => {} ,}}} "
            "impl ::quib ::VariantName " + of_shape + kInline +
                "variant_name (& self) -> & 'static ::quib ::__private ::str {match self {"
                "Self ::⟨Circle⟩ {..} => \"Circle\" , Self ::⟨Segment⟩ {..} => \"Segment\" , "
                "Self ::⟨Empty⟩ => \"Empty\" ,}}} "
            "impl ::quib ::FieldNames " + of_shape +
                "const NAMES : & 'static [& 'static ::quib ::__private ::str] = & [] ;} "
            "impl ::quib ::VariantNames " + of_shape +
                "const VARIANTS : & 'static [& 'static ::quib ::__private ::str] = "
                "& [\"Circle\" , \"Segment\" , \"Empty\" ,] ;}} ;");
}

// One variant: `let` rather than a `match` with nothing else to match, the
// common field's impls for every access kind, and the root given by `fields!`.
TEST_F(EmitEnumTest, OneVariantWithACommonFieldAndEveryAccess) {
  const std::string text = expand("#[fields(common(a), crate = $crate)] enum One { Only { a: u8 } }");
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
  const std::string text = expand(
      "#[fields(common(id), access(ref))] "
      "pub enum Event<'a, T: Clone = u8, const N: usize = 2> where T: Copy { "
      "Click { id: u64, at: [T; N] }, Key { name: &'a str, id: u64 }, "
      "Other { id: core::primitive::u64 } }");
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
  Item item = read("#[fields(common(0))] enum E { A(u64), B(u32) }");
  Output out;
  emit_enum(item, out);
  const std::string text = render_copies(host.replay(out));
  EXPECT_NE(text.find("mod __quib_names {# ! [allow (dead_code , non_camel_case_types)] "
                      "pub struct ⟨A⟩ ; pub struct ⟨B⟩ ;}"),
            std::string::npos)
      << text;
  // A tuple field goes by its index.
  EXPECT_NE(text.find("Self ::⟨B⟩ {0 : __quib_value} => < ⟨u32⟩ as ::quib ::__private ::CommonTypeAt < "
                      "⟨u64⟩ , 0 , __quib_names ::⟨A⟩ , __quib_names ::⟨B⟩ > > ::common_ref (__quib_value) ,"),
            std::string::npos)
      << text;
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

// Which variants share the first variant's alternative: those whose type for
// the field is the same tokens; any other goes through `CommonType`, which
// the compiler resolves when the two are one type after all.
TEST_F(EmitEnumTest, OnlyTheSameTokensShareTheFirstVariantsAlternative) {
  struct Row {
    const char* first;
    const char* second;
    bool shared;
  };
  const Row rows[] = {
      {"(u8, u16)", "(u8, u16)", true},
      {"Vec<u8>", "Vec < u8 >", true},  // spacing is no token
      {"[u8; 2]", "[u8; 3]", false},    // a literal differs
      {"Vec<u8>", "Vec<u16>", false},
      {"(u8, (u16))", "((u8, u16))", false},  // same leaves, other nesting
      {"&'a u8", "&'b u8", false},
      {"u64", "::core::primitive::u64", false},  // one type, written otherwise
  };
  for (const Row& row : rows) {
    const std::string text = expand(std::string("#[fields(common(x), access(ref))] enum E<'a, 'b> { A { x: ") +
                                    row.first + " }, B { x: " + row.second + " } }");
    const bool shared = text.find("| Self ::⟨B⟩ {⟨x⟩ : __quib_value} => __quib_value") !=
                        std::string::npos;
    const bool through = text.find("Self ::⟨B⟩ {⟨x⟩ : __quib_value} => < ⟨") != std::string::npos;
    EXPECT_EQ(shared, row.shared) << row.first << " / " << row.second;
    EXPECT_EQ(through, !row.shared) << row.first << " / " << row.second;
  }
}

// With `convert`, the common fields are moved into slots by one `match`
// (the variants that write the types as the first does in one alternative,
// any other through `CommonType`), and each is taken from its slot. No
// `None` to infer a type for, with or without `#[cfg]` on a variant.
TEST_F(EmitEnumTest, ConvertMakesTheCommonFieldsASource) {
  const std::string text = expand(
      "#[fields(convert, common(id, name))] enum E { A { id: u64, name: String }, "
      "B { name: String, id: u64, extra: u8 }, C { id: u32, name: String } }");
  const std::string slot = "::quib ::__private ::FieldSlot";
  const std::string no_drop =
      "< Self as ::quib ::__private ::ConvertCannotTakeApartATypeWithDrop > ::taken_apart () ; ";
  for (const std::string& want : std::vector<std::string>{
           // At the `convert` option: the conflict for an enum with `Drop`.
           "⟨impl⟩ ::quib ⟨::__private ::ConvertCannotTakeApartATypeWithDrop for E {}⟩",
           "impl ::quib ::__private ::IntoParts for ⟨E⟩ {type Parts = (" + slot + " < ⟨u64⟩ > , " + slot +
               " < ⟨String⟩ > ,) ; # [inline (always)] fn into_parts (self) -> Self ::Parts {" + no_drop +
               "match self {"
               "Self ::⟨A⟩ {⟨id⟩ : __quib_0 , ⟨name⟩ : __quib_1 ,} | "
               "Self ::⟨B⟩ {⟨id⟩ : __quib_0 , ⟨name⟩ : __quib_1 , ..} => (" + slot +
               " ::new (__quib_0) , " + slot + " ::new (__quib_1) ,) , "
               "Self ::⟨C⟩ {⟨id⟩ : __quib_0 , ⟨name⟩ : __quib_1 ,} => (" + slot + " ::new (< ⟨u32⟩ as "
               "::quib ::__private ::CommonType < ⟨u64⟩ , __quib_names ::⟨id⟩ , __quib_names ::⟨A⟩ , "
               "__quib_names ::⟨C⟩ > > ::common_move (__quib_0)) , " + slot + " ::new (__quib_1) ,) ,}}}",
           "impl ::quib ::__private ::TakeField < " + key("id") + " , ⟨u64⟩ > for ⟨E⟩ {# [inline (always)] "
               "fn take_field (parts : & mut Self ::Parts) -> ⟨u64⟩ {parts . 0 . take ()}}",
           "impl ::quib ::__private ::TakeField < ::quib ::Quib < (::quib ::__n , ::quib ::__a , "
               "::quib ::__m , ::quib ::__e ,) > , ⟨String⟩ > for ⟨E⟩ {# [inline (always)] "
               "fn take_field (parts : & mut Self ::Parts) -> ⟨String⟩ {parts . 1 . take ()}}",
       }) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\nin: " << text;
  }
  // Every move out of the enum names the same trait first: the take of each
  // common field and each variant field, and `into_parts`.
  size_t calls = 0;
  for (size_t at = text.find(no_drop); at != std::string::npos; at = text.find(no_drop, at + 1)) {
    ++calls;
  }
  EXPECT_EQ(calls, 2 + 7 + 1);
  const size_t parts = text.find("IntoParts");
  EXPECT_EQ(text.substr(parts, text.find("TakeField") - parts).find("None"), std::string::npos);
  // One variant: a `let`; no common field: the parts are `()`.
  EXPECT_NE(expand("#[fields(convert, common(0))] enum One { A(u8) }")
                .find("fn into_parts (self) -> Self ::Parts {" + no_drop +
                      "let Self ::⟨A⟩ {0 : __quib_0 ,} = self ; "
                      "(::quib ::__private ::FieldSlot ::new (__quib_0) ,)}"),
            std::string::npos);
  EXPECT_NE(expand("#[fields(convert)] enum Bare { A { x: u8 }, B }")
                .find("type Parts = () ; # [inline (always)] fn into_parts (self) -> Self ::Parts {< "
                      "Self as ::quib ::__private ::ConvertCannotTakeApartATypeWithDrop > "
                      "::taken_apart () ;}"),
            std::string::npos);
}

TEST_F(EmitEnumTest, AnEnumWithoutVariantsHasItsListsAndEmptyMatches) {
  EXPECT_EQ(expand("enum Never {}"),
            "const _ : () = {impl ::quib ::Fields for ⟨Never⟩ {} "
            // Visits and a name that match `*self`, which has no variant.
            "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > "
            "for ⟨Never⟩ where __QuibV : , {# [inline] fn visit_fields (& self , __quib_visitor : "
            "& mut __QuibV) {match * self {}}} "
            "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFieldsMut < __QuibV > "
            "for ⟨Never⟩ where __QuibV : , {# [inline] fn visit_fields_mut (& mut self , "
            "__quib_visitor : & mut __QuibV) {match * self {}}} "
            "impl ::quib ::VariantName for ⟨Never⟩ {# [inline] fn variant_name (& self) -> & "
            "'static ::quib ::__private ::str {match * self {}}} "
            "impl ::quib ::FieldNames for ⟨Never⟩ {"
            "const NAMES : & 'static [& 'static ::quib ::__private ::str] = & [] ;} "
            "impl ::quib ::VariantNames for ⟨Never⟩ {"
            "const VARIANTS : & 'static [& 'static ::quib ::__private ::str] = & [] ;}} ;");
}

// Mistakes in the options, each reported at its token with what to write.
TEST_F(EmitEnumTest, RefusesCommonFieldsThatAreNotEveryVariants) {
  struct Row {
    const char* source;
    const char* at;  // the text under the error's span
    const char* message;
  };
  const Row rows[] = {
      // A named variant without it.
      {"#[fields(common(id))] enum E { Click { id: u64 }, Key { code: u32 } }", "Key",
       "the variant `Key` has no field `id`, which `common(...)` names: a common field is a field "
       "of every variant (by index in a tuple variant); add `id` to `Key`, or leave it out of "
       "`common(...)`"},
      // A unit variant has no fields.
      {"#[fields(common(id))] enum E { Click { id: u64 }, Gone }", "Gone",
       "the variant `Gone` has no field `id`"},
      // Named fields have no index, and the first variant is reported first.
      {"#[fields(common(0))] enum E { A { id: u8 }, B(u8) }", "A", "the variant `A` has no field `0`"},
      // A tuple variant's fields end at its last.
      {"#[fields(common(1))] enum E { A(u8, u8), B(u8) }", "B", "the variant `B` has no field `1`"},
      // Twice.
      {"#[fields(common(a, a))] enum E { A { a: u8 } }", "a", "`a` is named twice in `common(...)`"},
      // No variants: no type for the field.
      {"#[fields(common(id))] enum E {}", "id", "an enum without variants has no common fields"},
  };
  for (const Row& row : rows) expect_refused(row.source, row.at, row.message);
}

// A raw name in `common(...)` names the field however the variants spell it.
TEST_F(EmitEnumTest, ACommonFieldIsFoundByItsKey) {
  const std::string text = expand("#[fields(common(r#type))] enum E { A { r#type: u8 }, B { type_: u8, r#type: u8 } }");
  EXPECT_NE(text.find("Self ::⟨A⟩ {⟨r#type⟩ : __quib_value} | Self ::⟨B⟩ {⟨r#type⟩ : __quib_value , ..} => "
                      "__quib_value"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("= & [\"type\" ,] ;"), std::string::npos) << text;
}

}  // namespace
}  // namespace quib::derive
