//! What `fields!` writes: the struct again, then one anonymous `const`
//! holding the impls.
//!
//! Everything that depends on the struct alone (its name, generics, where
//! clause, options) is written once, into small `macro_rules!` defined
//! inside that `const`; each field then goes through them with only its
//! own tokens:
//!
//! - `__quib_pick`: drops skipped fields and those that are neither `pub`
//!   nor exposed;
//! - `__quib_key`: the field's key, its name or the one `rename` gives;
//! - `__quib_impls`: the impls of one field, inside a `const` of its own
//!   that names the key type once, with the field's `#[cfg]` on it;
//! - `__quib_mut`, `__quib_into`: the access kinds the options ask for,
//!   empty otherwise.
//!
//! Named fields are read with one repetition, so the work is linear in
//! their number. Tuple fields need a step per field (`__fields_tuple`), as
//! a visibility such as `pub(crate)` before a tuple type cannot be told
//! apart otherwise.

#[doc(hidden)]
#[macro_export]
macro_rules! __fields_emit {
    ([named] [$d:tt [$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident] [$($gen:tt)*] $params:tt [$($w:tt)*]
        { $( $(#[$($fa:tt)*])* $first:ident $(($($fr:tt)*))? $($fname:ident)? : $fty:ty ),* $(,)? }
        $state:tt) => {
        $($attrs)*
        $($vis)* struct $name $($gen)* where $($w)* {
            $( $(#[$($fa)*])* $first $(($($fr)*))? $($fname)? : $fty, )*
        }

        $($cfg)*
        const _: () = {
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state }
            $( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [$fty] } )*
        };
    };
    ([tuple] [$d:tt [$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident] [$($gen:tt)*] $params:tt [$($w:tt)*]
        ( $($fields:tt)* ) $state:tt) => {
        $($attrs)*
        $($vis)* struct $name $($gen)* ( $($fields)* ) where $($w)*;

        $($cfg)*
        const _: () = {
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state }
            $crate::__fields_tuple! {
                [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
                 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63]
                $($fields)*
            }
        };
    };
    ([unit] [$d:tt [$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident] [$($gen:tt)*] $params:tt [$($w:tt)*]
        ; $state:tt) => {
        $($attrs)*
        $($vis)* struct $name $($gen)* where $($w)*;

        $($cfg)*
        const _: () = {
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state }
        };
    };
    ([named] $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: expected named fields, `attributes visibility name: Type`, separated by commas"
        }
    };

    // What every field shares, written once.
    (@shared $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]
        [[$mut:tt $into:tt] [$($skip:tt)*] [$($expose:tt)*] [$({$old:tt $new:tt})*]]) => {
        impl<$($($decl)*),*> $crate::Fields for $name<$($arg),*> where $($w)* {}

        // Each field that the options name must exist: a misspelt name is an
        // error here, rather than an option that silently does nothing.
        #[allow(dead_code)]
        fn __quib_named_in_options<$($($decl)*),*>(this: &$name<$($arg),*>) where $($w)* {
            $(let _ = &raw const this.$skip;)*
            $(let _ = &raw const this.$expose;)*
            $(let _ = &raw const this.$old;)*
        }

        macro_rules! __quib_pick {
            $(($skip $d($d rest:tt)*) => {};)*
            $(($expose $d vis:tt $d($d rest:tt)*) => { __quib_key! { $expose $d($d rest)* } };)*
            ($d field:tt [pub] $d($d rest:tt)*) => { __quib_key! { $d field $d($d rest)* } };
            ($d field:tt $d vis:tt $d($d rest:tt)*) => {};
        }

        macro_rules! __quib_key {
            $(($old $d($d rest:tt)*) => { __quib_impls! { $old [$new] $d($d rest)* } };)*
            ($d field:tt $d($d rest:tt)*) => { __quib_impls! { $d field [$d field] $d($d rest)* } };
        }

        macro_rules! __quib_impls {
            ($d field:tt [$d key:tt] [$d($d cfg:tt)*] [$d ty:ty]) => {
                $d($d cfg)*
                const _: () = {
                    type __Key = $crate::__fields_key!($d key);

                    impl<$($($decl)*),*> $crate::Field<__Key> for $name<$($arg),*> where $($w)* {
                        type Type = $d ty;
                    }

                    impl<$($($decl)*),*> $crate::GetField<__Key> for $name<$($arg),*> where $($w)* {
                        #[inline]
                        fn get_field(&self) -> &$d ty {
                            &self.$d field
                        }
                    }

                    __quib_mut! { $d field [$d ty] }
                    __quib_into! { $d field [$d ty] }
                };
            };
        }

        $crate::__fields_emit! { @mut $mut $d $name [$({[$($decl)*] $arg})*] [$($w)*] }
        $crate::__fields_emit! { @into $into $d $name [$({[$($decl)*] $arg})*] [$($w)*] }
    };

    (@mut yes $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]) => {
        macro_rules! __quib_mut {
            ($d field:tt [$d ty:ty]) => {
                impl<$($($decl)*),*> $crate::GetFieldMut<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    fn get_field_mut(&mut self) -> &mut $d ty {
                        &mut self.$d field
                    }
                }

                // SAFETY: the place is the field itself, made without a
                // reference or a read; `get_field_mut` above takes
                // `&mut self.field`, which does not compile for a field that
                // may be unaligned (packed structs), so the field is aligned;
                // and each key names one field, a different one for each key,
                // as the keys are the fields' names or their renames and two
                // equal keys would be conflicting impls.
                unsafe impl<$($($decl)*),*> $crate::FieldPlace<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    unsafe fn place(this: *mut Self) -> *mut $d ty {
                        // SAFETY: the caller passes a pointer to a live `Self`.
                        unsafe { &raw mut (*this).$d field }
                    }
                }
            };
        }
    };
    (@mut no $d:tt $($rest:tt)*) => {
        macro_rules! __quib_mut {
            ($d($d field:tt)*) => {};
        }
    };

    (@into yes $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]) => {
        macro_rules! __quib_into {
            ($d field:tt [$d ty:ty]) => {
                impl<$($($decl)*),*> $crate::IntoField<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    fn take_field(self) -> $d ty
                    where
                        Self: ::core::marker::Sized,
                        $d ty: ::core::marker::Sized,
                    {
                        self.$d field
                    }
                }
            };
        }
    };
    (@into no $d:tt $($rest:tt)*) => {
        macro_rules! __quib_into {
            ($d($d field:tt)*) => {};
        }
    };
}

