//! Conversions by field name, as `#[derive(quib::Fields)]` writes them for
//! `#[fields(convert)]`: `T::from_fields(s)` builds `T` from any `s` that has
//! each of `T`'s fields under the same key, by value and with the same type,
//! and drops the rest of `s`. Every type with `convert` is both a source and
//! a target. A target's field marked `nested` (`#[fields(nested)]` on it, or
//! named in the type's `nested(...)`) takes the source's field under its key
//! whatever its type, and builds its own from it by [`ConvertField`]: a type
//! with `convert` from any value it can be built from, `Option<T>` from an
//! `Option` of such, a collection from any `IntoIterator` of such, to any
//! depth.
//!
//! # What the compiler checks
//!
//! - The source is taken apart by one exhaustive by-value pattern, `let Self
//!   { a: __quib_0, b: __quib_1 } = self;` with no `..`: a field the derive
//!   did not see (one an attribute macro added after it) is E0027, and a
//!   packed source's fields are moved out to aligned places as the
//!   compiler's own moves do. A source with `Drop` cannot be taken apart
//!   (E0509 in the pattern): every source implements
//!   `ConvertCannotTakeApartATypeWithDrop`, which quib implements for every
//!   `T: Drop`, so that such a type is one conflict (E0119) at its `convert`
//!   option, naming the trait; `into_parts` (and every by-value accessor of a
//!   type with `convert`) calls that trait's function before its moves, and a
//!   body that names a conflicting impl is not borrow-checked, so the E0509s
//!   that would follow are not reported.
//! - The target is built by one struct expression naming every field, so a
//!   field the derive did not see is E0063.
//! - The fields the target does not take stay in their slots and are dropped
//!   with the parts, by the compiler's drop glue: in declaration order, the
//!   rest still dropped when one panics. (As in the struct expression written
//!   out, a target already built is not dropped then: rust-lang/rust#47949.)
//! - No `unsafe` in the expansion. [`FieldSlot`] holds a value beside a flag
//!   saying whether it is still there; its fields are private to this module
//!   (E0616 elsewhere), so the flag is right by this module's code alone.
//!   Taking a slot twice cannot happen (a target's keys differ: its access
//!   impls would conflict, E0119); if it did, it would abort, not read twice.
//!
//! # The tokens, per struct
//!
//! `R` is the root path, `::quib` for the derive (`crate = $crate` through
//! `fields!`): every path in the expansion starts with it, none with
//! `::core`, so a crate's `extern crate self as core` captures nothing.
//! For `struct Name<P> where W { fields }`, `<P>` is the parameters with their
//! bounds and without defaults, each followed by `,` (nothing if there are
//! none), `<A>` their names as arguments, each followed by `,`, and `where W`
//! the where clause as written (nothing without one). Field `i` (from 0, in
//! declaration order) has the member `m_i` (its name as written, raw or not,
//! or its index for a tuple struct), the type `T_i` as written, and `K_i`,
//! its key type (`R::Quib<...>` spelt from the key's text: the name less
//! `r#`, the index, or the `rename`d name), unless it has no key (not `pub`
//! nor exposed, or skipped). Everything is at the span of the `convert`
//! option, a key at its field's key.
//!
//! ```text
//! #[allow(dead_code, clippy::elidable_lifetime_names, clippy::inline_always,
//!     clippy::init_numbered_fields, clippy::multiple_bound_locations,
//!     clippy::needless_lifetimes, clippy::type_repetition_in_bounds)]
//! const _: () = {
//!     // The source side, always.
//!     impl<P> R::__private::ConvertCannotTakeApartATypeWithDrop for Name<A> where W {}
//!     pub struct __QuibParts<P>(R::__private::FieldSlot<T_0>, ...,) where W;
//!     impl<P> R::__private::IntoParts for Name<A> where W {
//!         type Parts = __QuibParts<A>;
//!         #[inline(always)]
//!         fn into_parts(self) -> __QuibParts<A> {
//!             <Self as R::__private::ConvertCannotTakeApartATypeWithDrop>::taken_apart();
//!             let Self { m_0: __quib_0, ..., } = self;
//!             __QuibParts(R::__private::FieldSlot::new(__quib_0), ...,)
//!         }
//!     }
//!     // One per field with a key:
//!     impl<P> R::__private::TakeField<K_i, T_i> for Name<A> where W {
//!         #[inline(always)]
//!         fn take_field(parts: &mut __QuibParts<A>) -> T_i { parts.i.take() }
//!     }
//!
//!     // The target side, always:
//!     impl<P> Name<A> where W {
//!         #[doc = "Builds the value from any value that has each of its fields, ..."]
//!         #[inline]
//!         pub fn from_fields<__S>(source: __S) -> Self where Self: R::FromFields<__S> {
//!             <Self as R::FromFields<__S>>::from_fields(source)
//!         }
//!     }
//!     // and when every field has a key:
//!     #[doc(hidden)]
//!     impl<P, __S,> R::FromFields<__S> for Name<A>
//!     where W, __S: R::__private::TakeField<K_0, T_0> + ...
//!     {
//!         #[inline]
//!         fn from_fields(source: __S) -> Self {
//!             let mut __quib_parts = R::__private::IntoParts::into_parts(source);
//!             Self { m_0: <__S as R::__private::TakeField<K_0, T_0>>::take_field(&mut __quib_parts), ..., }
//!         }
//!     }
//!     // and then, as a nested field of other targets:
//!     #[doc(hidden)]
//!     impl<P, __S,> R::ConvertField<__S> for Name<A> where W, Self: R::FromFields<__S> {
//!         #[inline(always)]
//!         fn convert_field(source: __S) -> Self { <Self as R::FromFields<__S>>::from_fields(source) }
//!     }
//! };
//! ```
//!
//! A `nested` field `i` names the source's field type `F_i`, `<__S as
//! R::Field<K_i>>::Type` (the access impls' `Field`, which every source with
//! a key has). Its bound in the one predicate is `R::Field<K_i> +
//! R::__private::TakeField<K_i, F_i>`, and after that predicate come `F_i:
//! R::__private::Sized, T_i: R::ConvertField<F_i>` (`Field` leaves its type
//! unsized). A target with a `nested` field takes every field into a local
//! first, `let __quib_i = <__S as R::__private::TakeField<K_i, F_i or
//! T_i>>::take_field(&mut __quib_parts);`, then drops the parts,
//! `R::__private::drop(__quib_parts);`, and builds `Self { m_i: __quib_i,
//! ..., }` with `<T_i as R::ConvertField<F_i>>::convert_field(__quib_i)` for
//! each `nested` field: the source's rest is dropped before the nested
//! conversions run, which can unwind (a `Vec`'s allocation), so that no
//! unwinding path needs the parts and their flags fold away as without
//! `nested`.
//!
//! The `,` after `W` is there only when `W` does not end in one; without a
//! where clause it is `where __S: ...`. A struct without fields has
//! `__QuibParts<P>() where W;`, `let Self {} = self;` and `__QuibParts()`,
//! and as a target the bound `__S: R::__private::IntoParts` and the body
//! `let _ = R::__private::IntoParts::into_parts(source); Self {}`. A target
//! with a field without a key has no `FromFields` impl (nor `ConvertField`):
//! `from_fields` is then the error "`Name` cannot be built from `S` by field
//! name", the trait's own. The lints allowed are those the expansion's own forms set
//! off in a user's crate under clippy's pedantic and nursery groups.
//!
//! # Why this shape (bench/convert_derive.py)
//!
//! - One trait per key on the source, `TakeField<K, T>`, with the type as a
//!   parameter rather than an associated type: a projection bound costs the
//!   target's impl more to check. Keyed on the source type itself, so that an
//!   unmet bound names the source ("`Source` gives no field named by ...").
//! - Flags beside the values, not `Option`: the flag of an `Option<String>`
//!   is a niche inside the value, which the optimiser cannot see through
//!   after the value's load from the source, so the checks stayed. With
//!   flags, and with a `take` that cannot unwind (so no landing pad keeps the
//!   parts in memory), an optimised conversion does the moves and drops of
//!   the struct expression written out, with no check or flag left.
//! - `into_parts` and `take_field` are `#[inline(always)]`: the slots are
//!   folded away only once the conversion is one function.
//! - The nested step is a trait of the target's field type, `ConvertField<S>`,
//!   implemented by each type's derive and by quib for `Option<T>`, `Box<T>`
//!   and each collection of `alloc`. One blanket impl for every `T:
//!   FromFields<S>` beside the impls for `Option` and the collections would
//!   overlap as far as coherence can tell (a crate may implement
//!   `FromFields<Local>` for `Vec<u8>`), and a blanket impl over every
//!   `FromIterator` overlaps with `Option` (itself a `FromIterator`); impls
//!   per shape of the target type cannot. A collection of the user's own
//!   implements `ConvertField` as quib's do, in a few lines.
//! - The nested step is proved by the impls' where clauses, so a type that
//!   holds itself through a nested field (a tree) is a cycle that the trait
//!   solver does not accept (E0275): such a type's conversion is written by
//!   hand, recursing in its body.
//! - The source's field type is read through `Field`'s associated type, for
//!   `nested` fields alone, and written out in full everywhere it is used:
//!   each bound and call names its types, so that nothing is left to
//!   inference, however many nested types share keys or field types.
//! - Checking costs one impl with a body per source key and one bound and
//!   one call per target field: about 0.7 M and 0.5 M instructions of rustc
//!   each. Every alternative that matches keys by trait selection needs a
//!   per-key impl on the source and a per-field bound on the target; one
//!   that needs neither must read fields through raw pointers and decide
//!   what to drop from the keys' texts, as the conversions of `fields!` did.

