//! Field access by name: `#[derive(quib::Fields)]` gives a struct one impl
//! per field, keyed by the field's name as a [`quib!`](crate::quib!) type,
//! so that generic code can ask for "any struct with a field `x`".
//! [`fields! { item }`](macro@crate::fields) is the same derive written as a
//! function-like macro, for code that wraps its types instead.
//!
//! ```
//! use quib::{quib, Fields, GetField};
//!
//! #[derive(quib::Fields, Debug, Clone, Copy)]
//! pub struct Point { pub x: f64, pub y: f64 }
//!
//! #[derive(quib::Fields)]
//! pub struct Pixel { pub x: f64, pub y: f64, pub color: u32 }
//!
//! /// The length of any struct with the fields `x: f64` and `y: f64`.
//! fn norm<P>(p: &P) -> f64
//! where
//!     P: GetField<quib!(x), Type = f64> + GetField<quib!(y), Type = f64>,
//! {
//!     p.get::<quib!(x)>().hypot(*p.get::<quib!(y)>())
//! }
//!
//! assert_eq!(norm(&Point { x: 3.0, y: 4.0 }), 5.0);
//! assert_eq!(norm(&Pixel { x: 6.0, y: 8.0, color: 0xFF0000 }), 10.0);
//! ```
//!
//! # The traits
//!
//! For a field `x: T` of a struct `S`, with the key `K = quib!(x)`:
//!
//! | trait | gives | method |
//! |---|---|---|
//! | [`Field<K>`](Field) | the type: `<S as Field<K>>::Type`, also written [`FieldType<S, K>`](FieldType) | |
//! | [`GetField<K>`](GetField) | `&T` | `s.get::<K>()` |
//! | [`GetFieldMut<K>`](GetFieldMut) | `&mut T` | `s.get_mut::<K>()` |
//! | [`IntoField<K>`](IntoField) | `T`, the rest of `s` dropped | `s.into_field::<K>()` |
//! | [`FieldPlace<K>`](FieldPlace) | the field's address, for the next row | |
//! | [`GetManyMut<(K1, K2, ...)>`](GetManyMut) | `(&mut T1, &mut T2, ...)` | `s.get_many_mut::<quib!(x y)>()` |
//!
//! The methods belong to [`Fields`], a supertrait of every one of them: a
//! bound such as `S: GetField<K>` brings them along, and outside generic
//! code `use quib::Fields` does. They ask for a sized `Self`, which keeps
//! the field traits dyn-compatible; on a `dyn` or other unsized value,
//! call the trait's own method, `GetField::<K>::get_field(s)`. `&S` and `&mut S` forward shared and
//! mutable access to `S` (a method call reaches `S` through them anyway).
//! A missing field is reported in words:
//!
//! ```compile_fail,E0277
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Point { pub x: f64, pub y: f64 }
//!
//! // error: `Point` has no field named by `Quib<(quib::__z,)>` to borrow
//! let z = Point { x: 1.0, y: 2.0 }.get::<quib!(z)>();
//! ```
//!
//! # Nested access: `a.b.c` as a chain
//!
//! Each step names one field, and the chain borrows through all of them; in
//! a bound, each step is the field type of the one before, and `Sized`, as
//! the methods of [`Fields`] ask of their `Self` (a field's type may be
//! unsized; [`GetPath`] below takes the whole path in one bound instead):
//!
//! ```
//! use quib::{quib, FieldType, Fields, GetField};
//!
//! #[derive(quib::Fields)]
//! pub struct Inner { pub c: u32 }
//! #[derive(quib::Fields)]
//! pub struct Middle { pub b: Inner }
//! #[derive(quib::Fields)]
//! pub struct Outer { pub a: Middle }
//!
//! let mut outer = Outer { a: Middle { b: Inner { c: 7 } } };
//! *outer.get_mut::<quib!(a)>().get_mut::<quib!(b)>().get_mut::<quib!(c)>() += 1;
//! assert_eq!(*outer.get::<quib!(a)>().get::<quib!(b)>().get::<quib!(c)>(), 8);
//!
//! /// `s.a.b.c`, for any types along the way.
//! fn abc<S>(s: &S) -> &u32
//! where
//!     S: GetField<quib!(a)>,
//!     FieldType<S, quib!(a)>: GetField<quib!(b)> + Sized,
//!     FieldType<FieldType<S, quib!(a)>, quib!(b)>: GetField<quib!(c), Type = u32> + Sized,
//! {
//!     s.get::<quib!(a)>().get::<quib!(b)>().get::<quib!(c)>()
//! }
//! assert_eq!(*abc(&outer), 8);
//! ```
//!
//! # Several fields mutably at once
//!
//! `get_many_mut` takes two to eight keys, written as one `quib!` of several
//! names (a tuple of key types), and gives their fields as a tuple of `&mut`:
//!
//! ```
//! use quib::{quib, Fields, GetManyMut};
//!
//! #[derive(quib::Fields)]
//! pub struct Account { pub balance: i64, pub pending: i64, pub owner: String }
//!
//! let mut account = Account { balance: 10, pending: 5, owner: "ada".into() };
//! let (balance, pending) = account.get_many_mut::<quib!(balance pending)>();
//! *balance += core::mem::take(pending);
//! assert_eq!((account.balance, account.pending), (15, 0));
//!
//! /// Moves `pending` into `balance`, for any struct that has both.
//! fn settle<S>(s: &mut S)
//! where
//!     for<'a> S: GetManyMut<quib!(balance pending), Refs<'a> = (&'a mut i64, &'a mut i64)>,
//! {
//!     let (balance, pending) = s.get_many_mut::<quib!(balance pending)>();
//!     *balance += core::mem::take(pending);
//! }
//! account.pending = 3;
//! settle(&mut account);
//! assert_eq!(account.balance, 18);
//! ```
//!
//! The derive writes one `unsafe impl` of [`FieldPlace`] per field for this.
//! Its safety rests on checks that the compiler makes in the expansion,
//! not on the derive's reading of the struct: the fields are exactly the
//! compiler's (one exhaustive struct pattern, which never goes through
//! `Deref`), each place is aligned, and no two keys name one field;
//! [`FieldPlace`] gives the argument in full. It is code of an external
//! macro, so the `unsafe_code` lint of the user's crate does not report it.
//!
//! The keys must be different. Each key is a `Quib` type, and
//! `get_many_mut` compares every pair of their texts with [`eq`](crate::eq)
//! in a `const` block, so the same key twice stops the build (`cargo
//! build`, `cargo test`; `cargo check` does not evaluate it):
//!
//! ```compile_fail,E0080
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Pair { pub a: u8, pub b: u8 }
//!
//! let mut pair = Pair { a: 1, b: 2 };
//! // error: get_many_mut: the same key twice
//! let (a, also_a) = pair.get_many_mut::<quib!(a a)>();
//! ```
//!
//! # Paths, shared access to several fields, and field-set traits
//!
//! ## A path as one key
//!
//! `get_path` and `get_path_mut` follow a path of keys, written as one
//! `quib!` of names from left to right (a tuple field by its index), and a
//! path is one bound, [`GetPath`] or [`GetPathMut`], whatever its length:
//!
//! ```
//! use quib::{quib, Fields, GetPath, GetPathMut};
//!
//! #[derive(quib::Fields)]
//! pub struct Inner { pub c: u32 }
//! #[derive(quib::Fields)]
//! pub struct Middle(pub String, pub Inner);
//! #[derive(quib::Fields)]
//! pub struct Outer { pub a: Middle }
//!
//! /// `s.a.1.c`, for any types along the way.
//! fn read<S: GetPath<quib!(a 1 c), Type = u32>>(s: &S) -> u32 {
//!     *s.get_path::<quib!(a 1 c)>()
//! }
//! fn bump<S: GetPathMut<quib!(a 1 c), Type = u32>>(s: &mut S) {
//!     *s.get_path_mut::<quib!(a 1 c)>() += 1;
//! }
//!
//! let mut outer = Outer { a: Middle("m".into(), Inner { c: 7 }) };
//! bump(&mut outer);
//! assert_eq!(read(&outer), 8);
//! assert_eq!(outer.get_path::<quib!(a 0)>(), "m");
//! ```
//!
//! A path takes one to twelve keys (`quib!(a)` alone is a path of one).
//! Each step needs the field's impls on the type it starts from, as
//! `get`/`get_mut` do; a step that is missing is reported as that type's
//! missing field. Write the keys apart, `quib!(a 1 c)`: `a.1.c` is not a
//! text that `quib!` reads.
//!
//! ## Several fields at once, shared
//!
//! `get_many` borrows two to eight fields in one call and gives a tuple of
//! shared references; the same key may appear twice, as shared references
//! may alias. Its bound is [`GetMany`]:
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Account { pub balance: i64, pub pending: i64, pub owner: String }
//!
//! let account = Account { balance: 10, pending: 5, owner: "ada".into() };
//! let (owner, balance, again) = account.get_many::<quib!(owner balance owner)>();
//! assert_eq!((owner.as_str(), *balance, again.as_str()), ("ada", 10, "ada"));
//! ```
//!
//! ## Traits for "any type with these fields"
//!
//! [`has_fields!`](crate::has_fields!) declares a trait of accessors, one
//! per field, implemented for every type that has the fields, by one
//! blanket impl over the field traits. It works as `impl Trait`, as a
//! bound, and as `dyn Trait`; a generic parameter can stand for a field's
//! type; mutable, by-value and copying accessors are asked for per field,
//! and named, in braces after the field's type. The field traits it asks
//! for are its supertraits, so a bound on it gives them: generic code
//! under `P: HasPos<f64>` calls `p.get::<quib!(x)>()` and passes `p` on to
//! a `GetField<quib!(x), Type = f64>` bound.
//!
//! ```
//! use quib::{has_fields, quib, Fields, GetField};
//!
//! has_fields! {
//!     pub trait HasPos<T> {
//!         x: T { mut x_mut, copy x_copy },
//!         y: T { mut y_mut, into into_y },
//!     }
//! }
//!
//! #[derive(quib::Fields)]
//! pub struct Point { pub x: f64, pub y: f64 }
//! #[derive(quib::Fields)]
//! pub struct Sprite { pub x: f64, pub y: f64, pub name: String }
//!
//! fn step(p: &mut dyn HasPos<f64>) {
//!     *p.x_mut() += 1.0;
//! }
//!
//! fn x_of<P: GetField<quib!(x), Type = f64>>(p: &P) -> f64 {
//!     *p.get::<quib!(x)>()
//! }
//!
//! fn sum<P: HasPos<f64>>(p: &P) -> f64 {
//!     x_of(p) + p.get::<quib!(y)>() + p.x_copy()
//! }
//!
//! let mut point = Point { x: 0.0, y: 2.0 };
//! let mut sprite = Sprite { x: 5.0, y: 0.0, name: "s".into() };
//! for p in [&mut point as &mut dyn HasPos<f64>, &mut sprite] {
//!     step(p);
//! }
//! assert_eq!((*point.x(), sprite.x_copy(), sum(&point)), (1.0, 6.0, 4.0));
//! assert_eq!(point.into_y(), 2.0);
//! ```
//!
//! The accessors reach the fields through their keys, so a method of the
//! type with a field's name does not change them; the macro's
//! documentation gives the grammar it accepts, and what `dyn` and unsized
//! types reach.
//!
//! # Conversions by field name
//!
//! With `#[fields(convert)]`, a struct gets `T::from_fields(s)`, which
//! builds it from any value `s` of another type with `convert` that has each
//! of its fields, by value, under the same key and with the same type; the
//! fields of `s` that `T` does not take are dropped, each once, in
//! declaration order. Both types need `convert`: on the target it writes
//! `from_fields`, on the source the impls that give its fields away. The
//! trait behind it is [`FromFields`](crate::FromFields), so generic code
//! writes `fn load<T: quib::FromFields<Row>>(row: Row) -> T`. Every field is
//! found by its key type, so keys repeated in nested types, or fields of
//! one type, are no trouble, and in a release build the conversion does
//! the moves and drops of the struct expression written out, with nothing
//! looked up at run time:
//!
//! ```
//! #[derive(quib::Fields)]
//! #[fields(convert)]
//! pub struct Row { pub id: u64, pub name: String, pub score: f32, pub note: String }
//!
//! #[derive(quib::Fields, Debug, PartialEq)]
//! #[fields(convert)]
//! pub struct Player { pub name: String, pub id: u64 }
//!
//! let row = Row { id: 7, name: "ada".into(), score: 1.5, note: "dropped".into() };
//! assert_eq!(Player::from_fields(row), Player { name: "ada".into(), id: 7 });
//! ```
//!
//! Fields meet by their keys, not their names: `rename` on the source
//! decides which field of the target a field fills, and `rename` on the
//! target which key it asks for. A field under a `#[cfg]` that is compiled
//! out is not there, on either side:
//!
//! ```
//! #[derive(quib::Fields)]
//! #[fields(convert, rename(user_id = id))]
//! pub struct Row {
//!     pub user_id: u64,
//!     #[fields(rename = name)]
//!     pub login: String,
//!     #[cfg(any())]
//!     pub debug_only: String,
//! }
//!
//! #[derive(quib::Fields)]
//! #[fields(convert)]
//! pub struct Player { pub id: u64, pub name: String }
//!
//! let player = Player::from_fields(Row { user_id: 7, login: "ada".into() });
//! assert_eq!((player.id, player.name.as_str()), (7, "ada"));
//! ```
//!
//! `convert` is an option because its code costs each struct about as
//! much to compile as its other impls together (`BENCHMARKS.md`). It needs
//! no `access(...)` kind: the target is built by a struct expression and
//! the source taken apart by one exhaustive pattern. A type with `impl
//! Drop` cannot be taken apart without skipping its `drop`, so `convert`
//! on it is refused once, at the option, as a conflicting impl of
//! `ConvertCannotTakeApartATypeWithDrop` (E0119): leave `convert` out, or
//! implement [`FromFields`](crate::FromFields) by hand. A field of the target without a key (private,
//! skipped) can come from no source, and a source that lacks a field of the
//! target is named:
//!
//! ```compile_fail,E0277
//! #[derive(quib::Fields)]
//! #[fields(convert)]
//! pub struct Source { pub a: u8, pub b: String }
//!
//! #[derive(quib::Fields)]
//! #[fields(convert)]
//! pub struct Target { pub a: u8, pub c: String }
//!
//! // error: `Source` gives no field named by `Quib<(quib::__c,)>` of type `String`
//! let t = Target::from_fields(Source { a: 1, b: String::new() });
//! ```
//!
//! Through `#[derive(quib::Fields)]`, a target's field whose type differs
//! from the source's is built by conversion where the target asks for it,
//! with `#[fields(nested)]` on the field or `nested(field, ...)` on the type:
//! a type with `convert` from any value it can be built from, an `Option`
//! from an `Option` of such, a collection from any `IntoIterator` of such
//! (see [`ConvertField`](crate::ConvertField)). A source's fields that the
//! target does not take are dropped before its nested conversions run. A
//! type with `Drop` cannot be taken apart, so it cannot have `convert`:
//! implement [`FromFields`](crate::FromFields) by hand for its targets; so
//! too for a type that holds itself through a nested field (a tree), whose
//! bounds would be a cycle (E0275).
//!
//! ```
//! #[derive(quib::Fields)] #[fields(convert)]
//! pub struct LineRow { pub text: String, pub width: u8 }
//! #[derive(quib::Fields, Debug, PartialEq)] #[fields(convert)]
//! pub struct Line { pub text: String }
//! #[derive(quib::Fields)] #[fields(convert)]
//! pub struct PageRow { pub title: String, pub lines: Vec<LineRow>, pub footer: Option<LineRow> }
//! #[derive(quib::Fields, Debug, PartialEq)] #[fields(convert, nested(lines, footer))]
//! pub struct Page { pub title: String, pub lines: Vec<Line>, pub footer: Option<Line> }
//!
//! let row = PageRow {
//!     title: "t".into(),
//!     lines: vec![LineRow { text: "a".into(), width: 1 }],
//!     footer: None,
//! };
//! let page = Page::from_fields(row);
//! assert_eq!(page.lines, [Line { text: "a".into() }]);
//! ```
//!
//! # The names of the keys
//!
//! [`FieldNames::NAMES`] lists a type's keys as texts, in declaration
//! order, for every type with the derive: after `skip` and `rename`, for
//! the fields that are `pub` or exposed and compiled in, a raw identifier
//! without its `r#`, a tuple field's index in decimal:
//!
//! ```
//! use quib::FieldNames;
//!
//! #[derive(quib::Fields)]
//! #[fields(rename(id = key))]
//! pub struct Entry { pub id: u32, pub r#type: u8, secret: u8 }
//! assert_eq!(Entry::NAMES, ["key", "type"]);
//! ```
//!
//! # When something goes wrong
//!
//! - **Reading a key in an error.** A key is the field's name as a type,
//!   one marker type per byte: rustc prints `quib!(name)` as
//!   `Quib<(quib::__n, quib::__a, quib::__m, quib::__e)>` (a key of one
//!   byte as `Quib<(quib::__z,)>`), a byte other than a letter, digit or `_`
//!   in hexadecimal (`quib!("a b")` as `Quib<(quib::__a, quib::__0x20,
//!   quib::__b)>`), and long names in nested tuples of eight. The messages
//!   of the traits say which access was asked for ("has no field named by
//!   ... to borrow mutably").
//! - **`get_many_mut` with one field twice** passes `cargo check`: the
//!   keys are compared when the call is compiled to code, under `cargo
//!   build` or `cargo test`. The error, "the field `a` is named twice",
//!   points into `quib`'s code, with the keys in its notes: rustc gives a
//!   constant evaluated there no span of the caller. To have `cargo check`
//!   stop at your own line, assert the keys different in a constant beside
//!   the call, `const _: () = quib::assert_quib_ne!(quib!(a), quib!(b));`.
//! - **A struct with `impl Drop`** cannot give a field that is not `Copy`
//!   away by value, and the default access includes by-value access: the
//!   error is E0509, "cannot move out of type `S`, which implements the
//!   `Drop` trait", at the field. Write `#[fields(access(ref, mut))]` on
//!   the struct. With `convert`, the error is instead one E0119 at
//!   `convert`, naming `ConvertCannotTakeApartATypeWithDrop`: such a type
//!   cannot be taken apart, so leave `convert` out.
//! - **A method of the type with the same name**, such as an inherent
//!   `fn get(&self)`, is found before the trait's, so `s.get::<K>()` calls
//!   the type's own. Call the trait's method by its path:
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct Cache { pub hits: u32 }
//! impl Cache {
//!     pub fn get(&self, _key: &str) -> Option<u32> { None }
//! }
//!
//! let cache = Cache { hits: 3 };
//! assert_eq!(*Fields::get::<quib!(hits)>(&cache), 3);
//! ```
//!
//! - **Keys in a `macro_rules!` macro** given a field's name as
//!   `$name:ident`: write [`field_key!($name)`](crate::field_key!), the
//!   field's key for every name (`quib!($name)` fails on `concat` and
//!   `stringify`, and `quib!(stringify!($name))` keeps the `r#` of
//!   `r#type`, whose key is `type`).
//!
//! # Enums
//!
//! The derive takes an enum as well: each variant is keyed by its name,
//! and each field of a variant by its name, or by its index in a tuple
//! variant. A variant's field is there only while the value is that
//! variant, so the access gives an `Option`. For a field `r: f64` of the
//! variant `Circle` of an enum `S`, with `V = quib!(Circle)` and `K =
//! quib!(r)`:
//!
//! | trait | gives | method |
//! |---|---|---|
//! | [`Variant<V>`](Variant) | whether `s` is the variant | `s.is_variant::<V>()` |
//! | [`VariantField<V, K>`](VariantField) | the type, also written [`VariantFieldType<S, V, K>`](VariantFieldType) | |
//! | [`GetVariantField<V, K>`](GetVariantField) | `Option<&f64>` | `s.variant_field::<V, K>()` |
//! | [`GetVariantFieldMut<V, K>`](GetVariantFieldMut) | `Option<&mut f64>` | `s.variant_field_mut::<V, K>()` |
//! | [`IntoVariantField<V, K>`](IntoVariantField) | `Option<f64>`, the rest of `s` dropped | `s.into_variant_field::<V, K>()` |
//!
//! The methods are [`Fields`]'s, as for a struct. Every variant and every
//! field of a variant gets its impls (they are all public); a variant or a
//! field that a `#[cfg]` removes is not there for the derive either.
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields, Debug, PartialEq)]
//! pub enum Shape {
//!     Circle { r: f64 },
//!     Rect { w: f64, h: f64 },
//!     Segment(f64, f64),
//!     Empty,
//! }
//!
//! let mut shape = Shape::Circle { r: 1.0 };
//! assert!(shape.is_variant::<quib!(Circle)>());
//! assert_eq!(shape.variant_field::<quib!(Circle), quib!(r)>(), Some(&1.0));
//! assert_eq!(shape.variant_field::<quib!(Rect), quib!(w)>(), None);
//! *shape.variant_field_mut::<quib!(Circle), quib!(r)>().unwrap() = 2.0;
//! assert_eq!(shape.into_variant_field::<quib!(Circle), quib!(r)>(), Some(2.0));
//! assert_eq!(Shape::Segment(3.0, 4.0).variant_field::<quib!(Segment), quib!(1)>(), Some(&4.0));
//! ```
//!
//! A field that every variant has, with one type, can be a plain field of
//! the enum: `#[fields(common(field, ...))]` names such fields, and each
//! gets [`Field`], [`GetField`], and [`GetFieldMut`] and [`IntoField`]
//! where `access(...)` asks for them, so that the enum fits where a struct
//! with that field does. (Not [`GetManyMut`]: its impls rest on the
//! place of a field inside the value, which a variant's field does not
//! have for every value.)
//!
//! ```
//! use quib::{quib, Fields, GetField};
//!
//! #[derive(quib::Fields)]
//! #[fields(common(id))]
//! pub enum Event {
//!     Click { id: u64, x: i32, y: i32 },
//!     Key { id: u64, code: u32 },
//! }
//!
//! #[derive(quib::Fields)]
//! pub struct Request { pub id: u64, pub path: String }
//!
//! fn id<S: GetField<quib!(id), Type = u64>>(s: &S) -> u64 {
//!     *s.get::<quib!(id)>()
//! }
//!
//! assert_eq!(id(&Event::Key { id: 7, code: 13 }), 7);
//! assert_eq!(id(&Request { id: 8, path: "/".into() }), 8);
//! ```
//!
//! Through its common fields an enum also takes `get_path`, `get_many` and
//! the traits of [`has_fields!`](crate::has_fields!). Its
//! [`FieldNames`] are its common fields, and [`VariantNames`] lists its
//! variants. With `#[fields(convert)]` beside `common(...)` it is a source
//! for `from_fields` (never a target: no enum value is built from fields):
//! one `match` moves its common fields out, and the variant's other fields
//! are dropped.
//!
//! A variant that lacks a common field is an error that names both, at the
//! variant; a common field of two types names the field, both types and
//! both variants, at the second type:
//!
//! ```compile_fail
//! #[derive(quib::Fields)]
//! #[fields(common(id))]
//! // error: quib::Fields: the variant `Key` has no field `id`, which `common(...)` names: ...
//! pub enum Event { Click { id: u64 }, Key { code: u32 } }
//! ```
//!
//! ```compile_fail,E0277
//! #[derive(quib::Fields)]
//! #[fields(common(id))]
//! // error: the field `id` that `common(...)` names is `u64` in the variant `Click` but `u32` in the variant `Key`
//! pub enum Event { Click { id: u64 }, Key { id: u32 } }
//! ```
//!
//! `skip`, `expose` and `rename` are options of a struct only, and
//! refused on an enum: all of an enum's fields are public, and each is
//! keyed by its name as declared. A variant under `#[cfg]` needs the common
//! fields only where it is compiled in, and the fields' type is the one the
//! first variant compiled in declares.
//!
//! # What the derive accepts
//!
//! One struct or enum definition, as Rust writes it: the compiler applies
//! its `#[cfg]`s and `#[cfg_attr]`s before the derive sees it, so the
//! derive keys the fields and variants the compiler keeps, whatever spelt
//! the condition (`#[cfg]`, `#[r#cfg]`, `cfg_attr`, a `$m:meta` passed in
//! by a macro), and a tuple field removed renumbers the ones after it as
//! it does for the compiler. Options go in `#[fields(...)]` attributes, on
//! the type and on a struct's fields, as many as wanted; they add up.
//!
//! ```text
//! options of a struct, in #[fields(...)] on the struct:
//!   access(ref, mut, into)   which access to generate; shared access always,
//!                            `mut` and `into` when listed; all three by default
//!   skip(field, ...)         no impls for these fields, even where `expose` names them
//!   expose(field, ...)       impls for these fields, although they are not `pub`
//!   rename(field = key, ...) key these fields by another name: an identifier,
//!                            a string literal or an integer
//!   convert                  `from_fields`, and the type as a source for it
//!
//! options of a struct's field, in #[fields(...)] on the field:
//!   skip                     as `skip(field)` on the struct
//!   expose                   as `expose(field)`
//!   rename = key             as `rename(field = key)`
//!
//! options of an enum, in #[fields(...)] on the enum:
//!   access(ref, mut, into)   as for a struct, for the variants' fields and the common ones
//!   common(field, ...)       plain field impls for these fields, which every variant has
//!                            with one type (an index for tuple variants: common(0))
//!   convert                  the enum as a source for `from_fields`, through its
//!                            common named fields
//! ```
//!
//! A field is named in an option by its identifier, raw or not (`skip(c)`
//! and `skip(r#c)` both name a field `r#c`), or a tuple field by its index.
//! Its key is `quib!(x)` for a field `x`; `r#type` is keyed `quib!(type)`,
//! a field named `concat` or `stringify` `quib!("concat")`, since
//! `quib!(concat)` would begin the `concat!(...)` form; a tuple field
//! `quib!(0)`, `quib!(1)`, ...
//!
//! ```
//! use quib::{quib, Fields, GetField};
//!
//! #[derive(quib::Fields, Debug)]
//! #[fields(access(ref, mut))]
//! pub struct Counter<'a, T: core::fmt::Debug + ?Sized = str, const N: usize = 4>
//! where
//!     T: core::fmt::Display,
//! {
//!     pub name: &'a T,
//!     #[fields(rename = n)]
//!     pub count: [u32; N],
//!     pub r#type: u8,
//!     pub concat: bool,
//! }
//!
//! #[derive(quib::Fields)]
//! pub struct Rgb(pub u8, pub u8, pub u8);
//!
//! let mut counter: Counter = Counter { name: "hits", count: [0; 4], r#type: 1, concat: true };
//! counter.get_mut::<quib!(n)>()[2] += 1;
//! assert_eq!(counter.get::<quib!(n)>(), &[0, 0, 1, 0]);
//! assert_eq!(*counter.get::<quib!(type)>(), 1);
//! assert!(*counter.get::<quib!("concat")>());
//! assert_eq!(*Rgb(1, 2, 3).get::<quib!(2)>(), 3);
//!
//! fn red<C: GetField<quib!(0), Type = u8>>(color: &C) -> u8 {
//!     *color.get::<quib!(0)>()
//! }
//! assert_eq!(red(&Rgb(9, 0, 0)), 9);
//! ```
//!
//! A type with `Drop` cannot give a field away by value, so it needs
//! `#[fields(access(ref, mut))]`; by-value access was not generated then:
//!
//! ```compile_fail,E0277
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! #[fields(access(ref, mut))]
//! pub struct Guard { pub name: String }
//! impl Drop for Guard {
//!     fn drop(&mut self) {}
//! }
//!
//! // error: `Guard` has no field named by `...` to take by value
//! let name = Guard { name: "g".into() }.into_field::<quib!(name)>();
//! ```
//!
//! ## `fields!`
//!
//! [`fields! { item }`](macro@crate::fields) is the item under
//! `#[derive(quib::Fields)]`: the same options, impls and errors, at the
//! same tokens. It takes one item per invocation.
//!
//! # Privacy
//!
//! Only the fields declared exactly `pub` get impls by default. A field
//! that is private, `pub(crate)` or `pub(super)` gets none unless it is
//! exposed (`#[fields(expose)]` on it, or `expose(...)` on the struct), and
//! then **it becomes reachable wherever the type is**: a trait impl is as
//! public as the trait and the type, so `expose` makes the field readable
//! and writable through the traits by any code that can name the struct,
//! in every crate, whatever its declared visibility.
//!
//! ```compile_fail,E0277
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct User { pub name: String, password: String }
//!
//! let user = User { name: "ada".into(), password: "secret".into() };
//! // error: `password` is not `pub` and not exposed, so it has no impls
//! let password = user.get::<quib!(password)>();
//! ```
//!
//! ```
//! use quib::{quib, Fields};
//!
//! #[derive(quib::Fields)]
//! pub struct User {
//!     pub name: String,
//!     #[fields(expose)]
//!     id: u64,
//! }
//!
//! // `id` is private to this module, yet readable by name from anywhere.
//! let user = User { name: "ada".into(), id: 7 };
//! assert_eq!(*user.get::<quib!(id)>(), 7);
//! ```
//!
//! A field both skipped and exposed, in one attribute or in several, on the
//! struct or on the field, in either order, is skipped: it gets no impls.
//! Of the two readings, that one never makes a field reachable that some
//! list asked to hide.
//!
//! # What it refuses
//!
//! Each in words, at the tokens that are wrong:
//!
//! - a union (its fields overlap);
//! - options other than the five of a struct, the three of a struct's
//!   field and the three of an enum above (`common` on a struct; `skip`,
//!   `expose` and `rename` on an enum; `#[fields(...)]` on a variant), and
//!   `access(...)` kinds other than `ref`, `mut` and `into`;
//! - a name in `skip`, `expose` or `rename` that is not a field of the
//!   struct, a field renamed twice, and two fields with one key;
//! - a `common(...)` field that a variant lacks, one named twice, and
//!   `common(...)` on an enum without variants;
//! - a field of a packed struct whose alignment is above 1 (the compiler's
//!   "reference to field of packed struct is unaligned"): skip it.
//!
//! ```compile_fail
//! #[derive(quib::Fields)]
//! // error: quib::Fields takes a struct, not a union: ...
//! pub union Bits { pub int: u32, pub float: f32 }
//! ```
//!
//! # Costs
//!
//! The derive's work is done in C++, linear in the number of fields; a
//! read through a key costs the compiler the key's type and one trait
//! selection. `BENCHMARKS.md` records the figures.

