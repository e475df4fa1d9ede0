//! The Rust examples of the READMEs (README.md, the repository's, and
//! crates-io.md, the package's) as programs: each ```rust block is built
//! against `quib` and run, as rustdoc runs a doctest (wrapped in `fn main`
//! unless it has one), so that an example that no longer compiles or whose
//! assertion no longer holds fails here. No rustdoc reads these files: the
//! `quib` package documents itself with its own README.

mod e2e_support;

use e2e_support::Crate;

/// The ```rust blocks of a Markdown text, each with the line its fence is on.
fn rust_blocks(markdown: &str) -> Vec<(usize, String)> {
    let mut blocks = Vec::new();
    let mut open: Option<(usize, String)> = None;
    for (i, line) in markdown.lines().enumerate() {
        let fence = line.trim_start().strip_prefix("```");
        match (&mut open, fence) {
            (None, Some(info)) if info.starts_with("rust") => {
                // Attributes such as `ignore` or `no_run` would need a
                // reading of their own; none is used.
                assert_eq!(info, "rust", "line {}: a ```rust block with attributes", i + 1);
                open = Some((i + 1, String::new()));
            }
            (Some(_), Some(_)) => blocks.extend(open.take()),
            (Some((_, body)), None) => {
                // rustdoc's hidden lines: `# code` is compiled too.
                body.push_str(line.strip_prefix("# ").unwrap_or(line));
                body.push('\n');
            }
            _ => {}
        }
    }
    assert!(open.is_none(), "an unclosed ```rust block");
    blocks
}

#[test]
fn the_readmes_rust_examples_build_and_run() {
    let quib = e2e_support::cargo_lib("quib", "quib", "rlib");
    let files = [("README.md", include_str!("../README.md")), ("crates-io.md", include_str!("../crates-io.md"))];
    for (file, markdown) in files {
        let blocks = rust_blocks(markdown);
        assert!(!blocks.is_empty(), "{file} has no ```rust block");
        for (line, body) in blocks {
            let source = if body.contains("fn main") { body } else { format!("fn main() {{\n{body}}}\n") };
            let name = format!("{}_{line}", file.split('.').next().unwrap().replace('-', "_").to_lowercase());
            // `run` panics with rustc's messages, or the program's, on failure.
            Crate::new(&name, &source).extern_crate("quib", &quib).run();
        }
    }
}
