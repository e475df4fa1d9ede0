//! What `fields!` writes for an enum: the enum again, as written, then one
//! anonymous `const` holding the impls.
//!
//! The head (attributes, generics, where clause) is read as a struct's
//! (header.rs); the options and the variants come here. As for a struct,
//! what depends on the enum alone is written once, into small
//! `macro_rules!` inside that `const`, and each variant and field goes
//! through them with only its own tokens:
//!
//! - `__quib_variant`: the variant's `Variant` impl;
//! - `__quib_field`: the impls of one field of a variant;
//! - `__quib_common`: the plain field impls of a field that `common(...)`
//!   names, one exhaustive `match` over every variant;
//! - `__quib_mut`, `__quib_into`: the access kinds the options ask for,
//!   empty otherwise;
//! - `__quib_exact`: an exhaustive pattern over a tuple variant's fields.
//!
//! The variants are split in one pass, and each is then read on its own
//! (its attributes for `#[cfg]`, then its fields, named ones in one pass
//! and each of them for its `#[cfg]`, tuple ones a step each; the `#[cfg]`s
//! are read by `__fields_cfgs`, cfgs.rs, as a struct's fields' are), so the
//! steps grow with the size of one variant, not with the number of
//! variants. Each variant's impls sit in a `const` of its own that names
//! the variant's key once, under the variant's `#[cfg]`; each field's,
//! inside it, under the field's.
//!
//! Every access is a `match` on `self`, so the compiler checks each
//! pattern against the enum as it was compiled: a variant or a field that
//! an attribute removed in a way the macro cannot read is a compile error,
//! never a wrong read.
//!
//! A common field's `match` lists every variant, in one pass, and
//! `macro_rules!` can put no `#[cfg]` on an arm that it writes in one pass
//! (the variant's `cfg`s are read later, a variant at a time). So each
//! variant's alternative in that `match` comes from a macro named after
//! the variant, defined twice, under the variant's `cfg`s and under their
//! negation (`@vmacro`), in a module of their own and called by path, so
//! that a variant named like another macro (`vec`) is no ambiguity; the
//! common fields' type comes from the first variant compiled in, found
//! through the same macros.

