# What each build of the tests needs, found by what it can do: a small C++
# program compiled and linked for each ABI, and run where that takes an
# emulator. A file that one package leaves behind proves nothing: the 32-bit
# libstdc++.a survives the removal of gcc-multilib, whose <asm/errno.h> the
# 32-bit build then misses.
#
# Sourced by run-tests, which installs the Debian packages of what fails, and
# by tests/platforms/run.sh, which says why a step cannot run.
#
#   works NAME      whether toolchain NAME works (quietly)
#   packages NAME   the Debian packages it takes
#   toolchains      every NAME

toolchains() {
  echo cmake cxx gtest benchmark m32 mingw wine aarch64 s390x clang_sanitizers clang_cl
}

packages() {
  case $1 in
    cmake) echo cmake ;;
    cxx) echo g++ ;;
    gtest) echo libgtest-dev ;;
    benchmark) echo libbenchmark-dev ;;
    m32) echo g++-multilib ;;
    mingw) echo g++-mingw-w64-x86-64 ;;
    wine) echo wine64 ;;
    # Clang cross builds against Debian's cross libstdc++, which, unlike the
    # gcc cross compilers, leaves g++-multilib installed. lld links aarch64;
    # LLVM 14's lld has no s390x, whose linker is the cross binutils'.
    aarch64) echo clang-14 lld-14 llvm-14 libstdc++-12-dev-arm64-cross qemu-user-static ;;
    s390x) echo clang-14 llvm-14 binutils-s390x-linux-gnu libstdc++-12-dev-s390x-cross qemu-user-static ;;
    clang_sanitizers) echo clang-14 libclang-rt-14-dev ;;
    clang_cl) echo clang-tools-14 llvm ;;
  esac
}

# The compiler that quib_core/build.rs and CMake default to. CXX may hold a wrapper
# ("ccache g++"), so it is split into words.
host_cxx() {
  local words
  read -ra words <<<"${CXX:-c++}"
  printf '%s\n' "${words[@]}"
}

# Compiles and links $1 (C++ source) with the command that follows, into a
# scratch directory, with the libraries $QUIB_PROBE_LIBS after the source;
# then runs the program with $QUIB_PROBE_RUN (words) if that is set. Output
# is kept in $probe_log for a message.
probe_log=${TMPDIR:-/tmp}/quib-probe.$$.log
probe() {
  local source=$1 dir status=0
  shift
  dir=$(mktemp -d)
  printf '%s\n' "$source" >"$dir/probe.cpp"
  {
    "$@" "$dir/probe.cpp" ${QUIB_PROBE_LIBS:-} -o "$dir/probe" &&
      { [ -z "${QUIB_PROBE_RUN:-}" ] || $QUIB_PROBE_RUN "$dir/probe"; }
  } >"$probe_log" 2>&1 || status=1
  rm -rf "$dir"
  return $status
}

# What a test build needs of the C++ library: the C headers underneath it
# (<cerrno> is <asm/errno.h> on Linux) and the library itself, linked.
libstdcxx_program='#include <cerrno>
#include <string>
int main() { std::string s(40, (char)errno); return (int)s.size() - 40; }'

# One run of qemu-user per CPU: the emulator, with the cross sysroot's loader.
qemu_run() { echo "qemu-$1-static -L /usr/$1-linux-gnu"; }

works() {
  local cxx
  mapfile -t cxx < <(host_cxx)
  case $1 in
    cmake) command -v cmake >/dev/null ;;
    cxx) probe 'consteval int one() { return 1; } int main() { return one() - 1; }' \
      "${cxx[@]}" -std=c++20 ;;
    gtest) QUIB_PROBE_LIBS='-lgtest_main -lgtest' probe '#include <gtest/gtest.h>
TEST(Probe, Runs) {}' "${cxx[@]}" -std=c++20 -pthread && [ -e /usr/src/googletest/CMakeLists.txt ] ;;
    benchmark) QUIB_PROBE_LIBS=-lbenchmark probe '#include <benchmark/benchmark.h>
BENCHMARK_MAIN();' "${cxx[@]}" -std=c++20 -pthread ;;
    m32) probe "$libstdcxx_program" g++ -m32 ;;
    mingw) probe "$libstdcxx_program" x86_64-w64-mingw32-g++-posix -static ;;
    wine) [ -n "$(wine_loader)" ] && "$(wine_loader)" --version >/dev/null 2>&1 ;;
    # The archiver too: the host's binutils may not index foreign objects.
    aarch64) command -v llvm-ar-14 >/dev/null && QUIB_PROBE_RUN=$(qemu_run aarch64) \
      probe "$libstdcxx_program" clang++-14 --target=aarch64-linux-gnu -fuse-ld=lld -pthread ;;
    s390x) command -v llvm-ar-14 >/dev/null && QUIB_PROBE_RUN=$(qemu_run s390x) \
      probe "$libstdcxx_program" clang++-14 --target=s390x-linux-gnu -pthread ;;
    clang_sanitizers) QUIB_PROBE_RUN=env probe "$libstdcxx_program" \
      clang++-14 -fsanitize=address,undefined ;;
    # clang-cl and llvm-lib stand in for MSVC's tools; llvm-nm reads every
    # object format the tests make.
    clang_cl) command -v clang-cl-14 >/dev/null && command -v llvm-lib >/dev/null &&
      command -v llvm-nm-14 >/dev/null ;;
  esac
}

# wine64 is on PATH on some installations, only in /usr/lib/wine on others.
wine_loader() {
  command -v wine64 2>/dev/null || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true
}
