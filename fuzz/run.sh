#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 600) in parallel,
# starting from the seed corpus. Logs and any crash inputs go to OUT.
#   fuzz/run.sh [SECONDS] [OUT]
# QUIB_FUZZ_BUILD picks the build directory; QUIB_FUZZ_FLAGS adds libFuzzer
# flags, e.g. "-fork=3 -ignore_crashes=1" to keep going after a finding.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-600}"
out="${2:-${QUIB_FUZZ_BUILD:-$here/../build-fuzz}/runs}"
build="${QUIB_FUZZ_BUILD:-$here/../build-fuzz}"
cmake -S "$here" -B "$build" -G Ninja -DQUIB_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
mkdir -p "$out"
pids=()
for target in literal driver roundtrip read_item; do
  mkdir -p "$out/$target/corpus" "$out/$target/crashes"
  dict=()
  if [ -f "$here/$target.dict" ]; then dict=(-dict="$here/$target.dict"); fi
  # -rss_limit_mb: the deep-nesting inputs of the driver target need room.
  "$build/fuzz_$target" "$out/$target/corpus" "$here/corpus/$target" \
    -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=60 "${dict[@]}" \
    -artifact_prefix="$out/$target/crashes/" -print_final_stats=1 ${QUIB_FUZZ_FLAGS:-} \
    >"$out/$target/log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in literal driver roundtrip read_item; do
  # The final stats line, or in -fork mode the last progress line.
  echo "$target: $(grep -E '^stat::number_of_executed_units|^#[0-9]+' "$out/$target/log" | tail -1)"
done
exit $status
