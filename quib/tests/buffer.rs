//! The buffer a text is read back through is sized by the shape of its type,
//! and it is what the text occupies in a binary: never twice its length.

use quib::__private::{Spell, Store};
use quib::Quib;

trait Capacity {
    const CAPACITY: usize;
}

impl<T: Spell> Capacity for Quib<T> {
    const CAPACITY: usize = <T::Buffer as Store>::ARRAY.len();
}

fn capacity<Q: Capacity>() -> usize {
    Q::CAPACITY
}

#[test]
fn capacity_is_under_twice_the_length() {
    use quib::quib;
    // Lengths at the layout's boundaries, with the capacity each shape
    // gives: a leaf holds exactly its markers, a tuple of m pieces of c bytes
    // holds m * c.
    let cases = [
        (0, capacity::<quib!("")>(), 0),
        (1, capacity::<quib!("a")>(), 1),
        (7, capacity::<quib!("abcdefg")>(), 7),
        (8, capacity::<quib!("abcdefgh")>(), 8),
        (9, capacity::<quib!("abcdefghi")>(), 16),
        (17, capacity::<quib!("abcdefghijklmnopq")>(), 24),
        (64, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01")>(), 64),
        (65, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz012")>(), 128),
        (100, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01")>(), 128),
        (129, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstu")>(), 192),
        (512, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefgh")>(), 512),
        (513, capacity::<quib!("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghi")>(), 1024),
    ];
    for (len, capacity, expected) in cases {
        assert_eq!(capacity, expected, "capacity for {len} bytes");
        assert!(capacity < 2 * len || len == 0, "{len} bytes in {capacity}");
    }
}
