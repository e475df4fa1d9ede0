//! One field name spelt two ways. The compiler takes `r#name` and `name`
//! for one field, while `macro_rules!` matching, which `fields!` uses to
//! apply `skip`, `expose` and `rename`, takes them for two names. So a name
//! in those lists must be spelt as the struct spells the field, and this
//! check, run in a `const` of every `fields!` expansion, refuses the mix
//! instead of letting an option silently miss its field.

use crate::compare::bytes_eq;

/// The name of a field as `stringify!` writes its declaration, with the
/// visibility before it (`pub(crate) r#type`): the last word.
const fn last_word(text: &str) -> &[u8] {
    let bytes = text.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b' ' {
        start -= 1;
    }
    bytes.split_at(start).1
}

/// The name without a leading `r#`.
const fn unraw(name: &[u8]) -> &[u8] {
    match name {
        [b'r', b'#', rest @ ..] => rest,
        _ => name,
    }
}

/// Stops the compilation with `messages[i]` if option name `i` and one of
/// the fields are one name spelt differently (one raw, one not).
/// `options` holds the names as written in the options, `fields` the
/// fields' declarations as `stringify!` writes them.
pub const fn check_spellings(options: &[&str], fields: &[&str], messages: &[&str]) {
    let mut i = 0;
    while i < options.len() {
        let option = options[i].as_bytes();
        let mut j = 0;
        while j < fields.len() {
            let field = last_word(fields[j]);
            if !bytes_eq(option, field) && bytes_eq(unraw(option), unraw(field)) {
                panic!("{}", messages[i]);
            }
            j += 1;
        }
        i += 1;
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn names_and_declarations() {
        // (declaration as stringify! writes it, its name)
        let cases: [(&str, &[u8]); 4] =
            [("a", b"a"), ("pub r#type", b"r#type"), ("pub(crate) b", b"b"), ("pub(in crate :: m) c", b"c")];
        for (declaration, name) in cases {
            assert_eq!(last_word(declaration), name, "{declaration}");
        }
        assert_eq!(unraw(b"r#type"), b"type");
        assert_eq!(unraw(b"r"), b"r");
        assert_eq!(unraw(b"ra"), b"ra");
    }
}
