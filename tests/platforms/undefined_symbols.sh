#!/usr/bin/env bash
# Fails if a built core archive has a static constructor, or needs anything
# beyond the few C library functions it is written to call: a C++ runtime
# symbol (operator new, std::__throw_*, __cxa_*, __gxx_personality_*) or a
# compiler helper (__udivti3, __chkstk, ...) would make the macro need a
# library that not every host links.
#
#   undefined_symbols.sh NM ARCHIVE...
set -euo pipefail
nm=$1
shift
# _GLOBAL_OFFSET_TABLE_ is the linker's own, named by position-independent
# code on ELF hosts.
allowed='^(memcpy|memmove|memset|memcmp|malloc|realloc|free|abort|_GLOBAL_OFFSET_TABLE_)$'
status=0
for archive in "$@"; do
  # What one member needs and another defines is no need of the archive's.
  defined=$("$nm" --defined-only "$archive" | awk 'NF >= 3 {print $NF}' | sort -u)
  symbols=$("$nm" -u "$archive" | awk 'NF && $NF != "U" && !/:$/ {print $NF}' | sort -u |
    comm -23 - <(cat <<<"$defined"))
  unexpected=$(grep -Ev "$allowed" <<<"$symbols" || true)
  echo "$archive: $(tr '\n' ' ' <<<"$symbols")"
  # A static constructor would run in every rustc that loads the macro.
  if "$nm" "$archive" | grep -q '_GLOBAL__sub_I'; then
    echo "error: $archive has static constructors" >&2
    status=1
  fi
  if [ -n "$unexpected" ]; then
    echo "error: $archive needs symbols outside the allow-list:" >&2
    sed 's/^/  /' <<<"$unexpected" >&2
    status=1
  fi
done
exit $status
