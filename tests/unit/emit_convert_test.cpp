// The conversion's expansion, token for token: each fixture read by the
// derive's item reader, its conversion written out as the host prints it,
// with every token's span. A span is shown as `@[text]`, the source under
// it, before the first token that carries it, and `@c` for the call site; a
// Joint punct has no space after it. Each fixture's expansion, printed, was
// compiled against `quib` under `#![deny(warnings)]` and clippy's pedantic
// and nursery lints, and converted from and to (quib/tests/from_fields.rs
// holds the same conversions written out).
#include "derive/emit_convert.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "derive/emit.hpp"
#include "derive/read_item.hpp"
#include "host_fixture.hpp"
#include "render_tokens.hpp"

namespace quib::derive {
namespace {

using testing::HostTest;
using testing::render_spans;
using testing::TokenView;

// One fixture, the derive's input next to the exact text its conversion must print as. Both
// members only borrow their text. The rows below fill them from string literals, which live as
// long as the program, so copies and references to a row stay valid. A row filled from a temporary
// `std::string` would be left pointing at freed memory.
struct Row {
  // This text has two uses that must agree: it is lexed to make the item, and it is what the span
  // markers quote. A marker copies the source as written, so `[T; N]` shows as `@[[T; N]]`, while
  // the tokens of that type are printed one by one with single spaces. Changing the spacing inside
  // a quoted span therefore changes the expected text too.
  std::string_view source;
  // Adjacent literals join into one string, so the line breaks in a row mean nothing, but the
  // space between two tokens has to be kept on one side of each break. A marker holds until the
  // next one: in `@[id] id @[convert] : __quib_0 ,` only `id` points at the field, and the colon,
  // the local and the comma all point at the option.
  std::string_view expansion;
};

// Ties the reader and the emitter together for the tests below. `HostTest` supplies `host`, which
// lexes the source on the way in and replays the emitted output on the way back. GoogleTest
// constructs a new fixture object for each `TEST_F`, while the rows or cases inside one test all
// go through that test's `host`.
class EmitConvertTest : public HostTest {
 protected:
  // Runs one row through the whole path: lex, read the item, emit the conversion, replay it into
  // tokens, print those with their spans, compare. It has to return void, because a failing
  // `ASSERT_TRUE` leaves by a plain `return`. That return ends only this call, so a row that can't
  // be read doesn't stop the rows after it.
  void check(const Row& row) {
    // Adds the fixture's source to the message of a failure below, until the end of this call. The
    // expansions are long and begin with the same lint list, so without it a failure would be hard
    // to match to its row.
    SCOPED_TRACE(row.source);
    Result<Item> item = read_item(host.lex(row.source));
    // Must come before `*item` is used: there is an item to emit only if the read succeeded. An
    // expectation that carried on after failing would go on to dereference a failed result.
    ASSERT_TRUE(item.ok());
    Output out;
    // With no third argument the keys are written out in full at each use, one path segment per
    // character of the key. So `id` becomes `::Quib<(::__i, ::__d,)>` under the root, with each
    // part spanned at the field. The other test passes `KeyTypes::Aliases` and gets short names in
    // place of these paths.
    emit_convert(*item, out);
    // The source is passed again because a marker is printed as the source text under the span.
    // The comparison is on the whole string, so a token that is right but carries the wrong span
    // fails just as a wrong token does, and so does a change in whether a punct is Joint. A
    // deliberate change to the emitter means updating each row it touches.
    EXPECT_EQ(render_spans(row.source, host.replay(out)), row.expansion);
  }
};

// The rows pin two halves that meet only through traits. As a source, a type implements
// `IntoParts`, which moves its fields into `__QuibParts`, and `TakeField` for each keyed field,
// which empties one slot. As a target, it implements `FromFields`, which calls `into_parts` on the
// source and then `take_field` once per field, selected by key and type. For `id: u32` in the
// first row, `into_parts` binds `__quib_0`, wraps it in slot 0, and `take_field` returns
// `parts.0.take()`.
TEST_F(EmitConvertTest, WritesBothSidesOfAStruct) {
  // Slots are numbered by field position, counting fields without a key, so the private `note`
  // still fills slot 1. Unnamed fields take the span of their type's first token tree: member 0
  // and key `__0` of `Pair` sit at `&`, member 1 at `[T; N]`. A rename changes the key but not the
  // member: `label` is still matched as `label` while its key spells `name`. A raw `r#type` keeps
  // its prefix as a member and loses it in the key, which spells `type`.
  const Row rows[] = {
      // A private field: in the parts and the pattern, with no `TakeField`;
      // and no `FromFields`, as no source can give it. What the emitter makes
      // is at the `convert` option, a key at its field. Every source first
      // implements the trait that a type with `Drop` conflicts on, and
      // `into_parts` names it before its moves.
      {"#[fields(convert)] pub struct Row { pub id: u32, note: String }",
       "@[convert] # [ allow ( dead_code , clippy ::elidable_lifetime_names , clippy "
       "::inline_always , clippy ::init_numbered_fields , clippy ::multiple_bound_locations , "
       "clippy ::needless_lifetimes , clippy ::type_repetition_in_bounds ) ] const _ : ( ) = { "
       "impl @c ::quib @[convert] ::__private ::ConvertCannotTakeApartATypeWithDrop for @[Row] "
       "Row @[convert] { } pub struct __QuibParts ( @c ::quib @[convert] ::__private ::FieldSlot "
       "< @[u32] u32 @[convert] > , @c ::quib @[convert] ::__private ::FieldSlot < @[String] "
       "String @[convert] > , ) ; impl @c ::quib @[convert] ::__private ::IntoParts for @[Row] "
       "Row @[convert] { type Parts = __QuibParts ; # [ inline ( always ) ] fn into_parts ( self "
       ") -> __QuibParts { < Self as @c ::quib @[convert] ::__private "
       "::ConvertCannotTakeApartATypeWithDrop > ::taken_apart ( ) ; let Self { @[id] id "
       "@[convert] : __quib_0 , @[note] note @[convert] : __quib_1 , } = self ; __QuibParts ( @c "
       "::quib @[convert] ::__private ::FieldSlot ::new ( __quib_0 ) , @c ::quib @[convert] "
       "::__private ::FieldSlot ::new ( __quib_1 ) , ) } } impl @c ::quib @[convert] ::__private "
       "::TakeField < @c ::quib @[id] ::Quib < ( @c ::quib @[id] ::__i , @c ::quib @[id] ::__d , "
       ") > @[convert] , @[u32] u32 @[convert] > for @[Row] Row @[convert] { # [ inline ( always "
       ") ] fn take_field ( parts : & mut __QuibParts ) -> @[u32] u32 @[convert] { parts . 0 . "
       "take ( ) } } impl @[Row] Row @[convert] { # [ doc = \"Builds the value from any value "
       "that has each of its fields, by value, under the same key and with the same type; the "
       "source's other fields are dropped. See `quib::FromFields`.\" ] # [ inline ] pub fn "
       "from_fields < __S > ( source : __S ) -> Self where Self : @c ::quib @[convert] "
       "::FromFields < __S > { < Self as @c ::quib @[convert] ::FromFields < __S > > "
       "::from_fields ( source ) } } } ;"},
      // A generic tuple struct under the caller's root: the parameters with
      // their bounds on every item, the where clause on every impl, members
      // by index, and both sides.
      {"#[fields(convert, crate = $crate)] pub struct Pair<'a, T: Clone, const N: usize>(pub &'a T, pub [T; N]) where T: Default;",
       "@[convert] # [ allow ( dead_code , clippy ::elidable_lifetime_names , clippy "
       "::inline_always , clippy ::init_numbered_fields , clippy ::multiple_bound_locations , "
       "clippy ::needless_lifetimes , clippy ::type_repetition_in_bounds ) ] const _ : ( ) = { "
       "impl < @['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone @[convert] , const "
       "@[N] N @[convert] : @[usize] usize @[convert] , > @[$crate] $crate @[convert] ::__private "
       "::ConvertCannotTakeApartATypeWithDrop for @[Pair] Pair @[convert] < @['a] '@[a] a "
       "@[convert] , @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] : @[Default] "
       "Default @[convert] { } pub struct __QuibParts < @['a] '@[a] a @[convert] , @[T] T "
       "@[convert] : @[Clone] Clone @[convert] , const @[N] N @[convert] : @[usize] usize "
       "@[convert] , > ( @[$crate] $crate @[convert] ::__private ::FieldSlot < @[&] &@['a] '@[a] "
       "a @[T] T @[convert] > , @[$crate] $crate @[convert] ::__private ::FieldSlot < @[[T; N]] [ "
       "@[T] T @[;] ; @[N] N @[[T; N]] ] @[convert] > , ) @c where @[T] T @[:] : @[Default] "
       "Default @[convert] ; impl < @['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone "
       "@[convert] , const @[N] N @[convert] : @[usize] usize @[convert] , > @[$crate] $crate "
       "@[convert] ::__private ::IntoParts for @[Pair] Pair @[convert] < @['a] '@[a] a @[convert] "
       ", @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] : @[Default] Default "
       "@[convert] { type Parts = __QuibParts < @['a] '@[a] a @[convert] , @[T] T @[convert] , "
       "@[N] N @[convert] , > ; # [ inline ( always ) ] fn into_parts ( self ) -> __QuibParts < "
       "@['a] '@[a] a @[convert] , @[T] T @[convert] , @[N] N @[convert] , > { < Self as "
       "@[$crate] $crate @[convert] ::__private ::ConvertCannotTakeApartATypeWithDrop > "
       "::taken_apart ( ) ; let Self { @[&] 0 @[convert] : __quib_0 , @[[T; N]] 1 @[convert] : "
       "__quib_1 , } = self ; __QuibParts ( @[$crate] $crate @[convert] ::__private ::FieldSlot "
       "::new ( __quib_0 ) , @[$crate] $crate @[convert] ::__private ::FieldSlot ::new ( __quib_1 "
       ") , ) } } impl < @['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone @[convert] "
       ", const @[N] N @[convert] : @[usize] usize @[convert] , > @[$crate] $crate @[convert] "
       "::__private ::TakeField < @[$crate] $crate @[&] ::Quib < ( @[$crate] $crate @[&] ::__0 , "
       ") > @[convert] , @[&] &@['a] '@[a] a @[T] T @[convert] > for @[Pair] Pair @[convert] < "
       "@['a] '@[a] a @[convert] , @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] "
       ": @[Default] Default @[convert] { # [ inline ( always ) ] fn take_field ( parts : & mut "
       "__QuibParts < @['a] '@[a] a @[convert] , @[T] T @[convert] , @[N] N @[convert] , > ) -> "
       "@[&] &@['a] '@[a] a @[T] T @[convert] { parts . 0 . take ( ) } } impl < @['a] '@[a] a "
       "@[convert] , @[T] T @[convert] : @[Clone] Clone @[convert] , const @[N] N @[convert] : "
       "@[usize] usize @[convert] , > @[$crate] $crate @[convert] ::__private ::TakeField < "
       "@[$crate] $crate @[[T; N]] ::Quib < ( @[$crate] $crate @[[T; N]] ::__1 , ) > @[convert] , "
       "@[[T; N]] [ @[T] T @[;] ; @[N] N @[[T; N]] ] @[convert] > for @[Pair] Pair @[convert] < "
       "@['a] '@[a] a @[convert] , @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] "
       ": @[Default] Default @[convert] { # [ inline ( always ) ] fn take_field ( parts : & mut "
       "__QuibParts < @['a] '@[a] a @[convert] , @[T] T @[convert] , @[N] N @[convert] , > ) -> "
       "@[[T; N]] [ @[T] T @[;] ; @[N] N @[[T; N]] ] @[convert] { parts . 1 . take ( ) } } impl < "
       "@['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone @[convert] , const @[N] N "
       "@[convert] : @[usize] usize @[convert] , > @[Pair] Pair @[convert] < @['a] '@[a] a "
       "@[convert] , @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] : @[Default] "
       "Default @[convert] { # [ doc = \"Builds the value from any value that has each of its "
       "fields, by value, under the same key and with the same type; the source's other fields "
       "are dropped. See `quib::FromFields`.\" ] # [ inline ] pub fn from_fields < __S > ( source "
       ": __S ) -> Self where Self : @[$crate] $crate @[convert] ::FromFields < __S > { < Self as "
       "@[$crate] $crate @[convert] ::FromFields < __S > > ::from_fields ( source ) } } # [ doc ( "
       "hidden ) ] impl < @['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone "
       "@[convert] , const @[N] N @[convert] : @[usize] usize @[convert] , __S , > @[$crate] "
       "$crate @[convert] ::FromFields < __S > for @[Pair] Pair @[convert] < @['a] '@[a] a "
       "@[convert] , @[T] T @[convert] , @[N] N @[convert] , > @c where @[T] T @[:] : @[Default] "
       "Default @[convert] , __S : @[$crate] $crate @[convert] ::__private ::TakeField < "
       "@[$crate] $crate @[&] ::Quib < ( @[$crate] $crate @[&] ::__0 , ) > @[convert] , @[&] "
       "&@['a] '@[a] a @[T] T @[convert] > + @[$crate] $crate @[convert] ::__private ::TakeField "
       "< @[$crate] $crate @[[T; N]] ::Quib < ( @[$crate] $crate @[[T; N]] ::__1 , ) > @[convert] "
       ", @[[T; N]] [ @[T] T @[;] ; @[N] N @[[T; N]] ] @[convert] > { # [ inline ] fn from_fields "
       "( source : __S ) -> Self { let mut __quib_parts = @[$crate] $crate @[convert] ::__private "
       "::IntoParts ::into_parts ( source ) ; Self { @[&] 0 @[convert] : < __S as @[$crate] "
       "$crate @[convert] ::__private ::TakeField < @[$crate] $crate @[&] ::Quib < ( @[$crate] "
       "$crate @[&] ::__0 , ) > @[convert] , @[&] &@['a] '@[a] a @[T] T @[convert] > > "
       "::take_field ( & mut __quib_parts ) , @[[T; N]] 1 @[convert] : < __S as @[$crate] $crate "
       "@[convert] ::__private ::TakeField < @[$crate] $crate @[[T; N]] ::Quib < ( @[$crate] "
       "$crate @[[T; N]] ::__1 , ) > @[convert] , @[[T; N]] [ @[T] T @[;] ; @[N] N @[[T; N]] ] "
       "@[convert] > > ::take_field ( & mut __quib_parts ) , } } } # [ doc ( hidden ) ] impl < "
       "@['a] '@[a] a @[convert] , @[T] T @[convert] : @[Clone] Clone @[convert] , const @[N] N "
       "@[convert] : @[usize] usize @[convert] , __S , > @[$crate] $crate @[convert] "
       "::ConvertField < __S > for @[Pair] Pair @[convert] < @['a] '@[a] a @[convert] , @[T] T "
       "@[convert] , @[N] N @[convert] , > @c where @[T] T @[:] : @[Default] Default @[convert] , "
       "Self : @[$crate] $crate @[convert] ::FromFields < __S > { # [ inline ( always ) ] fn "
       "convert_field ( source : __S ) -> Self { < Self as @[$crate] $crate @[convert] "
       "::FromFields < __S > > ::from_fields ( source ) } } } ;"},
      // No fields: the parts are empty, and the only bound on a source is
      // that it can be taken apart.
      {"#[fields(convert)] pub struct Unit;",
       "@[convert] # [ allow ( dead_code , clippy ::elidable_lifetime_names , clippy "
       "::inline_always , clippy ::init_numbered_fields , clippy ::multiple_bound_locations , "
       "clippy ::needless_lifetimes , clippy ::type_repetition_in_bounds ) ] const _ : ( ) = { "
       "impl @c ::quib @[convert] ::__private ::ConvertCannotTakeApartATypeWithDrop for @[Unit] "
       "Unit @[convert] { } pub struct __QuibParts ( ) ; impl @c ::quib @[convert] ::__private "
       "::IntoParts for @[Unit] Unit @[convert] { type Parts = __QuibParts ; # [ inline ( always "
       ") ] fn into_parts ( self ) -> __QuibParts { < Self as @c ::quib @[convert] ::__private "
       "::ConvertCannotTakeApartATypeWithDrop > ::taken_apart ( ) ; let Self { } = self ; "
       "__QuibParts ( ) } } impl @[Unit] Unit @[convert] { # [ doc = \"Builds the value from any "
       "value that has each of its fields, by value, under the same key and with the same type; "
       "the source's other fields are dropped. See `quib::FromFields`.\" ] # [ inline ] pub fn "
       "from_fields < __S > ( source : __S ) -> Self where Self : @c ::quib @[convert] "
       "::FromFields < __S > { < Self as @c ::quib @[convert] ::FromFields < __S > > "
       "::from_fields ( source ) } } # [ doc ( hidden ) ] impl < __S , > @c ::quib @[convert] "
       "::FromFields < __S > for @[Unit] Unit @[convert] where __S : @c ::quib @[convert] "
       "::__private ::IntoParts { # [ inline ] fn from_fields ( source : __S ) -> Self { let _ = "
       "@c ::quib @[convert] ::__private ::IntoParts ::into_parts ( source ) ; Self { } } } # [ "
       "doc ( hidden ) ] impl < __S , > @c ::quib @[convert] ::ConvertField < __S > for @[Unit] "
       "Unit @[convert] where Self : @c ::quib @[convert] ::FromFields < __S > { # [ inline ( "
       "always ) ] fn convert_field ( source : __S ) -> Self { < Self as @c ::quib @[convert] "
       "::FromFields < __S > > ::from_fields ( source ) } } } ;"},
      // Every field keyed, one renamed and one raw: the target's bounds in
      // one predicate, one struct expression naming every field.
      {"#[fields(convert, rename(label = name))] pub struct Named { pub label: String, pub r#type: u8 }",
       "@[convert] # [ allow ( dead_code , clippy ::elidable_lifetime_names , clippy "
       "::inline_always , clippy ::init_numbered_fields , clippy ::multiple_bound_locations , "
       "clippy ::needless_lifetimes , clippy ::type_repetition_in_bounds ) ] const _ : ( ) = { "
       "impl @c ::quib @[convert] ::__private ::ConvertCannotTakeApartATypeWithDrop for @[Named] "
       "Named @[convert] { } pub struct __QuibParts ( @c ::quib @[convert] ::__private "
       "::FieldSlot < @[String] String @[convert] > , @c ::quib @[convert] ::__private "
       "::FieldSlot < @[u8] u8 @[convert] > , ) ; impl @c ::quib @[convert] ::__private "
       "::IntoParts for @[Named] Named @[convert] { type Parts = __QuibParts ; # [ inline ( "
       "always ) ] fn into_parts ( self ) -> __QuibParts { < Self as @c ::quib @[convert] "
       "::__private ::ConvertCannotTakeApartATypeWithDrop > ::taken_apart ( ) ; let Self { "
       "@[label] label @[convert] : __quib_0 , @[r#type] r#type @[convert] : __quib_1 , } = self "
       "; __QuibParts ( @c ::quib @[convert] ::__private ::FieldSlot ::new ( __quib_0 ) , @c "
       "::quib @[convert] ::__private ::FieldSlot ::new ( __quib_1 ) , ) } } impl @c ::quib "
       "@[convert] ::__private ::TakeField < @c ::quib @[name] ::Quib < ( @c ::quib @[name] ::__n "
       ", @c ::quib @[name] ::__a , @c ::quib @[name] ::__m , @c ::quib @[name] ::__e , ) > "
       "@[convert] , @[String] String @[convert] > for @[Named] Named @[convert] { # [ inline ( "
       "always ) ] fn take_field ( parts : & mut __QuibParts ) -> @[String] String @[convert] { "
       "parts . 0 . take ( ) } } impl @c ::quib @[convert] ::__private ::TakeField < @c ::quib "
       "@[r#type] ::Quib < ( @c ::quib @[r#type] ::__t , @c ::quib @[r#type] ::__y , @c ::quib "
       "@[r#type] ::__p , @c ::quib @[r#type] ::__e , ) > @[convert] , @[u8] u8 @[convert] > for "
       "@[Named] Named @[convert] { # [ inline ( always ) ] fn take_field ( parts : & mut "
       "__QuibParts ) -> @[u8] u8 @[convert] { parts . 1 . take ( ) } } impl @[Named] Named "
       "@[convert] { # [ doc = \"Builds the value from any value that has each of its fields, by "
       "value, under the same key and with the same type; the source's other fields are dropped. "
       "See `quib::FromFields`.\" ] # [ inline ] pub fn from_fields < __S > ( source : __S ) -> "
       "Self where Self : @c ::quib @[convert] ::FromFields < __S > { < Self as @c ::quib "
       "@[convert] ::FromFields < __S > > ::from_fields ( source ) } } # [ doc ( hidden ) ] impl "
       "< __S , > @c ::quib @[convert] ::FromFields < __S > for @[Named] Named @[convert] where "
       "__S : @c ::quib @[convert] ::__private ::TakeField < @c ::quib @[name] ::Quib < ( @c "
       "::quib @[name] ::__n , @c ::quib @[name] ::__a , @c ::quib @[name] ::__m , @c ::quib "
       "@[name] ::__e , ) > @[convert] , @[String] String @[convert] > + @c ::quib @[convert] "
       "::__private ::TakeField < @c ::quib @[r#type] ::Quib < ( @c ::quib @[r#type] ::__t , @c "
       "::quib @[r#type] ::__y , @c ::quib @[r#type] ::__p , @c ::quib @[r#type] ::__e , ) > "
       "@[convert] , @[u8] u8 @[convert] > { # [ inline ] fn from_fields ( source : __S ) -> Self "
       "{ let mut __quib_parts = @c ::quib @[convert] ::__private ::IntoParts ::into_parts ( "
       "source ) ; Self { @[label] label @[convert] : < __S as @c ::quib @[convert] ::__private "
       "::TakeField < @c ::quib @[name] ::Quib < ( @c ::quib @[name] ::__n , @c ::quib @[name] "
       "::__a , @c ::quib @[name] ::__m , @c ::quib @[name] ::__e , ) > @[convert] , @[String] "
       "String @[convert] > > ::take_field ( & mut __quib_parts ) , @[r#type] r#type @[convert] : "
       "< __S as @c ::quib @[convert] ::__private ::TakeField < @c ::quib @[r#type] ::Quib < ( @c "
       "::quib @[r#type] ::__t , @c ::quib @[r#type] ::__y , @c ::quib @[r#type] ::__p , @c "
       "::quib @[r#type] ::__e , ) > @[convert] , @[u8] u8 @[convert] > > ::take_field ( & mut "
       "__quib_parts ) , } } } # [ doc ( hidden ) ] impl < __S , > @c ::quib @[convert] "
       "::ConvertField < __S > for @[Named] Named @[convert] where Self : @c ::quib @[convert] "
       "::FromFields < __S > { # [ inline ( always ) ] fn convert_field ( source : __S ) -> Self "
       "{ < Self as @c ::quib @[convert] ::FromFields < __S > > ::from_fields ( source ) } } } ;"},
      // A field `nested` on the field and one named in the type's
      // `nested(...)`: each bound by the source's field of its key, whatever
      // its type (`Field`'s, sized), and its own type built from that by
      // `ConvertField`. Every field is taken into a local and the parts
      // dropped before the nested conversions run. Every target also
      // converts as a nested field.
      {"#[fields(convert, nested(h))] pub struct U<T> { #[fields(nested)] pub a: A, pub h: Option<T> }", "@[convert] # [ allow ( dead_code , clippy ::elidable_lifetime_names , clippy "
       "::inline_always , clippy ::init_numbered_fields , clippy ::multiple_bound_locations , "
       "clippy ::needless_lifetimes , clippy ::type_repetition_in_bounds ) ] const _ : ( ) = { "
       "impl < @[T] T @[convert] , > @c ::quib @[convert] ::__private "
       "::ConvertCannotTakeApartATypeWithDrop for @[U] U @[convert] < @[T] T @[convert] , > { } "
       "pub struct __QuibParts < @[T] T @[convert] , > ( @c ::quib @[convert] ::__private "
       "::FieldSlot < @[A] A @[convert] > , @c ::quib @[convert] ::__private ::FieldSlot < "
       "@[Option] Option @[<] < @[T] T @[>] > @[convert] > , ) ; impl < @[T] T @[convert] , > @c "
       "::quib @[convert] ::__private ::IntoParts for @[U] U @[convert] < @[T] T @[convert] , > { "
       "type Parts = __QuibParts < @[T] T @[convert] , > ; # [ inline ( always ) ] fn into_parts "
       "( self ) -> __QuibParts < @[T] T @[convert] , > { < Self as @c ::quib @[convert] "
       "::__private ::ConvertCannotTakeApartATypeWithDrop > ::taken_apart ( ) ; let Self { @[a] a "
       "@[convert] : __quib_0 , @[h] h @[convert] : __quib_1 , } = self ; __QuibParts ( @c ::quib "
       "@[convert] ::__private ::FieldSlot ::new ( __quib_0 ) , @c ::quib @[convert] ::__private "
       "::FieldSlot ::new ( __quib_1 ) , ) } } impl < @[T] T @[convert] , > @c ::quib @[convert] "
       "::__private ::TakeField < @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > @[convert] "
       ", @[A] A @[convert] > for @[U] U @[convert] < @[T] T @[convert] , > { # [ inline ( always "
       ") ] fn take_field ( parts : & mut __QuibParts < @[T] T @[convert] , > ) -> @[A] A "
       "@[convert] { parts . 0 . take ( ) } } impl < @[T] T @[convert] , > @c ::quib @[convert] "
       "::__private ::TakeField < @c ::quib @[h] ::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] "
       ", @[Option] Option @[<] < @[T] T @[>] > @[convert] > for @[U] U @[convert] < @[T] T "
       "@[convert] , > { # [ inline ( always ) ] fn take_field ( parts : & mut __QuibParts < @[T] "
       "T @[convert] , > ) -> @[Option] Option @[<] < @[T] T @[>] > @[convert] { parts . 1 . take "
       "( ) } } impl < @[T] T @[convert] , > @[U] U @[convert] < @[T] T @[convert] , > { # [ doc "
       "= \"Builds the value from any value that has each of its fields, by value, under the same "
       "key and with the same type; the source's other fields are dropped. See "
       "`quib::FromFields`.\" ] # [ inline ] pub fn from_fields < __S > ( source : __S ) -> Self "
       "where Self : @c ::quib @[convert] ::FromFields < __S > { < Self as @c ::quib @[convert] "
       "::FromFields < __S > > ::from_fields ( source ) } } # [ doc ( hidden ) ] impl < @[T] T "
       "@[convert] , __S , > @c ::quib @[convert] ::FromFields < __S > for @[U] U @[convert] < "
       "@[T] T @[convert] , > where __S : @c ::quib @[convert] ::Field < @c ::quib @[a] ::Quib < "
       "( @c ::quib @[a] ::__a , ) > @[convert] > + @c ::quib @[convert] ::__private ::TakeField "
       "< @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > @[convert] , < __S as @c ::quib "
       "@[convert] ::Field < @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > @[convert] > > "
       "::Type > + @c ::quib @[convert] ::Field < @c ::quib @[h] ::Quib < ( @c ::quib @[h] ::__h "
       ", ) > @[convert] > + @c ::quib @[convert] ::__private ::TakeField < @c ::quib @[h] ::Quib "
       "< ( @c ::quib @[h] ::__h , ) > @[convert] , < __S as @c ::quib @[convert] ::Field < @c "
       "::quib @[h] ::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] > > ::Type > , < __S as @c "
       "::quib @[convert] ::Field < @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > "
       "@[convert] > > ::Type : @c ::quib @[convert] ::__private ::Sized , @[A] A @[convert] : @c "
       "::quib @[convert] ::ConvertField < < __S as @c ::quib @[convert] ::Field < @c ::quib @[a] "
       "::Quib < ( @c ::quib @[a] ::__a , ) > @[convert] > > ::Type > , < __S as @c ::quib "
       "@[convert] ::Field < @c ::quib @[h] ::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] > > "
       "::Type : @c ::quib @[convert] ::__private ::Sized , @[Option] Option @[<] < @[T] T @[>] > "
       "@[convert] : @c ::quib @[convert] ::ConvertField < < __S as @c ::quib @[convert] ::Field "
       "< @c ::quib @[h] ::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] > > ::Type > { # [ "
       "inline ] fn from_fields ( source : __S ) -> Self { let mut __quib_parts = @c ::quib "
       "@[convert] ::__private ::IntoParts ::into_parts ( source ) ; let __quib_0 = < __S as @c "
       "::quib @[convert] ::__private ::TakeField < @c ::quib @[a] ::Quib < ( @c ::quib @[a] "
       "::__a , ) > @[convert] , < __S as @c ::quib @[convert] ::Field < @c ::quib @[a] ::Quib < "
       "( @c ::quib @[a] ::__a , ) > @[convert] > > ::Type > > ::take_field ( & mut __quib_parts "
       ") ; let __quib_1 = < __S as @c ::quib @[convert] ::__private ::TakeField < @c ::quib @[h] "
       "::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] , < __S as @c ::quib @[convert] ::Field "
       "< @c ::quib @[h] ::Quib < ( @c ::quib @[h] ::__h , ) > @[convert] > > ::Type > > "
       "::take_field ( & mut __quib_parts ) ; @c ::quib @[convert] ::__private ::drop ( "
       "__quib_parts ) ; Self { @[a] a @[convert] : < @[A] A @[convert] as @c ::quib @[convert] "
       "::ConvertField < < __S as @c ::quib @[convert] ::Field < @c ::quib @[a] ::Quib < ( @c "
       "::quib @[a] ::__a , ) > @[convert] > > ::Type > > ::convert_field ( __quib_0 ) , @[h] h "
       "@[convert] : < @[Option] Option @[<] < @[T] T @[>] > @[convert] as @c ::quib @[convert] "
       "::ConvertField < < __S as @c ::quib @[convert] ::Field < @c ::quib @[h] ::Quib < ( @c "
       "::quib @[h] ::__h , ) > @[convert] > > ::Type > > ::convert_field ( __quib_1 ) , } } } # "
       "[ doc ( hidden ) ] impl < @[T] T @[convert] , __S , > @c ::quib @[convert] ::ConvertField "
       "< __S > for @[U] U @[convert] < @[T] T @[convert] , > where Self : @c ::quib @[convert] "
       "::FromFields < __S > { # [ inline ( always ) ] fn convert_field ( source : __S ) -> Self "
       "{ < Self as @c ::quib @[convert] ::FromFields < __S > > ::from_fields ( source ) } } } ;"},
  };
  // The rows are independent, so their order is free and a new one can go anywhere in the table.
  // Each call makes its own `Output`, so no tokens carry over from one row's expansion into the
  // next.
  for (const Row& row : rows) check(row);
}

// The identifiers named `__QuibKey...` in `trees`, in order.
void key_aliases(const std::vector<TokenView>& trees, std::vector<std::string>& out) {
  // Visits each tree before its children, so names come out in the order they are written. Names
  // are appended and `out` is never cleared, which lets a caller gather from several calls.
  // Repeats are kept as well, and the test below counts on that to see how many times a key is
  // named.
  for (const TokenView& tree : trees) {
    // `rfind` with position 0 can match only at the start, which makes this a prefix test that
    // doesn't scan the rest of the text. The case and the full prefix matter: `__QuibParts` and
    // the locals `__quib_0` and `__quib_parts` occur in the same output and must not be taken for
    // aliases.
    if (tree.kind == TreeKind::Ident && tree.text.rfind("__QuibKey", 0) == 0) out.push_back(tree.text);
    // Parentheses, brackets and braces arrive as one tree with children, so an alias inside a
    // function body or a struct expression is reached only by descending. A tree with no children
    // passes an empty list, which ends the recursion.
    key_aliases(tree.children, out);
  }
}

// Written inside a struct's own impls, a conversion names each key by the
// alias those impls declare for it; a field without a key has none.
TEST_F(EmitConvertTest, NamesKeysByTheAliasesTheStructsImplsDeclare) {
  // One struct with the alias names expected from two emitters run on the same item. The lists are
  // kept apart because they differ in kind: a declaration is expected once per key, while a use is
  // expected once for each place that names the key.
  struct Case {
    std::string_view source;
    // The number in an alias is the field's position, not a running count of keys. In `A` the
    // fields x, y and z are 0, 1 and 2, and y has no key, so the list is 0 and 2 with a gap.
    // Numbering only the keyed fields would give 0 and 1 and fail here.
    std::vector<std::string> declared;  // by the struct's impls
    // Listed in the order written, repeats included, so it checks how often each key is named as
    // well as which keys are. A name that appears here but not in `declared` would be an alias
    // that the struct's impls don't provide.
    std::vector<std::string> used;      // by its conversion
  };
  // `A` covers the gap left by a field without a key, on the source side alone. `B` covers both
  // sides: two fields named in three places give six entries. They run 0, 1, 0, 1, 0, 1 and not 0,
  // 0, 0, 1, 1, 1, because each of the three places goes through all the fields before the next
  // place begins.
  const Case cases[] = {
      // `TakeField` for x and z; no target side, as `y` has no key.
      {"#[fields(convert)] pub struct A { pub x: u8, y: u8, pub z: u8 }",
       {"__QuibKey0", "__QuibKey2"},
       {"__QuibKey0", "__QuibKey2"}},
      // Then the target's bound and its struct expression name each again.
      {"#[fields(convert)] pub struct B(pub u8, pub u16);",
       {"__QuibKey0", "__QuibKey1"},
       {"__QuibKey0", "__QuibKey1", "__QuibKey0", "__QuibKey1", "__QuibKey0", "__QuibKey1"}},
  };
  for (const Case& c : cases) {
    // Names the struct in any failure of this pass. It lasts until the end of the loop body, so
    // the next case starts with only its own source in the trace.
    SCOPED_TRACE(c.source);
    Result<Item> item = read_item(host.lex(c.source));
    // Guards the two uses of `*item` below. Here the assertion stands in the test body itself, so
    // a failed read ends the whole test and later cases don't run, unlike in `check`, where only
    // the one row is given up.
    ASSERT_TRUE(item.ok());
    // The struct's impls and the conversion go into separate outputs, so that names declared by
    // the first can't be counted among those used by the second. Both are emitted from the same
    // item, since the aliases agree only if both number the same fields.
    Output impls;
    emit_struct(*item, impls);
    std::vector<std::string> declared;
    // Only the direct children of each top-level tree are searched for declarations, which is
    // where the items in an impl's braces are. A `type` nested deeper, such as one inside a
    // function body, would not be picked up.
    for (const TokenView& tree : host.replay(impls)) {
      // Written as `i + 1 < size()` so that the next sibling read below always exists. It also
      // covers a tree with no children: 1 < 0 is false and the loop is skipped, whereas `size() -
      // 1` would wrap around to a huge unsigned value.
      for (size_t i = 0; i + 1 < tree.children.size(); ++i) {
        // Takes only the one tree right after `type`, which is the name being declared, so an
        // alias used on the right of an `=` is not counted as a declaration. The name still goes
        // through the prefix test in `key_aliases`, so an associated type with another name adds
        // nothing.
        if (tree.children[i].text == "type") key_aliases({tree.children[i + 1]}, declared);
      }
    }
    Output out;
    // In this mode the conversion refers to aliases it relies on the struct's impls to have
    // declared, so its output can't stand alone as the expansions in the first test do. The two
    // emitters have to keep the same names and numbering; a change to one needs the same change in
    // the other.
    emit_convert(*item, out, KeyTypes::Aliases);
    std::vector<std::string> used;
    // Walks the whole output with no search for `type`, since uses may appear in impl headers,
    // bounds and bodies at different depths.
    key_aliases(host.replay(out), used);
    // Vectors compare by length and then element by element, so a missing, extra or reordered
    // alias fails. As this is an expectation and not an assertion, the uses are still compared
    // after a mismatch here, and one run shows whether one emitter or both have moved.
    EXPECT_EQ(declared, c.declared);
    EXPECT_EQ(used, c.used);
  }
}

}  // namespace
}  // namespace quib::derive
