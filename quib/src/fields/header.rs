//! Reading the struct definition that `fields!` wraps, up to its fields.
//!
//! `__fields_item` walks the head of the definition in steps, each a rule
//! named by a leading `@word` that takes a bounded prefix and hands the rest
//! on: the outer attributes (its own `#[fields(...)]` taken out), the
//! visibility and name, the generics (through `__fields_generics`), the
//! where clause, then the body, which stays one token tree until the
//! emitting rule reads the fields. So the steps depend on the size of the
//! head, not on the number of fields. The context travels as one bracketed
//! tree: `[$d [attributes] [their #[cfg]s] [visibility] Name]`, where `$d` is a `$` token
//! for the `macro_rules!` that the expansion defines; an enum's context
//! begins with `enum`, and its options and variants go to `__fields_enum`.

/// Wraps a struct definition and gives each of its public fields impls of
/// the field traits, keyed by the field's name, or an enum definition and
/// gives its variants and their fields impls of the variant traits; see
/// the [module documentation](mod@crate::fields) for what it accepts and
/// generates.
///
/// ```
/// use quib::{fields, quib, Fields};
///
/// fields! {
///     #[derive(Debug)]
///     pub struct Point { pub x: f64, pub y: f64 }
/// }
///
/// let p = Point { x: 1.0, y: 2.0 };
/// assert_eq!(*p.get::<quib!(y)>(), 2.0);
/// ```
#[macro_export]
macro_rules! fields {
    ($($item:tt)*) => {
        $crate::__fields_item! { @start ($) $($item)* }
    };
}

