//! The generic parameters of a `has_fields!` trait.

/// Splits the generic parameters at their top-level commas, keeping each
/// one without its default (`T: Clone = u8` becomes `T: Clone`, `const N:
/// usize = 3` becomes `const N: usize`) and its name for the type in an
/// impl (`T`, `N`, `'a`).
///
/// State: `[then] [done parameters] [current parameter] [open <s]
/// [generics as written] [keep|drop]`, then the tokens. `then` is `[macro
/// step "caller" [context]]`: at the closing `>` the walk goes on with
/// `macro! { @step [context... [generics as written] [done]] rest... }`,
/// and its errors begin with `caller`. `done` holds `{[declaration] name}`
/// for each parameter; `drop` skips a default. Nested `<...>` are counted
/// so that their commas, `=` and `>` stay inside; `>>` closes two.
#[doc(hidden)]
#[macro_export]
macro_rules! __has_fields_generics {
    // A finished parameter, named after its first token, then the next one
    // (`[more]`) or the caller's next step (`[end]`).
    (@finish $top:tt [$($done:tt)*] [$l:lifetime $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { @next $next $top [$($done)* {[$l $($p)*] $l}] $orig $($rest)* }
    };
    (@finish $top:tt [$($done:tt)*] [const $n:ident $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { @next $next $top [$($done)* {[const $n $($p)*] $n}] $orig $($rest)* }
    };
    (@finish $top:tt [$($done:tt)*] [$n:ident $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { @next $next $top [$($done)* {[$n $($p)*] $n}] $orig $($rest)* }
    };
    // Nothing after a trailing comma.
    (@finish $top:tt $done:tt [] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { @next $next $top $done $orig $($rest)* }
    };
    (@finish [$m:ident $step:ident $who:literal $ctx:tt] $($rest:tt)*) => {
        $crate::__private::compile_error! { $crate::__private::concat!($who, ": expected a generic parameter: a lifetime, a type or `const N: Type`") }
    };
    (@next [more] $top:tt $done:tt $orig:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [] [] $orig [keep] $($rest)* }
    };
    (@next [end] [$m:ident $step:ident $who:literal [$($ctx:tt)*]] $done:tt $orig:tt $($rest:tt)*) => {
        $crate::$m! { @$step [$($ctx)* $orig $done] $($rest)* }
    };

    // A parameter of the common shapes, taken whole: a lifetime with its
    // bounds, or a type whose bounds and default are plain paths or
    // `?Sized` (`T: ?Sized + core::fmt::Debug = str`). Any other falls through to the
    // token steps below.
    ($top:tt [$($done:tt)*] [] [] [$($orig:tt)*] [keep]
        $l:lifetime $(: $b0:lifetime $(+ $b:lifetime)*)? , $($rest:tt)*) => {
        $crate::__has_fields_generics! {
            $top [$($done)* {[$l $(: $b0 $(+ $b)*)?] $l}] [] [] [$($orig)* $l $(: $b0 $(+ $b)*)? ,] [keep] $($rest)*
        }
    };
    ($top:tt [$($done:tt)*] [] [] [$($orig:tt)*] [keep]
        $n:ident $(: $(? $u0:ident)? $($b0:ident)::* $(+ $(? $u:ident)? $($b:ident)::*)*)? $(= $($default:ident)::+)? , $($rest:tt)*) => {
        $crate::__has_fields_generics! {
            $top [$($done)* {[$n $(: $(? $u0)? $($b0)::* $(+ $(? $u)? $($b)::*)*)?] $n}] [] []
            [$($orig)* $n $(: $(? $u0)? $($b0)::* $(+ $(? $u)? $($b)::*)*)? $(= $($default)::+)? ,] [keep] $($rest)*
        }
    };

    // The closing `>`, alone or as the second half of `>>`.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] $mode:tt > $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done $cur [$($orig)* >] [end] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$open:tt] [$($orig:tt)*] [keep] >> $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done [$($cur)* >] [$($orig)* >>] [end] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$open:tt] [$($orig:tt)*] [drop] >> $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done $cur [$($orig)* >>] [end] $($rest)* }
    };
    // A plain default, skipped in one step.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($d:ident)::+ , $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done $cur [$($orig)* = $($d)::+ ,] [more] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($d:ident)::+ > $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done $cur [$($orig)* = $($d)::+ >] [end] $($rest)* }
    };
    // A comma between parameters; `=` before a default.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] $mode:tt , $($rest:tt)*) => {
        $crate::__has_fields_generics! { @finish $top $done $cur [$($orig)* ,] [more] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done $cur [] [$($orig)* =] [drop] $($rest)* }
    };
    // Nested angle brackets.
    ($top:tt $done:tt [$($cur:tt)*] [$($open:tt)*] [$($orig:tt)*] [keep] < $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* <] [< $($open)*] [$($orig)* <] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$($open:tt)*] [$($orig:tt)*] [drop] < $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done $cur [< $($open)*] [$($orig)* <] [drop] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$o:tt $($open:tt)*] [$($orig:tt)*] [keep] > $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* >] [$($open)*] [$($orig)* >] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$o:tt $($open:tt)*] [$($orig:tt)*] [drop] > $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done $cur [$($open)*] [$($orig)* >] [drop] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$o1:tt $o2:tt $($open:tt)*] [$($orig:tt)*] [keep] >> $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* >>] [$($open)*] [$($orig)* >>] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$o1:tt $o2:tt $($open:tt)*] [$($orig:tt)*] [drop] >> $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done $cur [$($open)*] [$($orig)* >>] [drop] $($rest)* }
    };
    // Runs of tokens that never open, close or split a parameter, a few a
    // step: a simple generic path `Into<u8>`, a path's `a::b`, and a bound
    // after `:`, `+` or `?`.
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* $a < $b >] $open [$($orig)* $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] + $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* + $a < $b >] $open [$($orig)* + $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] : $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* : $a < $b >] $open [$($orig)* : $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $a:ident :: $b:ident $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* $a :: $b] $open [$($orig)* $a :: $b] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] : $a:ident $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* : $a] $open [$($orig)* : $a] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] + $a:ident $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* + $a] $open [$($orig)* + $a] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] ? $a:ident $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* ? $a] $open [$($orig)* ? $a] [keep] $($rest)* }
    };
    // Any other token.
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $t:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done [$($cur)* $t] $open [$($orig)* $t] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt $open:tt [$($orig:tt)*] [drop] $t:tt $($rest:tt)*) => {
        $crate::__has_fields_generics! { $top $done $cur $open [$($orig)* $t] [drop] $($rest)* }
    };
    ([$m:ident $step:ident $who:literal $ctx:tt] $($rest:tt)*) => {
        $crate::__private::compile_error! { $crate::__private::concat!($who, ": the generic parameters do not end with `>`") }
    };
}
