#!/usr/bin/env bash
# Runs every fuzz target of BUILD for SECONDS each, on a corpus seeded from the real content.
# A crash, a leak, a sanitizer report or a hang (TIMEOUT seconds on one input) stops that
# target and leaves the input in BUILD/fuzz-artifacts/; the script then exits 1. The two
# script targets have a time limit of their own (SCRIPT_TIMEOUT): every Lua run stops within
# a second, and an input makes at most four runs, so an input that takes longer is a hang.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -uo pipefail
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(attributes enemy wave bullets stage_script player_script sprite_sheet armature particles settings)
fi
src=$(cd "$(dirname "$0")/.." && pwd)
res=$build/Resources
mkdir -p "$build/fuzz-artifacts"
# Inputs that readers take as files are written under TMPDIR: memory is faster than a disk.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

seed() {  # seed NAME FILE...: copy the files into the target's corpus once
  local dir=$build/fuzz-corpus/$1
  shift
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] && cp -n "$f" "$dir/$(echo "${f#$res/}" | tr '/' '_')"
  done
}
seed attributes "$res"/scripts/attribute_conf.d "$src"/fuzz/seeds/attributes*.d
seed enemy "$res"/scripts/enemy.d
seed wave $(for f in "$res"/scripts/trigger*.d; do echo "$f"; done)
seed bullets "$res"/scripts/enemy_bs.d "$res"/scripts/player_bs_*.d
seed stage_script "$res"/scripts/pass*.lua "$src"/fuzz/seeds/script_*.lua
seed player_script "$res"/scripts/player.lua "$src"/fuzz/seeds/script_*.lua
seed sprite_sheet $(find "$res" -name '*.plist' -not -path '*/particle/*' | sort)
seed armature $(find "$res" -name '*.ExportJson' | sort)
seed particles "$res"/particle/*.plist
seed settings "$src"/fuzz/seeds/settings*.xml
# The wave target reads its trigger count from the first byte: prefix the seeds with 23.
for f in "$build"/fuzz-corpus/wave/trigger*; do
  [ -f "$f" ] && [ "$(head -c 1 "$f")" != "$(printf '\027')" ] && { printf '\027'; cat "$f"; } > "$f.tmp" && mv "$f.tmp" "$f"
done

failed=()
for t in "${targets[@]}"; do
  bin=$build/fuzz_$t
  if [ ! -x "$bin" ]; then echo "fuzz: $bin is not built"; failed+=("$t"); continue; fi
  timeout=${TIMEOUT:-10}
  case $t in stage_script | player_script) timeout=${SCRIPT_TIMEOUT:-5} ;; esac
  echo "=== fuzz_$t for ${seconds}s (at most ${timeout}s an input)"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$t-" "$build/fuzz-corpus/$t" \
    > "$build/fuzz-$t.log" 2>&1
  status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$build/fuzz-$t.log"
  if [ $status -ne 0 ]; then
    echo "fuzz_$t FAILED (status $status): see $build/fuzz-$t.log"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/fuzz-$t.log" | head -5
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
