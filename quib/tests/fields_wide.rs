//! Tuple structs and tuple variants of many fields: keys of two digits, and
//! 100 fields, past the 64 that `fields!` took when it was `macro_rules!`
//! (the derive has no limit of its own), within the default recursion
//! limit. The field at
//! index `i` has the type `[u8; i]`, so a key that reaches the wrong field
//! does not compile, and holds `i` in each element.

use quib::{quib, FieldNames, Fields};

/// `$m! { 0 1 ... 99 }`.
macro_rules! indices {
    ($m:ident) => {
        $m! {
            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
            32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63
            64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 91 92 93 94 95
            96 97 98 99
        }
    };
}

macro_rules! declare {
    ($($i:tt)*) => {
        #[derive(quib::Fields)]
        #[fields(convert)]
        pub struct Wide($(pub [u8; $i]),*);
        #[derive(quib::Fields)]
        #[allow(clippy::large_enum_variant)]
        pub enum Tagged { Wide($([u8; $i]),*), Other }
        fn wide() -> Wide {
            Wide($([$i; $i]),*)
        }
        fn tagged() -> Tagged {
            Tagged::Wide($([$i; $i]),*)
        }
        /// Each field of both, read through its key, is the one declared
        /// at that index.
        fn check_each_key() {
            let (w, t) = (wide(), tagged());
            $(
                assert_eq!(*w.get::<quib!($i)>(), [$i; $i], "struct field {}", $i);
                assert_eq!(t.variant_field::<quib!(Wide), quib!($i)>(), Some(&[$i; $i]), "variant field {}", $i);
                assert_eq!(Tagged::Other.variant_field::<quib!(Wide), quib!($i)>(), None, "variant field {}", $i);
            )*
        }
        const NAMES: &[&str] = &[$(stringify!($i)),*];
    };
}

indices!(declare);

#[derive(quib::Fields)]
#[fields(convert, rename(ten = 10, sixty_three = 63, nine = 9, ninety_nine = 99))]
pub struct Picked { pub ten: [u8; 10], pub sixty_three: [u8; 63], pub nine: [u8; 9], pub ninety_nine: [u8; 99] }

#[test]
fn every_key_of_a_hundred_fields_reaches_its_field() {
    check_each_key();
    assert_eq!(Wide::NAMES, NAMES);

    let mut w = wide();
    w.get_mut::<quib!(42)>()[41] = 0;
    assert_eq!(w.42[41], 0);
    let mut t = tagged();
    t.variant_field_mut::<quib!(Wide), quib!(11)>().unwrap()[0] = 0;
    assert_eq!(t.into_variant_field::<quib!(Wide), quib!(11)>(), Some([0, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11]));
    assert_eq!(w.into_field::<quib!(99)>(), [99; 99]);

    let picked = Picked::from_fields(wide());
    assert_eq!((picked.ten, picked.sixty_three, picked.nine), ([10; 10], [63; 63], [9; 9]));
    assert_eq!(picked.ninety_nine, [99; 99]);
}
