//! Whether a type has a field under a key, read at compile time:
//! `Probe::<T, K>::HAS` is the inherent constant when `T: GetField<K>`
//! holds, which shadows the trait's default `false`.

use core::marker::PhantomData;
use quib::GetField;

pub struct Probe<T: ?Sized, K>(PhantomData<K>, PhantomData<T>);

pub trait Lacks {
    const HAS: bool = false;
}
impl<T: ?Sized, K> Lacks for Probe<T, K> {}

impl<T: ?Sized + GetField<K>, K> Probe<T, K> {
    pub const HAS: bool = true;
}