/// A value built from any value `S` that gives each of its fields by value,
/// under the same key and with the same type; the fields of `S` that it does
/// not take are dropped.
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be built from `{S}` by field name",
    label = "`{Self}` from `{S}`",
    note = "each field of the target takes the field of the source under the same key, by value and with the same type; both types need `#[fields(convert)]`",
    note = "a field of the target that is not `pub` (or exposed) or that is skipped has no key, so no source can give it"
)]
pub trait FromFields<S>: Sized {
    /// Builds the value, dropping the source's fields it does not take.
    fn from_fields(source: S) -> Self;
}

/// A field of a conversion's target built from the source's field under the
/// same key, for a field marked `#[fields(nested)]` (or named in the type's
/// `nested(...)`): `Address` from any value it [can be built
/// from](FromFields), `Option<Home>` from an `Option` of such, and a
/// collection of such from any [`IntoIterator`] of values each converts from.
///
/// `#[derive(quib::Fields)]` with `convert` implements it for its type;
/// quib implements it for [`Option`] and, with the `alloc` feature (on by
/// default), for `Box`, `Vec`, `VecDeque`, `LinkedList`, `BTreeSet` and
/// `BinaryHeap`. A
/// collection or wrapper of one's own implements it as these do:
///
/// ```
/// # #[derive(quib::Fields)] #[fields(convert)] pub struct Line { pub text: String }
/// pub struct Lines(Vec<Line>);
/// impl<I: IntoIterator> quib::ConvertField<I> for Lines
/// where
///     Line: quib::ConvertField<I::Item>,
/// {
///     fn convert_field(source: I) -> Self {
///         Lines(source.into_iter().map(Line::convert_field).collect())
///     }
/// }
/// # use quib::ConvertField;
/// # let lines = Lines::convert_field([Line { text: "a".into() }]);
/// # assert_eq!(lines.0[0].text, "a");
/// ```
#[diagnostic::on_unimplemented(
    message = "the field of type `{Self}` cannot be built from the source's field of type `{S}`",
    label = "no conversion from `{S}`",
    note = "a `nested` field is built from the source's field under the same key: a type with `#[fields(convert)]` from a value it can be built from, an `Option` from an `Option`, a collection from any `IntoIterator` of such values"
)]
pub trait ConvertField<S>: Sized {
    /// Builds the field from the source's field.
    fn convert_field(source: S) -> Self;
}

