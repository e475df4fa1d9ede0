//! Placeholder main program: proves the macro crate builds and loads.
//! The companion crate's example takes its place.

fn main() {
    println!(
        "{} {}: the procedural macro built; the companion crate's example will run here",
        env!("CARGO_PKG_NAME"),
        env!("CARGO_PKG_VERSION")
    );
}
