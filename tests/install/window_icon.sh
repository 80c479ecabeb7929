#!/bin/bash
# The installed program's window on the X server in DISPLAY (run it under
# tests/support/on_xvfb.sh): started from a folder of its own without --resources, it opens its
# window with the game's icon and the window class of its menu entry. Prints what xprop says of
# the window; exit status 0 when both are right.
#
# The window is looked up again at every try and both properties are read from the same
# window, until both are there or WAIT_SECONDS (default 120) pass: the icon is set a moment
# after the window opens, and a busy machine makes that moment long.
#
# Usage: window_icon.sh PROGRAM WORKDIR
set -u
PROGRAM=$1
WORK=$2
WAIT_SECONDS=${WAIT_SECONDS:-120}
cd "$WORK" || exit 1
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under on_xvfb.sh"; exit 1; }
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$PROGRAM" \
    --settings "$WORK/settings.xml" --status "$WORK/status.json" >"$WORK/game.log" 2>&1 &
GAME=$!
trap 'kill $GAME 2>/dev/null; wait 2>/dev/null' EXIT
right() {
    grep -q '"org.velkarion.velkarion"' "$WORK/class.txt" &&
        grep -q 'Icon (64 x 64)' "$WORK/icon.txt"
}
WID=
: >"$WORK/class.txt"
: >"$WORK/icon.txt"
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
    WID=$(xdotool search --name '^Velkarion$' 2>/dev/null | head -1)
    if [ -n "$WID" ]; then
        xprop -id "$WID" WM_CLASS >"$WORK/class.txt" 2>&1
        xprop -id "$WID" _NET_WM_ICON 2>&1 | head -1 >"$WORK/icon.txt"
        right && break
    fi
    kill -0 $GAME 2>/dev/null || { echo "the program ended:"; cat "$WORK/game.log"; exit 1; }
    [ $SECONDS -ge $deadline ] && break
    sleep 0.2
done
[ -n "$WID" ] || { echo "no window after ${WAIT_SECONDS}s"; exit 1; }
ok=0
cat "$WORK/class.txt"
grep -q '"org.velkarion.velkarion"' "$WORK/class.txt" || { echo "wrong window class"; ok=1; }
cat "$WORK/icon.txt"
grep -q 'Icon (64 x 64)' "$WORK/icon.txt" || { echo "no 64 x 64 window icon"; ok=1; }
exit $ok
