//! Conversions by field name, as `#[derive(quib::Fields)]` writes them.
//!
//! (Design notes below; written out in full once the measurements are in.)

/// A value built from any value `S` that gives each of its fields by value,
/// under the same key and with the same type; the fields of `S` that it does
/// not take are dropped.
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be built from `{S}` by field name",
    label = "`{Self}` from `{S}`",
    note = "each field of the target takes the field of the source under the same key, by value and with the same type; both types need `#[fields(convert)]`",
    note = "a field of the target that is not `pub` (or exposed) or that is skipped has no key, so no source can give it"
)]
pub trait FromFields<S>: Sized {
    /// Builds the value, dropping the source's fields it does not take.
    fn from_fields(source: S) -> Self;
}

/// A source of a conversion, taken apart into its fields.
pub trait IntoParts: Sized {
    /// One slot per field of the source, in declaration order.
    type Parts;
    /// Moves every field into its slot.
    fn into_parts(self) -> Self::Parts;
}

/// The field named by the key `K`, of type `T`, taken out of the parts.
#[diagnostic::on_unimplemented(
    message = "`{Self}` gives no field named by `{K}` of type `{T}`",
    label = "no such field to convert from",
    note = "`from_fields` takes each field of the target, by value, from the field of the source under the same key and with the same type"
)]
pub trait TakeField<K, T>: IntoParts {
    /// Takes the field's value out of its slot.
    fn take_field(parts: &mut Self::Parts) -> T;
}

/// One field of a source taken apart: full when the parts are made, empty
/// once a target has taken it; dropped with the parts if still full.
///
/// Whether it is full is a flag of its own, not a niche inside the value, so
/// that once a conversion is inlined the optimiser knows every flag (each is
/// set and read in one function) and removes the checks and the drops of the
/// slots taken.
pub struct FieldSlot<T> {
    full: bool,
    value: core::mem::MaybeUninit<T>,
}

impl<T> FieldSlot<T> {
    /// A full slot.
    #[inline(always)]
    pub fn new(value: T) -> Self {
        FieldSlot { full: true, value: core::mem::MaybeUninit::new(value) }
    }

    /// Takes the value out and leaves the slot empty. A slot is taken once at
    /// the most (a target's keys are different), so this never panics.
    #[inline(always)]
    pub fn take(&mut self) -> T {
        if !self.full {
            taken_twice();
        }
        self.full = false;
        // SAFETY: `full` was set, so `value` holds a value that nothing has
        // read, and clearing `full` first means nothing reads or drops it again.
        unsafe { self.value.assume_init_read() }
    }
}

impl<T> Drop for FieldSlot<T> {
    #[inline(always)]
    fn drop(&mut self) {
        if self.full {
            // SAFETY: `full`: the value is there and was not taken.
            unsafe { self.value.assume_init_drop() }
        }
    }
}

// Not unwinding (a panic out of an `extern "C"` function aborts): a call
// that could unwind would need a landing pad that drops the parts, which
// keeps their flags in memory.
#[cold]
#[inline(never)]
extern "C" fn taken_twice() -> ! {
    panic!("quib: a conversion took one field twice")
}
