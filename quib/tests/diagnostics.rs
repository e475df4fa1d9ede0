//! What a user reads when something goes wrong, through rustc stopped after
//! type checking, as `cargo check` stops: the words of the crate's own
//! messages, the macro's messages that the docs quote, and which assertion
//! mismatches `cargo check` reports.
//!
//! Uses the root's end-to-end harness, so it runs only in the repository;
//! the package leaves it out (see `exclude` in the manifest).

#[path = "../../tests/e2e_support/mod.rs"]
mod e2e_support;

use e2e_support::{case_modules, errors, render, Crate, Diagnostic};

fn check(name: &str, source: &str) -> Vec<Diagnostic> {
    let quib = e2e_support::find_dep("quib", "rlib");
    Crate::new(name, source).extern_crate("quib", &quib).check()
}

/// Whether rustc shows `error` at `line` of the user's crate. The primary
/// span of an error inside a macro's expansion is in the macro's own file;
/// the rendered form leads with the user's line.
fn shown_at(error: &Diagnostic, line: usize) -> bool {
    error.rendered.contains(&format!("--> lib.rs:{line}:"))
}

/// A failed `quib!` is typed as `()`; its own error comes first, and the one
/// that follows where `()` meets `QuibStr` says so in words. The failing
/// identifiers are those the docs warn about, with the messages they quote.
#[test]
fn a_failed_quib_is_named_before_the_bound_it_breaks() {
    let cases = [
        ("concat", "Expected some token"),
        ("stringify", "Expected some token"),
        ("concat x", "Expected `!`, found `x`"),
        ("1.5", "1.5"),
    ];
    for (i, (text, own_error)) in cases.iter().enumerate() {
        let source = format!(
            "fn text<K: quib::QuibStr>() -> &'static str {{ K::STR }}\n\
             type Bad = quib::quib!({text});\n\
             pub fn use_it() -> &'static str {{ text::<Bad>() }}\n"
        );
        let diagnostics = check(&format!("failed_{i}"), &source);
        let errors = errors(&diagnostics);
        let all = render(&diagnostics);
        assert_eq!(errors.len(), 2, "quib!({text}):\n{all}");
        assert!(errors[0].message.contains(own_error), "quib!({text}):\n{all}");
        assert!(shown_at(errors[0], 2), "{all}");
        assert_eq!(errors[1].message, "`()` is not a text type from `quib!`", "{all}");
        for words in ["that fails to expand names `()`", "reported before this one"] {
            assert!(errors[1].rendered.contains(words), "quib!({text}): no {words:?} in\n{all}");
        }
    }
}

/// The same message for any other type, without a hidden path in it.
#[test]
fn a_type_that_is_not_a_text_is_named() {
    let source = "pub fn f() -> &'static str { quib::eq::<&'static str, quib::quib!(a)>(); \"\" }";
    let diagnostics = check("not_a_text", source);
    let errors = errors(&diagnostics);
    assert_eq!(errors.len(), 1, "{}", render(&diagnostics));
    assert_eq!(errors[0].message, "`&'static str` is not a text type from `quib!`");
    assert!(errors[0].rendered.contains("implemented only for the types that `quib!(...)` names"));
}

/// Twelve texts make a value; thirteen, which `quib!` still names as a type,
/// fail with the limit and what to write instead.
#[test]
fn quib_value_names_its_limit() {
    let source = "pub fn twelve() { let _ = quib::quib_value!(a b c d e f g h i j k l); }\n\
                  pub type Thirteen = quib::quib!(a b c d e f g h i j k l m);\n\
                  pub fn thirteen() { let _ = quib::quib_value!(a b c d e f g h i j k l m); }\n";
    let diagnostics = check("value_limit", source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), 1, "{all}");
    assert_eq!(errors[0].message, "`quib_value!` makes the value of at most twelve texts");
    assert!(shown_at(errors[0], 3), "{all}");
    for words in ["groups of at most twelve", "one `Quib::NEW` per text"] {
        assert!(errors[0].rendered.contains(words), "no {words:?} in\n{all}");
    }
}

