//! `has_fields!`: a trait that stands for "any type with these fields".
//!
//! The declaration is read in steps, each a rule named by a leading `@word`
//! that takes a bounded prefix and hands the rest on: the trait's
//! attributes, its generics (through `__has_fields_generics`, in
//! `has_fields/generics.rs`), its supertraits and where clause, then one
//! field at a time. What the steps gather travels as bracketed trees:
//!
//! - the head, `[[attributes] [their #[cfg]s] [visibility] Name [generics
//!   as written] [{[parameter] name}...]]`, a parameter without its
//!   default;
//! - the bounds, `[[supertraits] [where clause]]`;
//! - the fields read so far, `[[trait methods] [impl methods] [impl
//!   bounds] [field supertraits] [keys]]`.
//!
//! # Why the field traits are supertraits
//!
//! Only a trait's supertraits are implied by a bound on it (where clauses
//! of other shapes are not, rust-lang/rust#20671), so the field traits
//! that the declaration asks for are the trait's supertraits:
//! `GetField<key, Type = T>` for each field, `GetFieldMut<key>` and
//! `IntoField<key>` for `mut` and `into`. A bound `T: Named` then gives
//! generic code the field traits, to pass on and with the methods of
//! [`Fields`](crate::Fields), their supertrait.
//!
//! A trait whose supertraits include one with generic methods cannot be
//! `dyn`, and every method of [`Fields`](crate::Fields) is generic over
//! its key. They are bounded `Self: Sized`, which takes them out of `dyn`
//! and keeps `Fields`, and with it every field trait and every trait
//! declared here, dyn-compatible. The cost falls on unsized types, which
//! reach their fields through the field traits' own methods
//! (`GetField::get_field`). The other way, the methods in an extension
//! trait implemented for every type with fields, would keep them for
//! unsized types but lose them under a bound unless `Fields` is imported,
//! and would change the impl that every type with fields writes.
//!
//! The supertraits name each key by the key's macro, as written; the impl
//! names it by an alias in a module of its own, once per field. Each
//! accessor calls the field trait's method by its full path, so a method
//! of the same name on the type never captures it. Every path in the
//! output is absolute through `$crate` (`$crate::__private` for what the
//! language's library gives), so a user's crate without the prelude, or
//! with its own `core`, changes none of it; that is also why the trait
//! carries no `#[diagnostic::on_unimplemented]`, whose `diagnostic`
//! cannot be named without the prelude: a missing field is reported by
//! the field trait's own message, with the key.

mod generics;