mod access;
mod function_form;
mod key;
mod many;
mod many_mut;
mod names;
mod path;
pub(crate) mod variant;

pub use names::{FieldNames, VariantNames};
pub use access::{
    Field, FieldPlace, FieldType, Fields, GetField, GetFieldMut, GetManyMut, IntoField,
};
pub use many::GetMany;
pub use path::{GetPath, GetPathMut};
pub use variant::{
    GetVariantField, GetVariantFieldMut, IntoVariantField, Variant, VariantField, VariantFieldType,
};

/// The forms that the derive and the access traits refuse, each on its own,
/// through both forms of the derive where its own reading is what refuses.
///
/// A union:
///
/// ```compile_fail
/// #[derive(quib::Fields)]
/// pub union Bits { pub int: u32, pub float: f32 }
/// ```
///
/// ```compile_fail
/// quib::fields! { pub union Bits { pub int: u32, pub float: f32 } }
/// ```
///
/// An option that does not exist, and an access kind that does not:
///
/// ```compile_fail
/// #[derive(quib::Fields)]
/// #[fields(hide(a))]
/// pub struct S { pub a: u8 }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(access(ref, move))] pub struct S { pub a: u8 } }
/// ```
///
/// A misspelt field in an option:
///
/// ```compile_fail
/// #[derive(quib::Fields)]
/// #[fields(skip(nmae))]
/// pub struct S { pub name: u8 }
/// ```
///
/// Two fields renamed to one key:
///
/// ```compile_fail
/// quib::fields! { #[fields(rename(a = b))] pub struct S { pub a: u8, pub b: u8 } }
/// ```
///
/// Several items in one `fields!`:
///
/// ```compile_fail
/// quib::fields! { pub struct A { pub a: u8 } pub struct B { pub b: u8 } }
/// ```
///
/// By-value access, generated by default, for a type with `Drop`:
///
/// ```compile_fail,E0509
/// #[derive(quib::Fields)]
/// pub struct S { pub name: String }
/// impl Drop for S {
///     fn drop(&mut self) {}
/// }
/// ```
///
/// A field of a packed struct that may be unaligned, which no reference can
/// point to:
///
/// ```compile_fail,E0793
/// #[derive(quib::Fields)]
/// #[repr(C, packed)]
/// #[fields(access(ref, mut))]
/// pub struct P { pub a: u8, pub b: u32 }
/// ```
///
/// The same key twice among three:
///
/// ```compile_fail,E0080
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct S { pub a: u8, pub b: u8 }
/// let mut s = S { a: 1, b: 2 };
/// let _ = s.get_many_mut::<quib!(a b a)>();
/// ```
///
/// Conversions need a target's every field by value from the source, with
/// its type, and a source that asked for `convert`:
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct A { pub x: u8 }
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct B { pub x: u16 }
/// let b = B::from_fields(A { x: 1 });
/// ```
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct A { pub x: u8, y: u8 }
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct B { pub x: u8, pub y: u8 }
/// // `y` is private to `A`: no source gives it.
/// let a = A::from_fields(B { x: 1, y: 2 });
/// ```
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)]
/// pub struct A { pub x: u8 }
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct B { pub x: u8 }
/// let b = B::from_fields(A { x: 1 });
/// ```
///
/// `convert` on a type with `Drop`, which taking it apart would skip,
/// whatever access it has: refused once, at the option, as a conflicting
/// impl of the trait whose name says so:
///
/// ```compile_fail,E0119
/// #[derive(quib::Fields)]
/// #[fields(convert, access(ref, mut))]
/// pub struct Guard { pub id: u32, inner: Vec<u8> }
/// impl Drop for Guard {
///     fn drop(&mut self) {}
/// }
/// ```
///
/// The same definitions written as the errors say compile:
///
/// ```
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// #[fields(skip(a), access(ref, mut))]
/// pub struct S { pub a: u8, pub name: u8 }
/// #[derive(quib::Fields)]
/// #[repr(C, packed)]
/// pub struct P {
///     pub a: u8,
///     #[fields(skip)]
///     pub b: u32,
/// }
/// impl Drop for S {
///     fn drop(&mut self) {}
/// }
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct A { pub x: u8, pub y: u8 }
/// #[derive(quib::Fields)]
/// #[fields(convert)]
/// pub struct B { pub x: u8 }
/// let mut s = S { a: 1, name: 2 };
/// *s.get_mut::<quib!(name)>() += 1;
/// assert_eq!(*P { a: 1, b: 2 }.get::<quib!(a)>(), 1);
/// assert_eq!(B::from_fields(A { x: 1, y: 2 }).x, 1);
/// ```
#[cfg(doctest)]
struct RejectedForms;

