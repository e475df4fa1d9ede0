#!/usr/bin/env bash
# The core on other ABIs, CPUs and compilers than this machine's default, and
# what its archives and objects link to:
#  - m32: the unit tests built with `g++ -m32` (ILP32) and run;
#  - mingw: cross-built with MinGW-w64 and run under wine (LLP64: `long` is
#    32 bits there);
#  - aarch64, s390x: cross-built with clang against Debian's cross libstdc++
#    and run under qemu-user (aarch64: `char` is unsigned and the smallest
#    thread stack 128 KiB; s390x: big-endian, `char` unsigned);
#  - unsigned_char: x86_64 with `-funsigned-char`;
#  - clang_sanitizers: clang with AddressSanitizer and UBSan (run-tests has
#    GCC's);
#  - objects: the core compiled with no header search path at all, by GCC
#    and Clang here and by Clang for arm64 and x86_64 macOS and clang-cl for
#    aarch64 and x64 Windows, as no SDK is installed; and int_types.h's
#    branch for cl.exe, its types checked for each Windows CPU;
#  - symbols: the undefined symbols of the archives built here, Cargo's
#    included, and of the objects above.
# GoogleTest is built from its sources for each build (QUIB_GTEST_SOURCE).
#
#   tests/platforms/run.sh [STEP...]   (every step by default)
set -Eeuo pipefail
here=$(pwd)
cd "$(dirname "$0")/../.."
repo=$(pwd)
source tests/platforms/toolchains.sh
jobs=$(nproc 2>/dev/null || echo 2)
gtest_source=${QUIB_GTEST_SOURCE:-/usr/src/googletest}
all_steps=(m32 mingw aarch64 s390x unsigned_char clang_sanitizers objects symbols)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=("${all_steps[@]}")

# A failing command stops the script with its step and line: set -e alone
# would stop without a word when, say, a pipeline's first command fails.
step=start
trap 'echo "error: step $step failed (status $?) at line $LINENO: $BASH_COMMAND" >&2; exit 1' ERR
cleanups=("rm -f '$probe_log'")
trap 'for c in "${cleanups[@]}"; do eval "$c"; done' EXIT

# Stops unless toolchains $@ work, naming what failed and what to install.
need() {
  local toolchain
  for toolchain; do
    works "$toolchain" && continue
    echo "error: step $step needs the $toolchain toolchain, which failed here:" >&2
    tail -n 5 "$probe_log" | sed 's/^/  /' >&2
    echo "  (Debian: apt-get install -y $(packages "$toolchain"))" >&2
    exit 1
  done
}

# Configures, builds and runs ctest in build directory $1; the rest are
# options for cmake. These builds cost most of the script's time, so they
# are made cheaper than the main build where that changes nothing tested:
# optimised as it is (-O2), but without debug information, and GoogleTest's
# header precompiled once per build. Together they halve the compile. The
# fuzz corpus is replayed by the main builds (run-tests), not again here.
unit_tests() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DQUIB_GTEST_SOURCE="$gtest_source" -DQUIB_BUILD_BENCHMARKS=OFF -DQUIB_FUZZ_REPLAY=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2 \
    -DQUIB_TEST_PCH=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

m32() {
  echo "== C++ tests, 32-bit (g++ -m32), in build-m32"
  need m32
  unit_tests build-m32 -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    -DCMAKE_CXX_FLAGS=-m32 -DCMAKE_C_FLAGS=-m32
}

# Wine's prefix, of its own, is made (about 16 s, mostly waiting) while the
# steps before mingw build, with one server kept running for all the tests:
# sixteen first starts at once have been seen to race for the server's
# socket. Server and prefix go when the script stops, however it stops.
wine_boot=
start_wine() {
  works wine || return 0  # the mingw step says why
  local wine server
  wine=$(wine_loader)
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX WINEDEBUG=-all
  server="$(dirname "$wine")/wineserver"
  cleanups+=("'$server' -k 2>/dev/null; rm -rf '$WINEPREFIX'")
  "$server" -p
  "$wine" wineboot --init >/dev/null 2>&1 &
  wine_boot=$!
}

