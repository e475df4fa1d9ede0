// The derive's expansion, token for token: each fixture's impls written out
// as the host prints them, with every token's span. A span is shown as
// `@[text]`, the source under it, before the first token that carries it,
// and `@c` for the call site; a Joint punct has no space after it. Each
// fixture's expansion, printed, was compiled against `quib` in a scratch
// crate, and its fields read through `get`, `get_mut`, `get_many_mut`,
// `into_field` and `NAMES`.
#include "derive/derive_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host_fixture.hpp"
#include "host_tokens.h"
#include "render_tokens.hpp"

namespace quib::derive {
namespace {

using testing::HostTest;
using testing::render_spans;

struct Row {
  // The source decides the spans of generated code as well: tokens written for a field carry the
  // field's name, `@[x]`; a tuple field has no name, so its type stands in, `@[u16]`; a renamed
  // one uses the literal, `@["a b"]`. Tokens taken over from the source keep their own spans, as
  // `T: 'a` of the where clause does, colon included, while the colon after a generic parameter is
  // written anew and shows `@c` or the field's span.
  std::string_view source;
  // The string must match to the last space. `::quib` has no gaps because both its colons are
  // Joint, while the colon in `x : _` is Alone, so a change of spacing alone fails a row. A marker
  // holds until the next one: in `type __QuibKey0 = @c ::quib @[x] ::Quib` the call site covers
  // just `::quib`, and `::Quib` is back on the field. Groups have a space inside even when empty,
  // `( )` and `{ }`, where `print_trees` would write `()` and `{}`.
  std::string_view expansion;
};

// Runs each fixture through the test host, lexer to replay, so no Rust compiler takes part and the
// expansion is compared as text. A passing row therefore says that the expansion is the expected
// one, not that it compiles; an expectation that changes has to be compiled separately.
class DeriveFieldsTest : public HostTest {
 protected:
  // Lexes the source, expands it, replays the resulting operations into trees and renders those
  // with their spans. The replay checks each operation before applying it, so a malformed list
  // stops the test there, at the operation, and the comparison sees only lists that passed.
  // `source` is handed over twice because the renderer needs the same text to turn a span back
  // into the characters under it.
  void check(const Row& row) {
    // The rows share one loop, so without the trace a failure would show two long strings but not
    // the source they belong to.
    SCOPED_TRACE(row.source);
    const TokenStream in = host.lex(row.source);
    EXPECT_EQ(render_spans(row.source, host.replay(derive_fields(in))), row.expansion);
  }
};

// Every expansion here is one `const _ : ( ) = { ... } ;` holding, in this order, the `Fields`
// impl, `__quib_exact`, the key type and impls of each field that has a key, `FieldNames`, and the
// visits. In these rows each key gets `Field` and `GetField`; `mut` adds `GetFieldMut`,
// `FieldPlace` and `VisitFieldsMut`, and `into` adds `IntoField`. `__quib_exact` names private
// fields too, as a Rust struct pattern without `..` must name every field to compile.
TEST_F(DeriveFieldsTest, WritesTheImplsOfAStruct) {
  // A key takes its number from the field's position, not from a count of keys: in `T(u8, pub
  // u16)` field 0 is private, so the one key is `__QuibKey1` and its name is `1`. The marker tuple
  // has one entry per byte of the name: the rename to `a b` gives `__a`, `__0x20`, `__b`, the
  // space being byte 0x20, which no identifier can hold. The rename reaches the key, `NAMES` and
  // the doc text, while the bodies still read `self . a`.
  const Row rows[] = {
      // A unit struct: no keys, an empty pattern, no names.
      {"pub struct U;",
       "@c const _ : ( ) = { impl ::quib ::Fields for @[U] U @c { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact ( "
       "__quib_this : & @[U] U @c ) { let @[U] U @c { } = __quib_this ; } "
       "# [ doc = \"The fields' keys, in declaration order: none.\\n\\nEach key is a type, which "
       "compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: one marker per "
       "byte of the field's name.\" ] impl ::quib ::FieldNames for @[U] U @c { const NAMES : & "
       "'static [ & 'static str ] = & [ ] ; } "
       // The visits.
       "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > for "
       "@[U] U @c where __QuibV : , { # [ inline ] fn visit_fields ( & self , __quib_visitor : & "
       "mut __QuibV ) { } } impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib "
       "::VisitFieldsMut < __QuibV > for @[U] U @c where __QuibV : , { # [ inline ] fn "
       "visit_fields_mut ( & mut self , __quib_visitor : & mut __QuibV ) { } } } ;"},
      // Shared access only; the private `y` is in the pattern and has no key.
      {"#[fields(access(ref))] pub struct P { pub x: f64, y: f64 }",
       "@c const _ : ( ) = { impl ::quib ::Fields for @[P] P @c { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact ( "
       "__quib_this : & @[P] P @c ) { let @[P] P @c { @[x] x : _ , @[y] y : _ , @c } = __quib_this "
       "; } "
       "@[x] "
       "type __QuibKey0 = @c ::quib @[x] ::Quib < ( @c ::quib @[x] ::__x , ) > ; "
       "# [ doc ( hidden ) ] impl @c ::quib @[x] ::Field < __QuibKey0 > for @[P] P @[x] { type "
       "Type = @[f64] f64 @[x] ; } "
       "# [ doc ( hidden ) ] impl @c ::quib @[x] ::GetField < __QuibKey0 > for @[P] P @[x] { # [ "
       "inline ] fn get_field ( & self ) -> & @[f64] f64 @[x] { & self . x } } "
       "@c "
       "# [ doc = \"The fields' keys, in declaration order: `quib!(x)`.\\n\\nEach key is a type, "
       "which compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: one "
       "marker per byte of the field's name.\" ] impl ::quib ::FieldNames for @[P] P @c { const "
       "NAMES : & 'static [ & 'static str ] = & [ @[x] \"x\" , @c ] ; } "
       // The visits.
       "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > for "
       "@[P] P @c where __QuibV : ::quib @[x] ::FieldVisitor < __QuibKey0 , @[f64] f64 @[x] > @c "
       ", { # [ inline ] fn visit_fields ( & self , __quib_visitor : & mut __QuibV ) { @[x] < "
       "__QuibV as @c ::quib @[x] ::FieldVisitor < __QuibKey0 , @[f64] f64 @[x] > > ::visit ( "
       "@c __quib_visitor @[x] , @c & self . @[x] x ) ; @c } } } ;"},
      // A tuple struct, by value besides shared, under the path given: the
      // private field 0 has no key, field 1 is read as `self.1`.
      {"#[fields(access(ref, into), crate = $crate)] pub struct T(u8, pub u16);",
       "@c const _ : ( ) = { impl @[$crate] $crate @c ::Fields for @[T] T @c { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact ( "
       "__quib_this : & @[T] T @c ) { let @[T] T @c { @[u8] 0 : _ , @[u16] 1 : _ , @c } = "
       "__quib_this ; } "
       "@[u16] "
       "type __QuibKey1 = @[$crate] $crate @[u16] ::Quib < ( @[$crate] $crate @[u16] ::__1 , ) > ; "
       "# [ doc ( hidden ) ] impl @[$crate] $crate @[u16] ::Field < __QuibKey1 > for @[T] T @[u16] "
       "{ type Type = u16 ; } "
       "# [ doc ( hidden ) ] impl @[$crate] $crate @[u16] ::GetField < __QuibKey1 > for @[T] T "
       "@[u16] { # [ inline ] fn get_field ( & self ) -> & u16 { & self . 1 } } "
       "# [ doc ( hidden ) ] impl @[$crate] $crate @[u16] ::IntoField < __QuibKey1 > for @[T] T "
       "@[u16] { # [ inline ] fn take_field ( self ) -> u16 where Self : @[$crate] $crate @[u16] "
       "::__private ::Sized , u16 : @[$crate] $crate @[u16] ::__private ::Sized { self . 1 } } "
       "@c "
       "# [ doc = \"The fields' keys, in declaration order: `quib!(1)`.\\n\\nEach key is a type, "
       "which compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: one "
       "marker per byte of the field's name.\" ] impl @[$crate] $crate @c ::FieldNames for @[T] T "
       "@c { const NAMES : & 'static [ & 'static str ] = & [ @[u16] \"1\" , @c ] ; } "
       // The visits.
       "impl < __QuibV : ? @[$crate] $crate @c ::__private ::Sized , > @[$crate] $crate @c "
       "::VisitFields < __QuibV > for @[T] T @c where __QuibV : @[$crate] $crate @[u16] "
       "::FieldVisitor < __QuibKey1 , u16 > @c , { # [ inline ] fn visit_fields ( & self , "
       "__quib_visitor : & mut __QuibV ) { @[u16] < __QuibV as @[$crate] $crate @[u16] "
       "::FieldVisitor < __QuibKey1 , u16 > > ::visit ( @c __quib_visitor @[u16] , @c & self . @[u16] 1 ) "
       "; @c } } } ;"},
      // The default access: all five traits per key.
      {"pub struct Q { pub a: u8 }",
       "@c const _ : ( ) = { impl ::quib ::Fields for @[Q] Q @c { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact ( "
       "__quib_this : & @[Q] Q @c ) { let @[Q] Q @c { @[a] a : _ , @c } = __quib_this ; } "
       "@[a] "
       "type __QuibKey0 = @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > ; "
       "# [ doc ( hidden ) ] impl @c ::quib @[a] ::Field < __QuibKey0 > for @[Q] Q @[a] { type "
       "Type = @[u8] u8 @[a] ; } "
       "# [ doc ( hidden ) ] impl @c ::quib @[a] ::GetField < __QuibKey0 > for @[Q] Q @[a] { # [ "
       "inline ] fn get_field ( & self ) -> & @[u8] u8 @[a] { & self . a } } "
       "# [ doc ( hidden ) ] impl @c ::quib @[a] ::GetFieldMut < __QuibKey0 > for @[Q] Q @[a] { # "
       "[ inline ] fn get_field_mut ( & mut self ) -> & mut @[u8] u8 @[a] { & mut self . a } } "
       "# [ doc ( hidden ) ] @c unsafe @[a] impl @c ::quib @[a] ::FieldPlace < __QuibKey0 > for "
       "@[Q] Q @[a] { # [ inline ] @c unsafe @[a] fn place ( __quib_this : * mut Self ) -> * mut "
       "@[u8] u8 @[a] { @c unsafe @[a] { & raw mut ( * __quib_this ) . a } } } "
       "# [ doc ( hidden ) ] impl @c ::quib @[a] ::IntoField < __QuibKey0 > for @[Q] Q @[a] { # [ "
       "inline ] fn take_field ( self ) -> @[u8] u8 @[a] where Self : @c ::quib @[a] ::__private "
       "::Sized , @[u8] u8 @[a] : @c ::quib @[a] ::__private ::Sized { self . a } } "
       "@c "
       "# [ doc = \"The fields' keys, in declaration order: `quib!(a)`.\\n\\nEach key is a type, "
       "which compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: one "
       "marker per byte of the field's name.\" ] impl ::quib ::FieldNames for @[Q] Q @c { const "
       "NAMES : & 'static [ & 'static str ] = & [ @[a] \"a\" , @c ] ; } "
       // The visits.
       "impl < __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > for "
       "@[Q] Q @c where __QuibV : ::quib @[a] ::FieldVisitor < __QuibKey0 , @[u8] u8 @[a] > @c , "
       "{ # [ inline ] fn visit_fields ( & self , __quib_visitor : & mut __QuibV ) { @[a] < "
       "__QuibV as @c ::quib @[a] ::FieldVisitor < __QuibKey0 , @[u8] u8 @[a] > > ::visit ( "
       "@c __quib_visitor @[a] , @c & self . @[a] a ) ; @c } } impl < __QuibV : ? ::quib ::__private "
       "::Sized , > ::quib ::VisitFieldsMut < __QuibV > for @[Q] Q @c where __QuibV : ::quib "
       "@[a] ::FieldVisitorMut < __QuibKey0 , @[u8] u8 @[a] > @c , { # [ inline ] fn "
       "visit_fields_mut ( & mut self , __quib_visitor : & mut __QuibV ) { @[a] < __QuibV as @c "
       "::quib @[a] ::FieldVisitorMut < __QuibKey0 , @[u8] u8 @[a] > > ::visit_mut ( "
       "@c __quib_visitor @[a] , @c & mut self . @[a] a ) ; @c } } } ;"},
      // By value: only the last field's type can be unsized, so only its
      // impl asks for it to be `Sized`.
      {"#[fields(access(ref, into))] pub struct V<T: ?Sized> { pub a: u8, pub b: T }",
       "@c const _ : ( ) = { impl < @[T] T @c : @[?] ? @[Sized] Sized @c , > ::quib ::Fields for "
       "@[V] V @c < @[T] T @c , > { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact < @[T] T @c : "
       "@[?] ? @[Sized] Sized @c , > ( __quib_this : & @[V] V @c < @[T] T @c , > ) { let @[V] V @c "
       "{ @[a] a : _ , @[b] b : _ , @c } = __quib_this ; } "
       "@[a] "
       "type __QuibKey0 = @c ::quib @[a] ::Quib < ( @c ::quib @[a] ::__a , ) > ; "
       "# [ doc ( hidden ) ] impl < @[T] T @[a] : @[?] ? @[Sized] Sized @[a] , > @c ::quib @[a] "
       "::Field < __QuibKey0 > for @[V] V @[a] < @[T] T @[a] , > { type Type = @[u8] u8 @[a] ; } "
       "# [ doc ( hidden ) ] impl < @[T] T @[a] : @[?] ? @[Sized] Sized @[a] , > @c ::quib @[a] "
       "::GetField < __QuibKey0 > for @[V] V @[a] < @[T] T @[a] , > { # [ inline ] fn get_field ( & "
       "self ) -> & @[u8] u8 @[a] { & self . a } } "
       "# [ doc ( hidden ) ] impl < @[T] T @[a] : @[?] ? @[Sized] Sized @[a] , > @c ::quib @[a] "
       "::IntoField < __QuibKey0 > for @[V] V @[a] < @[T] T @[a] , > { # [ inline ] fn take_field ( "
       "self ) -> @[u8] u8 @[a] where Self : @c ::quib @[a] ::__private ::Sized { self . a } } "
       "@[b] "
       "type __QuibKey1 = @c ::quib @[b] ::Quib < ( @c ::quib @[b] ::__b , ) > ; "
       "# [ doc ( hidden ) ] impl < @[T] T @[b] : @[?] ? @[Sized] Sized @[b] , > @c ::quib @[b] "
       "::Field < __QuibKey1 > for @[V] V @[b] < @[T] T @[b] , > { type Type = @[T] T @[b] ; } "
       "# [ doc ( hidden ) ] impl < @[T] T @[b] : @[?] ? @[Sized] Sized @[b] , > @c ::quib @[b] "
       "::GetField < __QuibKey1 > for @[V] V @[b] < @[T] T @[b] , > { # [ inline ] fn get_field ( & "
       "self ) -> & @[T] T @[b] { & self . b } } "
       "# [ doc ( hidden ) ] impl < @[T] T @[b] : @[?] ? @[Sized] Sized @[b] , > @c ::quib @[b] "
       "::IntoField < __QuibKey1 > for @[V] V @[b] < @[T] T @[b] , > { # [ inline ] fn take_field ( "
       "self ) -> @[T] T @[b] where Self : @c ::quib @[b] ::__private ::Sized , @[T] T @[b] : @c "
       "::quib @[b] ::__private ::Sized { self . b } } "
       "@c "
       "# [ doc = \"The fields' keys, in declaration order: `quib!(a)`, `quib!(b)`.\\n\\nEach key "
       "is a type, which compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: "
       "one marker per byte of the field's name.\" ] impl < @[T] T @c : @[?] ? @[Sized] Sized @c , > "
       "::quib ::FieldNames for @[V] V @c < @[T] T @c , > { const NAMES : & 'static [ & 'static str "
       "] = & [ @[a] \"a\" , @[b] \"b\" , @c ] ; } "
       // The visit: the type's parameters, then the visitor's.
       "impl < @[T] T @c : @[?] ? @[Sized] Sized @c , __QuibV : ? ::quib ::__private ::Sized , > "
       "::quib ::VisitFields < __QuibV > for @[V] V @c < @[T] T @c , > where __QuibV : ::quib @[a] "
       "::FieldVisitor < __QuibKey0 , @[u8] u8 @[a] > @c + ::quib @[b] ::FieldVisitor < "
       "__QuibKey1 , @[T] T @[b] > @c , { # [ inline ] fn visit_fields ( & self , __quib_visitor : "
       "& mut __QuibV ) { @[a] < __QuibV as @c ::quib @[a] ::FieldVisitor < __QuibKey0 , @[u8] u8 "
       "@[a] > > ::visit ( @c __quib_visitor @[a] , @c & self . @[a] a ) ; @[b] < __QuibV as @c ::quib "
       "@[b] ::FieldVisitor < __QuibKey1 , @[T] T @[b] > > ::visit ( @c __quib_visitor @[b] , @c & self . "
       "@[b] b ) ; @c } } } ;"},
      // Generics without their defaults, the where clause on every impl and
      // the pattern, a key renamed to a text that is no identifier.
      {"#[fields(access(ref, mut), rename(a = \"a b\"))] struct S<'a, T: Clone = u8, const N: "
       "usize = 2> where T: 'a { pub a: &'a T }",
       "@c const _ : ( ) = { impl < @['a] '@[a] a @c , @[T] T @c : @[Clone] Clone @c , const @[N] "
       "N @c : @[usize] usize @c , > ::quib ::Fields for @[S] S @c < @['a] '@[a] a @c , @[T] T @c "
       ", @[N] N @c , > where @[T] T @[:] : @['a] '@[a] a @c { } "
       "# [ allow ( dead_code , clippy ::multiple_bound_locations ) ] fn __quib_exact < @['a] "
       "'@[a] a @c , @[T] T @c : @[Clone] Clone @c , const @[N] N @c : @[usize] usize @c , > ( "
       "__quib_this : & @[S] S @c < @['a] '@[a] a @c , @[T] T @c , @[N] N @c , > ) where @[T] T "
       "@[:] : @['a] '@[a] a @c { let @[S] S @c { @[a] a : _ , @c } = __quib_this ; } @[\"a b\"] "
       "type __QuibKey0 = @c ::quib @[\"a b\"] ::Quib < ( @c ::quib @[\"a b\"] ::__a , @c ::quib "
       "@[\"a b\"] ::__0x20 , @c ::quib @[\"a b\"] ::__b , ) > ; "
       "# [ doc ( hidden ) ] impl < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a b\"] : @[Clone] Clone "
       "@[\"a b\"] , const @[N] N @[\"a b\"] : @[usize] usize @[\"a b\"] , > @c ::quib @[\"a b\"] "
       "::Field < __QuibKey0 > for @[S] S @[\"a b\"] < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a "
       "b\"] , @[N] N @[\"a b\"] , > @c where @[T] T @[:] : @['a] '@[a] a @[\"a b\"] { type Type = "
       "@[&] &@['a] '@[a] a @[T] T @[\"a b\"] ; } "
       "# [ doc ( hidden ) ] impl < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a b\"] : @[Clone] Clone "
       "@[\"a b\"] , const @[N] N @[\"a b\"] : @[usize] usize @[\"a b\"] , > @c ::quib @[\"a b\"] "
       "::GetField < __QuibKey0 > for @[S] S @[\"a b\"] < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a "
       "b\"] , @[N] N @[\"a b\"] , > @c where @[T] T @[:] : @['a] '@[a] a @[\"a b\"] { # [ inline "
       "] fn get_field ( & self ) -> & @[&] &@['a] '@[a] a @[T] T @[\"a b\"] { & self . @[a] a "
       "@[\"a b\"] } } "
       "# [ doc ( hidden ) ] impl < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a b\"] : @[Clone] Clone "
       "@[\"a b\"] , const @[N] N @[\"a b\"] : @[usize] usize @[\"a b\"] , > @c ::quib @[\"a b\"] "
       "::GetFieldMut < __QuibKey0 > for @[S] S @[\"a b\"] < @['a] '@[a] a @[\"a b\"] , @[T] T "
       "@[\"a b\"] , @[N] N @[\"a b\"] , > @c where @[T] T @[:] : @['a] '@[a] a @[\"a b\"] { # [ "
       "inline ] fn get_field_mut ( & mut self ) -> & mut @[&] &@['a] '@[a] a @[T] T @[\"a b\"] { "
       "& mut self . @[a] a @[\"a b\"] } } "
       "# [ doc ( hidden ) ] @c unsafe @[\"a b\"] impl < @['a] '@[a] a @[\"a b\"] , @[T] T @[\"a "
       "b\"] : @[Clone] "
       "Clone @[\"a b\"] , const @[N] N @[\"a b\"] : @[usize] usize @[\"a b\"] , > @c ::quib @[\"a "
       "b\"] ::FieldPlace < __QuibKey0 > for @[S] S @[\"a b\"] < @['a] '@[a] a @[\"a b\"] , @[T] T "
       "@[\"a b\"] , @[N] N @[\"a b\"] , > @c where @[T] T @[:] : @['a] '@[a] a @[\"a b\"] { # [ "
       "inline ] @c unsafe @[\"a b\"] fn place ( __quib_this : * mut Self ) -> * mut @[&] &@['a] "
       "'@[a] a @[T] T @[\"a b\"] { @c unsafe @[\"a b\"] { & raw mut ( * __quib_this ) . @[a] a "
       "@[\"a b\"] } } } "
       "@c "
       "# [ doc = \"The fields' keys, in declaration order: `quib!(\\\"a b\\\")`.\\n\\nEach key is "
       "a type, which compiler messages print as `Quib<(quib::__i, quib::__d)>` for `quib!(id)`: "
       "one marker per byte of the field's name.\" ] impl < @['a] '@[a] a @c , @[T] T @c : "
       "@[Clone] Clone @c , const @[N] N @c : @[usize] usize @c , > ::quib ::FieldNames for @[S] S "
       "@c < @['a] '@[a] a @c , @[T] T @c , @[N] N @c , > where @[T] T @[:] : @['a] '@[a] a @c { "
       "const NAMES : & 'static [ & 'static str ] = & [ @[\"a b\"] \"a b\" , @c ] ; } "
       // The visits.
       "impl < @['a] '@[a] a @c , @[T] T @c : @[Clone] Clone @c , const @[N] N @c : @[usize] "
       "usize @c , __QuibV : ? ::quib ::__private ::Sized , > ::quib ::VisitFields < __QuibV > "
       "for @[S] S @c < @['a] '@[a] a @c , @[T] T @c , @[N] N @c , > where __QuibV : ::quib "
       "@[\"a b\"] ::FieldVisitor < __QuibKey0 , @[&] &@['a] '@[a] a @[T] T @[\"a b\"] > @c , "
       "@[T] T @[:] : @['a] '@[a] a @c { # [ inline ] fn visit_fields ( & self , __quib_visitor "
       ": & mut __QuibV ) { @[\"a b\"] < __QuibV as @c ::quib @[\"a b\"] ::FieldVisitor < "
       "__QuibKey0 , @[&] &@['a] '@[a] a @[T] T @[\"a b\"] > > ::visit ( @c __quib_visitor @[\"a b\"] , @c & "
       "self . @[a] a @[\"a b\"] ) ; @c } } impl < @['a] '@[a] a @c , @[T] T @c : @[Clone] Clone "
       "@c , const @[N] N @c : @[usize] usize @c , __QuibV : ? ::quib ::__private ::Sized , > "
       "::quib ::VisitFieldsMut < __QuibV > for @[S] S @c < @['a] '@[a] a @c , @[T] T @c , @[N] "
       "N @c , > where __QuibV : ::quib @[\"a b\"] ::FieldVisitorMut < __QuibKey0 , @[&] &@['a] "
       "'@[a] a @[T] T @[\"a b\"] > @c , @[T] T @[:] : @['a] '@[a] a @c { # [ inline ] fn "
       "visit_fields_mut ( & mut self , __quib_visitor : & mut __QuibV ) { @[\"a b\"] < __QuibV "
       "as @c ::quib @[\"a b\"] ::FieldVisitorMut < __QuibKey0 , @[&] &@['a] '@[a] a @[T] T "
       "@[\"a b\"] > > ::visit_mut ( @c __quib_visitor @[\"a b\"] , @c & mut self . @[a] a @[\"a b\"] ) ; @c } "
       "} } ;"},
  };
  // Rows run in order on the one `host` of this test. Two layers of quoting meet in the literals
  // above: `\\n` is the backslash and `n` that `escape_string` writes for a newline in the doc
  // text, and `\\\"a b\\\"` holds quotes escaped for the Rust literal and again for C++. A marker
  // shows text, not an offset: in the fixture `S` the `a` of `'a` and the field `a` both read
  // `@[a]`, and the string alone does not tell them apart.
  for (const Row& row : rows) check(row);
}

// What the derive does not write yet, and every error of the reader, is one
// `compile_error!` at the token at fault, in place of all the impls.
TEST_F(DeriveFieldsTest, WritesOneCompileErrorInsteadOfTheImpls) {
  // The single marker at the front of each string says that all tokens of the call, the message
  // and the `;` included, carry the span of the token at fault: the variant `A`, the `b` inside
  // `skip(...)`, the keyword `union`. That is the place rustc points at when it reports a
  // `compile_error!`. As the whole string is compared, a row would also fail if a single impl were
  // written before or after the call.
  const Row rows[] = {
      // Each error stands as an item: the call ends in `;`.
      {"#[fields(common(id))] pub enum E { A }",
       "@[A] compile_error ! ( \"quib::Fields: the variant `A` has no field `id`, which `common(...)` "
       "names: a common field is a field of every variant (by index in a tuple variant); add `id` "
       "to `A`, or leave it out of `common(...)`\" ) ;"},
      {"#[fields(skip(b))] pub struct S { pub a: u8 }",
       "@[b] compile_error ! ( \"quib::Fields: `b` in `skip(...)` is not a field of `S`\" ) ;"},
      {"union U { a: u8 }",
       "@[union] compile_error ! ( \"quib::Fields takes a struct, not a union: the fields of a "
       "union "
       "overlap, so reading one by name cannot be safe; write a struct, or the impls of "
       "`quib::Field` by hand with the unsafe reads they need\" ) ;"},
  };
  // Errors need no path of their own: `derive_fields` returns them as an ordinary expansion, which
  // is replayed and rendered like any other. The sources still lex, since an enum, a union or a
  // name that no field has is well formed as tokens; it is the derive that finds the fault.
  for (const Row& row : rows) check(row);
}

// The C entry gives what `derive_fields` gives, and refuses records it
// cannot trust.
TEST_F(DeriveFieldsTest, TheCEntryExpandsWellFormedRecordsOnly) {
  // One public tuple field is enough: the exact text is pinned by the tests above, and this one
  // only asks that both entries agree, so no expansion is written out here.
  const std::string_view source = "pub struct P(pub u8);";
  // Lexing comes before either expansion, because both must start from the same records:
  // `derive_fields` takes the stream, the C entry takes `host.input()`.
  const TokenStream in = host.lex(source);
  qb_v1_output output{};
  // An ASSERT, because the lines after it read and free what this call fills in; after a failure
  // there would be nothing meaningful to replay.
  ASSERT_EQ(qb_v1_derive_fields(host.input(), &output), QB_V1_OK);
  // Two overloads of `replay` are at work: the C output goes in as it is, the core's `Output` is
  // first flattened into the same struct, and both then pass the same checks. Comparing rendered
  // text rather than operations leaves the two lists free to differ in form, a repeat written out
  // for instance, as long as the trees and spans agree. It has to happen before the free below,
  // since the replay reads through the pointers in `output`.
  EXPECT_EQ(render_spans(source, host.replay(output)),
            render_spans(source, host.replay(derive_fields(in))));
  qb_v1_output_free(&output);
  // The free also clears the owner, and the same struct then serves as the output argument of the
  // refused calls.
  EXPECT_EQ(output.owner, nullptr);

  // A copy of the struct, so the changed count stays out of the host and the last call below still
  // gets a valid `host.input()`.
  qb_v1_input broken = *host.input();
  // Span indices must be below the count, so with 0 even index 0 is out of range, while the
  // records themselves are untouched.
  broken.span_count = 0;  // no span is valid
  EXPECT_EQ(qb_v1_derive_fields(&broken, &output), QB_V1_BAD_INPUT);
  // The null cases differ in one argument each: here the input is missing and the output good,
  // below it is the other way round, so each call shows the entry reporting that one pointer by
  // its status instead of reading through it.
  EXPECT_EQ(qb_v1_derive_fields(nullptr, &output), QB_V1_BAD_INPUT);
  EXPECT_EQ(qb_v1_derive_fields(host.input(), nullptr), QB_V1_BAD_INPUT);
}

}  // namespace
}  // namespace quib::derive
