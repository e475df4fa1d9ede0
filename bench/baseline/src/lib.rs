//! `__qb_impl!((path) "ab" ...)` expands to `path::Quib<(path::__a, path::__b,)>`
//! per string, a tuple of those for any other number of strings, or one
//! `compile_error!` at the first bad token.

extern crate proc_macro;

mod encode;
mod error;
mod literal;
mod parse;

use proc_macro::{Delimiter, Group, Punct, Spacing, Span, TokenStream, TokenTree};

use error::Error;

/// One decoded string and the span its tokens carry.
pub(crate) struct Quib {
    pub text: String,
    pub span: Span,
}

#[proc_macro]
pub fn __qb_impl(input: TokenStream) -> TokenStream {
    let (path, records) = match parse_inputs(input) {
        Ok(parsed) => parsed,
        Err(err) => return err.to_compile_error(),
    };
    // The prefix is cloned in front of every marker: keep its trees in a Vec
    // so each copy is a cheap clone, not a fresh walk over a stream.
    let path: Vec<TokenTree> = path.into_iter().collect();
    let mut out = Vec::new();
    if let [record] = records.as_slice() {
        encode::output_quib(&path, record, &mut out);
        return out.into_iter().collect();
    }
    for record in &records {
        encode::output_quib(&path, record, &mut out);
        let mut comma = Punct::new(',', Spacing::Alone);
        comma.set_span(record.span);
        out.push(comma.into());
    }
    let mut tuple = Group::new(Delimiter::Parenthesis, out.into_iter().collect());
    tuple.set_span(Span::call_site());
    TokenStream::from(TokenTree::Group(tuple))
}

fn parse_inputs(input: TokenStream) -> Result<(TokenStream, Vec<Quib>), Error> {
    let mut iter = input.into_iter();
    let path = match iter.next() {
        None => {
            return Err(Error::new(Span::call_site(), "Expected parentheses, found nothing"))
        }
        Some(TokenTree::Group(g)) if g.delimiter() == Delimiter::Parenthesis => g.stream(),
        Some(other) => {
            return Err(Error::new(other.span(), format!("Expected parentheses: found {other}")))
        }
    };
    let mut records = Vec::with_capacity(1);
    while let Some(record) = parse::parse_quib(&mut iter)? {
        records.push(record);
    }
    Ok((path, records))
}