impl<T: ConvertField<S>, S> ConvertField<Option<S>> for Option<T> {
    #[inline]
    fn convert_field(source: Option<S>) -> Self {
        source.map(T::convert_field)
    }
}

#[cfg(feature = "alloc")]
mod collections {
    use super::ConvertField;
    use alloc::boxed::Box;
    use alloc::collections::{BTreeSet, BinaryHeap, LinkedList, VecDeque};
    use alloc::vec::Vec;

    impl<T: ConvertField<S>, S> ConvertField<Box<S>> for Box<T> {
        #[inline]
        fn convert_field(source: Box<S>) -> Self {
            Box::new(T::convert_field(*source))
        }
    }

    // Each collection from any `IntoIterator`, element by element: for a
    // `Vec` from a `Vec` whose elements have the same size, `collect`
    // reuses the source's buffer, as the loop written by hand does.
    macro_rules! collection {
        ($($name:ident $(: $bound:path)?),*) => {$(
            impl<T: ConvertField<I::Item> $(+ $bound)?, I: IntoIterator> ConvertField<I> for $name<T> {
                #[inline]
                fn convert_field(source: I) -> Self {
                    source.into_iter().map(T::convert_field).collect()
                }
            }
        )*};
    }
    collection!(Vec, VecDeque, LinkedList, BTreeSet: Ord, BinaryHeap: Ord);
}

