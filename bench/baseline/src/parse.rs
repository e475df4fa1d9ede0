//! One string specification at a time: a literal, an identifier,
//! `concat!(...)`, `stringify!(...)`, or an invisible group around one.

use proc_macro::{token_stream, Delimiter, Span, TokenStream, TokenTree};

use crate::error::Error;
use crate::literal::parse_literal;
use crate::Quib;

type Iter = token_stream::IntoIter;

/// The next specification, `None` once `iter` is exhausted.
pub(crate) fn parse_quib(iter: &mut Iter) -> Result<Option<Quib>, Error> {
    let token = match iter.next() {
        None => return Ok(None),
        Some(token) => token,
    };
    match token {
        // Whatever follows the first specification inside the group is ignored.
        TokenTree::Group(g) if g.delimiter() == Delimiter::None => {
            parse_quib(&mut g.stream().into_iter())
        }
        TokenTree::Ident(ident) => {
            let name = ident.to_string();
            match name.as_str() {
                "concat" => {
                    let (span, body) = parse_post_macro_name(iter)?;
                    concat(body, span).map(Some)
                }
                "stringify" => {
                    let (span, body) = parse_post_macro_name(iter)?;
                    Ok(Some(Quib { text: body.to_string(), span }))
                }
                _ => {
                    let mut text = name.as_str();
                    while let Some(rest) = text.strip_prefix("r#") {
                        text = rest;
                    }
                    Ok(Some(Quib { text: text.to_owned(), span: ident.span() }))
                }
            }
        }
        TokenTree::Literal(lit) => parse_literal(&lit).map(Some),
        other => Err(Error::new(
            other.span(),
            format!("Expected one of: string literal, integer literal, identifier\nFound: {other}"),
        )),
    }
}

/// The texts of a comma-separated body, joined; one trailing comma allowed.
fn concat(body: TokenStream, span: Span) -> Result<Quib, Error> {
    let mut text = String::new();
    let mut inner = body.into_iter();
    loop {
        match parse_quib(&mut inner)? {
            None => return Ok(Quib { text, span }),
            Some(part) => text.push_str(&part.text),
        }
        if let Some(token) = inner.next() {
            assert_punct(Some(token), ',')?;
        }
    }
}

/// The `!` and the `( ... )` after `concat` or `stringify`: the group's span
/// and contents.
fn parse_post_macro_name(iter: &mut Iter) -> Result<(Span, TokenStream), Error> {
    let bang = assert_punct(iter.next(), '!')?;
    match iter.next() {
        Some(TokenTree::Group(g)) if g.delimiter() == Delimiter::Parenthesis => {
            Ok((g.span(), g.stream()))
        }
        _ => Err(Error::new(bang, "Expected `( ..... )` after `!`")),
    }
}

/// The span of `token` if it is the punctuation `expected`, whatever its spacing.
fn assert_punct(token: Option<TokenTree>, expected: char) -> Result<Span, Error> {
    match token {
        None => Err(Error::new(Span::call_site(), "Expected some token")),
        Some(TokenTree::Punct(p)) if p.as_char() == expected => Ok(p.span()),
        Some(other) => {
            Err(Error::new(other.span(), format!("Expected `{expected}`, found `{other}`")))
        }
    }
}
