#!/usr/bin/env bash
# The core on other ABIs than this machine's, and what its archives link to:
#  - the unit tests built with `g++ -m32` (ILP32) and run;
#  - the unit tests cross-built with MinGW-w64 and run under wine (LLP64:
#    `long` is 32 bits there);
#  - the undefined symbols of the archives built here, Cargo's included.
# GoogleTest is built from its sources for each ABI (QUIB_GTEST_SOURCE).
#
#   tests/platforms/run.sh [m32] [mingw] [symbols]   (all three by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
gtest_source=${QUIB_GTEST_SOURCE:-/usr/src/googletest}
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(m32 mingw symbols)

# Configures, builds and runs ctest in build directory $1; the rest are
# options for cmake.
unit_tests() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DQUIB_GTEST_SOURCE="$gtest_source" -DQUIB_BUILD_BENCHMARKS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

m32() {
  echo "== C++ tests, 32-bit (g++ -m32), in build-m32"
  unit_tests build-m32 -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    -DCMAKE_CXX_FLAGS=-m32 -DCMAKE_C_FLAGS=-m32
}

wine_loader() {
  command -v wine64 2>/dev/null || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }
}

mingw() {
  echo "== C++ tests, Windows x64 (MinGW-w64, under wine), in build-mingw"
  local wine
  wine=$(wine_loader) || { echo "missing: wine64" >&2; exit 1; }
  # A prefix of its own, made (about 16 s) before the tests start, with one
  # server kept running for all of them: sixteen first starts at once have
  # been seen to race for the server's socket. Server and prefix go when the
  # script stops, however it stops.
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX WINEDEBUG=-all
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
  "$server" -p
  "$wine" wineboot --init >/dev/null 2>&1 || true
  # The posix flavour has the threads the stack test needs; ANSI stdio gives
  # the test host's printf its %zu. Static, so wine finds no DLL missing.
  unit_tests build-mingw -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
    -DCMAKE_CXX_FLAGS=-D__USE_MINGW_ANSI_STDIO=1 -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
}

symbols() {
  echo "== undefined symbols of the core's archives"
  # The newest of Cargo's, as the macro links it (run-tests has built the
  # workspace; older build directories may hold stale ones), and CMake's at
  # its own optimisation level.
  local archives=() newest dir
  newest=$(ls -t target/*/build/quib_macros-*/out/libquib_core.a 2>/dev/null | head -n 1)
  [ -n "$newest" ] && archives+=("$newest")
  for dir in build build-m32; do
    [ -e "$dir/libquib_core.a" ] && archives+=("$dir/libquib_core.a")
  done
  if [ ${#archives[@]} -eq 0 ]; then
    echo "no archive built yet: run cargo build first" >&2
    exit 1
  fi
  tests/platforms/undefined_symbols.sh nm "${archives[@]}"
  if [ -e build-mingw/libquib_core.a ]; then
    tests/platforms/undefined_symbols.sh x86_64-w64-mingw32-nm build-mingw/libquib_core.a
  fi
}

for step in "${steps[@]}"; do "$step"; done