/// Written out with `quib!(...)` and literals, a failing assertion in a
/// function body is reported without generating code, with both texts; the
/// forms that may name a generic parameter still compile. A message shows
/// up to 160 bytes of a text, a longer one cut there at a character
/// boundary and marked `...`.
#[test]
fn cargo_check_reports_assertions_written_out() {
    let full = "0123456789abcdef".repeat(10);
    let (all_but_last, cut) = (&full[..159], format!("{full}..."));
    let other = format!("{all_but_last}!");
    let at_capacity = format!("assert_quib_eq!(quib!(\"{full}\"), \"{other}\")");
    let past_capacity = format!("assert_quib_eq!(quib!(\"{full}x\"), \"{all_but_last}é\")");
    let cut_before_e9 = format!("{all_but_last}...");
    let both_cut = format!("assert_quib_ne!(quib!(\"{full}x\"), \"{full}x\")");
    let failing = [
        ("assert_quib_eq!(quib!(population), \"populatio\")", "population", "populatio"),
        ("assert_quib_eq!(quib::quib!(a), quib!(b),)", "a", "b"),
        ("assert_quib_eq!(::quib::quib![a], ::quib::quib!{b})", "a", "b"),
        ("assert_quib_ne!(quib!(same), \"same\")", "same", "same"),
        ("assert_quib_ne!(quib!(same), quib::quib!(\"same\"))", "same", "same"),
        (&at_capacity, &full, &other), // 160 bytes each: shown whole
        (&past_capacity, &cut, &cut_before_e9), // 161: cut at 160, and before an `é` across it
        (&both_cut, &cut, &cut), // 161 each: the longest message
    ];
    let mut source = String::from(
        "use quib::{assert_quib_eq, assert_quib_ne, quib, QuibStr};\n\
         type Alias = quib!(alias);\n\
         pub fn generic<K: QuibStr>() {\n    \
             assert_quib_eq!(K, \"k\");\n    \
             assert_quib_eq!(quib!(k), K);\n    \
             assert_quib_ne!(K, Alias);\n    \
             assert_quib_eq!(quib!(ok), \"ok\");\n\
         }\n\
         const _: () = assert_quib_eq!(Alias, quib!(alias));\n",
    );
    let first_line = source.lines().count() + 1;
    for (i, (assertion, _, _)) in failing.iter().enumerate() {
        source.push_str(&format!("pub fn body_{i}() {{ {assertion}; }}\n"));
    }
    let diagnostics = check("assertions", &source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), failing.len(), "{all}");
    for (i, (error, (assertion, left, right))) in errors.iter().zip(&failing).enumerate() {
        let op = if assertion.starts_with("assert_quib_eq") { "==" } else { "!=" };
        let expected = format!(
            "evaluation panicked: assertion `left {op} right` failed\n  left: \"{left}\"\n right: \"{right}\""
        );
        assert_eq!(error.message, expected, "{assertion}:\n{all}");
        assert!(shown_at(error, first_line + i), "{assertion}:\n{all}");
    }
}

/// Generic code over `Quib<T>` for any `T` is told in words what to take
/// instead, rather than only being offered the hidden trait as a bound.
#[test]
fn a_generic_spelling_is_named() {
    let source = "fn need<K: quib::QuibStr>(_: K) {}\n\
                  pub fn g<T>(q: quib::Quib<T>) { need(q) }\n";
    let diagnostics = check("generic_spelling", source);
    let errors = errors(&diagnostics);
    let all = render(&diagnostics);
    assert_eq!(errors.len(), 1, "{all}");
    assert_eq!(errors[0].message, "`T` is not a spelling that `quib!` writes", "{all}");
    assert!(errors[0].rendered.contains("take a key `K: quib::QuibStr`"), "{all}");
}

