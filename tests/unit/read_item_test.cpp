// Reading the derive's input: what the reader makes of each form of item (a
// one-line summary of the model per row), and each malformed item's message
// and the token it points at (⟨ ⟩ in the row; none for the call site).
#include "derive/read_item.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core_text.hpp"
#include "expected_tokens.hpp"
#include "host_fixture.hpp"

namespace quib::derive {
namespace {

using testing::HostTest;
using testing::mark;
using testing::MarkedSource;
using testing::TestHost;

// The model in one line, each run as the host prints it:
//   struct S <'a: 'b | T: Clone = u8 | const N: usize> where (T: Copy) named
//   {pub a: u8 => a @a; b: u8}
// A field's key is shown with the source under its span, and `nested` with
// the source under the option's.
class Summary {
 public:
  explicit Summary(const TestHost& host) : host_(host) {}

  // Every part after the name brings its own leading space, so an absent part leaves no gap. For
  // `pub struct S {}` the pieces are `pub `, `struct `, `S`, ` named {` and ` }`. The rows compare
  // the whole string, so a change of spacing here changes their expected text.
  std::string item(const Item& item) const {
    std::string s = vis(item.vis) + (item.kind == Item::Kind::Enum ? "enum " : "struct ");
    s += to_std(item.name.text()) + generics(item.generics);
    if (item.kind == Item::Kind::Enum) {
      s += " {";
      for (const Variant& v : item.variants) {
        s += " " + to_std(v.name.text()) + fields(v.style, v.fields);
        // An empty stream stands for a variant without a discriminant; `A = 1 << 2` prints as `A
        // unit = 1 << 2`.
        if (!v.discriminant.empty()) s += " = " + host_.print(v.discriminant);
        s += ";";
      }
      // The closing brace brings the space before it, so an enum without variants reads `{ }`.
      return s + " }" + options(item.options);
    }
    return s + fields(item.style, item.fields) + options(item.options);
  }

 private:
  // The `!` sets a restricted visibility apart from a plain `pub` followed by a parenthesised
  // type: `pub(crate) u32` gives `pub (crate)! u32`, while `pub (u8, u16)` gives `pub (u8 , u16)`.
  // The space at the end belongs to the visibility, so an inherited one adds nothing.
  std::string vis(const Visibility& vis) const {
    if (vis.kind == Visibility::Kind::Inherited) return "";
    return host_.print(vis.tokens) + (vis.kind == Visibility::Kind::Restricted ? "! " : " ");
  }

  // Parameters are separated by ` |` instead of a comma, because bounds and defaults may print
  // commas of their own. `<T, const N: usize>` becomes ` < T | const N: usize>`.
  std::string generics(const Generics& g) const {
    std::string s;
    if (!g.params.empty()) {
      s += " <";
      for (const GenericParam& p : g.params) {
        // The first element is recognised by its address, which works because the loop variable is
        // a reference into the container. With a copy the test would hold for no element, and a
        // separator would precede the first one too.
        if (&p != &g.params.front()) s += " |";
        if (p.kind == GenericParam::Kind::Const) s += " const";
        s += " " + host_.print(p.name);
        // The flag is asked, not whether the bounds are empty, so a colon with nothing after it
        // would still show in the summary.
        if (p.has_colon) s += ": " + host_.print(p.bounds);
        if (!p.default_value.empty()) s += " = " + host_.print(p.default_value);
      }
      s += ">";
    }
    // A `where` without predicates stays visible as `where ()`, as in the row `struct S<> where;`.
    // Empty angle brackets, by contrast, leave no trace, since the block above needs at least one
    // parameter.
    if (g.has_where) s += " where (" + host_.print(g.where_predicates) + ")";
    return s;
  }