/// Taking a value apart moves its fields out, which a type with `Drop`
/// forbids (its `drop` would not run): a type with `#[fields(convert)]`
/// implements this trait, which conflicts with the impl for every type with
/// `Drop` below, so that the error says so at the `convert` option, rather
/// than the moves' own errors in the expansion. Drop `convert` from such a
/// type, or implement [`FromFields`] for its targets by hand.
#[allow(drop_bounds)]
#[doc(hidden)]
pub trait ConvertCannotTakeApartATypeWithDrop {
    /// Called in `into_parts`, so that the conflict stops the checking of
    /// the moves there.
    #[inline(always)]
    fn taken_apart() {}
}

#[allow(drop_bounds)]
impl<T: Drop> ConvertCannotTakeApartATypeWithDrop for T {}

// The machinery below is `#[doc(hidden)]`, so that rustdoc leaves its impls
// off the pages of the user's types (they are there to be checked, not read).

/// A source of a conversion, taken apart into its fields.
#[doc(hidden)]
pub trait IntoParts: Sized {
    /// One slot per field of the source, in declaration order.
    type Parts;
    /// Moves every field into its slot.
    fn into_parts(self) -> Self::Parts;
}

/// The field named by the key `K`, of type `T`, taken out of the parts.
#[diagnostic::on_unimplemented(
    message = "`{Self}` gives no field named by `{K}` of type `{T}`",
    label = "no such field to convert from",
    note = "`from_fields` takes each field of the target, by value, from the field of the source under the same key and with the same type",
    note = "the key spells the target field's name, one marker per byte: `Quib<(quib::__i, quib::__d)>` is the field `id`"
)]
#[doc(hidden)]
pub trait TakeField<K, T>: IntoParts {
    /// Takes the field's value out of its slot.
    fn take_field(parts: &mut Self::Parts) -> T;
}

/// One field of a source taken apart: full when the parts are made, empty
/// once a target has taken it; dropped with the parts if still full.
///
/// Whether it is full is a flag of its own, not a niche inside the value, so
/// that once a conversion is inlined the optimiser knows every flag (each is
/// set and read in one function) and removes the checks and the drops of the
/// slots taken.
#[doc(hidden)]
pub struct FieldSlot<T> {
    full: bool,
    value: core::mem::MaybeUninit<T>,
}

impl<T> FieldSlot<T> {
    /// A full slot.
    #[inline(always)]
    pub fn new(value: T) -> Self {
        FieldSlot { full: true, value: core::mem::MaybeUninit::new(value) }
    }

    /// Takes the value out and leaves the slot empty. A slot is taken once at
    /// the most (a target's keys are different), so this never panics.
    #[inline(always)]
    pub fn take(&mut self) -> T {
        if !self.full {
            taken_twice();
        }
        self.full = false;
        // SAFETY: `full` was set, so `value` holds a value that nothing has
        // read, and clearing `full` first means nothing reads or drops it again.
        unsafe { self.value.assume_init_read() }
    }
}

impl<T> Drop for FieldSlot<T> {
    #[inline(always)]
    fn drop(&mut self) {
        if self.full {
            // SAFETY: `full`: the value is there and was not taken.
            unsafe { self.value.assume_init_drop() }
        }
    }
}

// Not unwinding (a panic out of an `extern "C"` function aborts): a call
// that could unwind would need a landing pad that drops the parts, which
// keeps their flags in memory.
#[cold]
#[inline(never)]
extern "C" fn taken_twice() -> ! {
    panic!("quib: a conversion took one field twice")
}