/// `fields!` names quib by the path it is called through, so it works where
/// the crate is known by another name; the derive alone names `::quib`, and
/// takes another path as `#[fields(crate = path)]`.
#[test]
fn fields_works_where_quib_is_renamed() {
    let quib = e2e_support::find_dep("quib", "rlib");
    let renamed = "use renamed::{quib, Fields};\n\
                   renamed::fields! { #[fields(convert)] pub struct Source { pub id: u32, pub name: String } }\n\
                   renamed::fields! { #[fields(convert, common(id))] pub enum Event { A { id: u32 }, B { id: u32, n: u8 } } }\n\
                   #[derive(renamed::Fields)]\n\
                   #[fields(convert, crate = renamed)]\n\
                   pub struct Target { pub id: u32 }\n\
                   pub fn f(s: Source) -> u32 { *s.get::<quib!(id)>() + Target::from_fields(s).id }\n\
                   pub fn g(e: Event) -> u32 { *e.get::<quib!(id)>() + Target::from_fields(e).id }\n";
    let diagnostics = Crate::new("renamed_quib", renamed).extern_crate("renamed", &quib).check();
    assert!(errors(&diagnostics).is_empty(), "{}", render(&diagnostics));

    let bare = "#[derive(renamed::Fields)] pub struct S { pub a: u8 }\n";
    let diagnostics = Crate::new("renamed_bare", bare).extern_crate("renamed", &quib).check();
    let all = render(&diagnostics);
    let errors = errors(&diagnostics);
    assert!(!errors.is_empty() && errors.iter().all(|e| e.message.contains("cannot find `quib`")), "{all}");
}

/// `get_many_mut` with one key twice, in every pair of positions among two
/// to eight keys: each call stops the build (an error while instantiating
/// that function), and the same keys all different build.
#[test]
fn get_many_mut_refuses_a_repeated_key_in_any_position() {
    let names = ["a", "b", "c", "d", "e", "f", "g", "h"];
    let mut source = String::from(
        "use quib::Fields;\n\
         quib::fields! { pub struct S { pub a: u8, pub b: u8, pub c: u8, pub d: u8, pub e: u8, pub f: u8, pub g: u8, pub h: u8 } }\n",
    );
    let mut rows = Vec::new();
    for n in 2..=8 {
        for first in 0..n {
            for second in first + 1..n {
                let mut keys = names[..n].to_vec();
                keys[second] = keys[first];
                source += &format!(
                    "pub fn twice_{n}_{first}_{second}(s: &mut S) {{ let _ = s.get_many_mut::<quib::quib!({})>(); }}\n",
                    keys.join(" ")
                );
                // The error names the impl by its keys.
                let types: Vec<String> = keys.iter().map(|k| format!("quib::Quib<(quib::__{k},)>")).collect();
                rows.push(format!("quib::GetManyMut<({})>", types.join(", ")));
            }
        }
        source += &format!(
            "pub fn distinct_{n}(s: &mut S) {{ let _ = s.get_many_mut::<quib::quib!({})>(); }}\n",
            names[..n].join(" ")
        );
    }
    let quib = e2e_support::find_dep("quib", "rlib");
    let diagnostics = Crate::new("repeated_keys", &source).extern_crate("quib", &quib).build();
    let all = render(&diagnostics);
    let errors = errors(&diagnostics);
    for keys in &rows {
        assert!(errors.iter().any(|e| e.rendered.contains(keys.as_str())), "no error for {keys}:\n{all}");
    }
    assert_eq!(errors.len(), rows.len(), "{all}");
}

/// One refusal of a macro: a few items, the words of the error it must
/// give, once, and where rustc shows it, marked `⟨` ... `⟩` in the source
/// (removed before compiling). Errors of a `macro_rules!` expansion are
/// shown at the invocation, and only their start is known here; an error
/// with its span in the user's own source is checked to its end.
struct Refusal {
    source: String,
    message: &'static str,
}

fn refusal(source: impl Into<String>, message: &'static str) -> Refusal {
    Refusal { source: source.into(), message }
}

/// A marked span: its first line and column, and where it ends (line,
/// column after its last character), rustc's numbering from 1.
#[derive(Debug, PartialEq, Clone, Copy)]
struct At {
    start: (u64, u64),
    end: (u64, u64),
}