/// The derive sees the item as the compiler has made it, after its `cfg`s,
/// and its impls are pinned to the fields it saw by one exhaustive pattern,
/// so a field that some attribute removes has no key, and one that stays
/// has its key, however the attribute is spelt.
///
/// A field removed by a nested `cfg_attr` while the type's `Deref` target
/// has a field of that name: the key is not there, and the access does not
/// reach through `Deref` to the target's field (shared access only, where
/// only a place pattern would have caught it).
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct Inner { pub a: u8 }
/// #[derive(quib::Fields)]
/// #[fields(access(ref))]
/// pub struct S { #[cfg_attr(all(), cfg_attr(all(), cfg(any())))] pub a: u8, pub b: u8, pub inner: Inner }
/// impl core::ops::Deref for S {
///     type Target = Inner;
///     fn deref(&self) -> &Inner { &self.inner }
/// }
/// let s = S { b: 1, inner: Inner { a: 42 } };
/// // error: `S` has no field named by `Quib<(quib::__a,)>` to borrow
/// let a = s.get::<quib!(a)>();
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct Inner { pub a: u8 }
/// quib::fields! {
///     #[fields(access(ref))]
///     pub struct S { #[cfg_attr(all(), cfg_attr(all(), cfg(any())))] pub a: u8, pub b: u8, pub inner: Inner }
/// }
/// impl core::ops::Deref for S {
///     type Target = Inner;
///     fn deref(&self) -> &Inner { &self.inner }
/// }
/// let s = S { b: 1, inner: Inner { a: 42 } };
/// let a = s.get::<quib!(a)>();
/// ```
///
/// The control: the same type's other field, and the target's field
/// reached as a path through `inner`.
///
/// ```
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct Inner { pub a: u8 }
/// #[derive(quib::Fields)]
/// #[fields(access(ref))]
/// pub struct S { #[cfg_attr(all(), cfg_attr(all(), cfg(any())))] pub a: u8, pub b: u8, pub inner: Inner }
/// impl core::ops::Deref for S {
///     type Target = Inner;
///     fn deref(&self) -> &Inner { &self.inner }
/// }
/// let s = S { b: 1, inner: Inner { a: 42 } };
/// assert_eq!(*s.get::<quib!(b)>(), 1);
/// assert_eq!(*s.get_path::<quib!(inner a)>(), 42);
/// ```
///
/// A field under a tool attribute named `cfg` stays, as it does for the
/// compiler, and keeps its key; one under a `cfg` passed in as a `meta`
/// fragment goes:
///
/// ```
/// use quib::{quib, FieldNames, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct S { #[cfg_attr(all(), rustfmt::cfg(any()))] pub a: u8, pub b: u8 }
/// assert_eq!(*S { a: 1, b: 2 }.get::<quib!(a)>(), 1);
///
/// macro_rules! with_attribute {
///     ($m:meta) => { quib::fields! { pub struct T { #[$m] pub b: u8, pub a: u8 } } };
/// }
/// with_attribute!(cfg(any()));
/// assert_eq!(T::NAMES, ["a"]);
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// macro_rules! with_attribute {
///     ($m:meta) => { quib::fields! { pub struct T { #[$m] pub b: u8, pub a: u8 } } };
/// }
/// with_attribute!(cfg(any()));
/// let b = T { a: 1 }.get::<quib!(b)>();
/// ```
///
/// `#[r#cfg]` is `#[cfg]`:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// pub struct S { #[r#cfg(any())] pub b: u8, pub a: u8 }
/// let s = S { a: 1 };
/// let b = s.get::<quib!(b)>();
/// ```
///
/// Options name a field raw or not, as the compiler does: `rename(a = b)`
/// moves the key of the field the compiler keeps, `r#a` or `a`, and leaves
/// no second key on it.
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
///
/// #[derive(quib::Fields)]
/// #[fields(rename(a = b))]
/// pub struct S {
///     #[cfg_attr(all(), cfg(any()))]
///     pub r#a: Vec<u64>,
///     pub a: Vec<u64>,
/// }
///
/// let mut s = S { a: vec![42; 4] };
/// let a = s.get::<quib!(a)>();
/// ```
///
/// ```
/// use quib::{quib, FieldNames, Fields};
///
/// #[derive(quib::Fields)]
/// #[fields(rename(a = b), skip(c))]
/// pub struct S {
///     #[cfg_attr(all(), cfg(any()))]
///     pub r#a: Vec<u64>,
///     pub a: Vec<u64>,
///     pub r#c: u8,
/// }
/// let s = S { a: vec![1], c: 2 };
/// assert_eq!(s.get::<quib!(b)>(), &[1]);
/// assert_eq!(S::NAMES, ["b"]);
/// ```
#[cfg(doctest)]
struct ReadAsTheCompilerDoes;
