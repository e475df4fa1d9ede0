use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// A finished message and where the compiler reports it.
pub(crate) struct Error {
    pub message: String,
    pub span: Span,
}

impl Error {
    pub fn new(span: Span, message: impl Into<String>) -> Self {
        Error { message: message.into(), span }
    }

    /// `compile_error!("message")`, every token at the error's span.
    pub fn to_compile_error(&self) -> TokenStream {
        let span = self.span;
        let mut bang = Punct::new('!', Spacing::Alone);
        bang.set_span(span);
        let mut message = Literal::string(&self.message);
        message.set_span(span);
        let mut group = Group::new(Delimiter::Parenthesis, TokenTree::Literal(message).into());
        group.set_span(span);
        [
            TokenTree::Ident(Ident::new("compile_error", span)),
            TokenTree::Punct(bang),
            TokenTree::Group(group),
        ]
        .into_iter()
        .collect()
    }
}
