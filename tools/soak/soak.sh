#!/usr/bin/env bash
# The soak: the autopilot plays the whole campaign (stages 1-8) in stage mode and boss mode with
# each of the four planes, in the sanitizer build, while a seeded random source pauses and
# resumes through the HUD, sends the game to the background and back and presses the back key
# (each time the pause menu opens; the script continues it). Then one short stage under valgrind for leaks.
# Any sanitizer report, leak, crash, hang or unexpected exit fails the soak.
#
# usage: tools/soak/soak.sh BUILD_ASAN_DIR [BUILD_DIR_FOR_VALGRIND]
#   SOAK_SEED (default 20261223), SOAK_PLANES (default "0 1 2 3"), SOAK_MODES (default "0 1"),
#   SOAK_STAGES (default "1 2 3 4 5 6 7 8"), SOAK_VALGRIND=0 skips the valgrind run.
set -uo pipefail

ASAN_BUILD=${1:?usage: soak.sh BUILD_ASAN_DIR [BUILD_DIR]}
PLAIN_BUILD=${2:-}
SEED=${SOAK_SEED:-20261223}
PLANES=${SOAK_PLANES:-0 1 2 3}
MODES=${SOAK_MODES:-0 1}
STAGES=${SOAK_STAGES:-1 2 3 4 5 6 7 8}
OUT=${SOAK_OUT:-$ASAN_BUILD/soak}
mkdir -p "$OUT"
RANDOM=$SEED

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
# Leaks inside system libraries do not count (tools/sanitize/lsan.supp says which and why).
export LSAN_OPTIONS=suppressions="$(cd "$(dirname "$0")/../sanitize" && pwd)/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One stage attempt with random interruptions, as driver lines.
stage_lines() {
  local stage=$1 plane=$2 mode=$3
  # The bot spends the shield charges it has; without a refill it loses the later stages in
  # their first minute, and the soak wants every stage played through.
  echo "set safe_count 4"
  echo "battle $stage $plane $mode"
  echo "autopilot on"
  local events=$((3 + RANDOM % 4))
  for ((e = 0; e < events; ++e)); do
    echo "seconds $((3 + RANDOM % 20))"
    case $((RANDOM % 3)) in
      0)  # the HUD's pause button, a while in the pause menu, continue and the count-down
        echo "autopilot off"
        echo "touch down 460 780"; echo "touch up 460 780"
        echo "seconds $((1 + RANDOM % 4))"
        echo "touch down 240 510"; echo "touch up 240 510"
        echo "seconds 4"
        echo "autopilot on" ;;
      1)  # to the background and back: the pause menu waits; the back key continues (3-2-1)
        echo "autopilot off"
        echo "background"; echo "frames $((1 + RANDOM % 120))"; echo "foreground"
        echo "frames 2"; echo "key back"; echo "seconds 4"
        echo "autopilot on" ;;
      2)  # the back key opens the pause menu; the back key again continues (3-2-1)
        echo "autopilot off"
        echo "key back"; echo "frames $((2 + RANDOM % 60))"
        echo "key back"; echo "seconds 4"
        echo "autopilot on" ;;
    esac
  done
  echo "wait result 400"
  echo "seconds 4"
  echo "scene"
}

failures=0
runs=0
summary="$OUT/summary.txt"
: > "$summary"
for mode in $MODES; do
  for plane in $PLANES; do
    name="mode${mode}_plane${plane}"
    script="$OUT/$name.txt"
    {
      echo "seconds 3"
      echo "set have_teach false"
      echo "set step_teach 4"
      for stage in $STAGES; do stage_lines "$stage" "$plane" "$mode"; done
      echo "quit"
    } > "$script"
    rm -f "$OUT/$name.settings.xml"
    start=$(date +%s)
    timeout 3600 "$ASAN_BUILD/velkarion" --headless --resources "$ASAN_BUILD/Resources" \
      --settings "$OUT/$name.settings.xml" --seed "$SEED" --script "$script" \
      > "$OUT/$name.out" 2> "$OUT/$name.err"
    rc=$?
    runs=$((runs + 1))
    secs=$(( $(date +%s) - start ))
    # Won: the success banner, or already on the result screen (won during the interruptions).
    wins=$(grep -cE '"result":"GameSuccessLayer"|"result":null,"scene":10\}' "$OUT/$name.out")
    losses=$(grep -c '"result":"GameOverLayer"' "$OUT/$name.out")
    # A wait that ended without a result while the battle still runs: a stage that never ends.
    unfinished=$(grep -c '"result":null,"scene":1}' "$OUT/$name.out")
    reports=$(grep -cE 'runtime error:|AddressSanitizer|LeakSanitizer' "$OUT/$name.err")
    line="$name: exit $rc, ${secs}s, won $wins, lost $losses, unfinished $unfinished, sanitizer reports $reports"
    echo "$line" | tee -a "$summary"
    if [ "$rc" -ne 0 ] || [ "$reports" -ne 0 ] || [ "$unfinished" -ne 0 ]; then
      failures=$((failures + 1))
      grep -E -A20 'runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer' "$OUT/$name.err" | head -40
    fi
  done
done

if [ -n "$PLAIN_BUILD" ] && [ "${SOAK_VALGRIND:-1}" != "0" ] && command -v valgrind >/dev/null; then
  # Stage 1 for a minute of play under valgrind's leak check.
  printf 'seconds 3\nset have_teach false\nset step_teach 4\nbattle 1 0 0\nautopilot on\nseconds 20\nbackground\nframes 30\nforeground\nkey back\nframes 10\nseconds 40\nquit\n' > "$OUT/valgrind.txt"
  rm -f "$OUT/valgrind.settings.xml"
  start=$(date +%s)
  timeout 3600 valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --error-exitcode=99 --log-file="$OUT/valgrind.log" \
    "$PLAIN_BUILD/velkarion" --headless --resources "$PLAIN_BUILD/Resources" \
    --settings "$OUT/valgrind.settings.xml" --script "$OUT/valgrind.txt" > /dev/null 2>&1
  rc=$?
  runs=$((runs + 1))
  line="valgrind stage 1 (60 s of play): exit $rc, $(( $(date +%s) - start ))s, $(grep -E 'definitely lost|indirectly lost|ERROR SUMMARY' "$OUT/valgrind.log" | sed 's/^==[0-9]*== *//' | tr '\n' ';')"
  echo "$line" | tee -a "$summary"
  [ "$rc" -ne 0 ] && failures=$((failures + 1))
fi

echo "soak: $runs runs, $failures failed (seed $SEED); summary in $summary"
[ "$failures" -eq 0 ]