#[doc(hidden)]
#[macro_export]
macro_rules! __fields_item {
    // `$d` is a `$`, which a transcription can only pass on in a group.
    (@start ($d:tt) $($item:tt)*) => {
        $crate::__fields_item! { @attrs $d [] [[] []] $($item)* }
    };
    // The outer attributes: `#[fields(...)]` gathers options, any other one
    // is kept for the struct.
    (@attrs $d:tt [$($opts:tt)*] $attrs:tt #[fields($($o:tt)*)] $($rest:tt)*) => {
        $crate::__fields_item! { @attrs $d [$($opts)* $($o)* ,] $attrs $($rest)* }
    };
    // A `#[cfg]` is kept for the struct and copied onto its impls.
    (@attrs $d:tt $opts:tt [[$($attrs:tt)*] [$($cfg:tt)*]] #[cfg $($c:tt)*] $($rest:tt)*) => {
        $crate::__fields_item! { @attrs $d $opts [[$($attrs)* #[cfg $($c)*]] [$($cfg)* #[cfg $($c)*]]] $($rest)* }
    };
    (@attrs $d:tt $opts:tt [[$($attrs:tt)*] $cfg:tt] #[$($a:tt)*] $($rest:tt)*) => {
        $crate::__fields_item! { @attrs $d $opts [[$($attrs)* #[$($a)*]] $cfg] $($rest)* }
    };
    (@attrs $d:tt $opts:tt [$attrs:tt $cfg:tt] $vis:vis struct $name:ident $($rest:tt)*) => {
        $crate::__fields_item! { @generics [$d $attrs $cfg [$vis] $name] $opts $($rest)* }
    };
    // An enum's head is read as a struct's; `enum` in the context sends
    // its options and variants to `__fields_enum` at the end.
    (@attrs $d:tt $opts:tt [$attrs:tt $cfg:tt] $vis:vis enum $name:ident $($rest:tt)*) => {
        $crate::__fields_item! { @generics [enum $d $attrs $cfg [$vis] $name] $opts $($rest)* }
    };
    (@attrs $d:tt $opts:tt $attrs:tt $vis:vis union $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields! takes a struct, not a union: the fields of a union overlap, so reading one by name cannot be safe; write a struct, or the impls of `quib::Field` by hand with the unsafe reads they need"
        }
    };
    (@attrs $d:tt $opts:tt $attrs:tt $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields! takes one struct or enum definition: `pub struct Name<...> { pub field: Type, ... }`, `pub struct Name<...>(pub Type, ...);` or `pub enum Name<...> { Variant { field: Type }, ... }`, with attributes before it"
        }
    };

    // The generics, if any.
    (@generics $ctx:tt $opts:tt < $($rest:tt)*) => {
        $crate::__fields_generics! { [__fields_item body "quib::fields!" [$ctx $opts]] [] [] [] [<] [keep] $($rest)* }
    };
    (@generics $ctx:tt $opts:tt $($rest:tt)*) => {
        $crate::__fields_item! { @body [$ctx $opts [] []] $($rest)* }
    };

    // The body, with the where clause before it (named fields) or after it
    // (tuple struct). `$head` is `[$ctx [options] [generics as written]
    // [parameters]]`.
    (@body $head:tt { $($fields:tt)* }) => {
        $crate::__fields_item! { @options [named] [] { $($fields)* } $head }
    };
    (@body $head:tt where $($rest:tt)*) => {
        $crate::__fields_item! { @where_named $head [] $($rest)* }
    };
    (@body $head:tt ( $($fields:tt)* ) ;) => {
        $crate::__fields_item! { @options [tuple] [] ( $($fields)* ) $head }
    };
    (@body $head:tt ( $($fields:tt)* ) where $($rest:tt)*) => {
        $crate::__fields_item! { @where_tuple $head [] ( $($fields)* ) $($rest)* }
    };
    (@body $head:tt ;) => {
        $crate::__fields_item! { @options [unit] [] ; $head }
    };
    (@body $head:tt $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: expected the fields, in braces or in parentheses followed by `;`, after the struct's name and generics"
        }
    };

    // A where clause: its tokens up to the body. Named fields: the body is
    // the last token tree; a tuple struct's clause ends at the final `;`.
    (@where_named $head:tt [$($w:tt)*] { $($fields:tt)* }) => {
        $crate::__fields_item! { @options [named] [$($w)*] { $($fields)* } $head }
    };
    (@where_named $head:tt [$($w:tt)*] ;) => {
        $crate::__fields_item! { @options [unit] [$($w)*] ; $head }
    };
    // Thirty-two or eight tokens a step while more remain, to stay far
    // below the recursion limit on long clauses.
    (@where_named $head:tt [$($w:tt)*] $t1:tt $t2:tt $t3:tt $t4:tt $t5:tt $t6:tt $t7:tt $t8:tt $t9:tt $t10:tt $t11:tt $t12:tt $t13:tt $t14:tt $t15:tt $t16:tt $t17:tt $t18:tt $t19:tt $t20:tt $t21:tt $t22:tt $t23:tt $t24:tt $t25:tt $t26:tt $t27:tt $t28:tt $t29:tt $t30:tt $t31:tt $t32:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_named $head [$($w)* $t1 $t2 $t3 $t4 $t5 $t6 $t7 $t8 $t9 $t10 $t11 $t12 $t13 $t14 $t15 $t16 $t17 $t18 $t19 $t20 $t21 $t22 $t23 $t24 $t25 $t26 $t27 $t28 $t29 $t30 $t31 $t32] $($rest)+ }
    };
    (@where_named $head:tt [$($w:tt)*] $t1:tt $t2:tt $t3:tt $t4:tt $t5:tt $t6:tt $t7:tt $t8:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_named $head [$($w)* $t1 $t2 $t3 $t4 $t5 $t6 $t7 $t8] $($rest)+ }
    };
    (@where_named $head:tt [$($w:tt)*] $t:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_named $head [$($w)* $t] $($rest)+ }
    };
    (@where_tuple $head:tt [$($w:tt)*] $body:tt ;) => {
        $crate::__fields_item! { @options [tuple] [$($w)*] $body $head }
    };
    (@where_tuple $head:tt [$($w:tt)*] $body:tt $t1:tt $t2:tt $t3:tt $t4:tt $t5:tt $t6:tt $t7:tt $t8:tt $t9:tt $t10:tt $t11:tt $t12:tt $t13:tt $t14:tt $t15:tt $t16:tt $t17:tt $t18:tt $t19:tt $t20:tt $t21:tt $t22:tt $t23:tt $t24:tt $t25:tt $t26:tt $t27:tt $t28:tt $t29:tt $t30:tt $t31:tt $t32:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_tuple $head [$($w)* $t1 $t2 $t3 $t4 $t5 $t6 $t7 $t8 $t9 $t10 $t11 $t12 $t13 $t14 $t15 $t16 $t17 $t18 $t19 $t20 $t21 $t22 $t23 $t24 $t25 $t26 $t27 $t28 $t29 $t30 $t31 $t32] $body $($rest)+ }
    };
    (@where_tuple $head:tt [$($w:tt)*] $body:tt $t1:tt $t2:tt $t3:tt $t4:tt $t5:tt $t6:tt $t7:tt $t8:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_tuple $head [$($w)* $t1 $t2 $t3 $t4 $t5 $t6 $t7 $t8] $body $($rest)+ }
    };
    (@where_tuple $head:tt [$($w:tt)*] $body:tt $t:tt $($rest:tt)+) => {
        $crate::__fields_item! { @where_tuple $head [$($w)* $t] $body $($rest)+ }
    };
    (@where_named $($rest:tt)*) => {
        ::core::compile_error! { "quib::fields!: expected the fields in braces, or `;`, after the where clause" }
    };
    (@where_tuple $($rest:tt)*) => {
        ::core::compile_error! { "quib::fields!: expected `;` after the where clause of a tuple struct" }
    };

    // An enum reads its own options (quib/src/fields/enums.rs).
    (@options $kind:tt $w:tt $body:tt [[enum $($ctx:tt)*] $opts:tt $gen:tt $params:tt]) => {
        $crate::__fields_enum! { $kind [$($ctx)*] $gen $params $w $body $opts }
    };
    // The options of `#[fields(...)]`, read one at a time into the state
    // `[[mut into] [skip...] [expose...] [{old new}...] [convert]]`;
    // without an `access(...)`, every kind of access, and conversions only
    // when asked for.
    (@options $kind:tt $w:tt $body:tt [$ctx:tt $opts:tt $gen:tt $params:tt]) => {
        $crate::__fields_item! { @option $kind $w $body [$ctx $gen $params] [[yes yes] [] [] [] [no]] $opts }
    };
    (@option $kind:tt $w:tt $body:tt [$ctx:tt $gen:tt $params:tt] $state:tt [$(,)*]) => {
        $crate::__fields_emit! { $kind $ctx $gen $params $w $body $state }
    };
    (@option $kind:tt $w:tt $body:tt $head:tt [$a:tt $s:tt $e:tt $r:tt $c:tt]
        [$(,)* access($($k:tt)*) $($more:tt)*]) => {
        $crate::__fields_item! { @access $kind $w $body $head [[no no] $s $e $r $c] [$($k)*] [$($more)*] }
    };
    (@option $kind:tt $w:tt $body:tt $head:tt [$a:tt $s:tt $e:tt $r:tt $c:tt]
        [$(,)* convert $($more:tt)*]) => {
        $crate::__fields_item! { @option $kind $w $body $head [$a $s $e $r [yes]] [$($more)*] }
    };
    (@option $kind:tt $w:tt $body:tt $head:tt [$a:tt [$($s:tt)*] $e:tt $r:tt $c:tt]
        [$(,)* skip($($x:tt),* $(,)?) $($more:tt)*]) => {
        $crate::__fields_item! { @option $kind $w $body $head [$a [$($s)* $($x)*] $e $r $c] [$($more)*] }
    };
    (@option $kind:tt $w:tt $body:tt $head:tt [$a:tt $s:tt [$($e:tt)*] $r:tt $c:tt]
        [$(,)* expose($($x:tt),* $(,)?) $($more:tt)*]) => {
        $crate::__fields_item! { @option $kind $w $body $head [$a $s [$($e)* $($x)*] $r $c] [$($more)*] }
    };
    (@option $kind:tt $w:tt $body:tt $head:tt [$a:tt $s:tt $e:tt [$($r:tt)*] $c:tt]
        [$(,)* rename($($old:tt = $new:tt),* $(,)?) $($more:tt)*]) => {
        $crate::__fields_item! { @option $kind $w $body $head [$a $s $e [$($r)* $({$old $new})*] $c] [$($more)*] }
    };
    (@option $($rest:tt)*) => {
        ::core::compile_error! {
            "quib::fields!: `#[fields(...)]` takes `access(ref, mut, into)`, `skip(field, ...)`, `expose(field, ...)`, `rename(field = new_name, ...)` and `convert`, separated by commas"
        }
    };

    // `access(...)`: shared access always; `mut` and `into` when listed.
    (@access $kind:tt $w:tt $body:tt $head:tt $state:tt [ref $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_item! { @access $kind $w $body $head $state [$($($k)*)?] $more }
    };
    (@access $kind:tt $w:tt $body:tt $head:tt [[$m:tt $i:tt] $s:tt $e:tt $r:tt $c:tt] [mut $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_item! { @access $kind $w $body $head [[yes $i] $s $e $r $c] [$($($k)*)?] $more }
    };
    (@access $kind:tt $w:tt $body:tt $head:tt [[$m:tt $i:tt] $s:tt $e:tt $r:tt $c:tt] [into $(, $($k:tt)*)?] $more:tt) => {
        $crate::__fields_item! { @access $kind $w $body $head [[$m yes] $s $e $r $c] [$($($k)*)?] $more }
    };
    (@access $kind:tt $w:tt $body:tt $head:tt $state:tt [] $more:tt) => {
        $crate::__fields_item! { @option $kind $w $body $head $state $more }
    };
    (@access $($rest:tt)*) => {
        ::core::compile_error! { "quib::fields!: `access(...)` lists `ref`, `mut` and `into`, separated by commas" }
    };
}

/// Splits the generic parameters at their top-level commas, keeping each
/// one without its default (`T: Clone = u8` becomes `T: Clone`, `const N:
/// usize = 3` becomes `const N: usize`) and its name for the type in an
/// impl (`T`, `N`, `'a`). `fields!` and `has_fields!` both read their
/// generics here.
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
macro_rules! __fields_generics {
    // A finished parameter, named after its first token, then the next one
    // (`[more]`) or the caller's next step (`[end]`).
    (@finish $top:tt [$($done:tt)*] [$l:lifetime $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__fields_generics! { @next $next $top [$($done)* {[$l $($p)*] $l}] $orig $($rest)* }
    };
    (@finish $top:tt [$($done:tt)*] [const $n:ident $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__fields_generics! { @next $next $top [$($done)* {[const $n $($p)*] $n}] $orig $($rest)* }
    };
    (@finish $top:tt [$($done:tt)*] [$n:ident $($p:tt)*] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__fields_generics! { @next $next $top [$($done)* {[$n $($p)*] $n}] $orig $($rest)* }
    };
    // Nothing after a trailing comma.
    (@finish $top:tt $done:tt [] $orig:tt $next:tt $($rest:tt)*) => {
        $crate::__fields_generics! { @next $next $top $done $orig $($rest)* }
    };
    (@finish [$m:ident $step:ident $who:literal $ctx:tt] $($rest:tt)*) => {
        ::core::compile_error! { ::core::concat!($who, ": expected a generic parameter: a lifetime, a type or `const N: Type`") }
    };
    (@next [more] $top:tt $done:tt $orig:tt $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [] [] $orig [keep] $($rest)* }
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
        $crate::__fields_generics! {
            $top [$($done)* {[$l $(: $b0 $(+ $b)*)?] $l}] [] [] [$($orig)* $l $(: $b0 $(+ $b)*)? ,] [keep] $($rest)*
        }
    };
    ($top:tt [$($done:tt)*] [] [] [$($orig:tt)*] [keep]
        $n:ident $(: $(? $u0:ident)? $($b0:ident)::* $(+ $(? $u:ident)? $($b:ident)::*)*)? $(= $($default:ident)::+)? , $($rest:tt)*) => {
        $crate::__fields_generics! {
            $top [$($done)* {[$n $(: $(? $u0)? $($b0)::* $(+ $(? $u)? $($b)::*)*)?] $n}] [] []
            [$($orig)* $n $(: $(? $u0)? $($b0)::* $(+ $(? $u)? $($b)::*)*)? $(= $($default)::+)? ,] [keep] $($rest)*
        }
    };

    // The closing `>`, alone or as the second half of `>>`.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] $mode:tt > $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done $cur [$($orig)* >] [end] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$open:tt] [$($orig:tt)*] [keep] >> $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done [$($cur)* >] [$($orig)* >>] [end] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$open:tt] [$($orig:tt)*] [drop] >> $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done $cur [$($orig)* >>] [end] $($rest)* }
    };
    // A plain default, skipped in one step.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($d:ident)::+ , $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done $cur [$($orig)* = $($d)::+ ,] [more] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($d:ident)::+ > $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done $cur [$($orig)* = $($d)::+ >] [end] $($rest)* }
    };
    // A comma between parameters; `=` before a default.
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] $mode:tt , $($rest:tt)*) => {
        $crate::__fields_generics! { @finish $top $done $cur [$($orig)* ,] [more] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [] [$($orig:tt)*] [keep] = $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done $cur [] [$($orig)* =] [drop] $($rest)* }
    };
    // Nested angle brackets.
    ($top:tt $done:tt [$($cur:tt)*] [$($open:tt)*] [$($orig:tt)*] [keep] < $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* <] [< $($open)*] [$($orig)* <] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$($open:tt)*] [$($orig:tt)*] [drop] < $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done $cur [< $($open)*] [$($orig)* <] [drop] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$o:tt $($open:tt)*] [$($orig:tt)*] [keep] > $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* >] [$($open)*] [$($orig)* >] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$o:tt $($open:tt)*] [$($orig:tt)*] [drop] > $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done $cur [$($open)*] [$($orig)* >] [drop] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] [$o1:tt $o2:tt $($open:tt)*] [$($orig:tt)*] [keep] >> $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* >>] [$($open)*] [$($orig)* >>] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt [$o1:tt $o2:tt $($open:tt)*] [$($orig:tt)*] [drop] >> $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done $cur [$($open)*] [$($orig)* >>] [drop] $($rest)* }
    };
    // Runs of tokens that never open, close or split a parameter, a few a
    // step: a simple generic path `Into<u8>`, a path's `a::b`, and a bound
    // after `:`, `+` or `?`.
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* $a < $b >] $open [$($orig)* $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] + $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* + $a < $b >] $open [$($orig)* + $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] : $a:ident < $b:ident > $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* : $a < $b >] $open [$($orig)* : $a < $b >] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $a:ident :: $b:ident $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* $a :: $b] $open [$($orig)* $a :: $b] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] : $a:ident $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* : $a] $open [$($orig)* : $a] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] + $a:ident $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* + $a] $open [$($orig)* + $a] [keep] $($rest)* }
    };
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] ? $a:ident $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* ? $a] $open [$($orig)* ? $a] [keep] $($rest)* }
    };
    // Any other token.
    ($top:tt $done:tt [$($cur:tt)*] $open:tt [$($orig:tt)*] [keep] $t:tt $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done [$($cur)* $t] $open [$($orig)* $t] [keep] $($rest)* }
    };
    ($top:tt $done:tt $cur:tt $open:tt [$($orig:tt)*] [drop] $t:tt $($rest:tt)*) => {
        $crate::__fields_generics! { $top $done $cur $open [$($orig)* $t] [drop] $($rest)* }
    };
    ([$m:ident $step:ident $who:literal $ctx:tt] $($rest:tt)*) => {
        ::core::compile_error! { ::core::concat!($who, ": the generic parameters do not end with `>`") }
    };
}
