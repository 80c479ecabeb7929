#!/bin/bash
# The installed program's window on an X server of its own (Xvfb, on a display number the
# server picks itself, so that runs beside this one cannot take the same): started from a
# folder of its own without --resources, it opens its window with the game's icon and the
# window class of its menu entry. Prints what xprop says of the window; exit status 0 when
# both are right.
#
# Usage: window_icon.sh PROGRAM WORKDIR
set -u
PROGRAM=$1
WORK=$2
cd "$WORK" || exit 1
Xvfb -displayfd 3 -screen 0 800x900x24 -nolisten tcp 3>"$WORK/display.txt" 2>"$WORK/xvfb.log" &
XVFB=$!
GAME=
trap 'kill $GAME $XVFB 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    [ -s "$WORK/display.txt" ] && break
    sleep 0.1
done
[ -s "$WORK/display.txt" ] || { echo "Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$WORK/display.txt")
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$PROGRAM" \
    --settings "$WORK/settings.xml" --status "$WORK/status.json" >"$WORK/game.log" 2>&1 &
GAME=$!
WID=
for _ in $(seq 1 600); do
    WID=$(xdotool search --name '^Velkarion$' 2>/dev/null | head -1)
    [ -n "$WID" ] && break
    kill -0 $GAME 2>/dev/null || { echo "the program ended:"; cat "$WORK/game.log"; exit 1; }
    sleep 0.1
done
[ -n "$WID" ] || { echo "no window"; exit 1; }
# The window has its name from the start; the icon is set a moment after it opens.
for _ in $(seq 1 100); do
    xprop -id "$WID" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (' && break
    sleep 0.1
done
ok=0
xprop -id "$WID" WM_CLASS | tee "$WORK/class.txt"
grep -q '"org.velkarion.velkarion"' "$WORK/class.txt" || { echo "wrong window class"; ok=1; }
xprop -id "$WID" _NET_WM_ICON | head -1 | tee "$WORK/icon.txt"
grep -q 'Icon (64 x 64)' "$WORK/icon.txt" || { echo "no 64 x 64 window icon"; ok=1; }
exit $ok