/// Removes the markers from `source`, whose first line is line `first_line`
/// of the crate, and finds the marked span.
fn strip(source: &str, first_line: u64) -> (String, At) {
    let (mut start, mut end) = (None, None);
    let mut plain = String::new();
    for (i, line) in source.lines().enumerate() {
        let line_no = first_line + i as u64;
        if let Some(open) = line.find('⟨') {
            start = Some((line_no, line[..open].chars().count() as u64 + 1));
        }
        if let Some(close) = line.find('⟩') {
            end = Some((line_no, line[..close].replace('⟨', "").chars().count() as u64 + 1));
        }
        plain.push_str(&line.replace(['⟨', '⟩'], ""));
        plain.push('\n');
    }
    let at = At { start: start.expect("a case marks where its span begins"), end: end.expect("and where it ends") };
    (plain, at)
}

/// Where rustc shows an error in `lib.rs`: the position its rendered form
/// leads with (the call site, for an error inside a macro's expansion),
/// and the end of the primary span when that span is in `lib.rs` itself.
#[derive(Debug)]
struct Shown {
    start: (u64, u64),
    end: Option<(u64, u64)>,
}

fn shown(error: &Diagnostic) -> Option<Shown> {
    let (_, after) = error.rendered.split_once("--> lib.rs:")?;
    let mut numbers = after.split(|c: char| !c.is_ascii_digit()).filter(|n| !n.is_empty());
    let start = (numbers.next()?.parse().ok()?, numbers.next()?.parse().ok()?);
    let end = error.primary_span().filter(|span| span.file_name == "lib.rs").map(|span| (span.line_end, span.column_end));
    Some(Shown { start, end })
}

impl Shown {
    /// At the marked span: from its start, to its end where that is known.
    fn at(&self, marked: At) -> bool {
        self.start == marked.start && self.end.is_none_or(|end| end == marked.end)
    }
}

/// The refusal of an item through both forms of the derive, which give the
/// same error at the same tokens: `#[derive(quib::Fields)]` on the item,
/// and `quib::fields! { item }`.
fn derived(item: &str, message: &'static str) -> [Refusal; 2] {
    [
        refusal(format!("#[derive(quib::Fields)] {item}"), message),
        refusal(format!("quib::fields! {{ {item} }}"), message),
    ]
}

const STRUCT_OPTIONS: &str = "`#[fields(...)]` on a struct takes `access(ref, mut, into)`, `skip(field, ...)`, `expose(field, ...)`, `rename(field = new_name, ...)`, `convert` and `nested(field, ...)`, separated by commas";