/// Declares a trait that every type with the given fields implements, by a
/// blanket impl over the field traits: `has_fields! { pub trait Named {
/// name: String } }` is implemented by each type with a field `name:
/// String` reachable through [`GetField`](crate::GetField), as
/// `#[derive(quib::Fields)]` gives one, and works as `impl Named`,
/// `T: Named` and `&dyn Named`.
///
/// ```
/// use quib::has_fields;
///
/// has_fields! {
///     /// Anything with a name and an age.
///     pub trait Named {
///         /// The name.
///         name: String,
///         age: u32 { mut age_mut },
///     }
/// }
///
/// #[derive(quib::Fields)]
/// pub struct Person { pub name: String, pub age: u32 }
/// #[derive(quib::Fields)]
/// pub struct Cat { pub name: String, pub age: u32, pub lives: u8 }
///
/// fn greet(who: &dyn Named) -> String {
///     format!("{} ({})", who.name(), who.age())
/// }
///
/// fn birthday(who: &mut impl Named) {
///     *who.age_mut() += 1;
/// }
///
/// let mut ada = Person { name: "Ada".into(), age: 36 };
/// birthday(&mut ada);
/// let tom = Cat { name: "Tom".into(), age: 3, lives: 9 };
/// let all: [&dyn Named; 2] = [&ada, &tom];
/// assert_eq!(all.map(greet), ["Ada (37)", "Tom (3)"]);
/// ```
///
/// # What it accepts
///
/// ```text
/// has_fields! {
///     #[attribute]*                      // kept; a #[cfg] is also copied onto the impl
///     visibility trait Name <generics>? (: supertraits)? where-clause? {
///         field, ...                     // a trailing comma is allowed
///     }
/// }
///
/// generics:     lifetimes, types and const generics, with bounds and defaults
///               (the defaults are dropped in the impl)
/// supertraits:  bounds as after `trait Name:`; every implementing type must
///               meet them too
/// field:        #[attribute]* accessor: Type access?
///               #[attribute]* accessor @ key: Type access?
/// accessor:     an identifier, raw for a keyword (`r#type: u8`, keyed `type`)
/// key:          the field's name when `@ key` is absent; otherwise an
///               identifier, an integer (a tuple field: `first @ 0: u8`) or a
///               string literal, as `quib!` reads it
/// access:       { mut name_mut }                   also `fn name_mut(&mut self) -> &mut Type`
///               { into into_name }                 also `fn into_name(self) -> Type`
///               { copy name_copy }                 also `fn name_copy(&self) -> Type`, for a
///                                                  `Copy` type
///               { mut name_mut, into into_name }   several, in any order
/// ```
///
/// The trait has, for each field, the accessor `fn accessor(&self) ->
/// &Type`, with the field's attributes (doc comments, `#[must_use]`, ...),
/// and the methods its braces name; a `macro_rules!` macro cannot make a
/// name such as `age_mut` out of `age`, so these are written out. A
/// by-value accessor has `where Self: Sized`, which leaves it out of `dyn`
/// and keeps the trait dyn-compatible. A copying accessor has `where Type:
/// Copy`, its own bound: with a generic field type, the trait and its other
/// accessors are there for a type that is not `Copy`, and the copy is there
/// wherever it is.
///
/// Each accessor asks for its access from the type: shared access
/// ([`GetField`](crate::GetField)) for every field, `{ mut ... }` for
/// [`GetFieldMut`](crate::GetFieldMut), `{ into ... }` for
/// [`IntoField`](crate::IntoField). So `&S` implements the traits whose
/// accessors are all shared or copies, `&mut S` also those with mutable
/// accessors, and only `S` itself those with by-value accessors (nothing
/// moves a field out of a reference).
///
/// # What a bound gives
///
/// These field traits are the trait's supertraits, so a bound `T: Named`
/// gives them too: generic code under it calls `t.get::<quib!(name)>()` as
/// well as `t.name()`, and passes `t` on to code that asks for
/// `GetField<quib!(name), Type = String>`. `dyn Named` has them as well
/// (pass a `&dyn Named` where `T: GetField<...> + ?Sized` is asked for), but
/// the methods of [`Fields`](crate::Fields) need a sized `Self`: on `dyn`,
/// call the accessors, or the field trait's own method.
///
/// ```
/// use quib::{has_fields, quib, Fields, GetField};
///
/// has_fields! {
///     pub trait Account {
///         id: u64 { copy id_copy },
///         balance: i64 { mut balance_mut },
///     }
/// }
///
/// #[derive(quib::Fields)]
/// pub struct User { pub id: u64, pub balance: i64, pub name: String }
///
/// /// Asks for one field trait, knowing nothing of `Account`.
/// fn id_of<T: GetField<quib!(id), Type = u64> + ?Sized>(t: &T) -> u64 {
///     *GetField::<quib!(id)>::get_field(t)
/// }
///
/// fn settle<A: Account>(a: &mut A) -> u64 {
///     *a.get_mut::<quib!(balance)>() = 0;
///     id_of(a) + a.get::<quib!(id)>()
/// }
///
/// let mut user = User { id: 7, balance: -3, name: "ada".into() };
/// assert_eq!(settle(&mut user), 14);
/// let as_dyn: &dyn Account = &user;
/// assert_eq!((as_dyn.id_copy(), *as_dyn.balance(), id_of(as_dyn)), (7, 0, 7));
/// ```
///
/// An accessor with the name of a method of [`Fields`](crate::Fields)
/// (`get`, `get_mut`, `into_field`, `get_many`, ...) is then beside that
/// method under a bound, and a call `t.get()` in generic code is ambiguous
/// (E0034): call it as `Trait::get(t)`, or give the accessor another name
/// with `getter @ get: Type`.
///
/// The trait is implemented for every type with the fields, and only
/// through them: an impl of it written by hand would overlap the blanket
/// one. A `#[cfg]` on a field is refused: declare the trait twice instead,
/// each under its own `#[cfg]`.
///
/// # Generics and bounds
///
/// ```
/// use quib::{fields, has_fields};
///
/// has_fields! {
///     pub trait HasPos<T: Copy + core::ops::Add<Output = T> = f64> {
///         x: T { mut x_mut },
///         y: T,
///     }
/// }
///
/// has_fields! {
///     /// A supertrait and a tuple field by its index.
///     pub trait Labelled<'a>: core::fmt::Debug where Self: 'a {
///         label @ 0: &'a str,
///     }
/// }
///
/// fields! { #[derive(Debug)] pub struct P2 { pub x: i32, pub y: i32 } }
/// fields! { #[derive(Debug)] pub struct Tag<'a>(pub &'a str); }
///
/// fn sum<T: Copy + core::ops::Add<Output = T>>(p: &impl HasPos<T>) -> T {
///     *p.x() + *p.y()
/// }
///
/// let mut p = P2 { x: 2, y: 3 };
/// *p.x_mut() = 4;
/// assert_eq!(sum(&p), 7);
/// assert_eq!(*Tag("t").label(), "t");
/// ```
///
/// # Names that are also methods
///
/// The impl reaches each field through its key, never as `self.name`, so
/// a method `name` of the type, inherent or from another trait, does not
/// change what the accessor returns. A call `p.name()` on a value whose
/// type has an inherent `name` still picks the inherent one, as Rust
/// always does; `Named::name(&p)` names the accessor.
///
/// ```
/// use quib::{fields, has_fields};
///
/// has_fields! { pub trait HasLen { len: usize } }
///
/// fields! { pub struct Buf { pub len: usize, pub data: Vec<u8> } }
///
/// impl Buf {
///     pub fn len(&self) -> usize {
///         self.data.len()
///     }
/// }
///
/// let buf = Buf { len: 7, data: vec![1] };
/// assert_eq!(buf.len(), 1);
/// assert_eq!(*HasLen::len(&buf), 7);
/// ```
///
/// # Errors
///
/// A type that lacks a field, or has it with another type or without the
/// access asked for, does not implement the trait; the error's help names
/// the field trait that is missing, with the field's key:
///
/// ```compile_fail,E0277
/// use quib::{fields, has_fields};
///
/// has_fields! { pub trait Named { name: String, age: u32 } }
/// fields! { pub struct Ship { pub name: String } }
///
/// fn show(_: &impl Named) {}
/// // error: the trait bound `Ship: Named` is not satisfied
/// // help: the trait `GetField<Quib<(quib::__a, quib::__g, quib::__e)>>` is not implemented for `Ship`
/// show(&Ship { name: "Argo".into() });
/// ```
#[macro_export]
macro_rules! has_fields {
    ($($item:tt)*) => {
        $crate::__has_fields! { @attrs [] [] $($item)* }
    };
}