/// One field: its visibility (`pub`, restricted or private) and its
/// `#[cfg]` attributes, then `__quib_pick`.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_field {
    (@named $attrs:tt [pub $field:ident] $ty:tt) => {
        $crate::__fields_field! { @cfg $field [pub] [] $attrs $ty }
    };
    (@named $attrs:tt [pub $restriction:tt $field:ident] $ty:tt) => {
        $crate::__fields_field! { @cfg $field [restricted] [] $attrs $ty }
    };
    (@named $attrs:tt [$field:ident] $ty:tt) => {
        $crate::__fields_field! { @cfg $field [private] [] $attrs $ty }
    };
    (@cfg $field:tt $vis:tt [$($cfg:tt)*] [#[cfg $($c:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @cfg $field $vis [$($cfg)* #[cfg $($c)*]] [$($attrs)*] $ty }
    };
    (@cfg $field:tt $vis:tt $cfg:tt [#[$($a:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @cfg $field $vis $cfg [$($attrs)*] $ty }
    };
    (@cfg $field:tt $vis:tt $cfg:tt [] $ty:tt) => {
        __quib_pick! { $field $vis $cfg $ty }
    };

    // A tuple field is named by its index; a `#[cfg]` on one would renumber
    // the fields after it.
    (@tuple $index:tt $vis:tt [#[cfg $($c:tt)*] $($attrs:tt)*] $ty:tt) => {
        ::core::compile_error! {
            "quib::fields!: `#[cfg]` on a field of a tuple struct would renumber the fields after it; use named fields for a field that is compiled conditionally"
        }
    };
    (@tuple $index:tt $vis:tt [#[$($a:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @tuple $index $vis [$($attrs)*] $ty }
    };
    (@tuple $index:tt $vis:tt [] $ty:tt) => {
        __quib_pick! { $index $vis [] $ty }
    };
}

/// The fields of a tuple struct, one per step, numbered from the list of
/// indices. The restricted visibilities come first: `pub (crate)` is a
/// visibility, `pub (u8, u16)` a public field of a tuple type.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_tuple {
    ([$($index:tt)*]) => {};
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* pub (crate) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [restricted] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* pub (self) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [restricted] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* pub (super) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [restricted] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* pub (in $($path:tt)*) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [restricted] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* pub $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [pub] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] $(#[$($a:tt)*])* $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_tuple! { @field $index [private] [$(#[$($a)*])*] [$ty] [$($more)*] $($($rest)*)? }
    };
    (@field $index:tt $vis:tt $attrs:tt $ty:tt $more:tt $($rest:tt)*) => {
        $crate::__fields_field! { @tuple $index $vis $attrs $ty }
        $crate::__fields_tuple! { $more $($rest)* }
    };
    ([] $($rest:tt)+) => {
        ::core::compile_error! { "quib::fields!: a tuple struct takes at most 64 fields; use named fields" }
    };
}

/// The key type of a field name. `quib!(concat)` and `quib!(stringify)`
/// would begin those forms, so these two names are spelt as strings.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_key {
    (concat) => {
        $crate::__private::__qb_impl!(($crate) "concat")
    };
    (stringify) => {
        $crate::__private::__qb_impl!(($crate) "stringify")
    };
    ($key:tt) => {
        $crate::__private::__qb_impl!(($crate) $key)
    };
}