/// What the compiler refuses in a conversion's expansion, each case beside a
/// control that compiles: the expansions are written out as the derive
/// writes them.
///
/// A field that a tool attribute seems to remove stays: rustc keeps a field
/// under `#[cfg_attr(all(), rustfmt::cfg(any()))]`, hands the derive
/// `#[rustfmt::cfg(any())]`, and the target asks the source for the field,
/// which this source does not have:
///
/// ```compile_fail,E0277
/// # pub struct Source { pub id: u32 }
/// # const _: () = {
/// #     #[allow(dead_code)]
/// #     pub struct __QuibParts(::quib::__private::FieldSlot<u32>);
/// #     impl ::quib::__private::IntoParts for Source {
/// #         type Parts = __QuibParts;
/// #         #[inline(always)]
/// #         fn into_parts(self) -> __QuibParts {
/// #             let Self { id: __quib_0 } = self;
/// #             __QuibParts(::quib::__private::FieldSlot::new(__quib_0))
/// #         }
/// #     }
/// #     impl ::quib::__private::TakeField<::quib::quib!(id), u32> for Source {
/// #         #[inline(always)]
/// #         fn take_field(parts: &mut __QuibParts) -> u32 { parts.0.take() }
/// #     }
/// # };
/// pub struct Target {
///     pub id: u32,
///     #[cfg_attr(all(), rustfmt::cfg(any()))]
///     pub name: String,
/// }
/// #[doc(hidden)]
/// impl<__S> ::quib::FromFields<__S> for Target
/// where
///     __S: ::quib::__private::TakeField<::quib::quib!(id), u32>,
///     __S: ::quib::__private::TakeField<::quib::quib!(name), String>,
/// {
///     #[inline]
///     fn from_fields(source: __S) -> Self {
///         let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
///         Self {
///             id: <__S as ::quib::__private::TakeField<::quib::quib!(id), u32>>::take_field(&mut __quib_parts),
///             name: <__S as ::quib::__private::TakeField<::quib::quib!(name), String>>::take_field(&mut __quib_parts),
///         }
///     }
/// }
/// // error: `Source` gives no field named by `Quib<(quib::__n, quib::__a, quib::__m, quib::__e)>` of type `String`
/// let t = <Target as quib::FromFields<Source>>::from_fields(Source { id: 7 });
/// ```
///
/// A field that an attribute macro after the derive adds is named by
/// neither the target's struct expression (E0063) nor the source's pattern
/// (E0027):
///
/// ```compile_fail,E0063
/// pub struct Target { pub id: u32, pub extra: String }
/// #[doc(hidden)]
/// impl<__S> ::quib::FromFields<__S> for Target
/// where
///     __S: ::quib::__private::TakeField<::quib::quib!(id), u32>,
/// {
///     #[inline]
///     fn from_fields(source: __S) -> Self {
///         let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
///         Self { id: <__S as ::quib::__private::TakeField<::quib::quib!(id), u32>>::take_field(&mut __quib_parts) }
///     }
/// }
/// ```
///
/// ```compile_fail,E0027
/// pub struct Source { pub id: u32, pub extra: String }
/// const _: () = {
///     #[allow(dead_code)]
///     pub struct __QuibParts(::quib::__private::FieldSlot<u32>);
///     impl ::quib::__private::IntoParts for Source {
///         type Parts = __QuibParts;
///         #[inline(always)]
///         fn into_parts(self) -> __QuibParts {
///             let Self { id: __quib_0 } = self;
///             __QuibParts(::quib::__private::FieldSlot::new(__quib_0))
///         }
///     }
/// };
/// ```
///
/// A source with `Drop` cannot be taken apart, even with no key but `Copy`
/// ones, as moving out of it would skip its `drop` (the derive makes this
/// one conflict at the `convert` option instead, below):
///
/// ```compile_fail,E0509
/// pub struct Guard { pub id: u32, inner: Vec<u8> }
/// impl Drop for Guard {
///     fn drop(&mut self) {}
/// }
/// const _: () = {
///     #[allow(dead_code)]
///     pub struct __QuibParts(::quib::__private::FieldSlot<u32>, ::quib::__private::FieldSlot<Vec<u8>>);
///     impl ::quib::__private::IntoParts for Guard {
///         type Parts = __QuibParts;
///         #[inline(always)]
///         fn into_parts(self) -> __QuibParts {
///             let Self { id: __quib_0, inner: __quib_1 } = self;
///             __QuibParts(::quib::__private::FieldSlot::new(__quib_0), ::quib::__private::FieldSlot::new(__quib_1))
///         }
///     }
/// };
/// ```
///
/// A target with a field that has no key (private or skipped) is built from
/// no source: it has no impl of [`FromFields`]:
///
/// ```compile_fail,E0277
/// # pub struct Source { pub id: u32 }
/// # const _: () = {
/// #     #[allow(dead_code)]
/// #     pub struct __QuibParts(::quib::__private::FieldSlot<u32>);
/// #     impl ::quib::__private::IntoParts for Source {
/// #         type Parts = __QuibParts;
/// #         #[inline(always)]
/// #         fn into_parts(self) -> __QuibParts {
/// #             let Self { id: __quib_0 } = self;
/// #             __QuibParts(::quib::__private::FieldSlot::new(__quib_0))
/// #         }
/// #     }
/// #     impl ::quib::__private::TakeField<::quib::quib!(id), u32> for Source {
/// #         #[inline(always)]
/// #         fn take_field(parts: &mut __QuibParts) -> u32 { parts.0.take() }
/// #     }
/// # };
/// pub struct Target { pub id: u32, secret: u8 }
/// impl Target {
///     #[inline]
///     pub fn from_fields<__S>(source: __S) -> Self
///     where
///         Self: ::quib::FromFields<__S>,
///     {
///         <Self as ::quib::FromFields<__S>>::from_fields(source)
///     }
/// }
/// // error: `Target` cannot be built from `Source` by field name
/// let t = Target::from_fields(Source { id: 7 });
/// ```
///
/// The control: the source with the field the target asks for, a target
/// with keys for all its fields.
///
/// ```
/// pub struct Source { pub id: u32, pub name: String }
/// const _: () = {
///     #[allow(dead_code)]
///     pub struct __QuibParts(::quib::__private::FieldSlot<u32>, ::quib::__private::FieldSlot<String>);
///     impl ::quib::__private::IntoParts for Source {
///         type Parts = __QuibParts;
///         #[inline(always)]
///         fn into_parts(self) -> __QuibParts {
///             let Self { id: __quib_0, name: __quib_1 } = self;
///             __QuibParts(::quib::__private::FieldSlot::new(__quib_0), ::quib::__private::FieldSlot::new(__quib_1))
///         }
///     }
///     impl ::quib::__private::TakeField<::quib::quib!(id), u32> for Source {
///         #[inline(always)]
///         fn take_field(parts: &mut __QuibParts) -> u32 { parts.0.take() }
///     }
///     impl ::quib::__private::TakeField<::quib::quib!(name), String> for Source {
///         #[inline(always)]
///         fn take_field(parts: &mut __QuibParts) -> String { parts.1.take() }
///     }
/// };
/// pub struct Target { pub id: u32, pub name: String }
/// impl Target {
///     #[inline]
///     pub fn from_fields<__S>(source: __S) -> Self
///     where
///         Self: ::quib::FromFields<__S>,
///     {
///         <Self as ::quib::FromFields<__S>>::from_fields(source)
///     }
/// }
/// #[doc(hidden)]
/// impl<__S> ::quib::FromFields<__S> for Target
/// where
///     __S: ::quib::__private::TakeField<::quib::quib!(id), u32>,
///     __S: ::quib::__private::TakeField<::quib::quib!(name), String>,
/// {
///     #[inline]
///     fn from_fields(source: __S) -> Self {
///         let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
///         Self {
///             id: <__S as ::quib::__private::TakeField<::quib::quib!(id), u32>>::take_field(&mut __quib_parts),
///             name: <__S as ::quib::__private::TakeField<::quib::quib!(name), String>>::take_field(&mut __quib_parts),
///         }
///     }
/// }
/// let t = Target::from_fields(Source { id: 7, name: "ada".into() });
/// assert_eq!((t.id, t.name.as_str()), (7, "ada"));
/// ```
#[cfg(doctest)]
struct RefusedConversions;