/// Every refusal of the derive (through both forms) and of `has_fields!`,
/// with what the user reads and the tokens it points at.
fn refusals() -> Vec<Refusal> {
    let leak = |text: String| -> &'static str { Box::leak(text.into_boxed_str()) };
    let unknown_struct_option = leak(format!("quib::Fields: unknown option `skp`; {STRUCT_OPTIONS}"));
    let separator = leak(format!("quib::Fields: expected `,` after the option, found `skip`; {STRUCT_OPTIONS}"));
    let common_on_struct = leak(format!(
        "quib::Fields: `common(...)` is an option of an enum: it names the fields that every variant has; {STRUCT_OPTIONS}"
    ));
    let enum_only = "quib::Fields: `skip`, `expose`, `rename` and `nested` are options of a struct; an enum's variants and their fields are all public and keyed by their names as declared, and an enum is no target of a conversion";
    let no_variants = "quib::Fields: an enum without variants has no common fields: leave out `common(...)`";
    let field_options = "`#[fields(...)]` on a field takes `skip`, `expose`, `rename = new_name` and `nested`, separated by commas";
    let new_name = "the new name is an identifier, a string literal or an integer";
    let items: Vec<[Refusal; 2]> = vec![
        // The item.
        derived(
            "pub ⟨union⟩ Bits { pub int: u32, pub float: f32 }",
            "quib::Fields takes a struct, not a union: the fields of a union overlap, so reading one by name cannot be safe; write a struct, or the impls of `quib::Field` by hand with the unsafe reads they need",
        ),
        // The attribute.
        derived(
            "#[⟨fields⟩ = \"a\"] pub struct S { pub a: u8 }",
            "quib::Fields: write the options in parentheses: `#[fields(option, ...)]`",
        ),
        // A struct's options.
        derived("#[fields(⟨skp⟩(checksum))] pub struct S { pub checksum: u8 }", unknown_struct_option),
        derived(
            "#[fields(access(ref, ⟨move⟩))] pub struct S { pub a: u8 }",
            "quib::Fields: unknown access `move`; `access(...)` lists `ref`, `mut` and `into`, separated by commas",
        ),
        derived(
            "#[fields(access(ref ⟨mut⟩))] pub struct S { pub a: u8 }",
            "quib::Fields: `access(...)` lists `ref`, `mut` and `into`, separated by commas",
        ),
        derived("#[fields(convert ⟨skip⟩(a))] pub struct S { pub a: u8 }", separator),
        derived(
            "#[fields(⟨skip⟩)] pub struct S { pub a: u8 }",
            "quib::Fields: `skip` takes a list: `skip(field, ...)`",
        ),
        derived(
            "#[fields(expose(⟨\"a\"⟩))] pub struct S { a: u8 }",
            "quib::Fields: `expose(...)` lists fields by name, or tuple fields by index, separated by commas",
        ),
        derived(
            "#[fields(rename(⟨a⟩ b))] pub struct S { pub a: u8 }",
            leak(format!("quib::Fields: `rename(...)` takes `field = new_name`, separated by commas; {new_name}")),
        ),
        derived(
            "#[fields(rename(a = ⟨-⟩1))] pub struct S { pub a: u8 }",
            leak(format!("quib::Fields: expected the new name after `=`; {new_name}")),
        ),
        derived(
            "#[fields(rename(a = b ⟨c⟩ = d))] pub struct S { pub a: u8, pub c: u8 }",
            "quib::Fields: expected `,` between the renames of `rename(...)`",
        ),
        derived("#[fields(⟨common⟩(a))] pub struct S { pub a: u8 }", common_on_struct),
        derived(
            "#[fields(⟨crate⟩)] pub struct S { pub a: u8 }",
            "quib::Fields: write the path as `crate = path`",
        ),
        // What the options name.
        derived(
            "#[fields(skip(⟨nmae⟩))] pub struct S { pub name: u8 }",
            "quib::Fields: `nmae` in `skip(...)` is not a field of `S`",
        ),
        derived(
            "#[fields(expose(⟨2⟩))] pub struct T(pub u8, u8);",
            "quib::Fields: `2` in `expose(...)` is not a field of `T`",
        ),
        derived(
            "#[fields(rename(a = b, ⟨a⟩ = c))] pub struct S { pub a: u8 }",
            "quib::Fields: `a` is renamed twice",
        ),
        derived(
            "pub struct S { #[fields(rename = b)] pub a: u8, #[fields(rename = ⟨b⟩)] pub c: u8 }",
            "quib::Fields: two fields are keyed `b`; a key names one field: rename or skip one of them",
        ),
        // A field's options.
        derived(
            "pub struct S { #[fields(⟨hide⟩)] pub a: u8 }",
            leak(format!("quib::Fields: unknown field option `hide`; {field_options}")),
        ),
        derived(
            "pub struct S { #[fields(⟨rename⟩)] pub a: u8 }",
            leak(format!("quib::Fields: write the new name as `rename = new_name`; {new_name}")),
        ),
        derived(
            "pub struct S { #[fields(skip ⟨expose⟩)] pub a: u8 }",
            leak(format!("quib::Fields: expected `,` after the option, found `expose`; {field_options}")),
        ),
        // An enum.
        derived(
            "#[fields(⟨shared⟩(a))] pub enum E { A { a: u8 } }",
            "quib::Fields: unknown option `shared`; `#[fields(...)]` on an enum takes `access(ref, mut, into)`, `common(field, ...)` and `convert`, separated by commas",
        ),
        derived(
            "#[fields(access(ref, ⟨move⟩))] pub enum E { A { a: u8 } }",
            "quib::Fields: unknown access `move`; `access(...)` lists `ref`, `mut` and `into`, separated by commas",
        ),
        derived("#[fields(⟨skip⟩(a))] pub enum E { A { a: u8 } }", enum_only),
        derived("#[fields(⟨expose⟩(a))] pub enum E { A { a: u8 } }", enum_only),
        derived("#[fields(⟨rename⟩(a = b))] pub enum E { A { a: u8 } }", enum_only),
        derived(
            "pub enum E { #[fields⟨(skip)⟩] A { a: u8 } }",
            "quib::Fields: `#[fields(...)]` goes on the enum or on a variant's field, not on a variant",
        ),
        derived(
            "#[fields(common(id, ⟨id⟩))] pub enum E { A { id: u8 } }",
            "quib::Fields: `id` is named twice in `common(...)`",
        ),
        derived("#[fields(common(⟨id⟩))] pub enum E {}", no_variants),
        // The derive sees the enum after its `cfg`s: here, with none left.
        derived("#[fields(common(⟨id⟩))] pub enum E { #[cfg(any())] A { id: u8 } }", no_variants),
        derived(
            "#[fields(common(id))] pub enum E { A { id: u8 }, ⟨B⟩ { code: u8 } }",
            "quib::Fields: the variant `B` has no field `id`, which `common(...)` names: a common field is a field of every variant (by index in a tuple variant); add `id` to `B`, or leave it out of `common(...)`",
        ),
        derived(
            "#[fields(common(1))] pub enum E { A(u8, u8), ⟨B⟩(u8) }",
            "quib::Fields: the variant `B` has no field `1`, which `common(...)` names: a common field is a field of every variant (by index in a tuple variant); add `1` to `B`, or leave it out of `common(...)`",
        ),
    ];
    let mut all: Vec<Refusal> = items.into_iter().flatten().collect();
    // `fields!` takes one item, where a derive is on one by its nature.
    all.push(refusal(
        "⟨quib::fields! { pub struct A { pub a: u8 } pub struct B { pub b: u8 } }⟩",
        "quib::fields! takes one struct or enum definition; write one `fields!` or `#[derive(quib::Fields)]` for each item",
    ));
    all.extend(has_fields_refusals());
    all
}

