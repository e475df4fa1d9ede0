// The visits that `#[derive(Fields)]` writes, token by token: a struct's,
// inside its block where keys are aliases, and an enum's, with its keys spelt
// and `VariantName`. Rendered by `render_copies`: a Joint punct glued
// to the next token, and each run of tokens at an input span inside ⟨ ⟩.
#include "derive/emit_visit.hpp"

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

class EmitVisitTest : public HostTest {
 protected:
  template <class Emit>
  std::string expand(std::string_view source, Emit&& emit) {
    Result<Item> item = read_item(host.lex(source));
    if (!item) {
      ADD_FAILURE() << "not read: " << source;
      return {};
    }
    Output out;
    emit(*item, out);
    return render_copies(host.replay(out));
  }
};

const std::string kHead = "impl < __QuibV : ? ::quib ::__private ::Sized , > ";
const std::string kInline = "{# [inline] fn ";

// `::quib ::Quib < (::quib ::__a , ::quib ::__b ,) >`.
std::string key(std::string_view text) {
  std::string out = "::quib ::Quib < (";
  for (size_t i = 0; i < text.size(); ++i) {
    out += std::string(i == 0 ? "" : " ") + "::quib ::__" + text[i] + " ,";
  }
  return out + ") >";
}

// A struct's: the alias of each keyed field's key, at the key's span, the
// calls in declaration order, the private and the skipped field left out; the
// visitor's bound before the type's own predicates, which end in no `,`.
TEST_F(EmitVisitTest, AStructsVisitsCallEachKeyedFieldInOrder) {
  const std::string text = expand(
      "#[fields(skip(c))] pub struct S<'a, T: Clone = u8> where T: 'a "
      "{ pub a: &'a T, hidden: u8, pub c: u16, pub d: [T; 2] }",
      emit_struct_visits);
  const std::string params = "impl < ⟨'a⟩ , ⟨T⟩ : ⟨Clone⟩ , __QuibV : ? ::quib ::__private ::Sized , > ";
  const std::string self_type = " < __QuibV > for ⟨S⟩ < ⟨'a⟩ , ⟨T⟩ , > where __QuibV : ";
  // A group opened at a key's span renders whole inside ⟨ ⟩: `& self . a`
  // in the call's parentheses is written at the call site.
  auto visits = [&](const std::string& owner, const std::string& trait, const std::string& method,
                    const std::string& receiver, const std::string& visit,
                    const std::string& lend) {
    auto bound = [&](const std::string& alias, const std::string& type) {
      return "::quib ⟨::" + trait + " < " + alias + " , " + type + " >⟩";
    };
    auto call = [&](const std::string& alias, const std::string& type, const std::string& field) {
      return "< __QuibV as⟩ ::quib ⟨::" + trait + " < " + alias + " , " + type + " > > ::" +
             visit + " (__quib_visitor , " + lend + " self . " + field + ") ;";
    };
    return params + "::quib ::" + owner + self_type + bound("__QuibKey0", "&'a T") + " + " +
           bound("__QuibKey3", "[T ; 2]") + " , ⟨T : 'a⟩ " + kInline + method + " (" + receiver +
           " , __quib_visitor : & mut __QuibV) {⟨" + call("__QuibKey0", "&'a T", "a") + " " +
           call("__QuibKey3", "[T ; 2]", "d") + "⟩}}";
  };
  EXPECT_EQ(text, visits("VisitFields", "FieldVisitor", "visit_fields", "& self", "visit", "&") +
                      " " +
                      visits("VisitFieldsMut", "FieldVisitorMut", "visit_fields_mut",
                             "& mut self", "visit_mut", "& mut"));
}

// Shared access only: no mutable visit; predicates that end in `,` follow
// the visitor's bound as written; a tuple struct's fields by index.
TEST_F(EmitVisitTest, SharedAccessGivesTheSharedVisitOnly) {
  const std::string text = expand(
      "#[fields(access(ref, into), crate = $crate)] pub struct T<U>(pub U, u8) where U: Copy,;",
      emit_struct_visits);
  EXPECT_EQ(text,
            "impl < ⟨U⟩ , __QuibV : ? ⟨$crate⟩ ::__private ::Sized , > ⟨$crate⟩ ::VisitFields < "
            "__QuibV > for ⟨T⟩ < ⟨U⟩ , > where __QuibV : ⟨$crate ::FieldVisitor < __QuibKey0 , "
            "U >⟩ , ⟨U : Copy ,⟩ " + kInline +
                "visit_fields (& self , __quib_visitor : & mut __QuibV) {⟨< __QuibV as $crate "
                "::FieldVisitor < __QuibKey0 , U > > ::visit (__quib_visitor , & self . 0) ;⟩}}");
}

// An enum's: one bound per key and type (two variants with `id: u64` share
// one; `id: u32` is another), an arm per variant binding its fields by name
// or index, and the name without its `r#`.
TEST_F(EmitVisitTest, AnEnumsVisitsMatchTheActiveVariant) {
  const std::string text = expand(
      "enum E { A { id: u64 }, B(u8), C { id: u64, x: u8 }, D { id: u32 }, r#Raw }",
      emit_enum_visits);
  auto visits = [&](const std::string& owner, const std::string& trait, const std::string& method,
                    const std::string& receiver, const std::string& visit) {
    auto bound = [&](std::string_view k, const std::string& type) {
      return "::quib ::" + trait + " < " + key(k) + " , ⟨" + type + "⟩ >";
    };
    auto call = [&](std::string_view k, const std::string& type, const std::string& value) {
      return "< __QuibV as " + bound(k, type) + " > ::" + visit + " (__quib_visitor , " + value +
             ") ;";
    };
    return kHead + "::quib ::" + owner +
           " < __QuibV > for ⟨E⟩ where __QuibV : " + bound("id", "u64") + " + " +
           bound("0", "u8") + " + " + bound("x", "u8") + " + " + bound("id", "u32") + " , " +
           kInline + method + " (" + receiver + " , __quib_visitor : & mut __QuibV) {match self {"
           "Self ::⟨A⟩ {⟨id⟩ : __quib_0 ,} => {" + call("id", "u64", "__quib_0") + "} , "
           "Self ::⟨B⟩ {⟨0⟩ : __quib_0 ,} => {" + call("0", "u8", "__quib_0") + "} , "
           "Self ::⟨C⟩ {⟨id⟩ : __quib_0 , ⟨x⟩ : __quib_1 ,} => {" + call("id", "u64", "__quib_0") +
           " " + call("x", "u8", "__quib_1") + "} , "
           "Self ::⟨D⟩ {⟨id⟩ : __quib_0 ,} => {" + call("id", "u32", "__quib_0") + "} , "
           "Self ::⟨r#Raw⟩ => {} ,}}} ";
  };
  EXPECT_EQ(text, visits("VisitFields", "FieldVisitor", "visit_fields", "& self", "visit") +
                      visits("VisitFieldsMut", "FieldVisitorMut", "visit_fields_mut", "& mut self",
                             "visit_mut") +
                      "impl ::quib ::VariantName for ⟨E⟩ {# [inline] fn variant_name (& self) -> & "
                      "'static ::quib ::__private ::str {match self {Self ::⟨A⟩ {..} => \"A\" , "
                      "Self ::⟨B⟩ {..} => \"B\" , Self ::⟨C⟩ {..} => \"C\" , Self ::⟨D⟩ {..} => "
                      "\"D\" , Self ::⟨r#Raw⟩ => \"Raw\" ,}}}");
}

}  // namespace
}  // namespace quib::derive
