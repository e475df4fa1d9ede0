#!/usr/bin/env bash
# Tests the packages as users get them. Packs quib_core, quib_host,
# quib_macros, quib_derive and quib with `cargo package`, unpacks the .crate
# files side by side, runs quib_host's own tests from its package (the shim
# against the core's package), then builds and runs the
# user's crate in user/ against the unpacked sources (each unpacked package
# reaches the others through the user's `[patch]`), and
# runs clippy on it: clean in the alias form that the docs show, flagged
# without it, clean again with the crate-level allow that the docs offer.
# Each package's README may name only files that the package ships.
# A file that the build needs but the package lacks fails the build here.
# Everything happens in a temporary directory, which is removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! cargo clippy --version >/dev/null 2>&1; then
  fail "missing: clippy (install it with: rustup component add clippy)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target=$work/target
checks=0

echo "== cargo package --workspace (in $work)"
# --offline: the manifests name each other as registry dependencies, and
# packing resolves it; --no-verify: the build below is the verification.
cargo package --manifest-path "$root/Cargo.toml" --workspace --offline --no-verify \
  --allow-dirty --target-dir "$target" --quiet
for crate in quib_core quib_host quib_macros quib_derive quib; do
  archive=$(echo "$target/package/$crate"-[0-9]*.crate)
  [ -f "$archive" ] || fail "no package for $crate in $target/package"
  tar -xzf "$archive" -C "$work"
  mv "$work/$(basename "$archive" .crate)" "$work/$crate"
  # The licences travel with every copy.
  for file in LICENSE-MIT LICENSE-APACHE; do
    cmp -s "$root/$file" "$work/$crate/$file" || fail "$crate's package lacks $file"
  done
  # Its README names only what it ships.
  perl "$root/tests/package/readme_names.pl" "$work/$crate" || fail "$crate's README names files it leaves out"
done
checks=$((checks + 1))

echo "== quib_host's tests, from its package, against quib_core's"
# The shim's tests call into the core: quib_core's build script and sources
# must make it on their own, and quib_host's declarations must find it.
cargo test --offline --quiet --manifest-path "$work/quib_host/Cargo.toml" --target-dir "$target" \
  --config "patch.crates-io.quib_core.path=\"$work/quib_core\"" ||
  fail "quib_host's package does not build or pass its tests against quib_core's"
checks=$((checks + 1))

cp -R "$root/tests/package/user" "$work/user"
cd "$work/user"
user_cargo() {
  cargo "$1" --offline --quiet --target-dir "$target" "${@:2}"
}

echo "== a user's crate against the packages: build and run"
user_cargo run >"$work/out.txt" || fail "the user's crate does not build or run against the packages"
expected='address=Paris,Rome
user_name x2
Some(Quib("abcdefgh"))
hé|31|type'
[ "$(cat "$work/out.txt")" = "$expected" ] ||
  fail "unexpected output:"$'\n'"$(cat "$work/out.txt")"$'\n'"expected:"$'\n'"$expected"
checks=$((checks + 1))

echo "== clippy -D warnings on the user's crate"
user_cargo clippy -- -D warnings || fail "clippy flags the alias form"
checks=$((checks + 1))
if user_cargo clippy --features unaliased -- -D warnings 2>"$work/clippy.txt"; then
  fail "clippy accepted quib! inside larger types; the check above proves nothing"
fi
grep -q 'clippy::type_complexity' "$work/clippy.txt" || fail "clippy failed otherwise:"$'\n'"$(cat "$work/clippy.txt")"
checks=$((checks + 1))
user_cargo clippy --features unaliased,allow_complexity -- -D warnings ||
  fail "clippy flags the crate-level allow"
checks=$((checks + 1))

# The format of cargo's own summaries, so that run-tests counts these checks.
echo "test result: ok. $checks passed; 0 failed (package test)"