fn has_fields_refusals() -> Vec<Refusal> {
    vec![
        refusal(
            "⟨quib::has_fields! { pub struct Named { name: String } }⟩",
            "quib::has_fields! takes one trait: `pub trait Name<generics>: Supertraits { field: Type, ... }`, with attributes before it",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named; }⟩",
            "quib::has_fields!: expected the fields in braces after the trait's name, generics, supertraits (`: Bound + ...`) and where clause",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named where Self: Sized; }⟩",
            "quib::has_fields!: expected the fields in braces after the where clause",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named<1> { name: String } }⟩",
            "quib::has_fields!: expected a generic parameter: a lifetime, a type or `const N: Type`",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named<T { name: T } }⟩",
            "quib::has_fields!: the generic parameters do not end with `>`",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named { name } }⟩",
            "quib::has_fields!: expected fields `accessor: Type` or `accessor @ key: Type`, each optionally followed by `{ mut accessor_mut, into into_accessor, copy accessor_copy }`, separated by commas",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named { name: String { ref name_ref } } }⟩",
            "quib::has_fields!: the braces after a field's type list `mut accessor_mut`, `into into_accessor` and `copy accessor_copy`, separated by commas",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named { name: String { mut } } }⟩",
            "quib::has_fields!: the braces after a field's type list `mut accessor_mut`, `into into_accessor` and `copy accessor_copy`, separated by commas",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Aged { age: u8 { copy age_copy into into_age } } }⟩",
            "quib::has_fields!: the braces after a field's type list `mut accessor_mut`, `into into_accessor` and `copy accessor_copy`, separated by commas",
        ),
        refusal(
            "⟨quib::has_fields! { pub trait Named { #[cfg(all())] name: String } }⟩",
            "quib::has_fields!: `#[cfg]` on a field is not supported; declare the trait twice, each under its own `#[cfg]`",
        ),
    ]
}

