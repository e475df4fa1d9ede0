//! The `#[cfg]`s among the attributes of a named field or a variant, read
//! so that the impls `fields!` writes for it exist exactly when it does.
//! The struct fields (emit.rs) and the variants and their fields
//! (enums.rs) all go through this one reading.

/// Gathers the `#[cfg]`s among `attributes`, then goes on with
/// `macro! { pre... [cfgs] post... }`; the call is `__fields_cfgs! {
/// [[macro] pre...] [] [attributes] [post...] }`, or `[@impls field
/// [vis]]` for a struct field's impls.
///
/// A `cfg` (also spelt `r#cfg`) is kept, and a `cfg_attr(p, cfg(c))`
/// becomes `cfg(any(not(p), c))`, which holds exactly when the item is
/// there. An attribute whose effect this cannot read (one passed in as a
/// `meta` fragment, a nested `cfg_attr`) is left to the compiler: if it
/// removes the item, the patterns of the impls name what is not there.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_cfgs {
    ($then:tt [$($cfg:tt)*] [#[cfg $($c:tt)*] $($attrs:tt)*] $post:tt) => {
        $crate::__fields_cfgs! { $then [$($cfg)* #[cfg $($c)*]] [$($attrs)*] $post }
    };
    ($then:tt [$($cfg:tt)*] [#[r#cfg $($c:tt)*] $($attrs:tt)*] $post:tt) => {
        $crate::__fields_cfgs! { $then [$($cfg)* #[cfg $($c)*]] [$($attrs)*] $post }
    };
    ($then:tt $cfg:tt [#[cfg_attr($p:meta, $($a:tt)*)] $($attrs:tt)*] $post:tt) => {
        $crate::__fields_cfgs! { @cfg_attr [$p] [$($a)*] $then $cfg [$($attrs)*] $post }
    };
    ($then:tt $cfg:tt [#[$($a:tt)*] $($attrs:tt)*] $post:tt) => {
        $crate::__fields_cfgs! { $then $cfg [$($attrs)*] $post }
    };
    // A named struct field's impls (emit.rs), written here rather than a
    // step later, as every field of every struct comes this way: an item
    // named after the field, which makes two declarations of one field a
    // duplicate definition, then the impls themselves.
    ([@impls $field:tt $vis:tt] [$($cfg:tt)*] [] [$ty:tt]) => {
        $($cfg)*
        #[allow(dead_code)]
        impl __QuibNames {
            #[allow(non_upper_case_globals)]
            const $field: () = ();
        }

        __quib_sort! { [__quib_impls] $field $vis [$($cfg)*] $ty }
    };
    // The general form below for a local macro and three tokens before
    // the `cfg`s, matched without repetitions: a struct field's other
    // readings (emit.rs), also on every field's path.
    ([[$m:ident] $target:tt $field:tt $vis:tt] $cfg:tt [] [$($post:tt)*]) => {
        $m! { $target $field $vis $cfg $($post)* }
    };
    ([[$($m:tt)*] $($pre:tt)*] $cfg:tt [] [$($post:tt)*]) => {
        $($m)*! { $($pre)* $cfg $($post)* }
    };

    // The attributes of a `cfg_attr(p, ...)`, a token at a time: each
    // `cfg(c)` among them adds `cfg(any(not(p), c))`.
    (@cfg_attr [$p:meta] [$(,)? cfg($($c:tt)*) $($a:tt)*] $then:tt [$($cfg:tt)*] $attrs:tt $post:tt) => {
        $crate::__fields_cfgs! { @cfg_attr [$p] [$($a)*] $then [$($cfg)* #[cfg(any(not($p), $($c)*))]] $attrs $post }
    };
    (@cfg_attr [$p:meta] [$(,)? r#cfg($($c:tt)*) $($a:tt)*] $then:tt [$($cfg:tt)*] $attrs:tt $post:tt) => {
        $crate::__fields_cfgs! { @cfg_attr [$p] [$($a)*] $then [$($cfg)* #[cfg(any(not($p), $($c)*))]] $attrs $post }
    };
    (@cfg_attr $p:tt [$t:tt $($a:tt)*] $then:tt $cfg:tt $attrs:tt $post:tt) => {
        $crate::__fields_cfgs! { @cfg_attr $p [$($a)*] $then $cfg $attrs $post }
    };
    (@cfg_attr $p:tt [] $then:tt $cfg:tt $attrs:tt $post:tt) => {
        $crate::__fields_cfgs! { $then $cfg $attrs $post }
    };
}