mingw() {
  echo "== C++ tests, Windows x64 (MinGW-w64, under wine), in build-mingw"
  need mingw wine
  local wine
  wine=$(wine_loader)
  [ -n "$wine_boot" ] || start_wine
  wait "$wine_boot" || true  # a failed boot shows in the tests
  # The posix flavour has the threads the stack test needs; ANSI stdio gives
  # the test host's printf its %zu. Static, so wine finds no DLL missing.
  unit_tests build-mingw -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
    -DCMAKE_CXX_FLAGS=-D__USE_MINGW_ANSI_STDIO=1 -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
}

# Linux on CPU $1 (Debian's name for it and the triple's first part), built
# by clang against /usr/$1-linux-gnu and run under qemu-user; the rest are
# options for cmake.
qemu_linux() {
  local cpu=$1
  shift
  echo "== C++ tests, Linux $cpu (clang, under qemu-user), in build-$cpu"
  need "$cpu"
  unit_tests "build-$cpu" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER_TARGET="$cpu-linux-gnu" -DCMAKE_C_COMPILER_TARGET="$cpu-linux-gnu" \
    -DCMAKE_AR="$(command -v llvm-ar-14)" -DCMAKE_RANLIB="$(command -v llvm-ranlib-14)" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-$cpu-static;-L;/usr/$cpu-linux-gnu" "$@"
}

aarch64() { qemu_linux aarch64 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld; }
# LLVM 14's lld has no s390x: the cross binutils' ld links it.
s390x() { qemu_linux s390x; }

unsigned_char() {
  echo "== C++ tests, x86_64 with -funsigned-char, in build-unsigned-char"
  need cxx
  unit_tests build-unsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char -DCMAKE_C_FLAGS=-funsigned-char
}

clang_sanitizers() {
  echo "== C++ tests, clang with ASan and UBSan, in build-clang-asan"
  need clang_sanitizers
  unit_tests build-clang-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
    -DQUIB_SANITIZE=ON
}

