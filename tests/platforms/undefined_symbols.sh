#!/usr/bin/env bash
# Fails if a built core archive or object has a static constructor, or needs
# anything beyond the few C library functions it is written to call and the
# few the compiler calls on its own: a C++ runtime symbol (operator new,
# std::__throw_*, __cxa_*, __gxx_personality_*) or a compiler helper
# (__udivti3, __chkstk, ...) would make the macro need a library that not
# every host links.
#
#   undefined_symbols.sh FORMAT NM FILE...
#
# FORMAT is elf, mach-o or coff: Mach-O prefixes every C name with an
# underscore (memcpy is _memcpy there), ELF and 64-bit COFF do not, and some
# entries below belong to one format's toolchains only.
set -euo pipefail
format=$1
nm=$2
shift 2
case $format in
  elf | coff) prefix= ;;
  mach-o) prefix=_ ;;
  *) echo "undefined_symbols.sh: unknown format '$format' (elf, mach-o or coff)" >&2; exit 2 ;;
esac

# name, the formats it is allowed in, and why.
allow_list=$(
  cat <<'EOF'
memcpy                  all     the core copies bytes (base.hpp), and compilers copy large values so
memmove                 all     compilers move overlapping bytes so
memset                  all     compilers zero large values so
memcmp                  all     the core compares bytes (base.hpp)
malloc                  all     the core allocates (base.hpp)
realloc                 all     the core grows its buffers (base.hpp)
free                    all     the core frees (base.hpp)
abort                   all     the core stops when memory runs out (base.hpp)
_GLOBAL_OFFSET_TABLE_   elf     the linker's own, named by position-independent code
__stack_chk_fail        elf     the C library's stack protector, on by default in Ubuntu's GCC
__stack_chk_fail        mach-o  the same, on by default in Clang for Apple targets (libSystem)
__stack_chk_guard       mach-o  the stack protector's guard value, in libSystem
bzero                   mach-o  Clang zeroes memory with libSystem's bzero on Apple targets
__bzero                 mach-o  the same, on x86_64
__security_cookie       coff    the buffer checks (/GS, on by default in cl.exe and clang-cl),
__security_check_cookie coff      in the C runtime that Rust links
EOF
)
allowed=$(awk -v format="$format" -v prefix="$prefix" \
  '$2 == "all" || $2 == format {print prefix $1}' <<<"$allow_list" | sort -u)

status=0
for file in "$@"; do
  # What one member needs and another defines is no need of the archive's.
  defined=$("$nm" --defined-only "$file" | awk 'NF >= 3 {print $NF}' | sort -u)
  symbols=$("$nm" -u "$file" | awk 'NF && $NF != "U" && !/:$/ {print $NF}' | sort -u |
    comm -23 - <(cat <<<"$defined"))
  unexpected=$(comm -23 <(cat <<<"$symbols") <(cat <<<"$allowed") | grep . || true)
  echo "$file: $(tr '\n' ' ' <<<"$symbols")"
  # A static constructor would run in every rustc that loads the macro:
  # GCC and Clang name one _GLOBAL__sub_I_*, MSVC's ABI ??__E*.
  if "$nm" "$file" | grep -Eq '_GLOBAL__sub_I|\?\?__E'; then
    echo "error: $file has static constructors" >&2
    status=1
  fi
  if [ -n "$unexpected" ]; then
    echo "error: $file needs symbols outside the allow-list:" >&2
    sed 's/^/  /' <<<"$unexpected" >&2
    status=1
  fi
done
exit $status
