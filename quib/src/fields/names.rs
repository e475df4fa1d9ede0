//! The texts of a type's keys and of an enum's variants, in declaration
//! order, as constant slices that the derive writes out.

/// The keys of a type with `#[derive(quib::Fields)]`, as texts in
/// declaration order: for each field that has a key (`pub` or exposed, not
/// skipped, compiled in), the text of that key, which is the text that the
/// field's key type `quib!(...)` spells ([`QuibStr::STR`](crate::QuibStr::STR)):
/// the new name of a renamed field, a raw identifier without its `r#`, a
/// tuple field's index in decimal.
///
/// ```
/// use quib::{quib, FieldNames, QuibStr};
///
/// #[derive(quib::Fields)]
/// #[fields(skip(secret))]
/// pub struct Stats {
///     #[fields(rename = n)]
///     pub count: u32,
///     pub r#type: u8,
///     pub secret: u64,
///     private: u8,
/// }
/// #[derive(quib::Fields)]
/// pub struct Pair(pub u8, u8, pub u16);
///
/// assert_eq!(Stats::NAMES, ["n", "type"]);
/// assert_eq!(Stats::NAMES[1], <quib!(type)>::STR);
/// assert_eq!(<Pair as FieldNames>::NAMES, ["0", "2"]);
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no list of field names",
    label = "not declared with `#[derive(quib::Fields)]`",
    note = "`#[derive(quib::Fields)]` (or `quib::fields!`) gives `FieldNames` to each type it is on"
)]
pub trait FieldNames {
    /// The keys' texts, in declaration order.
    const NAMES: &'static [&'static str];
}

/// The variants of an enum with `#[derive(quib::Fields)]`, by name, in declaration order, those compiled in; an enum's
/// [`FieldNames`] are its common fields.
///
/// ```
/// use quib::{FieldNames, VariantNames};
///
/// #[derive(quib::Fields)]
/// #[fields(common(id))]
/// pub enum Event { Click { id: u64, x: i32 }, Key { id: u64, code: u32 }, #[cfg(any())] Gone { id: u64 } }
/// assert_eq!(Event::VARIANTS, ["Click", "Key"]);
/// assert_eq!(Event::NAMES, ["id"]);
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no list of variant names",
    label = "not an enum declared with `#[derive(quib::Fields)]`",
    note = "`#[derive(quib::Fields)]` (or `quib::fields!`) gives `VariantNames` to each enum it is on"
)]
pub trait VariantNames {
    /// The variants' names, in declaration order.
    const VARIANTS: &'static [&'static str];
}
