//! The key type of a field's name, for `field_key!` and `has_fields!`.

/// The key type of a field name. `quib!(concat)` and `quib!(stringify)`
/// would begin those forms, so these two names are spelt as strings.
#[doc(hidden)]
#[macro_export]
macro_rules! __fields_key {
    (concat) => {
        $crate::__private::__qb_impl!(($crate) "concat")
    };
    (stringify) => {
        $crate::__private::__qb_impl!(($crate) "stringify")
    };
    ($key:tt) => {
        $crate::__private::__qb_impl!(($crate) $key)
    };
}
