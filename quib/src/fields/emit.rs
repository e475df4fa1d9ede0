//! What `fields!` writes: the struct again, then one anonymous `const`
//! holding the impls.
//!
//! Everything that depends on the struct alone (its name, generics, where
//! clause, options) is written once, into small `macro_rules!` defined
//! inside that `const`; each field then goes through them with only its
//! own tokens:
//!
//! - `__quib_sort`: tells the fields with keys (`pub` or exposed, not
//!   skipped) from the others, and `__quib_rekey` gives each its key, its
//!   name or the one `rename` gives; they end in the macro they are given:
//! - `__quib_impls`: the impls of one field, inside a `const` of its own
//!   that names the key type once, with the field's `#[cfg]` on it;
//! - `__quib_name`, `__quib_doc`: its entry in `FieldNames` and its docs;
//! - `__quib_write`, `__quib_give`, `__quib_drop`: its part in a conversion;
//! - `__quib_mut`, `__quib_into`, `__quib_slot`, `__quib_convert`: the
//!   access kinds and conversions the options ask for, empty otherwise.
//!
//! A named field is read by `__fields_field` (its visibility and `cfg`s)
//! once for each of these, in the position each needs: items, an array's
//! elements, `concat!`'s arguments, statements.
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
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state [$(::core::stringify!($first $($fname)?)),*] }

            // One associated item per field, named as the field is: two
            // declarations that the compiler reads as one field (`r#a` and
            // `a`) are then a duplicate definition here, whatever the
            // options and attributes made of them.
            #[allow(dead_code)]
            struct __QuibNames;

            $( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [@impls] [[$fty]] } )*

            const __QUIB_ENTRIES: &[::core::option::Option<&str>] =
                &[$( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [[__quib_sort] [__quib_name]] [] } ),*];

            __quib_field_names! { [$( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [[__quib_sort] [__quib_doc]] [] } ),*] }

            __quib_convert! {
                [__quib_source __quib_this]
                [$( __quib_slot_key!($first $($fname)?) )*]
                [__quib_build! {
                    [__quib_target __quib_source]
                    [$( $(#[$($fa)*])* $first $(($($fr)*))? $($fname)? : $fty ),*]
                    [$( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [[__quib_sort] [__quib_write]] [__quib_target __quib_source] } )*]
                }]
                [$( $crate::__fields_field! { @named [$(#[$($fa)*])*] [$first $(($($fr)*))? $($fname)?] [[__quib_sort] [__quib_drop]] [__quib_this] } )*]
            }
        };
    };
    ([tuple] [$d:tt [$($attrs:tt)*] [$($cfg:tt)*] [$($vis:tt)*] $name:ident] [$($gen:tt)*] $params:tt [$($w:tt)*]
        ( $($fields:tt)* ) $state:tt) => {
        $($attrs)*
        $($vis)* struct $name $($gen)* ( $($fields)* ) where $($w)*;

        $($cfg)*
        const _: () = {
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state [] }
            $crate::__fields_tuple! {
                [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
                 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63]
                []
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
            $crate::__fields_emit! { @shared $d $name $params [$($w)*] $state [] }
            const __QUIB_ENTRIES: &[::core::option::Option<&str>] = &[];
            __quib_field_names! { [] }
            __quib_convert! { [__quib_source __quib_this] [] [Self {}] [] }
        };
    };
    ([named] $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: expected named fields, `attributes visibility name: Type`, separated by commas"
        }
    };

    // What every field shares, written once.
    (@shared $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]
        [[$mut:tt $into:tt] [$($skip:tt)*] [$($expose:tt)*] [$({$old:tt $new:tt})*] [$convert:tt]] [$($declared:expr),*]) => {
        impl<$($($decl)*),*> $crate::Fields for $name<$($arg),*> where $($w)* {}

        // Each field that the options name must be a field of the struct
        // itself: a misspelt name is an error here (a struct pattern never
        // looks through `Deref`), rather than an option that silently does
        // nothing; and it must be spelt as the struct spells it, raw or not,
        // or the options' matching below would miss it.
        #[allow(dead_code, clippy::multiple_bound_locations)]
        fn __quib_named_in_options<$($($decl)*),*>(this: &$name<$($arg),*>) where $($w)* {
            $(let $name { $skip: _, .. } = this;)*
            $(let $name { $expose: _, .. } = this;)*
            $(let $name { $old: _, .. } = this;)*
        }
        const _: () = $crate::__private::check_spellings(
            &[$(::core::stringify!($skip),)* $(::core::stringify!($expose),)* $(::core::stringify!($old),)*],
            &[$($declared),*],
            &[
                $(::core::concat!("quib::fields!: `", ::core::stringify!($skip), "` in `skip(...)` names a field that the struct spells the other way, with or without `r#`; spell it as the struct does"),)*
                $(::core::concat!("quib::fields!: `", ::core::stringify!($expose), "` in `expose(...)` names a field that the struct spells the other way, with or without `r#`; spell it as the struct does"),)*
                $(::core::concat!("quib::fields!: `", ::core::stringify!($old), "` in `rename(...)` names a field that the struct spells the other way, with or without `r#`; spell it as the struct does"),)*
            ],
        );

        // The check that a tuple struct has exactly the fields that were
        // numbered: an exhaustive pattern, so a field that an attribute
        // removed, which would shift every index after it, stops the build.
        macro_rules! __quib_exact {
            ($d({$d index:tt $d vis:tt})*) => {
                #[allow(dead_code, clippy::multiple_bound_locations)]
                fn __quib_exact<$($($decl)*),*>(this: &$name<$($arg),*>) where $($w)* {
                    let $name { $d($d index: _),* } = this;
                }
                const __QUIB_ENTRIES: &[::core::option::Option<&str>] =
                    &[$d(__quib_sort! { [__quib_name] $d index $d vis [] }),*];
                __quib_field_names! { [$d(__quib_sort! { [__quib_doc] $d index $d vis [] }),*] }
                __quib_convert! {
                    [__quib_source __quib_this]
                    [$d(__quib_slot_key!($d index))*]
                    [Self { $d($d index: __quib_sort! { [__quib_give] $d index $d vis [] __quib_source }),* }]
                    [$d(__quib_sort! { [__quib_drop] $d index $d vis [] __quib_this })*]
                }
            };
        }

        // The keys' texts: one entry per declared field, `None` where the
        // field has no key, kept in order by `texts`.
        const __QUIB_NAMES: [&str; $crate::__private::count(__QUIB_ENTRIES)] = $crate::__private::texts(__QUIB_ENTRIES);

        // `FieldNames`, with the keys as `quib!` writes them in its docs:
        // the one impl of the type's page that lists them, as the impls of
        // each field are hidden there.
        macro_rules! __quib_field_names {
            ([$d($d key:expr),*]) => {
                #[doc = ::core::concat!(
                    "The fields' keys, in declaration order: ", $d($d key,)*
                    "\n\nEach key is a type, which compiler messages print as `Quib<(quib::__i, quib::__d,)>` for `quib!(id)`: one marker per byte of the field's name."
                )]
                impl<$($($decl)*),*> $crate::FieldNames for $name<$($arg),*> where $($w)* {
                    const NAMES: &'static [&'static str] = &__QUIB_NAMES;
                }
            };
        }

        // A field's key in those docs.
        macro_rules! __quib_doc {
            ($d field:tt [$d key:tt] [picked] $d cfg:tt) => { ::core::concat!("`quib!(", ::core::stringify!($d key), ")` ") };
            ($d field:tt [$d key:tt] [private] $d cfg:tt) => { "" };
        }

        // Which fields have keys, and what each key is: `__quib_sort` tells
        // the fields that get impls (`pub` or exposed, not skipped) from
        // the others, `__quib_rekey` applies `rename`, and the macro named
        // first gets `field [key] [picked|private]` and the rest.
        macro_rules! __quib_sort {
            $(([$d then:ident] $skip $d vis:tt $d($d rest:tt)*) => { __quib_rekey! { [$d then] [private] $skip $d($d rest)* } };)*
            $(([$d then:ident] $expose $d vis:tt $d($d rest:tt)*) => { __quib_rekey! { [$d then] [picked] $expose $d($d rest)* } };)*
            ([$d then:ident] $d field:tt [pub] $d($d rest:tt)*) => { __quib_rekey! { [$d then] [picked] $d field $d($d rest)* } };
            ([$d then:ident] $d field:tt $d vis:tt $d($d rest:tt)*) => { __quib_rekey! { [$d then] [private] $d field $d($d rest)* } };
        }

        macro_rules! __quib_rekey {
            $(([$d then:ident] $d p:tt $old $d($d rest:tt)*) => { $d then! { $old [$new] $d p $d($d rest)* } };)*
            ([$d then:ident] $d p:tt $d field:tt $d($d rest:tt)*) => { $d then! { $d field [$d field] $d p $d($d rest)* } };
        }

        // The key type of a field declared `vis name` or `name`, or of a
        // tuple field's index, after `rename`.
        macro_rules! __quib_slot_key {
            ($d vis:ident $d field:tt) => { __quib_slot_key!($d field) };
            $(($old) => { $crate::__fields_key!($new) };)*
            ($d field:tt) => { $crate::__fields_key!($d field) };
        }

        // A field's entry in the keys' texts.
        macro_rules! __quib_name {
            ($d field:tt [$d key:tt] [picked] $d cfg:tt) => { $crate::__fields_name! { $d key $d cfg } };
            ($d field:tt [$d key:tt] [private] $d cfg:tt) => { ::core::option::Option::None };
        }

        macro_rules! __quib_impls {
            ($d field:tt [$d key:tt] [private] $d cfg:tt $d ty:tt) => {
                __quib_slot! { [$d key] [private] $d cfg }
            };
            ($d field:tt [$d key:tt] [picked] [$d($d cfg:tt)*] [$d ty:ty]) => {
                __quib_slot! { [$d key] [present] [$d($d cfg)*] [$d ty] }

                $d($d cfg)*
                const _: () = {
                    type __Key = $crate::__fields_key!($d key);

                    #[doc(hidden)]
                    impl<$($($decl)*),*> $crate::Field<__Key> for $name<$($arg),*> where $($w)* {
                        type Type = $d ty;
                    }

                    #[doc(hidden)]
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
        $crate::__fields_emit! { @convert [$mut $into $convert] $d $name [$({[$($decl)*] $arg})*] [$($w)*] }
    };

    (@mut yes $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]) => {
        macro_rules! __quib_mut {
            ($d field:tt [$d ty:ty]) => {
                #[doc(hidden)]
                impl<$($($decl)*),*> $crate::GetFieldMut<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    fn get_field_mut(&mut self) -> &mut $d ty {
                        &mut self.$d field
                    }
                }

                // SAFETY: each point rests on what the compiler checks, not
                // on this macro's reading of the struct:
                // - `field` is a field of `Self` itself: the struct pattern
                //   in `place` names no other (it never goes through
                //   `Deref`), so `(*this).field` is that field, not a place
                //   behind it;
                // - it is aligned: `get_field_mut` above takes
                //   `&mut self.field`, which does not compile for a field of
                //   a packed struct that may be unaligned;
                // - different keys give different fields: two impls for one
                //   key conflict, each field declaration gets one key, and
                //   two declarations that the compiler takes for one field
                //   (`r#a` and `a`) are a duplicate item of `__QuibNames`; a
                //   tuple struct's indices are its fields by `__quib_exact`.
                #[doc(hidden)]
                unsafe impl<$($($decl)*),*> $crate::FieldPlace<__Key> for $name<$($arg),*> where $($w)* {
                    #[inline]
                    unsafe fn place(this: *mut Self) -> *mut $d ty {
                        // SAFETY: the caller passes a pointer to a live
                        // `Self`. The struct pattern names only a field of
                        // `Self` itself, never one reached through `Deref`
                        // (`offset_of!` would too, but not for an unsized
                        // field), so `(*this).field` is that field; `_`
                        // reads nothing, and the place is made without a
                        // reference.
                        unsafe {
                            let Self { $d field: _, .. } = *this;
                            &raw mut (*this).$d field
                        }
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
                #[doc(hidden)]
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

    // Conversions by field name, when `convert` is asked for: they take
    // fields by value through their places, so need `mut` and `into`.
    (@convert [yes yes yes] $d:tt $name:ident [$({[$($decl:tt)*] $arg:tt})*] [$($w:tt)*]) => {
        // What each declared field needs from a conversion's source: its
        // value, nothing (a `cfg` removed it), or a key no source can give.
        #[allow(dead_code)]
        struct __QuibSlots<T: ?::core::marker::Sized>(::core::marker::PhantomData<T>);

        macro_rules! __quib_slot {
            ([$d key:tt] [present] [$d(#[cfg($d($d c:tt)*)])*] [$d ty:ty]) => {
                $d(#[cfg($d($d c)*)])*
                #[doc(hidden)]
                impl<$($($decl)*),*> $crate::__private::Slot<$crate::__fields_key!($d key)> for __QuibSlots<$name<$($arg),*>> where $($w)* {
                    type Part = $crate::__private::Present<$d ty>;
                }
                __quib_slot! { [$d key] [absent] [$d(#[cfg($d($d c)*)])*] }
            };
            ([$d key:tt] [private] [$d(#[cfg($d($d c:tt)*)])*]) => {
                $d(#[cfg($d($d c)*)])*
                #[doc(hidden)]
                impl<$($($decl)*),*> $crate::__private::Slot<$crate::__fields_key!($d key)> for __QuibSlots<$name<$($arg),*>> where $($w)* {
                    type Part = $crate::__private::Private;
                }
                __quib_slot! { [$d key] [absent] [$d(#[cfg($d($d c)*)])*] }
            };
            ([$d key:tt] [absent] [$d(#[cfg($d($d c:tt)*)])*]) => {
                #[cfg(not(all($d($d($d c)*),*)))]
                #[doc(hidden)]
                impl<$($($decl)*),*> $crate::__private::Slot<$crate::__fields_key!($d key)> for __QuibSlots<$name<$($arg),*>> where $($w)* {
                    type Part = $crate::__private::Absent;
                }
            };
        }

        // `from_fields`'s target: a struct expression where every field is
        // `pub` with nothing but doc comments on it, so that the compiler
        // sees each field's place and that all are there; otherwise a
        // `MaybeUninit` filled a field at a time, each under its `cfg`s.
        macro_rules! __quib_build {
            ([$d target:ident $d source:ident] [$d($d(#[doc = $d doc:literal])* pub $d field:ident : $d ty:ty),* $d(,)?] $d writes:tt) => {
                Self { $d($d field: __quib_sort! { [__quib_give] $d field [pub] [] $d source }),* }
            };
            ([$d target:ident $d source:ident] $d fields:tt [$d($d write:tt)*]) => {{
                let mut target = ::core::mem::MaybeUninit::<Self>::uninit();
                let $d target: *mut Self = target.as_mut_ptr();
                $d($d write)*
                // SAFETY: each field of the target was written once above:
                // one statement per declared field under its `cfg`s, each a
                // field of `Self` itself (`offset_of!`), declarations one
                // field each (`__QuibNames`).
                unsafe { target.assume_init() }
            }};
        }

        // A key's text as `FieldNames` lists it, checked against its key
        // type's own text where a conversion is compiled: `DropRest`
        // compares the texts.
        macro_rules! __quib_key_text {
            ($d key:tt) => {
                $crate::__private::checked_text(
                    $crate::__fields_key_text!($d key),
                    <$crate::__fields_key!($d key) as $crate::QuibStr>::STR,
                )
            };
        }

        // One field's value, given by the source.
        macro_rules! __quib_give {
            ($d field:tt [$d key:tt] $d p:tt $d cfg:tt $d source:ident) => {{
                const {
                    __quib_key_text!($d key);
                }
                // SAFETY: `source` points to the live source, whose field
                // of this key no other field of the target has (the
                // target's keys are different), so it was not given before.
                let value = unsafe {
                    <__S as $crate::__private::Give<
                        $crate::__fields_key!($d key),
                        <__QuibSlots<Self> as $crate::__private::Slot<$crate::__fields_key!($d key)>>::Part,
                    >>::give($d source)
                };
                __quib_value!($d p value)
            }};
        }

        // One field of `from_fields`'s target, written from the source.
        macro_rules! __quib_write {
            ($d field:tt [$d key:tt] $d p:tt [$d($d cfg:tt)*] $d target:ident $d source:ident) => {
                $d($d cfg)*
                {
                    // A field of `Self` itself, never one behind `Deref`.
                    let _ = ::core::mem::offset_of!(Self, $d field);
                    let value = __quib_give! { $d field [$d key] $d p [] $d source };
                    // SAFETY: `target` points into the `MaybeUninit` being
                    // filled, and the place is made without a reference.
                    unsafe { ::core::ptr::write(&raw mut (*$d target).$d field, value) }
                }
            };
        }

        // A field without a key is never given (`Private` has no `Give`),
        // and its part's value is uninhabited.
        macro_rules! __quib_value {
            ([picked] $d value:ident) => { $d value };
            ([private] $d value:ident) => { match $d value {} };
        }

        // One field of a source, dropped unless the target took it.
        macro_rules! __quib_drop {
            ($d field:tt [$d key:tt] [picked] [$d($d cfg:tt)*] $d this:ident) => {
                $d($d cfg)*
                {
                    let _ = ::core::mem::offset_of!(Self, $d field);
                    if !const { $crate::__private::taken(<__T as $crate::FieldNames>::NAMES, __quib_key_text!($d key)) } {
                        // SAFETY: the caller's `this` points to a live
                        // `Self`, and this field was not taken.
                        unsafe { ::core::ptr::drop_in_place(&raw mut (*$d this).$d field) }
                    }
                }
            };
            ($d field:tt [$d key:tt] [private] [$d($d cfg:tt)*] $d this:ident) => {
                $d($d cfg)*
                {
                    let _ = ::core::mem::offset_of!(Self, $d field);
                    // SAFETY: as above; a field without a key is never taken.
                    unsafe { ::core::ptr::drop_in_place(&raw mut (*$d this).$d field) }
                }
            };
        }

        macro_rules! __quib_convert {
            ([$d source:ident $d this:ident] [$d($d key:ty)*] [$d($d build:tt)*] [$d($d drop:tt)*]) => {
                impl<$($($decl)*),*> $name<$($arg),*> where $($w)* {
                    /// Builds the value from any value that gives each of its
                    /// fields by value, under the same key and with the same
                    /// type; the source's other fields are dropped. See
                    /// [`quib::fields`](mod@$crate::fields).
                    #[inline]
                    // Giving a field without a key is a `match` on its
                    // uninhabited value.
                    #[allow(unreachable_code)]
                    pub fn from_fields<__T, __S>(source: __T) -> Self
                    where
                        __T: $crate::__private::IntoSource<Source = __S>,
                        __S: $crate::__private::DropRest,
                        $d(__S: $crate::__private::Give<$d key, <__QuibSlots<Self> as $crate::__private::Slot<$d key>>::Part>,)*
                    {
                        let mut source = $crate::__private::IntoSource::into_source(source);
                        let $d source: *mut __S = &mut *source;
                        // SAFETY: `source` is live and nothing drops it; the
                        // target below reads it only through `Give`, once a
                        // key. The guard drops the rest when the target is
                        // built, after the reads, so that the target is
                        // built where it is returned.
                        let _rest = unsafe { $crate::__private::RestGuard::<__S, Self>::new($d source) };
                        $d($d build)*
                    }
                }

                #[doc(hidden)]
                impl<$($($decl)*),*> $crate::__private::IntoSource for $name<$($arg),*> where $($w)* {
                    type Source = Self;

                    #[inline]
                    fn into_source(self) -> ::core::mem::ManuallyDrop<Self> {
                        ::core::mem::ManuallyDrop::new(self)
                    }
                }

                // SAFETY: one statement per declared field, under its
                // `cfg`s, each a field of `Self` itself (`offset_of!`);
                // a field is skipped exactly when its key's text is among
                // the target's keys and the field has a key, which is when
                // `Give` took it.
                #[doc(hidden)]
                unsafe impl<$($($decl)*),*> $crate::__private::DropRest for $name<$($arg),*> where $($w)* {
                    #[inline]
                    unsafe fn drop_rest<__T: $crate::FieldNames + ?::core::marker::Sized>($d this: *mut Self) {
                        $d($d drop)*
                    }
                }
            };
        }
    };
    (@convert [$mut:tt $into:tt yes] $d:tt $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: `convert` takes and gives fields by value through their places, so it needs `mut` and `into` access; leave out `access(...)`, or list `mut` and `into` in it"
        }
        $crate::__fields_emit! { @convert [no] $d }
    };
    (@convert $flags:tt $d:tt $($rest:tt)*) => {
        macro_rules! __quib_slot {
            ($d($d field:tt)*) => {};
        }
        macro_rules! __quib_convert {
            ($d($d field:tt)*) => {};
        }
    };
}

/// One field: its visibility (`pub`, restricted or private) and the
/// attributes that decide whether it exists, then `__quib_sort`: into
/// `__quib_impls` (`[@impls]`), or into the macro that `[[__quib_sort]
/// [macro]]` names, with the tokens after it.
///
/// A named field's `#[cfg]`s, read by `__fields_cfgs` (cfgs.rs), are
/// copied onto its impls. An attribute whose effect cannot be read there
/// (one passed in as a `meta` fragment, a nested `cfg_attr`) is kept on
/// the field only; if it removes the field, the struct patterns of the
/// impls stop the build. A tuple field is named by its position, so any
/// attribute that might remove one is refused.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_field {
    // `[m target]` is where `__fields_cfgs` goes with the field's
    // `#[cfg]`s: `[[macro] [target]]`, called as `macro! { [target] field
    // [vis] [cfgs] post... }`, or `[@impls]` for the field's impls.
    (@named $attrs:tt [pub $field:ident] [$m:tt $target:tt] $post:tt) => {
        $crate::__fields_cfgs! { [$m $target $field [pub]] [] $attrs $post }
    };
    (@named $attrs:tt [pub $restriction:tt $field:ident] [$m:tt $target:tt] $post:tt) => {
        $crate::__fields_cfgs! { [$m $target $field [restricted]] [] $attrs $post }
    };
    (@named $attrs:tt [$field:ident] [$m:tt $target:tt] $post:tt) => {
        $crate::__fields_cfgs! { [$m $target $field [private]] [] $attrs $post }
    };

    // A tuple field is named by its index; a `#[cfg]` on one would renumber
    // the fields after it.
    (@tuple $index:tt $vis:tt [#[cfg $($c:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @tuple_cfg }
    };
    (@tuple $index:tt $vis:tt [#[r#cfg $($c:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @tuple_cfg }
    };
    (@tuple $index:tt $vis:tt [#[cfg_attr($($a:tt)*)] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $index $vis [$($attrs)*] $ty }
    };
    (@tuple $index:tt $vis:tt [#[$first:ident $($a:tt)*] $($attrs:tt)*] $ty:tt) => {
        $crate::__fields_field! { @tuple $index $vis [$($attrs)*] $ty }
    };
    (@tuple $index:tt $vis:tt [#[$($a:tt)*] $($attrs:tt)*] $ty:tt) => {
        ::core::compile_error! {
            "quib::fields!: an attribute on a field of a tuple struct that cannot be read here (passed in as a `meta` fragment?) might remove the field and renumber the fields after it; write it out, or use named fields"
        }
    };
    (@tuple $index:tt $vis:tt [] $ty:tt) => {
        __quib_sort! { [__quib_impls] $index $vis [] $ty }
    };
    (@tuple_cfg) => {
        ::core::compile_error! {
            "quib::fields!: `#[cfg]` on a field of a tuple struct, written out or through `cfg_attr`, would renumber the fields after it; use named fields for a field that is compiled conditionally"
        }
    };
    // The attributes that a tuple field's `cfg_attr` may apply: any `cfg`
    // among them, or one that cannot be read, is refused.
    (@tuple_cfg_attr [cfg $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg }
    };
    (@tuple_cfg_attr [r#cfg $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg }
    };
    (@tuple_cfg_attr [cfg_attr $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg }
    };
    (@tuple_cfg_attr [, $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [$t:ident $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [($($g:tt)*) $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [$l:literal $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [= $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [:: $($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_field! { @tuple_cfg_attr [$($a)*] $($rest)* }
    };
    (@tuple_cfg_attr [] $index:tt $vis:tt $attrs:tt $ty:tt) => {
        $crate::__fields_field! { @tuple $index $vis $attrs $ty }
    };
    (@tuple_cfg_attr $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: a `cfg_attr` on a field of a tuple struct whose attributes cannot be read here might remove the field and renumber the fields after it; write them out, or use named fields"
        }
    };
}

/// The fields of a tuple struct, one per step, numbered from the list of
/// indices; the numbers used are gathered for `__quib_exact`. The
/// restricted visibilities come first: `pub (crate)` is a visibility,
/// `pub (u8, u16)` a public field of a tuple type. Each step reads one field
/// and writes both its impls and the next step, so that the nesting grows
/// by one level a field and 64 fields stay below the default recursion
/// limit.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_tuple {
    ([$($index:tt)*] [$($seen:tt)*]) => {
        __quib_exact! { $($seen)* }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* pub (crate) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [restricted] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [restricted]}] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* pub (self) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [restricted] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [restricted]}] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* pub (super) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [restricted] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [restricted]}] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* pub (in $($path:tt)*) $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [restricted] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [restricted]}] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* pub $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [pub] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [pub]}] $($($rest)*)? }
    };
    ([$index:tt $($more:tt)*] [$($seen:tt)*] $(#[$($a:tt)*])* $ty:ty $(, $($rest:tt)*)?) => {
        $crate::__fields_field! { @tuple $index [private] [$(#[$($a)*])*] [$ty] }
        $crate::__fields_tuple! { [$($more)*] [$($seen)* {$index [private]}] $($($rest)*)? }
    };
    ([] $seen:tt $($rest:tt)+) => {
        ::core::compile_error! { "quib::fields!: a tuple struct takes at most 64 fields; use named fields" }
    };
}

/// The entry of a field with a key in the keys' texts: `Some` of the
/// key's text where the field's `cfg`s hold.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_name {
    ($key:tt [$(#[cfg $c:tt])*]) => {
        if true $(&& ::core::cfg! $c)* {
            ::core::option::Option::Some($crate::__fields_key_text!($key))
        } else {
            ::core::option::Option::None
        }
    };
}

/// A key's text: an identifier's own, less `r#`, which is the text of its
/// key type without reading that back (which costs far more); a literal's
/// read back from its key type. Code that relies on the two agreeing
/// checks it with `__private::checked_text` where it is compiled.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_key_text {
    ($key:ident) => {
        $crate::__private::ident_text(::core::stringify!($key))
    };
    ($key:literal) => {
        <$crate::__fields_key!($key) as $crate::QuibStr>::STR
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
