//! `#[derive(quib::Fields)]` end to end through rustc, against the built
//! `quib`: programs that use it, run; its errors' words and spans; and the
//! ways a conversion or an access could go wrong behind the compiler's back,
//! each of which must fail to compile or behave as the compiler's own code
//! would, through the derive and through `quib::fields!`.

mod e2e_support;

use std::path::PathBuf;
use std::sync::OnceLock;

use e2e_support::{errors, render, Crate};

fn quib() -> &'static PathBuf {
    static QUIB: OnceLock<PathBuf> = OnceLock::new();
    QUIB.get_or_init(|| e2e_support::cargo_lib("quib", "quib", "rlib"))
}

/// A struct attribute macro that appends `pub extra: String` to a struct's
/// named fields: fifteen lines of safe code that change an item after a
/// derive placed before it has read it.
fn add_field_macro() -> &'static PathBuf {
    static MACRO: OnceLock<PathBuf> = OnceLock::new();
    MACRO.get_or_init(|| {
        let source = r#"
extern crate proc_macro;
use proc_macro::{Delimiter, Group, TokenStream, TokenTree};
#[proc_macro_attribute]
pub fn add_field(_: TokenStream, item: TokenStream) -> TokenStream {
    item.into_iter()
        .map(|tree| match tree {
            TokenTree::Group(g) if g.delimiter() == Delimiter::Brace => {
                let mut fields = g.stream();
                fields.extend("pub extra: String,".parse::<TokenStream>().unwrap());
                TokenTree::Group(Group::new(Delimiter::Brace, fields))
            }
            other => other,
        })
        .collect()
}
"#;
        Crate::new("add_field", source).build_proc_macro()
    })
}

/// The two front ends. A case's items are written inside `form! { ... }`,
/// which each crate defines as its front end.
#[derive(Clone, Copy, Debug, PartialEq)]
enum Form {
    Derive,
    FieldsMacro,
}

impl Form {
    fn prelude(self) -> &'static str {
        match self {
            Form::Derive => {
                "macro_rules! form { ($($item:tt)*) => { #[derive(::quib::Fields)] $($item)* }; }\n"
            }
            Form::FieldsMacro => "macro_rules! form { ($($item:tt)*) => { ::quib::fields! { $($item)* } }; }\n",
        }
    }
}

