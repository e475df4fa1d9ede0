//! `use quib::*` brings in the public API and the byte markers (whose names
//! start with `__`), and nothing else: each name below, which a user might
//! well declare and which is, or was, one of the crate's hidden helpers,
//! stays the user's own. A second glob import that also provides one of
//! these names would make it ambiguous in this module, which the `deny`
//! turns into an error (newer compilers reject it outright).

#![deny(ambiguous_glob_imports)]

use quib::*;

mod mine {
    macro_rules! declare {
        ($($name:ident)*) => {$(
            #[allow(non_camel_case_types)]
            pub struct $name;
        )*};
    }

    // Types, traits and functions of quib's modules, in both the type and
    // the value namespace.
    declare! {
        Byte Image Spell Store Tier Value Sealed Cat Buffer Message Marker
        Tier0 Tier1 Tier8 Tier64 Tier512 Tier4096 Tier32768 Tier262144 Tier2097152
        assert_eq assert_eq_str assert_ne assert_ne_str bytes_eq bytes_cmp fail
        compare markers spell value quib_str sealed private
        Slot Present Absent Private Part Give DropRest RestGuard FieldSlot IntoParts TakeField
        CommonType CommonTypeAt
    }

    // Macro names.
    macro_rules! tuples { () => { 1 } }
    macro_rules! tiers { () => { 2 } }
    macro_rules! repr_type { () => { 3 } }
    macro_rules! repr_value { () => { 4 } }
    pub(crate) use {repr_type, repr_value, tiers, tuples};
}

use mine::*;

#[test]
fn helper_names_stay_the_users() {
    let _: (Byte, Image, Spell, Store, Tier, Value, Sealed, Cat, Buffer, Message, Marker) =
        (Byte, Image, Spell, Store, Tier, Value, Sealed, Cat, Buffer, Message, Marker);
    let _: (Tier0, Tier1, Tier8, Tier64, Tier512, Tier4096, Tier32768, Tier262144, Tier2097152) =
        (Tier0, Tier1, Tier8, Tier64, Tier512, Tier4096, Tier32768, Tier262144, Tier2097152);
    let _: (assert_eq, assert_eq_str, assert_ne, assert_ne_str, bytes_eq, bytes_cmp, fail) =
        (assert_eq, assert_eq_str, assert_ne, assert_ne_str, bytes_eq, bytes_cmp, fail);
    let _: (compare, markers, spell, value, quib_str, sealed, private) =
        (compare, markers, spell, value, quib_str, sealed, private);
    let _: (Slot, Present, Absent, Private, Part, Give, DropRest, RestGuard, FieldSlot, IntoParts, TakeField) =
        (Slot, Present, Absent, Private, Part, Give, DropRest, RestGuard, FieldSlot, IntoParts, TakeField);
    let _: (CommonType, CommonTypeAt) = (CommonType, CommonTypeAt);
    assert_eq!([tuples!(), tiers!(), repr_type!(), repr_value!()], [1, 2, 3, 4]);
}

#[test]
fn the_public_api_comes_with_the_glob() {
    type Key = quib!(key);
    let key: Key = quib_value!(key);
    fn text<K: QuibStr>(_: K) -> &'static str {
        K::STR
    }
    assert_eq!(text(key), "key");
    assert_eq!(Key::NEW, Quib::new());
    assert!(eq::<Key, quib!("key")>() && eq_str::<Key>("key"));
    assert_eq!(cmp::<Key, quib!(kez)>(), core::cmp::Ordering::Less);
    const _: () = assert_quib_eq!(Key, "key");
    const _: () = assert_quib_ne!(Key, "Key");
}