  // Unit returns early and has no brackets, which keeps `struct S;` distinct from `struct S {}`
  // and `struct S();`, whose summaries are `unit`, `named { }` and `tuple ( )`.
  std::string fields(Style style, const Vec<Field>& fields) const {
    if (style == Style::Unit) return " unit";
    std::string s = style == Style::Named ? " named {" : " tuple (";
    for (const Field& f : fields) {
      if (&f != &fields.front()) s += ";";
      s += " " + vis(f.vis);
      // Tuple fields have no name; their index appears only as the key, after `=>`.
      if (f.name) s += to_std(f.name->text()) + ": ";
      s += host_.print(f.type);
      // The key's text and its span are shown separately because they can differ: `rename(d =
      // 0x10)` gives `16 @0x10`, the decoded value and then the source it came from. A field
      // without a key prints nothing here, which is how the rows tell skipped and private fields
      // from keyed ones.
      if (f.key) s += " => " + to_std(f.key->text.view()) + " @" + host_.source_text(f.key->span);
      // The option is held as a span, so the summary tells where it was written: `@nested` for the
      // attribute on the field itself, `@b` for an entry in the struct's `nested(b)` list.
      if (f.options.nested) s += " nested @" + host_.source_text(*f.options.nested);
    }
    return s + (style == Style::Named ? " }" : " )");
  }

  // The order is fixed as access, convert, common, crate, whatever the order in the source.
  // `common(id, 0), access(ref), convert` therefore prints as ` access(ref) convert common(id,
  // 0)`.
  std::string options(const ItemOptions& o) const {
    std::string s;
    // `ref` is printed for any access at all, with the other two added to it. That is why
    // `access()` is expected as `access(ref)`, and `access(ref)` merged with `access(into)` as
    // `access(ref, into)`.
    if (o.access)
      s += std::string(" access(ref") + (o.access_mut ? ", mut" : "") +
           (o.access_into ? ", into" : "") + ")";
    if (o.convert) s += " convert";
    if (!o.common.empty()) {
      s += " common(";
      for (const TokenTree& name : o.common)
        s += (&name == &o.common.front() ? "" : ", ") + to_std(name.text());
      s += ")";
    }
    if (o.root) s += " crate = " + host_.print(*o.root);
    return s;
  }

  // Held by reference, so the host must outlive the summary. It must also be the host that lexed
  // the item, because the item's spans are looked up in its sources.
  const TestHost& host_;
};

// `source` is lexed as it stands, and `summary` is the exact line that Summary::item must give for
// it.
struct GoodRow {
  std::string_view source;
  std::string_view summary;
};

class ReadItemTest : public HostTest {
 protected:
  // The ASSERT comes before the item is dereferenced, and on failure it leaves only this helper,
  // so the remaining rows still run. The trace names the failing row by its source.
  void check(const GoodRow& row) {
    SCOPED_TRACE(row.source);
    Result<Item> item = read_item(host.lex(row.source));
    ASSERT_TRUE(item.ok()) << to_std(item.error().message);
    EXPECT_EQ(Summary(host).item(*item), row.summary);
  }