# The core as quib_core/build.rs compiles it, at Cargo's default level and optimised
# (which may call other functions): one translation unit of the macro's sources, and
# one of the derive's (derive/), which defines QUIB_NO_FORCED_INLINE first.
objects_dir=build-objects
objects() {
  echo "== the core with no header search path, in $objects_dir"
  need clang_cl
  local dir=$objects_dir cxx unit target level part
  mapfile -t cxx < <(host_cxx)
  rm -rf "$dir"
  mkdir -p "$dir"
  : >"$dir/quib_core.cpp"
  echo "#define QUIB_NO_FORCED_INLINE" >"$dir/quib_derive.cpp"
  # Each source alone too, so that none leans on a header another includes.
  for unit in $(cd quib_core/src && find . -name '*.cpp' | sort); do
    case $unit in ./derive/*) part=quib_derive ;; *) part=quib_core ;; esac
    echo "#include \"${unit#./}\"" >>"$dir/$part.cpp"
    for compiler in "${cxx[*]}" clang++-14; do
      $compiler -std=c++20 -nostdinc -fsyntax-only -Wall -Wextra -Werror -iquote quib_core/src "quib_core/src/$unit"
    done
  done
  local pids=() pid
  for part in quib_core quib_derive; do
    for target in arm64-apple-macos11 x86_64-apple-macos10.12; do
      for level in -O0 -O2; do
        # -nostdinc++ too: without it, Clang 14 warns that no libstdc++ is
        # installed for the target.
        clang++-14 --target="$target" -nostdinc -nostdinc++ -std=c++20 -fPIC -fno-exceptions \
          -fno-rtti "$level" -g1 -Wall -Wextra -Werror -iquote quib_core/src \
          -c "$dir/$part.cpp" -o "$dir/$part-$target$level.o" &
        pids+=($!)
      done
    done
    for target in aarch64-pc-windows-msvc x86_64-pc-windows-msvc; do
      for level in /Od /O2; do
        # /X leaves out INCLUDE; -nobuiltininc Clang's own headers too, which
        # cl.exe does not have.
        clang-cl-14 --target="$target" /X -nobuiltininc /nologo /std:c++20 /EHs-c- /GR- "$level" \
          /Z7 /Zl /MD /W4 /WX /Iquib_core/src /c "$dir/$part.cpp" \
          "/Fo$dir/$part-$target${level#/}.obj" &
        pids+=($!)
      done
    done
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  # Each build's two objects in one archive, as the build script archives
  # them: what one defines is no need of the other's.
  for target in arm64-apple-macos11-O0 arm64-apple-macos11-O2 x86_64-apple-macos10.12-O0 \
    x86_64-apple-macos10.12-O2; do
    llvm-ar-14 crs "$dir/$target.a" "$dir/quib_core-$target.o" "$dir/quib_derive-$target.o"
  done
  for target in aarch64-pc-windows-msvcOd aarch64-pc-windows-msvcO2 x86_64-pc-windows-msvcOd \
    x86_64-pc-windows-msvcO2; do
    llvm-ar-14 crs "$dir/$target.lib" "$dir/quib_core-$target.obj" "$dir/quib_derive-$target.obj"
  done
  # int_types.h's branch for cl.exe, which clang-cl skips: see the file.
  for target in x86_64-pc-windows-msvc aarch64-pc-windows-msvc i686-pc-windows-msvc thumbv7a-pc-windows-msvc; do
    clang-cl-14 --target="$target" /X -nobuiltininc /nologo /std:c++20 /W4 /WX /Iquib_core/src \
      /Zs tests/platforms/int_types_msvc.cpp
  done
}

# The core archive of Cargo's, as the macro links it: in the output directory
# of the build script run that links quib_core, as Cargo reports it for the
# macro's plain build (built now if run-tests has not built it), never the
# newest of those that older builds left in the target directory. From the
# directory the script was started in, where a relative CARGO_TARGET_DIR
# points.
cargo_archive() {
  local out_dir
  out_dir=$(cd "$here" &&
    cargo build --quiet --lib -p quib_macros --manifest-path "$repo/Cargo.toml" --message-format=json |
    grep '"reason":"build-script-executed"' | grep '/quib_core[#"]' |
    sed -n 's/.*"out_dir":"\([^"]*\)".*/\1/p')
  [ -n "$out_dir" ] || { echo "error: cargo reported no build script run of quib_core" >&2; exit 1; }
  echo "$out_dir/libquib_core.a"
}

symbols() {
  echo "== undefined symbols of the core's archives and objects"
  need clang_cl
  local archive elf=() dir
  archive=$(cargo_archive)
  if [ ! -e "$archive" ]; then
    echo "error: Cargo's build of quib_macros left no $archive" >&2
    exit 1
  fi
  elf+=("$archive")
  # CMake's, each at its own optimisation level.
  for dir in build build-m32 build-aarch64 build-s390x build-unsigned-char; do
    [ -e "$dir/libquib_core.a" ] && elf+=("$dir/libquib_core.a")
  done
  tests/platforms/undefined_symbols.sh elf llvm-nm-14 "${elf[@]}"
  if [ -e build-mingw/libquib_core.a ]; then
    tests/platforms/undefined_symbols.sh coff llvm-nm-14 build-mingw/libquib_core.a
  fi
  if [ -d "$objects_dir" ]; then
    tests/platforms/undefined_symbols.sh mach-o llvm-nm-14 "$objects_dir"/*.a
    tests/platforms/undefined_symbols.sh coff llvm-nm-14 "$objects_dir"/*.lib
  fi
}

for step in "${steps[@]}"; do
  case " ${all_steps[*]} " in
    *" $step "*) ;;
    *) echo "error: no step '$step' (steps: ${all_steps[*]})" >&2; exit 2 ;;
  esac
done
case " ${steps[*]} " in *" mingw "*) start_wine ;; esac
for step in "${steps[@]}"; do
  start=$SECONDS
  "$step"
  echo "== $step: $((SECONDS - start)) s"
done
