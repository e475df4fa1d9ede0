//! A value that records its drop, for the tests of by-value access and of
//! conversions: each `Noisy` writes its name into the `Drops` it was made
//! from when it is dropped, so that a test sees which values were dropped,
//! in which order, and that none was dropped twice or left undropped.
#![allow(dead_code)]

use std::cell::RefCell;
use std::fmt;

/// The names of the values dropped so far, in order.
#[derive(Default)]
pub struct Drops(RefCell<Vec<&'static str>>);

impl Drops {
    pub fn new() -> Self {
        Drops::default()
    }

    /// A value named `name` that records its drop here.
    pub fn noisy(&self, name: &'static str) -> Noisy<'_> {
        Noisy { name, drops: self }
    }

    pub fn names(&self) -> Vec<&'static str> {
        self.0.borrow().clone()
    }
}

pub struct Noisy<'d> {
    pub name: &'static str,
    drops: &'d Drops,
}

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.drops.0.borrow_mut().push(self.name);
    }
}

impl fmt::Debug for Noisy<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Noisy({:?})", self.name)
    }
}

impl PartialEq for Noisy<'_> {
    fn eq(&self, other: &Self) -> bool {
        self.name == other.name
    }
}