  // `marked` has one ⟨ ⟩ around the token the error points at, or none for
  // the call site.
  void check_error(std::string_view marked, std::string_view message) {
    SCOPED_TRACE(marked);
    // The reader gets `in.stream`, while `in.marks` keeps the place of the marked token for the
    // comparison below.
    const MarkedSource in = mark(host, marked);
    Result<Item> item = read_item(in.stream);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(to_std(item.error().message), message);
    // An empty list of marks is itself an expectation: the error must then be at the call site, so
    // a row whose brackets were forgotten fails instead of skipping the span check.
    if (in.marks.empty()) {
      EXPECT_TRUE(host.where(item.error().span).call_site);
    } else {
      // Whole source spans are compared, so an error at another token with the same text does not
      // pass.
      EXPECT_EQ(host.where(item.error().span), in.marks.front());
    }
  }
};

// Structs of each style: visibility, generics with bounds and defaults,
// where clauses in each place, field types with nested `<...>`, `->`,
// groups and commas inside groups. Keys: `pub` fields only, raw names
// without `r#`, tuple fields by index, the span of the name (a tuple
// field's: its type's first token).
TEST_F(ReadItemTest, ReadsStructsOfEveryStyle) {
  // Tuple keys count every field, keyed or not: in `T(pub u8, u16, pub (u8, u16), pub(crate) u32)`
  // the keys are 0 and 2, with no renumbering over the private `u16`. The same row has a
  // parenthesis after `pub` that opens a type and one that restricts the visibility. Other rows
  // expect attributes the reader does not use to vanish, on the item, its fields and its generic
  // parameters.
  const GoodRow rows[] = {
      {"struct S;", "struct S unit"},
      {"pub struct S {}", "pub struct S named { }"},
      {"pub(crate) struct S();", "pub (crate)! struct S tuple ( )"},
      {"pub struct P { pub x: f64, y: f64, }", "pub struct P named { pub x: f64 => x @x; y: f64 }"},
      {"struct S { pub r#type: u8, pub(crate) a: u8, pub(in crate::m) b: u8, pub(super) c: u8 }",
       "struct S named { pub r#type: u8 => type @r#type; pub (crate)! a: u8; pub (in crate :: m)! "
       "b: "
       "u8; pub (super)! c: u8 }"},
      {"struct S { pub f: fn(u8) -> Vec<u8>, pub m: HashMap<K, Vec<(u8, u16)>>, pub a: [u8; 3] }",
       "struct S named { pub f: fn (u8) -> Vec < u8 > => f @f; pub m: HashMap < K , Vec < (u8 , "
       "u16) "
       ">> => m @m; pub a: [u8 ; 3] => a @a }"},
      {"struct S { pub f: Box<dyn Fn(u8) -> u8>, pub g: u8 }",
       "struct S named { pub f: Box < dyn Fn (u8) -> u8 > => f @f; pub g: u8 => g @g }"},
      {"pub struct T(pub u8, u16, pub (u8, u16), pub(crate) u32);",
       "pub struct T tuple ( pub u8 => 0 @u8; u16; pub (u8 , u16) => 2 @(u8, u16); pub (crate)! "
       "u32 )"},
      {"pub struct T<A, B>(pub A, pub B) where A: Copy;",
       "pub struct T < A | B> where (A : Copy) tuple ( pub A => 0 @A; pub B => 1 @B )"},
      {"struct S<'a: 'b, 'b, T: Clone + ?Sized = u8, const N: usize = 3> where T: Copy, { pub a: "
       "&'a T }",
       "struct S < 'a: 'b | 'b | T: Clone + ? Sized = u8 | const N: usize = 3> where (T : Copy ,) "
       "named { pub a: &'a T => a @a }"},
      {"struct S<T: Iterator<Item = u8> = Empty<u8>, F: Fn() -> u8 = fn() -> u8,> { pub t: T }",
       "struct S < T: Iterator < Item = u8 > = Empty < u8 > | F: Fn () -> u8 = fn () -> u8> named "
       "{ pub t: T => t @t }"},
      {"struct S<T, const N: usize> where T: Tr<{ N }> { pub t: T }",
       "struct S < T | const N: usize> where (T : Tr < { N } >) named { pub t: T => t @t }"},
      {"struct S<> where;", "struct S where () unit"},
      {"#[derive(Debug)] #[doc = \"x\"] #[rustfmt::cfg(any())] pub struct S { #[serde(x)] pub a: "
       "u8 }",
       "pub struct S named { pub a: u8 => a @a }"},
      {"struct S<#[may_dangle] T> { pub t: T }", "struct S < T> named { pub t: T => t @t }"},
  };
  for (const GoodRow& row : rows) check(row);
}

// The helper attribute, at the type and on fields; several attributes
// merge, lists add up; an option names a field either way it is spelt.
TEST_F(ReadItemTest, AppliesTheOptions) {
  // Skipping and exposing change the key, not the visibility: with `skip(a), expose(c)` the public
  // `a` loses its key and the private `c` gains one, while each prints as declared. Renaming gives
  // a private field no key, so `rename(a = b)` beside a private `b` is no clash. Naming `b` in two
  // `nested` lists is accepted, unlike renaming a field twice.
  const GoodRow rows[] = {
      {"#[fields(access(ref, mut))] struct S { pub a: u8 }",
       "struct S named { pub a: u8 => a @a } access(ref, mut)"},
      {"#[fields(access(ref))] #[fields(access(into))] struct S;",
       "struct S unit access(ref, into)"},
      {"#[fields(access())] struct S;", "struct S unit access(ref)"},
      {"#[fields(skip(a), expose(c))] struct S { pub a: u8, pub b: u8, c: u8 }",
       "struct S named { pub a: u8; pub b: u8 => b @b; c: u8 => c @c }"},
      {"#[fields(skip(r#a), expose(c,),)] struct S { pub a: u8, r#c: u8 }",
       "struct S named { pub a: u8; r#c: u8 => c @r#c }"},
      {"#[fields(rename(a = b, c = \"the c\", d = 0x10, e = r#type))] "
       "struct S { pub a: u8, pub c: u8, pub d: u8, pub e: u8 }",
       "struct S named { pub a: u8 => b @b; pub c: u8 => the c @\"the c\"; pub d: u8 => 16 @0x10; "
       "pub e: u8 => type @r#type }"},
      {"struct S { #[fields(skip)] pub a: u8, #[fields(expose, rename = k)] b: u8, "
       "#[fields(rename = \"x\")] #[fields(expose)] c: u8 }",
       "struct S named { pub a: u8; b: u8 => k @k; c: u8 => x @\"x\" }"},
      {"#[fields(skip(1), rename(0 = first), expose(2))] pub struct T(pub u8, pub u8, u8);",
       "pub struct T tuple ( pub u8 => first @first; pub u8; u8 => 2 @u8 )"},
      {"#[fields(rename(a = b))] struct S { pub a: u8, b: u8 }",  // the private `b` has no key
       "struct S named { pub a: u8 => b @b; b: u8 }"},
      {"#[fields(convert)] #[fields(crate = $crate)] struct S;",
       "struct S unit convert crate = $crate"},
      {"#[fields(crate = ::my::quib, convert)] struct S;",
       "struct S unit convert crate = :: my :: quib"},
      {"#[fields(convert, nested(b, r#c))] #[fields(nested(b))] struct S { #[fields(nested)] pub "
       "a: A, pub b: Vec<B>, pub c: C, pub d: D }",
       "struct S named { pub a: A => a @a nested @nested; pub b: Vec < B > => b @b nested @b; pub "
       "c: C => c @c nested @r#c; pub d: D => d @d } convert"},
  };
  for (const GoodRow& row : rows) check(row);
}

// Enums: every style of variant, discriminants as expressions (`<` is a
// comparison there), and every variant field keyed by its name or index.
TEST_F(ReadItemTest, ReadsEnums) {
  // Variant fields get their keys without any `pub`, unlike those of a struct. The last row lists
  // `0` in `common(...)` although variant `A` has only `id`, and the item is still read: the
  // reader passes these names on without matching them against the variants.
  const GoodRow rows[] = {
      {"enum E {}", "enum E { }"},
      {"pub enum E<T> where T: Copy { A, B { x: T, r#y: u8 }, C(T, u8), }",
       "pub enum E < T> where (T : Copy) { A unit; B named { x: T => x @x; r#y: u8 => y @r#y }; "
       "C tuple ( T => 0 @T; u8 => 1 @u8 ); }"},
      {"#[repr(u8)] enum E { #[doc = \"a\"] A = 1 << 2, B = (1 < 2) as u8, C }",
       "enum E { A unit = 1 << 2; B unit = (1 < 2) as u8; C unit; }"},
      {"#[fields(common(id, 0), access(ref), convert)] enum E { A { id: u8 } }",
       "enum E { A named { id: u8 => id @id }; } access(ref) convert common(id, 0)"},
  };
  for (const GoodRow& row : rows) check(row);
}

// The message is an owned string because some rows join it from a shared tail at run time; these
// tables are therefore built inside the tests and are not constexpr like the ones of plain views.
struct BadRow {
  std::string_view source;  // ⟨ ⟩ around the token the error points at
  std::string message;
};

// The list of struct options ends several messages, after an unknown option, a missing comma or
// `common` on a struct. An option added to the reader's text has to be added here once, not in
// each row.
constexpr std::string_view kStructOptions =
    "`#[fields(...)]` on a struct takes `access(ref, mut, into)`, `skip(field, ...)`, "
    "`expose(field, ...)`, `rename(field = new_name, ...)`, `convert` and `nested(field, ...)`, "
    "separated by commas";

// Where something is missing, the rows fix which token takes the blame. It is usually the one
// found in its place, such as the `>` after `const N`. Generics that never close are reported at
// their opening `<`, and an empty input, which has no token, at the call site. On a variant the
// error points at the option list `(skip)`, on a variant's field at the option itself.
TEST_F(ReadItemTest, RefusesMalformedItemsAtTheirTokens) {
  const BadRow rows[] = {
      {"pub ⟨union⟩ U { pub a: u32, pub b: f32 }",
       "quib::Fields takes a struct, not a union: the fields of a union overlap, so reading one by "
       "name cannot be safe; write a struct, or the impls of `quib::Field` by hand with the unsafe "
       "reads they need"},
      {"⟨fn⟩ f() {}",
       "quib::Fields takes one struct or enum definition: `pub struct Name<...> { pub field: Type, "
       "... }`, `pub struct Name<...>(pub Type, ...);` or `pub enum Name<...> { Variant { field: "
       "Type }, ... }`, with attributes before it"},
      {"",  // nothing at all: at the call site
       "quib::Fields takes one struct or enum definition: `pub struct Name<...> { pub field: Type, "
       "... }`, `pub struct Name<...>(pub Type, ...);` or `pub enum Name<...> { Variant { field: "
       "Type }, ... }`, with attributes before it"},
      {"⟨#⟩ x struct S;", "quib::Fields: expected an attribute, `#[...]`"},
      {"struct S<T ⟨U⟩> {}",
       "quib::Fields: expected a generic parameter: a lifetime, a type or `const N: Type`"},
      {"struct S<T, ⟨,⟩> {}",
       "quib::Fields: expected a generic parameter: a lifetime, a type or `const N: Type`"},
      {"struct S⟨<⟩T { }", "quib::Fields: the generic parameters do not end with `>`"},
      {"struct S<const N⟨>⟩ {}", "quib::Fields: expected `:` and the type of the const parameter"},
      {"struct S { pub ⟨1⟩: u8 }",
       "quib::Fields: expected named fields, `attributes visibility name: Type`, separated by "
       "commas"},
      {"struct S { a: ⟨,⟩ }",
       "quib::Fields: expected named fields, `attributes visibility name: Type`, separated by "
       "commas"},
      {"struct S(u8, ⟨,⟩);",
       "quib::Fields: expected tuple fields, `attributes visibility Type`, separated by commas"},
      {"struct S(u8) ⟨{}⟩",
       "quib::Fields: expected the fields, in braces or in parentheses followed by `;`, after the "
       "struct's name and generics"},
      {"struct S ⟨x⟩ {}",
       "quib::Fields: expected the fields, in braces or in parentheses followed by `;`, after the "
       "struct's name and generics"},
      {"enum E ⟨;⟩",
       "quib::Fields: expected the variants of the enum in braces, after its name and generics"},
      {"enum E { A ⟨B⟩ }",
       "quib::Fields: expected variants `Name`, `Name { field: Type, ... }` or `Name(Type, ...)`, "
       "each "
       "with attributes before it and an optional `= discriminant`, separated by commas"},
      {"enum E { #[fields⟨(skip)⟩] A }",
       "quib::Fields: `#[fields(...)]` goes on the enum or on a variant's field, not on a variant"},
      {"enum E { A { #[fields(⟨skip⟩)] a: u8 } }",
       "quib::Fields: `skip`, `expose`, `rename` and `nested` are options of a struct's fields; an "
       "enum's variants and their fields are all public and keyed by their names as declared"},
      {"enum E { A { #[fields(⟨nested⟩)] a: u8 } }",
       "quib::Fields: `skip`, `expose`, `rename` and `nested` are options of a struct's fields; an "
       "enum's variants and their fields are all public and keyed by their names as declared"},
  };
  for (const BadRow& row : rows) check_error(row.source, row.message);
}

TEST_F(ReadItemTest, RefusesUnknownAndMalformedOptionsAtTheirTokens) {
  const std::string unknown = "quib::Fields: unknown option `hide`; " + std::string(kStructOptions);
  // An enum takes fewer options than a struct, so its message carries a list of its own and does
  // not use kStructOptions.
  const std::string unknown_enum =
      "quib::Fields: unknown option `skip_all`; `#[fields(...)]` on an enum takes `access(ref, "
      "mut, "
      "into)`, `common(field, ...)` and `convert`, separated by commas";
  const std::string common =
      "quib::Fields: `common(...)` is an option of an enum: it names the fields that every variant "
      "has; " +
      std::string(kStructOptions);
  // Some rows depend on which check comes first or which token is chosen. With `convert` present,
  // the misspelt `adress` is reported as no field; without it, the correct `address` is refused
  // for the missing `convert`. An option lacking its list is reported at its own name. For
  // `rename(a = b)` beside a public `b`, both keys are `b` and the error is at the later field's
  // key; when that key comes from a rename, it is at the new name. The `1u8` row expects the
  // integer decoder's message without the `quib::Fields:` prefix.
  const BadRow rows[] = {
      {"#[fields(⟨hide⟩(a))] struct S { pub a: u8 }", unknown},
      {"#[fields(convert)] #[fields(access(ref), ⟨hide⟩)] struct S;", unknown},
      {"#[fields(⟨skip_all⟩)] enum E {}", unknown_enum},
      {"#[fields(⟨common⟩(a))] struct S;", common},
      {"#[fields(⟨rename⟩(a = b))] enum E { A { a: u8 } }",
       "quib::Fields: `skip`, `expose`, `rename` and `nested` are options of a struct; an enum's "
       "variants and their fields are all public and keyed by their names as declared, and an "
       "enum is no target of a conversion"},
      {"#[fields(convert, ⟨nested⟩(a))] enum E { A { a: u8 } }",
       "quib::Fields: `skip`, `expose`, `rename` and `nested` are options of a struct; an enum's "
       "variants and their fields are all public and keyed by their names as declared, and an "
       "enum is no target of a conversion"},
      {"#[fields(convert, nested(⟨adress⟩))] struct S { pub address: A }",
       "quib::Fields: `adress` in `nested(...)` is not a field of `S`"},
      {"#[fields(nested(⟨address⟩))] struct S { pub address: A }",
       "quib::Fields: `nested` builds the field in a conversion, which the type asks for with "
       "`convert`: `#[fields(convert)]` on the struct"},
      {"struct S { #[fields(⟨nested⟩)] pub address: A }",
       "quib::Fields: `nested` builds the field in a conversion, which the type asks for with "
       "`convert`: `#[fields(convert)]` on the struct"},
      {"#[fields(access(ref, ⟨move⟩))] struct S;",
       "quib::Fields: unknown access `move`; `access(...)` lists `ref`, `mut` and `into`, "
       "separated "
       "by commas"},
      {"#[fields(access(ref ⟨mut⟩))] struct S;",
       "quib::Fields: `access(...)` lists `ref`, `mut` and `into`, separated by commas"},
      {"#[fields(⟨access⟩)] struct S;",
       "quib::Fields: `access` takes a list: `access(ref, mut, into)`"},
      {"#[fields(⟨skip⟩ = a)] struct S;", "quib::Fields: `skip` takes a list: `skip(field, ...)`"},
      {"#[fields(convert ⟨skip⟩(a))] struct S;",
       "quib::Fields: expected `,` after the option, found `skip`; " + std::string(kStructOptions)},
      {"#[⟨fields⟩] struct S;",
       "quib::Fields: write the options in parentheses: `#[fields(option, ...)]`"},
      {"#[⟨fields⟩ = \"x\"] struct S;",
       "quib::Fields: write the options in parentheses: `#[fields(option, ...)]`"},
      {"#[fields(skip(⟨nmae⟩))] struct S { pub name: u8 }",
       "quib::Fields: `nmae` in `skip(...)` is not a field of `S`"},
      {"#[fields(expose(a, ⟨r#b⟩))] struct S { a: u8 }",
       "quib::Fields: `r#b` in `expose(...)` is not a field of `S`"},
      {"#[fields(rename(⟨x⟩ = y))] struct S { pub a: u8 }",
       "quib::Fields: `x` in `rename(...)` is not a field of `S`"},
      {"#[fields(skip(⟨3⟩))] struct T(pub u8);",
       "quib::Fields: `3` in `skip(...)` is not a field of `T`"},
      {"#[fields(skip(⟨a⟩))] struct T(pub u8);",
       "quib::Fields: `a` in `skip(...)` is not a field of `T`"},
      {"#[fields(skip(⟨\"a\"⟩))] struct S { pub a: u8 }",
       "quib::Fields: `skip(...)` lists fields by name, or tuple fields by index, separated by "
       "commas"},
      {"#[fields(rename(⟨a⟩ b))] struct S { pub a: u8 }",
       "quib::Fields: `rename(...)` takes `field = new_name`, separated by commas; the new name is "
       "an "
       "identifier, a string literal or an integer"},
      {"#[fields(rename(a = ⟨,⟩))] struct S { pub a: u8 }",
       "quib::Fields: expected the new name after `=`; the new name is an identifier, a string "
       "literal or an integer"},
      {"#[fields(rename(a = ⟨1u8⟩))] struct S { pub a: u8 }",
       "could not parse as integer literal: 1u8"},
      {"#[fields(rename(a = b), rename(⟨a⟩ = c))] struct S { pub a: u8 }",
       "quib::Fields: `a` is renamed twice"},
      {"#[fields(rename(a = b))] struct S { pub a: u8, pub ⟨b⟩: u8 }",
       "quib::Fields: two fields are keyed `b`; a key names one field: rename or skip one of them"},
      {"struct S { pub a: u8, #[fields(rename = ⟨a⟩)] pub b: u8 }",
       "quib::Fields: two fields are keyed `a`; a key names one field: rename or skip one of them"},
      {"#[fields(⟨crate⟩)] struct S;", "quib::Fields: write the path as `crate = path`"},
      {"#[fields(crate = ⟨,⟩)] struct S;", "quib::Fields: expected a path after `crate =`"},
      {"struct S { #[fields(⟨hide⟩)] pub a: u8 }",
       "quib::Fields: unknown field option `hide`; `#[fields(...)]` on a field takes `skip`, "
       "`expose`, `rename = new_name` and `nested`, separated by commas"},
      {"struct S { #[fields(⟨rename⟩)] pub a: u8 }",
       "quib::Fields: write the new name as `rename = new_name`; the new name is an identifier, a "
       "string literal or an integer"},
  };
  // Each row is lexed and read afresh, so an option accepted in one cannot affect the next, and a
  // row that fails leaves the others to run.
  for (const BadRow& row : rows) check_error(row.source, row.message);
}

}  // namespace
}  // namespace quib::derive
