//! `has_fields!`: a trait that stands for "any type with these fields".
//!
//! The declaration is read in steps, each a rule named by a leading `@word`
//! that takes a bounded prefix and hands the rest on: the trait's
//! attributes, its generics (through `__fields_generics`, as `fields!`), its
//! supertraits and where clause, then one field at a time. What the steps
//! gather travels as bracketed trees:
//!
//! - the head, `[[attributes] [their #[cfg]s] [visibility] Name [generics
//!   as written] [{[parameter] name}...]]`, a parameter without its
//!   default;
//! - the bounds, `[[supertraits] [where clause]]`;
//! - the fields read so far, `[[trait methods] [impl methods] [impl
//!   bounds] [keys]]`.
//!
//! The trait's methods are accessors, not the field traits as supertraits:
//! [`Fields`](crate::Fields) has generic methods, so a trait that had
//! [`GetField`](crate::GetField) among its supertraits could not be made
//! into `dyn`. Each accessor calls the field trait's method by its full
//! path, so a method of the same name on the type never captures it.

mod generics;

/// Declares a trait that every type with the given fields implements, by a
/// blanket impl over the field traits: `has_fields! { pub trait Named {
/// name: String } }` is implemented by each type with a field `name:
/// String` reachable through [`GetField`](crate::GetField), as
/// [`fields!`](macro@crate::fields) gives one, and works as `impl Named`,
/// `T: Named` and `&dyn Named`.
///
/// ```
/// use quib::{fields, has_fields};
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
/// fields! { pub struct Person { pub name: String, pub age: u32 } }
/// fields! { pub struct Cat { pub name: String, pub age: u32, pub lives: u8 } }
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
///               { mut name_mut, into into_name }   both, in either order
/// ```
///
/// The trait has, for each field, the accessor `fn accessor(&self) ->
/// &Type`, with the field's attributes (doc comments, `#[must_use]`, ...),
/// and the methods its braces name; a `macro_rules!` macro cannot make a
/// name such as `age_mut` out of `age`, so these are written out. A
/// by-value accessor has `where Self: Sized`, which leaves it out of `dyn`
/// and keeps the trait dyn-compatible.
///
/// Each accessor asks for its access from the type: `{ mut ... }` for
/// [`GetFieldMut`](crate::GetFieldMut), `{ into ... }` for
/// [`IntoField`](crate::IntoField). So `&S` implements the traits whose
/// accessors are all shared, `&mut S` also those with mutable accessors,
/// and only `S` itself those with by-value accessors (nothing moves a
/// field out of a reference).
///
/// A bound `T: Named` gives the accessors, not the field traits: generic
/// code under it calls `t.name()`, not `t.get::<quib!(name)>()`. The field
/// traits cannot be supertraits of a trait that is to be `dyn`, as
/// [`Fields`](crate::Fields), which carries their methods, has generic
/// methods; where both are wanted, write the field bounds beside it.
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
/// access asked for, does not implement the trait; the error names the
/// field's key:
///
/// ```compile_fail,E0277
/// use quib::{fields, has_fields};
///
/// has_fields! { pub trait Named { name: String, age: u32 } }
/// fields! { pub struct Ship { pub name: String } }
///
/// fn show(_: &impl Named) {}
/// // error: `Ship` has no field named by `Quib<(quib::__a, quib::__g, quib::__e)>`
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
             [$($sup)* $crate::GetField<$crate::__has_fields_key!($key), Type = $ty> +]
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
             [$($sup)* $crate::GetFieldMut<$crate::__has_fields_key!($key)> +]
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
             [$($sup)* $crate::IntoField<$crate::__has_fields_key!($key)> +]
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
                $(pub(super) type $acc = $crate::__has_fields_key!($key);)*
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
/// The same written as the errors ask compile:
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