#[doc(hidden)]
#[macro_export]
macro_rules! __fields_enum {
    // From the head reader: the enum as written, then its options.
    ([named] [$d:tt [$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident] [$($gen:tt)*] $params:tt [$($w:tt)*]
        { $($variants:tt)* } [$($opts:tt)*]) => {
        $($attrs)*
        $($vis)* enum $name $($gen)* where $($w)* { $($variants)* }

        $crate::__fields_enum! {
            @option [$d $name $params [$($w)*] [$($cfg)*] { $($variants)* }] [[yes yes no] []] [$($opts)*]
        }
    };
    ([$kind:ident] $($rest:tt)*) => {
        ::core::compile_error! { "quib::fields!: expected the variants of the enum in braces, after its name and generics" }
    };

    // The options, read one at a time into the state `[[mut into convert]
    // [common...]]`; without an `access(...)`, every kind of access.
    (@option $ctx:tt $state:tt [$(,)*]) => {
        $crate::__fields_enum! { @split $ctx $state }
    };
    (@option $ctx:tt [[$m:tt $i:tt $v:tt] $c:tt] [$(,)* access($($k:tt)*) $($more:tt)*]) => {
        $crate::__fields_enum! { @access $ctx [[no no $v] $c] [$($k)*] [$($more)*] }
    };
    (@option $ctx:tt [[$m:tt $i:tt $v:tt] $c:tt] [$(,)* convert $($more:tt)*]) => {
        $crate::__fields_enum! { @option $ctx [[$m $i yes] $c] [$($more)*] }
    };
    (@option $ctx:tt [$a:tt [$($c:tt)*]] [$(,)* common($($x:tt),* $(,)?) $($more:tt)*]) => {
        $crate::__fields_enum! { @option $ctx [$a [$($c)* $($x)*]] [$($more)*] }
    };
    (@option $ctx:tt $state:tt [$(,)* skip $($more:tt)*]) => {
        $crate::__fields_enum! { @struct_only }
    };
    (@option $ctx:tt $state:tt [$(,)* expose $($more:tt)*]) => {
        $crate::__fields_enum! { @struct_only }
    };
    (@option $ctx:tt $state:tt [$(,)* rename $($more:tt)*]) => {
        $crate::__fields_enum! { @struct_only }
    };
    (@option $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: `#[fields(...)]` on an enum takes `access(ref, mut, into)`, `common(field, ...)` and `convert`, separated by commas"
        }
    };
    (@struct_only) => {
        ::core::compile_error! {
            "quib::fields!: `skip`, `expose` and `rename` are options of a struct; an enum's variants and their fields are all public and keyed by their names as declared"
        }
    };

    // `access(...)`: shared access always; `mut` and `into` when listed.
    (@access $ctx:tt $state:tt [ref $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_enum! { @access $ctx $state [$($($k)*)?] $more }
    };
    (@access $ctx:tt [[$m:tt $i:tt $v:tt] $c:tt] [mut $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_enum! { @access $ctx [[yes $i $v] $c] [$($($k)*)?] $more }
    };
    (@access $ctx:tt [[$m:tt $i:tt $v:tt] $c:tt] [into $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_enum! { @access $ctx [[$m yes $v] $c] [$($($k)*)?] $more }
    };
    (@access $ctx:tt $state:tt [] $more:tt) => {
        $crate::__fields_enum! { @option $ctx $state $more }
    };
    (@access $($rest:tt)*) => {
        ::core::compile_error! { "quib::fields!: `access(...)` lists `ref`, `mut` and `into`, separated by commas" }
    };

    // The variants in one pass, each as `{[attributes] Name [body]}`; the
    // body is `{ fields }`, `( fields )` or nothing, the discriminant left
    // to the enum.
    (@split [$d:tt $name:ident $params:tt $w:tt $cfg:tt {
        $( $(#[$($va:tt)*])* $vname:ident $({ $($vn:tt)* })? $(( $($vt:tt)* ))? $(= $disc:expr)? ),* $(,)?
    }] $state:tt) => {
        $crate::__fields_enum! {
            @emit [$d $name $params $w $cfg] $state
            [$( {[$(#[$($va)*])*] $vname [$({ $($vn)* })? $(( $($vt)* ))?]} )*]
        }
    };
    (@split $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: expected variants `Name`, `Name { field: Type, ... }` or `Name(Type, ...)`, each with attributes before it and an optional `= discriminant`, separated by commas"
        }
    };

    (@emit $ctx:tt [$a:tt [$($common:tt)+]] []) => {
        ::core::compile_error! { "quib::fields!: an enum without variants has no common fields" }
    };
    // What every variant shares, written once, then each variant.
    (@emit [$d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($cfg:tt)*]] [[$mut:tt $into:tt $convert:tt] $common:tt]
        [$({$vattrs:tt $vname:ident $vbody:tt})*]) => {
        $($cfg)*
        const _: () = {
            // First, so that the macros that `fields!` defines for this
            // struct shadow none of those below.
            $crate::__fields_enum! { @common_source [$mut $into $convert] $name [$({[$($decl)*] $arg})*] [$($w)*] $common }

            impl<$($($decl)*),*> $crate::Fields for $name<$($arg),*> where $($w)* {}

            macro_rules! __quib_variant {
                ($d v:ident) => {
                    impl<$($($decl)*),*> $crate::Variant<__Variant> for $name<$($arg),*> where $($w)* {
                        #[inline]
                        fn matches_variant(&self) -> bool {
                            ::core::matches!(self, $name::$d v { .. })
                        }
                    }
                };
            }

            macro_rules! __quib_field {
                ($d v:ident $d field:tt [$d ty:ty]) => {
                    impl<$($($decl)*),*> $crate::VariantField<__Variant, __Key> for $name<$($arg),*> where $($w)* {
                        type Type = $d ty;
                    }

                    impl<$($($decl)*),*> $crate::GetVariantField<__Variant, __Key> for $name<$($arg),*> where $($w)* {
                        #[inline]
                        fn get_variant_field(&self) -> ::core::option::Option<&$d ty> {
                            match self {
                                $name::$d v { $d field: __quib_value, .. } => ::core::option::Option::Some(__quib_value),
                                #[allow(unreachable_patterns)]
                                _ => ::core::option::Option::None,
                            }
                        }
                    }

                    __quib_mut! { variant $d v $d field [$d ty] }
                    __quib_into! { variant $d v $d field [$d ty] }
                };
            }

            // A common field: its type is the field's in the variant `v`, the
            // first that is compiled in, and each access is one exhaustive
            // `match` with an alternative per variant (see `@vmacro`).
            macro_rules! __quib_common {
                ($d field:tt $d v:ident) => {
                    const _: () = {
                        type __Key = $crate::__fields_key!($d field);

                        impl<$($($decl)*),*> $crate::Field<__Key> for $name<$($arg),*> where $($w)* {
                            type Type = <Self as $crate::VariantField<$crate::__fields_key!($d v), __Key>>::Type;
                        }

                        impl<$($($decl)*),*> $crate::GetField<__Key> for $name<$($arg),*> where $($w)* {
                            #[inline]
                            #[allow(unreachable_patterns)]
                            fn get_field(&self) -> &<Self as $crate::Field<__Key>>::Type {
                                match (self, ::core::option::Option::<&<Self as $crate::Field<__Key>>::Type>::None) {
                                    $(__quib_variants::$vname! { @ref $d field __quib_value })|* => __quib_value,
                                }
                            }
                        }

                        __quib_mut! { common $d field }
                        __quib_into! { common $d field }
                    };
                };
            }

            // The common fields' impls, each from the first variant that is
            // compiled in; none if no variant is.
            macro_rules! __quib_first_present {
                ($d field:tt [$d v:ident $d($d rest:ident)*]) => {
                    __quib_variants::$d v! { @common $d field [$d($d rest)*] }
                };
                ($d field:tt []) => {};
            }
            macro_rules! __quib_commons {
                ($d($d field:tt)*) => {
                    $d(__quib_first_present! { $d field [$($vname)*] })*
                };
            }

            // A tuple variant has exactly the fields that were numbered: an
            // attribute that removed one would shift every index after it.
            macro_rules! __quib_exact {
                ($d v:ident $d($d index:tt)*) => {
                    #[allow(dead_code, clippy::multiple_bound_locations)]
                    fn __quib_exact<$($($decl)*),*>(this: &$name<$($arg),*>) where $($w)* {
                        match this {
                            $name::$d v { $d($d index: _),* } => {}
                            #[allow(unreachable_patterns)]
                            _ => {}
                        }
                    }
                };
            }

            $crate::__fields_enum! { @mut $mut $d $name [$({[$($decl)*] $arg})*] [$($w)*] [$($vname)*] }
            $crate::__fields_enum! { @into $into $d $name [$({[$($decl)*] $arg})*] [$($w)*] [$($vname)*] }

            // Each variant's impls; then one macro named after each variant,
            // which says, under the variant's `cfg`, whether it is compiled
            // in; then the common fields' impls, which use those macros.
            // The macros are reached by path, through a module of their
            // own, so that a variant named like a macro in scope (`vec`)
            // is no ambiguity.
            $($crate::__fields_cfgs! { [[$crate::__fields_enum] @vbody [$d $common $vname $vbody]] [] $vattrs [] })*
            $crate::__fields_enum! { @variant_macros $d $name $common [$({$vattrs $vname $vbody})*] }
            $crate::__fields_enum! { @commons $common }

            // The names: the common fields' keys, and the variants' names,
            // one entry per variant under its `cfg`s.
            const __QUIB_VARIANTS: &[::core::option::Option<&str>] =
                &[$( $crate::__fields_cfgs! { [[$crate::__fields_name] $vname] [] $vattrs [] } ),*];
            const __QUIB_VARIANT_NAMES: [&str; $crate::__private::count(__QUIB_VARIANTS)] =
                $crate::__private::texts(__QUIB_VARIANTS);
            $crate::__fields_enum! { @names $name [$({[$($decl)*] $arg})*] [$($w)*] $common }
            $crate::__fields_enum! { @convert [$mut $into $convert] $name [$({[$($decl)*] $arg})*] [$($w)*] $common [$($vname)*] }
        };
    };

    // `convert`: the enum as a source of `from_fields`, through a struct of
    // its common fields that one exhaustive `match` moves them into; the
    // struct is itself declared through `fields!`, with `convert`.
    (@common_source [yes yes yes] $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($common:tt)+]) => {
        $crate::__fields_enum! {
            @common_struct [$name<$($arg),*>] [$($($decl)*),*] [$($w)*] [$($common)+]
        }
    };
    (@common_source $($rest:tt)*) => {};
    (@convert [yes yes yes] $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($common:tt)+] [$($vname:ident)*]) => {

        $crate::__fields_enum! {
            @into_source $name [$({[$($decl)*] $arg})*] [$($w)*] [$($common)+] [$($common),+] [$($vname)*]
        }
    };
    (@into_source $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] $commons:tt [$($fields:tt)*] [$($vname:ident)*]) => {
        #[doc(hidden)]
        impl<$($($decl)*),*> $crate::__private::IntoSource for $name<$($arg),*> where $($w)* {
            type Source = __QuibCommon<$($arg),*>;

            #[inline]
            #[allow(unreachable_patterns)]
            fn into_source(self) -> ::core::mem::ManuallyDrop<Self::Source> {
                ::core::mem::ManuallyDrop::new(match (self, ::core::option::Option::None) {
                    $(__quib_variants::$vname! { @parts $commons })|* => __QuibCommon { $($fields)* },
                })
            }
        }
    };
    (@common_struct [$selfty:ty] [$($decl:tt)*] [$($w:tt)*] [$($common:tt)+]) => {
        $crate::fields! {
            #[fields(convert)]
            #[doc(hidden)]
            pub struct __QuibCommon<$($decl)*> where $($w)* {
                $(pub $common: <$selfty as $crate::Field<$crate::__fields_key!($common)>>::Type,)+
            }
        }
    };
    (@convert [yes yes yes] $name:ident $gen:tt $w:tt [] $variants:tt) => {
        ::core::compile_error! {
            "quib::fields!: `convert` on an enum makes it a source of `from_fields` through its common fields; name them in `common(...)`"
        }
    };
    (@convert [$mut:tt $into:tt yes] $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: `convert` moves the common fields out, so it needs `mut` and `into` access; leave out `access(...)`, or list `mut` and `into` in it"
        }
    };
    (@convert $flags:tt $($rest:tt)*) => {};
    (@names $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($common:tt)*]) => {
        impl<$($($decl)*),*> $crate::FieldNames for $name<$($arg),*> where $($w)* {
            const NAMES: &'static [&'static str] = &[$($crate::__fields_key_text!($common)),*];
        }
        impl<$($($decl)*),*> $crate::VariantNames for $name<$($arg),*> where $($w)* {
            const VARIANTS: &'static [&'static str] = &__QUIB_VARIANT_NAMES;
        }
    };
    (@variant_macros $d:tt $name:ident [] $variants:tt) => {};
    (@variant_macros $d:tt $name:ident $common:tt [$({$vattrs:tt $vname:ident $vbody:tt})*]) => {
        mod __quib_variants {
            $($crate::__fields_cfgs! { [[$crate::__fields_enum] @vmacro $d $name $vname] [] $vattrs [] })*
        }
    };
    (@commons [$($common:tt)*]) => {
        __quib_commons! { $($common)* }
    };

    (@mut yes $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($vname:ident)*]) => {
        macro_rules! __quib_mut {
            (variant $d v:ident $d field:tt [$d ty:ty]) => {
                impl<$($($decl)*),*> $crate::GetVariantFieldMut<__Variant, __Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    fn get_variant_field_mut(&mut self) -> ::core::option::Option<&mut $d ty> {
                        match self {
                            $name::$d v { $d field: __quib_value, .. } => ::core::option::Option::Some(__quib_value),
                            #[allow(unreachable_patterns)]
                            _ => ::core::option::Option::None,
                        }
                    }
                }
            };
            (common $d field:tt) => {
                impl<$($($decl)*),*> $crate::GetFieldMut<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    #[allow(unreachable_patterns)]
                    fn get_field_mut(&mut self) -> &mut <Self as $crate::Field<__Key>>::Type {
                        match (self, ::core::option::Option::<&mut <Self as $crate::Field<__Key>>::Type>::None) {
                            $(__quib_variants::$vname! { @mut $d field __quib_value })|* => __quib_value,
                        }
                    }
                }
            };
        }
    };
    (@mut no $d:tt $($rest:tt)*) => {
        macro_rules! __quib_mut {
            ($d($d t:tt)*) => {};
        }
    };

    (@into yes $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*] [$($vname:ident)*]) => {
        macro_rules! __quib_into {
            (variant $d v:ident $d field:tt [$d ty:ty]) => {
                impl<$($($decl)*),*> $crate::IntoVariantField<__Variant, __Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    fn take_variant_field(self) -> ::core::option::Option<$d ty>
                    where
                        Self: ::core::marker::Sized,
                        $d ty: ::core::marker::Sized,
                    {
                        match self {
                            $name::$d v { $d field: __quib_value, .. } => ::core::option::Option::Some(__quib_value),
                            #[allow(unreachable_patterns)]
                            _ => ::core::option::Option::None,
                        }
                    }
                }
            };
            (common $d field:tt) => {
                impl<$($($decl)*),*> $crate::IntoField<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    #[allow(unreachable_patterns)]
                    fn take_field(self) -> <Self as $crate::Field<__Key>>::Type
                    where
                        Self: ::core::marker::Sized,
                        <Self as $crate::Field<__Key>>::Type: ::core::marker::Sized,
                    {
                        match (self, ::core::option::Option::<<Self as $crate::Field<__Key>>::Type>::None) {
                            $(__quib_variants::$vname! { @move $d field __quib_value })|* => __quib_value,
                        }
                    }
                }
            };
        }
    };
    (@into no $d:tt $($rest:tt)*) => {
        macro_rules! __quib_into {
            ($d($d t:tt)*) => {};
        }
    };

    // One variant's impls, under its `#[cfg]`s.
    (@vbody [$d:tt $common:tt $vname:ident $body:tt] [$($cfg:tt)*]) => {
        $($cfg)*
        const _: () = {
            type __Variant = $crate::__fields_key!($vname);

            __quib_variant! { $vname }

            $crate::__fields_enum! { @fields [$d $common $vname] $body }
        };
    };

    // The macro named after a variant, in two versions: the one for a
    // variant that is compiled in, under its `cfg`s, and the one for a
    // variant that is not, under their negation. It gives the variant's
    // alternative in the common fields' `match`, whose scrutinee is
    // `(self, None)`: the variant's own pattern if it is there, else one
    // that takes the field from the `None`, which never matches but binds
    // the same name with the same type and mode, so that the `match`
    // stays exhaustive whichever variants are compiled in. It also names
    // the first variant compiled in, for the common fields' type.
    (@vmacro $d:tt $name:ident $vname:ident [$($cfg:tt)*]) => {
        $($cfg)*
        #[allow(unused_macros)]
        macro_rules! $vname {
            (@ref $d field:tt $d x:ident) => { (&$name::$vname { $d field: ref $d x, .. }, _) };
            (@mut $d field:tt $d x:ident) => { (&mut $name::$vname { $d field: ref mut $d x, .. }, _) };
            (@move $d field:tt $d x:ident) => { ($name::$vname { $d field: $d x, .. }, _) };
            (@parts [$d($d field:tt)+]) => { ($name::$vname { $d($d field,)+ .. }, _) };
            (@common $d field:tt $d rest:tt) => { __quib_common! { $d field $vname } };
        }
        $($cfg)*
        #[allow(unused_imports)]
        pub(super) use $vname;
        $crate::__fields_enum! { @vmacro_absent $d $vname [$($cfg)*] }
    };
    (@vmacro_absent $d:tt $vname:ident []) => {};
    (@vmacro_absent $d:tt $vname:ident [$(#[cfg($($c:tt)*)])+]) => {
        #[cfg(not(all($($($c)*),+)))]
        #[allow(unused_macros)]
        macro_rules! $vname {
            (@ref $d field:tt $d x:ident) => { (_, ::core::option::Option::Some(&ref $d x)) };
            (@mut $d field:tt $d x:ident) => { (_, ::core::option::Option::Some(&mut ref mut $d x)) };
            (@move $d field:tt $d x:ident) => { (_, ::core::option::Option::Some($d x)) };
            (@parts [$d($d field:tt)+]) => { (_, ::core::option::Option::Some(($d($d field,)+))) };
            (@common $d field:tt $d rest:tt) => { __quib_first_present! { $d field $d rest } };
        }
        #[cfg(not(all($($($c)*),+)))]
        #[allow(unused_imports)]
        pub(super) use $vname;
    };

    // The fields of a variant: named ones in one pass, each read on its
    // own for its `#[cfg]`s; tuple ones a step each, by index.
    (@fields $v:tt [{ $( $(#[$($fa:tt)*])* $fname:ident : $fty:ty ),* $(,)? }]) => {
        $( $crate::__fields_cfgs! { [[$crate::__fields_enum] @field $v $fname [$fty]] [] [$(#[$($fa)*])*] [] } )*
        $crate::__fields_enum! { @has $v [$({$fname [$fty]})*] }
    };
    (@fields $v:tt [( $($fields:tt)* )]) => {
        $crate::__fields_enum! {
            @tuple $v
            [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
             32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63]
            []
            $($fields)*
        }
    };
    (@fields $v:tt []) => {
        $crate::__fields_enum! { @has $v [] }
    };
    (@fields $v:tt $body:tt) => {
        ::core::compile_error! {
            "quib::fields!: expected a variant's named fields, `attributes name: Type`, separated by commas"
        }
    };

    // One field's impls, in a `const` that names its key once.
    (@field [$d:tt $common:tt $vname:ident] $field:tt [$ty:ty] [$($cfg:tt)*]) => {
        $($cfg)*
        const _: () = {
            type __Key = $crate::__fields_key!($field);
            __quib_field! { $vname $field [$ty] }
        };
    };

    // A tuple variant's fields, numbered from the list of indices. The
    // numbers used go to `__quib_exact`, which stops the build if an
    // attribute removed a field; a `#[cfg]` written out or through
    // `cfg_attr` is refused here first, with a message.
    (@tuple [$d:tt $common:tt $vname:ident] [$($index:tt)*] [$({$seen:tt $ty:tt})*]) => {
        __quib_exact! { $vname $($seen)* }
        $crate::__fields_enum! { @has [$d $common $vname] [$({$seen $ty})*] }
    };
    (@tuple $v:tt [$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_enum! { @tuple_attrs [$(#[$($a)*])*] }
        $crate::__fields_enum! { @field $v $index [$ty] [] }
        $crate::__fields_enum! { @tuple $v [$($more)*] [$($seen)* {$index [$ty]}] $($($rest)*)? }
    };
    (@tuple $v:tt [] $seen:tt $($rest:tt)+) => {
        ::core::compile_error! { "quib::fields!: a tuple variant takes at most 64 fields; use named fields" }
    };
    (@tuple_attrs [#[cfg $($c:tt)*] $($attrs:tt)*]) => {
        $crate::__fields_enum! { @tuple_cfg }
    };
    (@tuple_attrs [#[r#cfg $($c:tt)*] $($attrs:tt)*]) => {
        $crate::__fields_enum! { @tuple_cfg }
    };
    (@tuple_attrs [#[cfg_attr($($a:tt)*)] $($attrs:tt)*]) => {
        $crate::__fields_enum! { @tuple_cfg_attr [$($a)*] [$($attrs)*] }
    };
    (@tuple_attrs [#[$($a:tt)*] $($attrs:tt)*]) => {
        $crate::__fields_enum! { @tuple_attrs [$($attrs)*] }
    };
    (@tuple_attrs []) => {};
    // The words of a `cfg_attr` at its top level: a `cfg` among them, or a
    // nested `cfg_attr` that might hold one, is refused.
    (@tuple_cfg_attr [cfg $($a:tt)*] $attrs:tt) => {
        $crate::__fields_enum! { @tuple_cfg }
    };
    (@tuple_cfg_attr [r#cfg $($a:tt)*] $attrs:tt) => {
        $crate::__fields_enum! { @tuple_cfg }
    };
    (@tuple_cfg_attr [cfg_attr $($a:tt)*] $attrs:tt) => {
        $crate::__fields_enum! { @tuple_cfg }
    };
    (@tuple_cfg_attr [$t:tt $($a:tt)*] $attrs:tt) => {
        $crate::__fields_enum! { @tuple_cfg_attr [$($a)*] $attrs }
    };
    (@tuple_cfg_attr [] $attrs:tt) => {
        $crate::__fields_enum! { @tuple_attrs $attrs }
    };
    (@tuple_cfg) => {
        ::core::compile_error! {
            "quib::fields!: `#[cfg]` on a field of a tuple variant would renumber the fields after it; use named fields for a field that is compiled conditionally"
        }
    };

    // Each common field must be a field of this variant: one rule per
    // field the variant has, and a message for any other.
    (@has [$d:tt [$($common:tt)*] $vname:ident] [$({$field:tt $ty:tt})*]) => {
        macro_rules! __quib_has {
            $(($field) => {};)*
            ($d other:tt) => {
                ::core::compile_error! {
                    ::core::concat!(
                        "quib::fields!: `", ::core::stringify!($d other), "` in `common(...)` is not a field of the variant `",
                        ::core::stringify!($vname), "`; each common field must be a field of every variant, with one type, and spelt as the variants spell it"
                    )
                }
            };
        }
        $(__quib_has! { $common })*
    };
}

/// The forms that `fields!` refuses on an enum, and the misuses of its
/// keys, each on its own, then the same written as the errors say.
///
/// A variant key that names no variant:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { pub enum Shape { Circle { r: f64 }, Empty } }
/// // error: `Shape` has no variant named by `Quib<(...)>`
/// let _ = Shape::Empty.is_variant::<quib!(Square)>();
/// ```
///
/// A field key that names no field of that variant, though another
/// variant has it:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { pub enum Shape { Circle { r: f64 }, Rect { w: f64 } } }
/// // error: `Shape` has no field named by `...` in the variant named by `...` to borrow
/// let _ = Shape::Rect { w: 1.0 }.variant_field::<quib!(Circle), quib!(w)>();
/// ```
///
/// A tuple variant's field past its last:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { pub enum Pair { Two(u8, u8) } }
/// let _ = Pair::Two(1, 2).variant_field::<quib!(Two), quib!(2)>();
/// ```
///
/// A variant's field that is not common, asked for as a plain field:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { #[fields(common(id))] pub enum E { A { id: u8, extra: u8 }, B { id: u8 } } }
/// let _ = E::B { id: 1 }.get::<quib!(extra)>();
/// ```
///
/// A common field that a variant lacks, named or by index:
///
/// ```compile_fail
/// quib::fields! { #[fields(common(id))] pub enum E { A { id: u8 }, B { code: u8 } } }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(common(id))] pub enum E { A { id: u8 }, B } }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(common(1))] pub enum E { A(u8, u8), B(u8) } }
/// ```
///
/// A common field of two types:
///
/// ```compile_fail,E0308
/// quib::fields! { #[fields(common(id))] pub enum E { A { id: u8 }, B { id: u16 } } }
/// ```
///
/// A common field spelt otherwise than a variant spells it:
///
/// ```compile_fail
/// quib::fields! { #[fields(common(a))] pub enum E { A { a: u8 }, B { r#a: u8 } } }
/// ```
///
/// By-value access that `access(...)` did not ask for, on a variant's
/// field and on a common one, and mutable access likewise:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { #[fields(access(ref, mut))] pub enum E { A { name: String } } }
/// // error: `E` has no field named by `...` in the variant named by `...` to take by value
/// let _ = E::A { name: "a".into() }.into_variant_field::<quib!(A), quib!(name)>();
/// ```
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { #[fields(access(ref, mut), common(name))] pub enum E { A { name: String } } }
/// let _ = E::A { name: "a".into() }.into_field::<quib!(name)>();
/// ```
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { #[fields(access(ref))] pub enum E { A { n: u8 } } }
/// let mut e = E::A { n: 1 };
/// let _ = e.variant_field_mut::<quib!(A), quib!(n)>();
/// ```
///
/// By-value access, generated by default, for an enum with `Drop`:
///
/// ```compile_fail,E0509
/// quib::fields! { pub enum E { A { name: String } } }
/// impl Drop for E {
///     fn drop(&mut self) {}
/// }
/// ```
///
/// Several fields of an enum at once, which only a struct gives:
///
/// ```compile_fail,E0277
/// use quib::{fields, quib, Fields};
///
/// fields! { #[fields(common(a, b))] pub enum E { A { a: u8, b: u8 } } }
/// let mut e = E::A { a: 1, b: 2 };
/// let _ = e.get_many_mut::<quib!(a b)>();
/// ```
///
/// The options of a struct, and an option that does not exist:
///
/// ```compile_fail
/// quib::fields! { #[fields(skip(a))] pub enum E { A { a: u8 } } }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(rename(a = b))] pub enum E { A { a: u8 } } }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(expose(a))] pub enum E { A { a: u8 } } }
/// ```
///
/// ```compile_fail
/// quib::fields! { #[fields(shared(a))] pub enum E { A { a: u8 } } }
/// ```
///
/// A `#[cfg]` on a field of a tuple variant, written out or through
/// `cfg_attr`:
///
/// ```compile_fail
/// quib::fields! { pub enum E { A(#[cfg(all())] u8, u16) } }
/// ```
///
/// ```compile_fail
/// quib::fields! { pub enum E { A(#[cfg_attr(all(), cfg(any()))] u8, u16) } }
/// ```
///
/// A field of a tuple variant removed by an attribute that the macro
/// cannot read: the exhaustive pattern over the numbered fields names one
/// that is not there.
///
/// ```compile_fail,E0026
/// macro_rules! with_attribute {
///     ($m:meta) => { quib::fields! { pub enum E { A(#[$m] u8, u8) } } };
/// }
/// with_attribute!(cfg(any()));
/// ```
///
/// An enum without braces:
///
/// ```compile_fail
/// quib::fields! { pub enum E(u8); }
/// ```
///
/// A variant removed by an attribute that the macro cannot read (passed in
/// as a `meta` fragment): its impls name a variant that is not there, and
/// the compiler stops.
///
/// ```compile_fail,E0599
/// macro_rules! with_attribute {
///     ($m:meta) => { quib::fields! { pub enum E { #[$m] A { a: u8 }, B } } };
/// }
/// with_attribute!(cfg(any()));
/// ```
///
/// Written as the errors say, the same definitions compile:
///
/// ```
/// use quib::{fields, quib, Fields};
///
/// macro_rules! with_attribute {
///     ($m:meta) => { quib::fields! { pub enum M { #[$m] A { a: u8 }, B } } };
/// }
/// with_attribute!(allow(dead_code));
/// assert_eq!(M::A { a: 1 }.variant_field::<quib!(A), quib!(a)>(), Some(&1));
///
/// fields! { #[fields(common(id))] pub enum E { A { id: u8, extra: u8 }, B { id: u8 } } }
/// fields! { #[fields(common(1))] pub enum T { A(u8, u8), B(u8, u8) } }
/// fields! { #[fields(access(ref, mut), common(name))] pub enum D { A { name: String } } }
/// impl Drop for D {
///     fn drop(&mut self) {}
/// }
/// fields! { pub enum C { A { #[cfg(all())] a: u8 }, #[cfg(all())] B(u8, #[cfg_attr(all(), allow(unused))] u16) } }
/// fields! { #[fields(common(a))] pub enum F { #[cfg(any())] A { a: u8 }, #[cfg(all())] B { a: u16 } } }
///
/// assert_eq!(E::A { id: 1, extra: 2 }.variant_field::<quib!(A), quib!(extra)>(), Some(&2));
/// assert_eq!(*T::B(1, 2).get::<quib!(1)>(), 2);
/// let mut d = D::A { name: "d".into() };
/// d.get_mut::<quib!(name)>().push('!');
/// assert_eq!(d.get::<quib!(name)>(), "d!");
/// assert!(C::B(1, 2).is_variant::<quib!(B)>());
/// assert_eq!(*F::B { a: 3 }.get::<quib!(a)>(), 3u16);
/// ```
#[cfg(doctest)]
struct RejectedEnumForms;
