//! The derive behind `quib`'s field access by name: `#[derive(Fields)]`.
//!
//! Use it through the `quib` crate. The item is read and its impls are
//! written by the C++ core of `quib_core`, called through `quib_host`, as
//! `quib_macros` does for `quib!`.

use proc_macro::TokenStream;

#[proc_macro_derive(Fields, attributes(fields))]
pub fn derive_fields(input: TokenStream) -> TokenStream {
    quib_host::derive_fields(input)
}
