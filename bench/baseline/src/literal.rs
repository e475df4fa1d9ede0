//! Decoding a literal's source text: quoted strings with escapes, raw
//! strings, and integers (which stand for their value in decimal).

use proc_macro::{Literal, Span};

use crate::error::Error;
use crate::Quib;

pub(crate) fn parse_literal(lit: &Literal) -> Result<Quib, Error> {
    let span = lit.span();
    let text = lit.to_string();
    let decoded = match text.as_bytes().first() {
        Some(b'"') => parse_string(&text, span)?,
        Some(b'r') => parse_raw_string(&text, span)?,
        // Byte strings, chars, floats and the rest fail as integers.
        _ => parse_integer(&text, span)?,
    };
    Ok(Quib { text: decoded, span })
}

fn parse_string(text: &str, span: Span) -> Result<String, Error> {
    if text.len() < 2 || !text.ends_with('"') {
        // A suffix after the closing quote, or a lone `"`.
        return Err(Error::new(span, "Somehow there's no terminating quote character?"));
    }
    let body_end = text.len() - 1;
    let mut pos = 1; // start of the rest of the body, as an offset into `text`
    let mut out = String::with_capacity(body_end - pos);
    loop {
        let rest = &text[pos..body_end];
        let Some(backslash) = rest.find('\\') else {
            out.push_str(rest);
            return Ok(out);
        };
        out.push_str(&rest[..backslash]);
        pos += backslash + 1;
        // The escape character; a backslash at the very end has none.
        let escape = text[pos..body_end].chars().next();
        pos += escape.map_or(0, char::len_utf8);
        let rest = &text[pos..body_end];
        match escape {
            Some('\n' | '\r') => {
                let kept = rest.trim_start_matches(char::is_whitespace);
                pos += rest.len() - kept.len();
            }
            Some('"') => out.push('"'),
            Some('\'') => out.push('\''),
            Some('0') => out.push('\0'),
            Some('\\') => out.push('\\'),
            Some('n') => out.push('\n'),
            Some('r') => out.push('\r'),
            Some('t') => out.push('\t'),
            Some('u') => {
                let Some(close) = rest.find('}') else {
                    return Err(escape_error(text, pos, "Expected closing brace for unicode escape", span));
                };
                // The byte before the digits, `{` when well formed, is skipped unseen.
                let digits = rest.as_bytes().get(1..close).unwrap_or(&[]);
                let ch = read_number(digits, 16)
                    .and_then(|v| u32::try_from(v).ok())
                    .and_then(char::from_u32);
                let Some(ch) = ch else {
                    let message = format!("Invalid unicode escape: {}", &rest[..close]);
                    return Err(escape_error(text, pos, &message, span));
                };
                out.push(ch);
                pos += close + 1;
            }
            Some('x') => {
                // `\x4` at the end, or two bytes that cut a character in half.
                let Some(digits) = rest.get(..2) else {
                    return Err(escape_error(text, pos, "invalid ascii escape", span));
                };
                match read_number(digits.as_bytes(), 16) {
                    Some(v) if v < 0x80 => out.push(char::from(v as u8)),
                    _ => {
                        let message = format!("expected values from \\x00 to \\x7F, found: {digits}");
                        return Err(escape_error(text, pos, &message, span));
                    }
                }
                pos += 2;
            }
            // `\q`, `\a`, a non-ASCII character, or nothing at all.
            _ => return Err(escape_error(text, pos, "invalid escape", span)),
        }
    }
}

/// "Error: M    After: " and the last ten characters before `pos`.
fn escape_error(text: &str, pos: usize, message: &str, span: Span) -> Error {
    let before = &text[..pos];
    let start = before.char_indices().rev().nth(9).map_or(0, |(i, _)| i);
    Error::new(span, format!("Error: {message}    After: {}", &before[start..]))
}

fn parse_raw_string(text: &str, span: Span) -> Result<String, Error> {
    let a = &text.as_bytes()[1..];
    let open = a.iter().position(|&b| b != b'#');
    let Some(open) = open.filter(|&i| a[i] == b'"') else {
        return Err(Error::new(span, "Couldn't find initial '\"' character in raw string literal."));
    };
    let close = a.iter().rposition(|&b| b != b'#');
    let Some(close) = close.filter(|&i| a[i] == b'"' && i != open) else {
        return Err(Error::new(span, "Couldn't find final '\"' character in raw string literal."));
    };
    Ok(text[1 + open + 1..1 + close].to_owned())
}

fn parse_integer(text: &str, span: Span) -> Result<String, Error> {
    let cleaned: String = text.chars().filter(|&c| c != '_').collect();
    let make_err = || Error::new(span, format!("could not parse as integer literal: {cleaned}"));
    let bytes = cleaned.as_bytes();
    let value = match bytes {
        [b'0'] => return Ok("0".to_owned()),
        [b'0', prefix, digits @ ..] => {
            let radix = match prefix {
                b'b' => 2,
                b'o' => 8,
                b'x' => 16,
                _ => {
                    let two: String = cleaned.chars().take(2).collect();
                    return Err(Error::new(span, format!("Unknown integer prefix: {two}")));
                }
            };
            read_number(digits, radix).ok_or_else(make_err)?
        }
        _ => read_number(bytes, 10).ok_or_else(make_err)?,
    };
    Ok(value.to_string())
}

/// Digits in `radix` after an optional `+`, as an unsigned 128-bit value;
/// `None` when empty, on any other character, or on overflow.
fn read_number(digits: &[u8], radix: u32) -> Option<u128> {
    let digits = digits.strip_prefix(b"+").unwrap_or(digits);
    if digits.is_empty() {
        return None;
    }
    digits.iter().try_fold(0u128, |value, &b| {
        let digit = char::from(b).to_digit(radix)?;
        value.checked_mul(u128::from(radix))?.checked_add(u128::from(digit))
    })
}