#[doc(hidden)]
#[macro_export]
macro_rules! __has_fields {
    // The outer attributes; a `#[cfg]` is kept and also copied onto the impl.
    (@attrs [$($attrs:tt)*] [$($cfg:tt)*] #[cfg $($c:tt)*] $($rest:tt)*) => {
        $crate::__has_fields! { @attrs [$($attrs)* #[cfg $($c)*]] [$($cfg)* #[cfg $($c)*]] $($rest)* }
    };
    (@attrs [$($attrs:tt)*] $cfg:tt #[$($a:tt)*] $($rest:tt)*) => {
        $crate::__has_fields! { @attrs [$($attrs)* #[$($a)*]] $cfg $($rest)* }
    };
    (@attrs $attrs:tt $cfg:tt $vis:vis trait $name:ident < $($rest:tt)*) => {
        $crate::__has_fields_generics! { [__has_fields supers "quib::has_fields!" [$attrs $cfg [$vis] $name]] [] [] [] [<] [keep] $($rest)* }
    };
    (@attrs $attrs:tt $cfg:tt $vis:vis trait $name:ident $($rest:tt)*) => {
        $crate::__has_fields! { @supers [$attrs $cfg [$vis] $name [] []] $($rest)* }
    };
    (@attrs $attrs:tt $cfg:tt $($rest:tt)*) => {
        $crate::__private::compile_error! {
            "quib::has_fields! takes one trait: `pub trait Name<generics>: Supertraits { field: Type, ... }`, with attributes before it"
        }
    };

    // The supertraits, if any, then the where clause, up to the fields.
    (@supers $head:tt : $($rest:tt)*) => {
        $crate::__has_fields! { @super_list $head [] $($rest)* }
    };
    (@supers $head:tt $($rest:tt)*) => {
        $crate::__has_fields! { @super_list $head [] $($rest)* }
    };
    (@super_list $head:tt [$($s:tt)*] { $($fields:tt)* }) => {
        $crate::__has_fields! { @fields $head [[$($s)*] []] [[] [] [] [] []] $($fields)* }
    };
    (@super_list $head:tt $s:tt where $($rest:tt)*) => {
        $crate::__has_fields! { @where $head $s [] $($rest)* }
    };
    (@super_list $head:tt [$($s:tt)*] $t:tt $($rest:tt)+) => {
        $crate::__has_fields! { @super_list $head [$($s)* $t] $($rest)+ }
    };
    (@where $head:tt $s:tt [$($w:tt)*] { $($fields:tt)* }) => {
        $crate::__has_fields! { @fields $head [$s [$($w)*]] [[] [] [] [] []] $($fields)* }
    };
    (@where $head:tt $s:tt [$($w:tt)*] $t:tt $($rest:tt)+) => {
        $crate::__has_fields! { @where $head $s [$($w)* $t] $($rest)+ }
    };
    (@super_list $($rest:tt)*) => {
        $crate::__private::compile_error! {
            "quib::has_fields!: expected the fields in braces after the trait's name, generics, supertraits (`: Bound + ...`) and where clause"
        }
    };
    (@where $($rest:tt)*) => {
        $crate::__private::compile_error! { "quib::has_fields!: expected the fields in braces after the where clause" }
    };

    // One field: its accessor, key and type, then the access in braces.
    (@fields $head:tt $bounds:tt $done:tt
        $(#[$($fa:tt)*])* $acc:ident @ $key:tt : $ty:ty $({ $($access:tt)* })? $(, $($rest:tt)*)?) => {
        $crate::__has_fields! {
            @field $head $bounds $done [$(#[$($fa)*])*] $acc $key [$ty] [$($($access)*)?] [$($($rest)*)?]
        }
    };
    (@fields $head:tt $bounds:tt $done:tt
        $(#[$($fa:tt)*])* $acc:ident : $ty:ty $({ $($access:tt)* })? $(, $($rest:tt)*)?) => {
        $crate::__has_fields! {
            @field $head $bounds $done [$(#[$($fa)*])*] $acc $acc [$ty] [$($($access)*)?] [$($($rest)*)?]
        }
    };
    (@fields $head:tt $bounds:tt $done:tt) => {
        $crate::__has_fields! { @emit $head $bounds $done }
    };
    (@fields $($rest:tt)*) => {
        $crate::__private::compile_error! {
            "quib::has_fields!: expected fields `accessor: Type` or `accessor @ key: Type`, each optionally followed by `{ mut accessor_mut, into into_accessor, copy accessor_copy }`, separated by commas"
        }
    };

    // The shared accessor, then each access the braces name. Each access
    // adds its field trait twice: to the trait's supertraits, keyed by the
    // key written out, and to the impl's bounds, keyed by the alias of
    // `@emit`.
    (@field $head:tt $bounds:tt [[$($decl:tt)*] [$($def:tt)*] [$($bound:tt)*] [$($sup:tt)*] [$($keys:tt)*]]
        $attrs:tt $acc:ident $key:tt [$ty:ty] $access:tt $rest:tt) => {
        $crate::__has_fields! {
            @access $head $bounds
            [[$($decl)* [$attrs fn $acc(&self) -> &$ty;]]
             [$($def)* [
                 #[inline]
                 fn $acc(&self) -> &$ty {
                     <__Self as $crate::GetField<__keys::$acc>>::get_field(self)
                 }
             ]]
             [$($bound)* $crate::GetField<__keys::$acc, Type = $ty> +]
             [$($sup)* $crate::GetField<$crate::__fields_key!($key), Type = $ty> +]
             [$($keys)* {$acc $key}]]
            $acc $key [$ty] $access $rest
        }
    };
    (@access $head:tt $bounds:tt [[$($decl:tt)*] [$($def:tt)*] [$($bound:tt)*] [$($sup:tt)*] $keys:tt]
        $acc:ident $key:tt [$ty:ty] [mut $name:ident $(, $($more:tt)*)?] $rest:tt) => {
        $crate::__has_fields! {
            @access $head $bounds
            [[$($decl)* [
                 [#[doc = $crate::__private::concat!("Borrows the field of [`", $crate::__private::stringify!($acc), "`](Self::", $crate::__private::stringify!($acc), ") mutably.")]]
                 fn $name(&mut self) -> &mut $ty;
             ]]
             [$($def)* [
                 #[inline]
                 fn $name(&mut self) -> &mut $ty {
                     <__Self as $crate::GetFieldMut<__keys::$acc>>::get_field_mut(self)
                 }
             ]]
             [$($bound)* $crate::GetFieldMut<__keys::$acc> +]
             [$($sup)* $crate::GetFieldMut<$crate::__fields_key!($key)> +]
             $keys]
            $acc $key [$ty] [$($($more)*)?] $rest
        }
    };
    (@access $head:tt $bounds:tt [[$($decl:tt)*] [$($def:tt)*] [$($bound:tt)*] [$($sup:tt)*] $keys:tt]
        $acc:ident $key:tt [$ty:ty] [into $name:ident $(, $($more:tt)*)?] $rest:tt) => {
        $crate::__has_fields! {
            @access $head $bounds
            [[$($decl)* [
                 [#[doc = $crate::__private::concat!("Takes the field of [`", $crate::__private::stringify!($acc), "`](Self::", $crate::__private::stringify!($acc), ") by value; the rest of `self` is dropped.")]]
                 fn $name(self) -> $ty where Self: $crate::__private::Sized;
             ]]
             [$($def)* [
                 #[inline]
                 fn $name(self) -> $ty where Self: $crate::__private::Sized {
                     <__Self as $crate::IntoField<__keys::$acc>>::take_field(self)
                 }
             ]]
             [$($bound)* $crate::IntoField<__keys::$acc> +]
             [$($sup)* $crate::IntoField<$crate::__fields_key!($key)> +]
             $keys]
            $acc $key [$ty] [$($($more)*)?] $rest
        }
    };
    // A copy of the field needs only shared access; its type's `Copy` is
    // the method's own bound, so a generic field type need not be `Copy`
    // for the rest of the trait.
    (@access $head:tt $bounds:tt [[$($decl:tt)*] [$($def:tt)*] $bound:tt $sup:tt $keys:tt]
        $acc:ident $key:tt [$ty:ty] [copy $name:ident $(, $($more:tt)*)?] $rest:tt) => {
        $crate::__has_fields! {
            @access $head $bounds
            [[$($decl)* [
                 [#[doc = $crate::__private::concat!("A copy of the field of [`", $crate::__private::stringify!($acc), "`](Self::", $crate::__private::stringify!($acc), ").")]]
                 fn $name(&self) -> $ty where $ty: $crate::__private::Copy;
             ]]
             [$($def)* [
                 #[inline]
                 fn $name(&self) -> $ty where $ty: $crate::__private::Copy {
                     *<__Self as $crate::GetField<__keys::$acc>>::get_field(self)
                 }
             ]]
             $bound $sup $keys]
            $acc $key [$ty] [$($($more)*)?] $rest
        }
    };
    (@access $head:tt $bounds:tt $done:tt $acc:ident $key:tt $ty:tt [] [$($rest:tt)*]) => {
        $crate::__has_fields! { @fields $head $bounds $done $($rest)* }
    };
    (@access $($rest:tt)*) => {
        $crate::__private::compile_error! {
            "quib::has_fields!: the braces after a field's type list `mut accessor_mut`, `into into_accessor` and `copy accessor_copy`, separated by commas"
        }
    };

    // The trait, its field traits among its supertraits, then its impl
    // inside a `const` that names each key once, as a type alias in a
    // module of its own, so that the aliases cannot shadow a name that the
    // fields' types use. The supertraits list the field traits before the
    // user's: a trailing `+` is allowed before `where`.
    (@emit [[$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident [$($gen:tt)*] [$({[$($param:tt)*] $arg:tt})*]]
        [[$($supers:tt)*] [$($w:tt)*]]
        [[$([[$($fa:tt)*] $($decl:tt)*])*] [$([$($def:tt)*])*] [$($bound:tt)*] [$($sup:tt)*] [$({$acc:ident $key:tt})*]]) => {
        $($attrs)*
        $($vis)* trait $name $($gen)* : $($sup)* $($supers)* where $($w)* {
            $( $($fa)* $($decl)* )*
        }

        $($crate::__has_fields! { @no_cfg [$($fa)*] })*

        $($cfg)*
        const _: () = {
            #[allow(non_camel_case_types)]
            mod __keys {
                $(pub(super) type $acc = $crate::__fields_key!($key);)*
            }

            impl<$($($param)*,)* __Self: ?$crate::__private::Sized> $name<$($arg),*> for __Self
            where
                __Self: $($bound)* $($supers)*,
                $($w)*
            {
                $($($def)*)*
            }
        };
    };

    // A field's `#[cfg]` would take its accessor out of the trait but not
    // out of the impl, nor its bound out of the impl's where clause, where
    // attributes are unstable.
    (@no_cfg [#[cfg $($c:tt)*] $($rest:tt)*]) => {
        $crate::__private::compile_error! {
            "quib::has_fields!: `#[cfg]` on a field is not supported; declare the trait twice, each under its own `#[cfg]`"
        }
    };
    (@no_cfg [#[$($a:tt)*] $($rest:tt)*]) => {
        $crate::__has_fields! { @no_cfg [$($rest)*] }
    };
    (@no_cfg []) => {};
}

/// The declarations that `has_fields!` refuses, and the types that do not
/// implement what it declares, each on its own.
///
/// Not a trait:
///
/// ```compile_fail
/// quib::has_fields! { pub struct Named { name: String } }
/// ```
///
/// A field without a type, and an access other than `mut` and `into`:
///
/// ```compile_fail
/// quib::has_fields! { pub trait Named { name } }
/// ```
///
/// ```compile_fail
/// quib::has_fields! { pub trait Named { name: String { ref name_ref } } }
/// ```
///
/// An accessor without its name:
///
/// ```compile_fail
/// quib::has_fields! { pub trait Named { name: String { mut } } }
/// ```
///
/// A `#[cfg]` on a field:
///
/// ```compile_fail
/// quib::has_fields! { pub trait Named { #[cfg(all())] name: String } }
/// ```
///
/// Generic parameters that do not end:
///
/// ```compile_fail
/// quib::has_fields! { pub trait Named<T { name: T } }
/// ```
///
/// A type whose field has another type:
///
/// ```compile_fail,E0271
/// quib::has_fields! { pub trait Aged { age: u32 } }
/// quib::fields! { pub struct Ship { pub age: u64 } }
/// fn age(_: &dyn Aged) {}
/// age(&Ship { age: 1 });
/// ```
///
/// A mutable accessor on a type with shared access only, and on a shared
/// reference:
///
/// ```compile_fail,E0277
/// quib::has_fields! { pub trait Aged { age: u32 { mut age_mut } } }
/// quib::fields! { #[fields(access(ref))] pub struct Ship { pub age: u32 } }
/// fn age(_: &dyn Aged) {}
/// age(&Ship { age: 1 });
/// ```
///
/// ```compile_fail,E0277
/// quib::has_fields! { pub trait Aged { age: u32 { mut age_mut } } }
/// quib::fields! { pub struct Ship { pub age: u32 } }
/// fn age(_: impl Aged) {}
/// age(&Ship { age: 1 });
/// ```
///
/// A by-value accessor through `dyn`, which has no size to move:
///
/// ```compile_fail
/// quib::has_fields! { pub trait Aged { age: u32 { into into_age } } }
/// quib::fields! { pub struct Ship { pub age: u32 } }
/// let ship: Box<dyn Aged> = Box::new(Ship { age: 1 });
/// let _ = ship.into_age();
/// ```
///
/// An impl written by hand, which overlaps the blanket one:
///
/// ```compile_fail,E0119
/// quib::has_fields! { pub trait Aged { age: u32 } }
/// quib::fields! { pub struct Ship { pub age: u32 } }
/// impl Aged for Ship {
///     fn age(&self) -> &u32 {
///         &self.age
///     }
/// }
/// ```
///
/// A copying accessor on a field whose type is not `Copy`, and on a generic
/// one that is not `Copy` where it is called:
///
/// ```compile_fail,E0277
/// quib::has_fields! { pub trait Named { name: String { copy name_copy } } }
/// ```
///
/// ```compile_fail,E0277
/// quib::has_fields! { pub trait Named<T> { name: T { copy name_copy } } }
/// fn copy(n: &impl Named<String>) -> String {
///     n.name_copy()
/// }
/// ```
///
/// Under a bound, a field the trait does not name, and an access it does
/// not ask for:
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// quib::has_fields! { pub trait Named { name: String } }
/// fn id<T: Named>(t: &T) -> &u64 {
///     t.get::<quib!(id)>()
/// }
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields};
/// quib::has_fields! { pub trait Named { name: String } }
/// fn clear<T: Named>(t: &mut T) {
///     t.get_mut::<quib!(name)>().clear();
/// }
/// ```
///
/// An accessor named as a method of `Fields`, called by its name under a
/// bound, which has both:
///
/// ```compile_fail,E0034
/// quib::has_fields! { pub trait HasLen { get: usize } }
/// fn len<T: HasLen>(t: &T) -> usize {
///     *t.get()
/// }
/// ```
///
/// A method of `Fields` on `dyn`, and on a type that may be unsized:
///
/// ```compile_fail
/// use quib::{quib, Fields};
/// quib::has_fields! { pub trait Named { name: String } }
/// fn name(n: &dyn Named) -> &String {
///     n.get::<quib!(name)>()
/// }
/// ```
///
/// ```compile_fail,E0277
/// use quib::{quib, Fields, GetField};
/// fn name<T: GetField<quib!(name), Type = String> + ?Sized>(t: &T) -> &String {
///     t.get::<quib!(name)>()
/// }
/// ```
///
/// The same written as the errors ask compile:
///
/// ```
/// use quib::{quib, Fields, GetField};
/// quib::has_fields! { pub trait Coded<T> { name: String { mut name_mut }, code: T { copy code_copy } } }
/// quib::has_fields! { pub trait HasLen { get: usize } }
/// #[derive(quib::Fields)]
/// pub struct Item { pub name: String, pub code: u8, pub get: usize }
/// fn code(c: &impl Coded<u8>) -> u8 {
///     c.code_copy()
/// }
/// fn clear<T: Coded<u8>>(t: &mut T) {
///     t.get_mut::<quib!(name)>().clear();
/// }
/// fn len<T: HasLen>(t: &T) -> usize {
///     *HasLen::get(t)
/// }
/// fn name<T: GetField<quib!(name), Type = String> + ?Sized>(t: &T) -> &String {
///     GetField::<quib!(name)>::get_field(t)
/// }
/// let mut item = Item { name: "i".into(), code: 3, get: 4 };
/// clear(&mut item);
/// let as_dyn: &dyn Coded<u8> = &item;
/// assert_eq!((code(&item), len(&item), name(as_dyn).as_str(), as_dyn.name().as_str()), (3, 4, "", ""));
/// ```
///
/// ```
/// quib::has_fields! { pub trait Named<T> { name: T { mut name_mut } } }
/// quib::has_fields! { pub trait Aged { age: u32 { mut age_mut, into into_age } } }
/// quib::fields! { pub struct Ship { pub age: u32, pub name: String } }
/// fn age(_: &dyn Aged) {}
/// fn named(_: impl Named<String>) {}
/// let mut ship = Ship { age: 1, name: "s".into() };
/// age(&ship);
/// named(&mut ship);
/// let ship: Box<Ship> = Box::new(ship);
/// assert_eq!(ship.into_age(), 1);
/// ```
#[cfg(doctest)]
struct RejectedForms;
