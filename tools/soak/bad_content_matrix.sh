#!/usr/bin/env bash
# The full bad-content matrix: every data and content file, missing, empty, cut in half and
# with flipped bytes, each a full stage attempt, in JOBS parallel shards of the test program.
# usage: tools/soak/bad_content_matrix.sh BUILD_DIR [JOBS]
set -uo pipefail
BUILD=${1:?usage: bad_content_matrix.sh BUILD_DIR [JOBS]}
JOBS=${2:-4}
OUT=$BUILD/soak
mkdir -p "$OUT"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELK_BAD_CONTENT=full
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside system libraries do not count (tools/sanitize/lsan.supp says which and why).
export LSAN_OPTIONS=suppressions="$(cd "$(dirname "$0")/../sanitize" && pwd)/lsan.supp":print_suppressions=0
start=$(date +%s)
pids=()
for ((i = 0; i < JOBS; ++i)); do
  GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$i "$BUILD/test_robust" --gtest_brief=1 \
    --gtest_filter='Files/BadContent.*' > "$OUT/bad_content_$i.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cases=$(cat "$OUT"/bad_content_*.log | grep -oE '[0-9]+ tests? from [0-9]+ test suites? ran' | awk '{s += $1} END {print s + 0}')
failed=$(cat "$OUT"/bad_content_*.log | grep -c '^\[  FAILED  \] Files/')
echo "bad-content matrix: $cases cases, $failed failed, $(( $(date +%s) - start ))s"
grep -h '^\[  FAILED  \] Files/' "$OUT"/bad_content_*.log | sed 's/, where.*//'
exit $status
