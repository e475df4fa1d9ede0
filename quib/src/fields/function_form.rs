//! `fields! { item }`: the derive written as a function-like macro, for
//! code that wraps its types instead of deriving.

/// `#[derive(quib::Fields)]` as a function-like macro: `fields! { item }`
/// is the item with the derive on it, so it takes the same struct or enum,
/// the same `#[fields(...)]` options at the type and on fields, and gives
/// the same impls; see the [module documentation](mod@crate::fields).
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
///
/// It takes one item; for several, write one `fields!` (or one derive)
/// each:
///
/// ```compile_fail
/// quib::fields! { pub struct A { pub a: u8 } pub struct B { pub b: u8 } }
/// ```
///
/// The derive names this crate by the path `fields!` is called through,
/// so it works where `quib` is renamed or re-exported.
#[macro_export]
macro_rules! fields {
    ($item:item) => {
        #[derive($crate::Fields)]
        #[fields(crate = $crate)]
        $item
    };
    ($item:item $($more:tt)+) => {
        ::core::compile_error! {
            "quib::fields! takes one struct or enum definition; write one `fields!` or `#[derive(quib::Fields)]` for each item"
        }
    };
}