/// What the derive refuses in a conversion, each case beside the control
/// that compiles after it.
///
/// A type with `Drop` cannot be taken apart: the one error is at its
/// `convert` option, a conflict with quib's impl for types with `Drop`:
///
/// ```compile_fail,E0119
/// #[derive(quib::Fields)]
/// #[fields(convert, access(ref))]
/// pub struct Guard { pub id: u32, pub inner: Vec<u8> }
/// impl Drop for Guard {
///     fn drop(&mut self) {}
/// }
/// ```
///
/// A target field that the source lacks, and a field whose type differs
/// from the source's without `nested`:
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Source { pub id: u32 }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Target { pub id: u32, pub name: String }
/// let _ = Target::from_fields(Source { id: 1 });
/// ```
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)] #[fields(convert)] pub struct GeoRow { pub lat: i32 }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Geo { pub lat: i32 }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Row { pub at: GeoRow }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Report { pub at: Geo }
/// let _ = Report::from_fields(Row { at: GeoRow { lat: 1 } });
/// ```
///
/// A `nested` field whose source field does not convert into it, and a
/// collection built from what is no `IntoIterator`:
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Geo { pub lat: i32 }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Row { pub at: u32 }
/// #[derive(quib::Fields)] #[fields(convert, nested(at))] pub struct Report { pub at: Geo }
/// let _ = Report::from_fields(Row { at: 1 });
/// ```
///
/// ```compile_fail,E0277
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Geo { pub lat: i32 }
/// #[derive(quib::Fields)] #[fields(convert)] pub struct Row { pub at: Geo }
/// #[derive(quib::Fields)] #[fields(convert, nested(at))] pub struct Report { pub at: Vec<Geo> }
/// let _ = Report::from_fields(Row { at: Geo { lat: 1 } });
/// ```
///
/// A type that holds itself through a nested field, a tree, is a cycle to
/// the trait solver: that `Tree` converts needs that `Tree` converts.
/// Implement `FromFields` for it by hand, recursing in the body:
///
/// ```compile_fail,E0275
/// #[derive(quib::Fields)] #[fields(convert)]
/// pub struct TreeRow { pub name: String, pub children: Vec<TreeRow> }
/// #[derive(quib::Fields)] #[fields(convert, nested(children))]
/// pub struct Tree { pub name: String, pub children: Vec<Tree> }
/// let _ = Tree::from_fields(TreeRow { name: String::new(), children: Vec::new() });
/// ```
///
/// `nested` without `convert`, and a misspelt name in `nested(...)`, are the
/// derive's own errors, at the option and at the name:
///
/// ```compile_fail
/// #[derive(quib::Fields)] pub struct Report { #[fields(nested)] pub at: u8 }
/// ```
///
/// ```compile_fail
/// #[derive(quib::Fields)] #[fields(convert, nested(a))] pub struct Report { pub at: u8 }
/// ```
///
/// The control: the same types without `Drop`, and each nested field from
/// a source field it converts from, through `Option` and `Vec`:
///
/// ```
/// #[derive(quib::Fields)]
/// #[fields(convert, access(ref))]
/// pub struct Guard { pub id: u32, pub inner: Vec<u8> }
///
/// #[derive(quib::Fields)] #[fields(convert)] pub struct GeoRow { pub lat: i32, pub note: String }
/// #[derive(quib::Fields, Debug, PartialEq)] #[fields(convert)] pub struct Geo { pub lat: i32 }
/// #[derive(quib::Fields)] #[fields(convert)]
/// pub struct Row { pub at: GeoRow, pub before: Option<GeoRow>, pub trail: [GeoRow; 1] }
/// #[derive(quib::Fields, Debug, PartialEq)] #[fields(convert, nested(at, before, trail))]
/// pub struct Report { pub at: Geo, pub before: Option<Geo>, pub trail: Vec<Geo> }
/// let row = |lat| GeoRow { lat, note: String::new() };
/// let report = Report::from_fields(Row { at: row(1), before: None, trail: [row(2)] });
/// assert_eq!(report, Report { at: Geo { lat: 1 }, before: None, trail: vec![Geo { lat: 2 }] });
/// ```
#[cfg(doctest)]
struct RefusedDerivedConversions;