/// Each refusal is reported once, in its words, where the table marks it.
/// All cases go into one crate, each in its own module, and every error is
/// matched to the case whose lines it is shown in; the compiler's own
/// errors that follow from a refused item (a pattern naming a field that
/// is not there) may stand beside it.
#[test]
fn each_refusal_is_reported_once_in_its_words_where_marked() {
    let cases = refusals();
    let (source, placed) = case_modules(cases.iter().map(|case| case.source.as_str()), "", strip);

    let diagnostics = check("refusals", &source);
    let errors = errors(&diagnostics);
    let line_of = |d: &Diagnostic| shown(d).map_or(0, |shown| shown.start.0);
    let mut failures = Vec::new();
    for (case, (lines, at)) in cases.iter().zip(&placed) {
        let here: Vec<&Diagnostic> = errors.iter().copied().filter(|d| lines.contains(&line_of(d))).collect();
        let all_here = || here.iter().map(|d| d.rendered.as_str()).collect::<String>();
        let ours: Vec<&Diagnostic> = here.iter().copied().filter(|d| d.message == case.message).collect();
        if ours.len() != 1 {
            failures.push(format!("{}:\n{:?} expected once, got\n{}", case.source, case.message, all_here()));
        } else if !shown(ours[0]).is_some_and(|shown| shown.at(*at)) {
            failures.push(format!("{}: at {:?}, expected {at:?}\n{}", case.source, shown(ours[0]), all_here()));
        }
    }
    let placed_line = |line: u64| placed.iter().any(|(lines, _)| lines.contains(&line));
    if errors.iter().any(|d| !placed_line(line_of(d))) {
        failures.push(format!("errors outside every case:\n{}", render(&diagnostics)));
    }
    assert!(failures.is_empty(), "{}", failures.join("\n----\n"));
}

/// A conversion's misuses are each one error, in words, in the user's file:
/// a type with `Drop` at its `convert` option (whatever access it has), a
/// target field that the source lacks, or a `nested` field that the
/// source's field does not convert into, at the call.
#[test]
fn a_conversion_misuse_is_one_error_in_words() {
    const DROP: &str = "conflicting implementations of trait \
                        `quib::__private::ConvertCannotTakeApartATypeWithDrop`";
    let cases = [
        (
            "#[derive(quib::Fields)]\n\
             #[fields(convert)]\n\
             pub struct Guard { pub id: u32, pub inner: Vec<u8> }\n\
             impl Drop for Guard { fn drop(&mut self) {} }\n",
            2,
            DROP,
        ),
        (
            "#[derive(quib::Fields)]\n\
             #[fields(access(ref), convert, common(id))]\n\
             pub enum E { A { id: String }, B { id: String, n: u8 } }\n\
             impl Drop for E { fn drop(&mut self) {} }\n",
            2,
            DROP,
        ),
        (
            "#[derive(quib::Fields)] #[fields(convert)] pub struct Source { pub id: u32 }\n\
             #[derive(quib::Fields)] #[fields(convert)] pub struct Target { pub id: u32, pub name: String }\n\
             pub fn f(s: Source) -> Target { Target::from_fields(s) }\n",
            3,
            "`Source` gives no field named by `Quib<(quib::__n, quib::__a, quib::__m, quib::__e)>` of type `String`",
        ),
        (
            "#[derive(quib::Fields)] #[fields(convert)] pub struct Source { pub at: u32 }\n\
             #[derive(quib::Fields)] #[fields(convert)] pub struct Geo { pub lat: i32 }\n\
             #[derive(quib::Fields)] #[fields(convert, nested(at))] pub struct Target { pub at: Geo }\n\
             pub fn f(s: Source) -> Target { Target::from_fields(s) }\n",
            4,
            // The innermost bound that fails: the field's own conversion.
            "`u32` gives no field named by `Quib<(quib::__l, quib::__a, quib::__t)>` of type `i32`",
        ),
    ];
    for (i, (source, line, message)) in cases.iter().enumerate() {
        let diagnostics = check(&format!("convert_misuse_{i}"), source);
        let errors = errors(&diagnostics);
        let all = render(&diagnostics);
        assert_eq!(errors.len(), 1, "{source}\n{all}");
        assert!(errors[0].message.starts_with(message), "{source}\n{all}");
        assert!(shown_at(errors[0], *line), "{source}\n{all}");
    }
}
