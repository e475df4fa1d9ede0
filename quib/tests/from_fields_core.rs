//! A crate that names itself `core`, with a `ptr::write` that does nothing:
//! the conversion's expansion names everything through `::quib`, so none of
//! it is the user's.

extern crate self as core;

#[allow(dead_code)]
pub mod ptr {
    /// # Safety
    ///
    /// Any arguments: it does nothing.
    pub unsafe fn write<T>(_: *mut T, _: T) {}
    /// # Safety
    ///
    /// Any arguments: it panics.
    pub unsafe fn read<T>(_: *const T) -> T {
        panic!("the user's `core::ptr::read`")
    }
}

#[allow(dead_code)]
pub mod mem {
    pub struct MaybeUninit;
    pub struct ManuallyDrop;
}

// `::core` is this crate: this is its own type, not the library's.
const _: ::core::mem::ManuallyDrop = crate::mem::ManuallyDrop;

// #[derive(quib::Fields)] #[fields(convert)]
pub struct Source {
    pub id: u32,
    pub name: String,
}

const _: () = {
    #[allow(dead_code)]
    pub struct __QuibParts(::quib::__private::FieldSlot<u32>, ::quib::__private::FieldSlot<String>);
    impl ::quib::__private::IntoParts for Source {
        type Parts = __QuibParts;
        #[inline(always)]
        fn into_parts(self) -> __QuibParts {
            let Self { id: __quib_0, name: __quib_1 } = self;
            __QuibParts(::quib::__private::FieldSlot::new(__quib_0), ::quib::__private::FieldSlot::new(__quib_1))
        }
    }
    impl ::quib::__private::TakeField<::quib::quib!(id), u32> for Source {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> u32 { parts.0.take() }
    }
    impl ::quib::__private::TakeField<::quib::quib!(name), String> for Source {
        #[inline(always)]
        fn take_field(parts: &mut __QuibParts) -> String { parts.1.take() }
    }
};

// #[derive(quib::Fields)] #[fields(convert)]
pub struct Target {
    pub name: String,
}

impl Target {
    #[inline]
    pub fn from_fields<__S>(source: __S) -> Self
    where
        Self: ::quib::FromFields<__S>,
    {
        <Self as ::quib::FromFields<__S>>::from_fields(source)
    }
}
#[doc(hidden)]
impl<__S> ::quib::FromFields<__S> for Target
where
    __S: ::quib::__private::TakeField<::quib::quib!(name), String>,
{
    #[inline]
    fn from_fields(source: __S) -> Self {
        let mut __quib_parts = ::quib::__private::IntoParts::into_parts(source);
        Self { name: <__S as ::quib::__private::TakeField<::quib::quib!(name), String>>::take_field(&mut __quib_parts) }
    }
}

#[test]
fn a_crate_named_core_captures_nothing() {
    let target = Target::from_fields(Source { id: 7, name: "ada".repeat(3) });
    assert_eq!(target.name, "adaadaada");
}