/// What a case must do.
#[derive(Clone, Copy, Debug)]
enum Expect {
    /// Compile, run and print exactly this.
    Prints(&'static str),
    /// Fail to compile, with an error whose rendered form holds this.
    Fails(&'static str),
}

struct Case {
    name: &'static str,
    /// Inner attributes of the crate, before the front end's `form!`.
    head: &'static str,
    source: &'static str,
    expect: Expect,
}

/// Each way the old conversions went wrong from safe code, and the other
/// places where the expansion could disagree with the compiler.
fn cases() -> Vec<Case> {
    vec![
        Case {
            // A tool attribute is inert: the field stays, and the source
            // has none to fill it with.
            name: "tool_cfg_on_a_target_field",
            head: "",
            source: r#"
form! { #[fields(convert)] pub struct Source { pub id: u32 } }
form! { #[fields(convert)] pub struct Target { pub id: u32,
    #[cfg_attr(all(), rustfmt::cfg(any()))] pub name: String } }
fn main() { let t = Target::from_fields(Source { id: 7 }); println!("{}", t.name.len()); }
"#,
            expect: Expect::Fails("gives no field named by"),
        },
        Case {
            // On the source side the kept field is dropped, not leaked.
            name: "tool_cfg_on_a_source_field",
            head: "",
            source: r#"
pub struct Loud;
impl Drop for Loud { fn drop(&mut self) { println!("dropped"); } }
form! { #[fields(convert)] pub struct Source { pub id: u32,
    #[cfg_attr(all(), rustfmt::cfg(any()))] pub loud: Loud } }
form! { #[fields(convert)] pub struct Target { pub id: u32 } }
fn main() { let t = Target::from_fields(Source { id: 7, loud: Loud }); println!("{}", t.id); }
"#,
            expect: Expect::Prints("dropped\n7\n"),
        },
        Case {
            // A field the derive never saw: the one pattern per type that
            // names every field stops the build.
            name: "attribute_macro_adds_a_field",
            head: "",
            source: r#"
form! { #[fields(convert)] pub struct Source { pub id: u32 } }
form! { #[fields(convert)] #[add_field::add_field] pub struct Target { pub id: u32, } }
fn main() { let t = Target::from_fields(Source { id: 7 }); println!("{}", t.extra.len()); }
"#,
            expect: Expect::Fails("E0027"),
        },
        Case {
            // A packed source's skipped field is moved to an aligned place
            // before it is dropped, as the compiler's drop of it does.
            name: "packed_source_with_a_drop_field",
            head: "",
            source: r#"
pub struct Probe(u64);
impl Drop for Probe {
    fn drop(&mut self) {
        let at = self as *mut Probe as usize;
        println!("drop {} aligned {}", self.0, at % core::mem::align_of::<Probe>() == 0);
    }
}
form! { #[repr(C, packed)] #[fields(convert, skip(probe))]
    pub struct Source { pub id: u8, pub probe: Probe, pub tail: [u8; 3] } }
form! { #[fields(convert)] pub struct Target { pub id: u8, pub tail: [u8; 3] } }
fn main() {
    let t = Target::from_fields(Source { id: 1, probe: Probe(9), tail: [2, 3, 4] });
    println!("{} {:?}", t.id, t.tail);
}
"#,
            expect: Expect::Prints("drop 9 aligned true\n1 [2, 3, 4]\n"),
        },
        Case {
            // A `Drop` type cannot be taken apart, refused at `convert`
            // (E0119 on the trait that says so), when it has no keyed
            // field at all ...
            name: "drop_source_without_keyed_fields",
            head: "",
            source: r#"
form! { #[fields(convert)] pub struct Guard { inner: Vec<u8> } }
impl Drop for Guard { fn drop(&mut self) { println!("guard"); } }
form! { #[fields(convert)] pub struct Nothing; }
fn main() { let _n = Nothing::from_fields(Guard { inner: vec![1] }); }
"#,
            expect: Expect::Fails("ConvertCannotTakeApartATypeWithDrop"),
        },
        Case {
            // ... or only `Copy` keyed fields.
            name: "drop_source_with_copy_keyed_fields",
            head: "",
            source: r#"
form! { #[fields(convert)] pub struct Guard { pub id: u32, inner: Vec<u8> } }
impl Drop for Guard { fn drop(&mut self) { println!("guard"); } }
form! { #[fields(convert)] pub struct Id { pub id: u32 } }
fn main() { let id = Id::from_fields(Guard { id: 1, inner: vec![1] }); println!("{}", id.id); }
"#,
            expect: Expect::Fails("ConvertCannotTakeApartATypeWithDrop"),
        },
        Case {
            // By-value access to a `Copy` field of a `Drop` type either
            // runs the `Drop` or does not compile.
            name: "drop_type_by_value_copy_field",
            head: "",
            source: r#"
use quib::Fields;
form! { pub struct Guard { pub id: u32, inner: Vec<u8> } }
impl Drop for Guard { fn drop(&mut self) { println!("guard"); } }
fn main() { let id = Guard { id: 1, inner: vec![1] }.into_field::<quib::quib!(id)>(); println!("{id}"); }
"#,
            expect: Expect::Prints("guard\n1\n"),
        },
        Case {
            // `core` and its `ptr` are the user's here; the expansion names
            // only `$crate` paths.
            name: "extern_crate_self_as_core",
            head: "",
            source: r#"
extern crate self as core;
pub mod ptr {
    pub unsafe fn write<T>(_: *mut T, _: T) {}
    pub unsafe fn drop_in_place<T: ?Sized>(_: *mut T) {}
    pub unsafe fn read<T>(_: *const T) -> T { loop {} }
}
pub mod mem { pub struct MaybeUninit; }
form! { #[fields(convert)] pub struct Source { pub name: String, pub id: u32 } }
form! { #[fields(convert)] pub struct Target { pub id: u32, pub name: String } }
fn main() {
    let t = Target::from_fields(Source { name: String::from("abc"), id: 7 });
    println!("{} {}", t.id, t.name);
}
"#,
            expect: Expect::Prints("7 abc\n"),
        },
        Case {
            // A field whose `Drop` panics: the fields after it are dropped
            // all the same, as the compiler's drop glue does.
            name: "panicking_drop_drops_the_rest",
            head: "",
            source: r#"
pub struct Bomb;
impl Drop for Bomb { fn drop(&mut self) { println!("bomb"); panic!("boom"); } }
pub struct Loud(&'static str);
impl Drop for Loud { fn drop(&mut self) { println!("drop {}", self.0); } }
form! { #[fields(convert)] pub struct Source { pub id: u32, pub a: Loud, pub bomb: Bomb, pub b: Loud } }
form! { #[fields(convert)] pub struct Target { pub id: u32 } }
fn main() {
    std::panic::set_hook(Box::new(|_| {}));
    let result = std::panic::catch_unwind(|| {
        Target::from_fields(Source { id: 1, a: Loud("a"), bomb: Bomb, b: Loud("b") }).id
    });
    println!("{}", result.is_err());
}
"#,
            expect: Expect::Prints("drop a\nbomb\ndrop b\ntrue\n"),
        },
        Case {
            // A field that a nested `cfg_attr` removes has no key, and the
            // read does not reach the `Deref` target's field of that name.
            name: "deref_read_of_a_removed_field",
            head: "",
            source: r#"
use quib::Fields;
form! { #[fields(access(ref))] pub struct Inner { pub a: u32 } }
form! { #[fields(access(ref))] pub struct Outer {
    #[cfg_attr(all(), cfg_attr(all(), cfg(any())))] pub a: u32,
    pub b: u32,
} }
impl core::ops::Deref for Outer { type Target = Inner; fn deref(&self) -> &Inner { &Inner { a: 42 } } }
fn main() { let o = Outer { b: 1 }; println!("{}", o.get::<quib::quib!(a)>()); }
"#,
            expect: Expect::Fails("`Outer` has no field named by `Quib<(quib::__a,)>` to borrow"),
        },
        Case {
            name: "no_implicit_prelude",
            head: "#![no_implicit_prelude]\n",
            source: r#"
form! { #[fields(convert, common(id))] pub enum E { A { id: u32 }, B { id: u32, n: ::std::string::String } } }
form! { #[fields(convert)] pub struct Id { pub id: u32 } }
form! { pub struct S { pub id: u32, pub v: ::std::vec::Vec<u8> } }
fn main() {
    use ::quib::Fields;
    let mut s = S { id: 3, v: ::std::vec::Vec::new() };
    s.get_mut::<::quib::quib!(v)>().push(1);
    let e = E::B { id: 2, n: ::std::string::String::new() };
    let id = *e.get::<::quib::quib!(id)>();
    ::std::println!("{} {:?} {} {}", s.get::<::quib::quib!(id)>(), s.v, id, Id::from_fields(e).id);
}
"#,
            expect: Expect::Prints("3 [1] 2 2\n"),
        },
        Case {
            // The unsafe impl of mutable access is the library's, not the
            // user's: a crate that forbids unsafe code can still derive.
            name: "forbid_unsafe_code",
            head: "#![forbid(unsafe_code)]\n",
            source: UNSAFE_CODE_USER,
            expect: Expect::Prints("2 ab 7\n"),
        },
        Case { name: "deny_unsafe_code", head: "#![deny(unsafe_code)]\n", source: UNSAFE_CODE_USER, expect: Expect::Prints("2 ab 7\n") },
    ]
}

/// Mutable access, several fields at once and a conversion.
const UNSAFE_CODE_USER: &str = r#"
use quib::Fields;
form! { #[fields(convert)] pub struct S { pub a: u32, pub b: String } }
form! { #[fields(convert)] pub struct T { pub a: u32 } }
form! { pub enum E { A { id: u32 }, B(u8) } }
fn main() {
    let mut s = S { a: 1, b: String::from("a") };
    let (a, b) = s.get_many_mut::<quib::quib!(a b)>();
    *a += 1;
    b.push('b');
    let mut e = E::A { id: 6 };
    *e.variant_field_mut::<quib::quib!(A), quib::quib!(id)>().unwrap() += 1;
    println!("{} {} {}", s.a, s.b, e.variant_field::<quib::quib!(A), quib::quib!(id)>().unwrap());
    let _ = T::from_fields(s);
}
"#;

fn run_case(case: &Case, form: Form) -> Option<String> {
    let source = format!("{}{}{}", case.head, form.prelude(), case.source);
    let name = format!("{}_{}", case.name, if form == Form::Derive { "derive" } else { "fields" });
    let krate = Crate::new(&name, &source).extern_crate("quib", quib()).extern_crate("add_field", add_field_macro());
    match case.expect {
        Expect::Prints(want) => {
            // `run` panics with rustc's or the program's messages.
            match std::panic::catch_unwind(|| krate.run()) {
                Ok(got) => (got != want).then(|| format!("{name}: printed {got:?}, expected {want:?}")),
                Err(panic) => Some(format!("{name}: {}", panic_text(&*panic))),
            }
        }
        Expect::Fails(words) => {
            let diagnostics = krate.check();
            let errors = errors(&diagnostics);
            let found = errors.iter().any(|e| e.rendered.contains(words));
            (!found).then(|| format!("{name}: expected an error with {words:?}, got\n{}", render(&diagnostics)))
        }
    }
}

fn panic_text(panic: &(dyn std::any::Any + Send)) -> String {
    let text = panic.downcast_ref::<String>().map(String::as_str);
    text.or_else(|| panic.downcast_ref::<&str>().copied()).unwrap_or("a panic").to_string()
}

fn run_cases(form: Form) {
    let failures: Vec<String> = cases().iter().filter_map(|case| run_case(case, form)).collect();
    assert!(failures.is_empty(), "{}", failures.join("\n----\n"));
}

#[test]
fn reproducers_through_the_derive_fail_or_behave_as_the_compiler() {
    run_cases(Form::Derive);
}

/// The same cases through `quib::fields!`, the derive's function-like form.
#[test]
fn reproducers_through_fields_fail_or_behave_as_the_compiler() {
    run_cases(Form::FieldsMacro);
}

/// `has_fields!` over derived types where no prelude is in scope.
#[test]
fn has_fields_under_no_implicit_prelude() {
    let source = r#"#![no_implicit_prelude]
#[derive(::quib::Fields)]
pub struct S { pub id: u32 }
::quib::has_fields! { pub trait HasId { id: u32 } }
fn id<T: HasId>(t: &T) -> u32 { *t.id() }
fn main() { ::std::println!("{}", id(&S { id: 3 })); }
"#;
    let out = Crate::new("has_fields_no_prelude", source).extern_crate("quib", quib()).run();
    assert_eq!(out, "3\n");
}

/// The derive's errors through rustc: each a few items with the span at
/// fault marked `⟨...⟩` (removed before compiling) and the start of the
/// message rustc must report there, once, with no other error.
#[test]
fn each_derive_error_is_reported_once_at_its_tokens() {
    let cases = [
        (
            "#[derive(quib::Fields)]\n#[fields(⟨skp⟩(checksum))]\npub struct S { pub checksum: u8 }",
            "quib::Fields: unknown option `skp`;",
        ),
        (
            "#[derive(quib::Fields)]\n#[fields(skip(⟨chekcsum⟩))]\npub struct S { pub checksum: u8 }",
            "quib::Fields: `chekcsum` in `skip(...)` is not a field of `S`",
        ),
        (
            "#[derive(quib::Fields)]\n#[fields(rename(⟨nam⟩ = label))]\npub struct S { pub name: u8 }",
            "quib::Fields: `nam` in `rename(...)` is not a field of `S`",
        ),
        (
            "#[derive(quib::Fields)]\npub struct S { #[fields(⟨hide⟩)] pub a: u8 }",
            "quib::Fields: unknown field option `hide`; `#[fields(...)]` on a field takes `skip`, `expose`, `rename = new_name` and `nested`",
        ),
        (
            "#[derive(quib::Fields)]\n#[fields(common(id))]\npub enum E { A { id: u8 }, ⟨B⟩ { n: u8 } }",
            "quib::Fields: the variant `B` has no field `id`",
        ),
        (
            "#[derive(quib::Fields)]\n#[fields(common(id))]\npub enum E { A { id: u8 }, B { id: ⟨u16⟩ } }",
            "the field `id` that `common(...)` names is `u8` in the variant `A` but `u16` in the variant `B`",
        ),
        (
            // Once, at the option: the derive's impl of a trait that quib
            // implements for every `Drop` type conflicts.
            "#[derive(quib::Fields)]\n#[fields(⟨convert⟩)]\npub struct S { pub a: String }\nimpl Drop for S { fn drop(&mut self) {} }",
            "conflicting implementations of trait `quib::__private::ConvertCannotTakeApartATypeWithDrop` for type `S`",
        ),
        (
            "#[derive(quib::Fields)]\n⟨union⟩ U { a: u8 }",
            "quib::Fields takes a struct, not a union",
        ),
    ];
    let mut failures = Vec::new();
    for (i, (marked, message)) in cases.iter().enumerate() {
        let line = marked.lines().position(|l| l.contains('⟨')).expect("a marked span") as u64 + 1;
        let text = marked.lines().nth(line as usize - 1).unwrap();
        let open = text.find('⟨').unwrap();
        let close = text.find('⟩').unwrap();
        let start = text[..open].chars().count() as u64 + 1;
        let end = start + text[open + '⟨'.len_utf8()..close].chars().count() as u64;
        let source = marked.replace(['⟨', '⟩'], "");
        let diagnostics = Crate::new(&format!("derive_error_{i}"), &source).extern_crate("quib", quib()).check();
        let errors = errors(&diagnostics);
        let at = |e: &&e2e_support::Diagnostic| {
            e.spans.iter().any(|s| s.is_primary && (s.line_start, s.column_start, s.column_end) == (line, start, end))
        };
        let ours: Vec<_> = errors.iter().filter(|e| e.message.starts_with(message)).collect();
        let alone = errors.len() == 1 || message.starts_with("cannot move out");
        if !alone || !ours.iter().any(|e| at(e)) {
            failures.push(format!("{marked}\n  expected {message:?} once at {line}:{start}-{end}, got\n{}", render(&diagnostics)));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n----\n"));
}
