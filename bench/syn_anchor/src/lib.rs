//! `#[derive(quib_syn_anchor::Fields)]`: the impls that `quib::fields!`
//! emits for a struct with named fields, written the way a derive usually
//! is, on syn, quote and proc-macro2. Only a benchmark's anchor: it reads no
//! option, and a field has a key when it is `pub`, as in `fields!` with none.
//!
//! For each keyed field: `Field<K>`, `GetField<K>`, `GetFieldMut<K>`,
//! `FieldPlace<K>` (its place proved a field of the struct itself by a
//! struct pattern, as `fields!` does) and `IntoField<K>`; for the type:
//! `Fields` and `FieldNames`. A key is the type `quib!` names, spelt here
//! directly rather than through `quib!`, as a derive that knows the
//! markers would.

use proc_macro2::{Span, TokenStream};
use quote::quote;
use syn::{parse_macro_input, Data, DeriveInput, Error, Fields, Ident, Visibility};

#[proc_macro_derive(Fields)]
pub fn derive_fields(input: proc_macro::TokenStream) -> proc_macro::TokenStream {
    let input = parse_macro_input!(input as DeriveInput);
    expand(&input)
        .unwrap_or_else(Error::into_compile_error)
        .into()
}

fn expand(input: &DeriveInput) -> syn::Result<TokenStream> {
    let named = match &input.data {
        Data::Struct(data) => match &data.fields {
            Fields::Named(named) => &named.named,
            _ => return Err(Error::new_spanned(&input.ident, "expected named fields")),
        },
        _ => return Err(Error::new_spanned(&input.ident, "expected a struct")),
    };
    let name = &input.ident;
    let (impl_generics, type_generics, where_clause) = input.generics.split_for_impl();
    let keyed: Vec<_> = named
        .iter()
        .filter(|field| matches!(field.vis, Visibility::Public(_)))
        .collect();
    let texts: Vec<String> = keyed
        .iter()
        .map(|field| text(field.ident.as_ref().expect("named field")))
        .collect();
    let impls = keyed.iter().zip(&texts).map(|(field, text)| {
        let member = &field.ident;
        let ty = &field.ty;
        let key = key(text);
        quote! {
            const _: () = {
                type __Key = #key;

                #[doc(hidden)]
                impl #impl_generics ::quib::Field<__Key> for #name #type_generics #where_clause {
                    type Type = #ty;
                }

                #[doc(hidden)]
                impl #impl_generics ::quib::GetField<__Key> for #name #type_generics #where_clause {
                    #[inline]
                    fn get_field(&self) -> &#ty {
                        &self.#member
                    }
                }

                #[doc(hidden)]
                impl #impl_generics ::quib::GetFieldMut<__Key> for #name #type_generics #where_clause {
                    #[inline]
                    fn get_field_mut(&mut self) -> &mut #ty {
                        &mut self.#member
                    }
                }

                // SAFETY: the struct pattern names only a field of `Self`
                // itself, never one behind `Deref`; `get_field_mut` above
                // does not compile for a possibly unaligned field.
                #[doc(hidden)]
                unsafe impl #impl_generics ::quib::FieldPlace<__Key> for #name #type_generics #where_clause {
                    #[inline]
                    unsafe fn place(this: *mut Self) -> *mut #ty {
                        // SAFETY: the caller passes a pointer to a live
                        // `Self`; `_` reads nothing.
                        unsafe {
                            let Self { #member: _, .. } = *this;
                            &raw mut (*this).#member
                        }
                    }
                }

                #[doc(hidden)]
                impl #impl_generics ::quib::IntoField<__Key> for #name #type_generics #where_clause {
                    #[inline]
                    fn take_field(self) -> #ty
                    where
                        Self: ::core::marker::Sized,
                        #ty: ::core::marker::Sized,
                    {
                        self.#member
                    }
                }
            };
        }
    });
    Ok(quote! {
        const _: () = {
            impl #impl_generics ::quib::Fields for #name #type_generics #where_clause {}

            impl #impl_generics ::quib::FieldNames for #name #type_generics #where_clause {
                const NAMES: &'static [&'static str] = &[#(#texts),*];
            }

            #(#impls)*
        };
    })
}

/// The key's text: the field's name without `r#`.
fn text(ident: &Ident) -> String {
    let name = ident.to_string();
    match name.strip_prefix("r#") {
        Some(bare) => bare.to_owned(),
        None => name,
    }
}

/// `::quib::Quib<T>`, T the text's bytes as markers in the nested layout
/// `quib!` uses: up to eight markers in a tuple, a longer text cut into
/// pieces of the largest power of eight below its length, each laid out
/// the same way.
fn key(text: &str) -> TokenStream {
    let layout = layout(text.as_bytes());
    quote!(::quib::Quib<#layout>)
}

fn layout(bytes: &[u8]) -> TokenStream {
    if bytes.len() <= 8 {
        let markers = bytes.iter().map(|&byte| marker(byte));
        return quote!((#(::quib::#markers,)*));
    }
    let mut chunk = 8;
    while chunk * 8 < bytes.len() {
        chunk *= 8;
    }
    let pieces = bytes.chunks(chunk).map(layout);
    quote!((#(#pieces,)*))
}

fn marker(byte: u8) -> Ident {
    let name = match byte {
        b'0'..=b'9' | b'A'..=b'Z' | b'a'..=b'z' => format!("__{}", byte as char),
        b'_' => "____".to_owned(),
        _ => format!("__0x{:02X}", byte),
    };
    Ident::new(&name, Span::call_site())
}
