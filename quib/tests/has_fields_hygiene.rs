//! `has_fields!` in a crate without the prelude that names itself `core`,
//! with its own `marker::Sized`, `Copy` and `compile_error!`: the expansion
//! names everything through `$crate`, so none of it is the user's, and
//! every form of the declaration compiles here.

#![no_implicit_prelude]

extern crate self as core;

#[allow(dead_code)]
pub mod marker {
    pub trait Sized {}
    pub trait Copy {}
}

#[allow(unused_macros)]
macro_rules! compile_error {
    ($($t:tt)*) => {};
}

::quib::has_fields! {
    /// Generics with a default, a supertrait, every access, and a key
    /// other than the accessor's name.
    pub trait Everything<T: ::std::clone::Clone = u8>: ::std::fmt::Debug where Self: ::std::marker::Sized {
        name: ::std::string::String { mut name_mut, into into_name },
        count @ 0: T { copy count_copy },
    }
}

#[derive(Debug)]
pub struct Pair(pub u8, pub ::std::string::String);

// The field impls written by hand, as `quib`'s derive writes them: keyed
// `0` and `name`.
impl ::quib::Fields for Pair {}
impl ::quib::Field<::quib::quib!(0)> for Pair {
    type Type = u8;
}
impl ::quib::GetField<::quib::quib!(0)> for Pair {
    fn get_field(&self) -> &u8 {
        &self.0
    }
}
impl ::quib::Field<::quib::quib!(name)> for Pair {
    type Type = ::std::string::String;
}
impl ::quib::GetField<::quib::quib!(name)> for Pair {
    fn get_field(&self) -> &::std::string::String {
        &self.1
    }
}
impl ::quib::GetFieldMut<::quib::quib!(name)> for Pair {
    fn get_field_mut(&mut self) -> &mut ::std::string::String {
        &mut self.1
    }
}
impl ::quib::IntoField<::quib::quib!(name)> for Pair {
    fn take_field(self) -> ::std::string::String {
        self.1
    }
}

#[::std::prelude::v1::test]
fn the_trait_is_declared_and_implemented_without_the_prelude() {
    fn all<E: Everything>(mut e: E) -> (u8, ::std::string::String) {
        e.name_mut().push('!');
        let copied = e.count_copy() + *e.get::<::quib::quib!(0)>();
        (copied, e.into_name())
    }
    let (n, name) = all(Pair(2, ::std::string::ToString::to_string("p")));
    ::std::assert_eq!((n, name.as_str()), (4, "p!"));
}
