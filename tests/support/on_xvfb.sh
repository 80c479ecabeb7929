#!/bin/bash
# Runs COMMAND on an X server of its own (Xvfb), with DISPLAY set to it; exits with COMMAND's
# status. The server picks a free display number itself (-displayfd), so runs started at the
# same moment (parallel tests, other builds on the machine) never share one; xvfb-run -a picks
# the number before the server takes it, and two runs can end up on the same display.
#
# Usage: on_xvfb.sh COMMAND [ARGS...]
#   XVFB_SCREEN (default 800x900x24): the screen's size and depth.
#   XVFB_WAIT_SECONDS (default 120): how long the server may take to come up.
set -u
[ $# -ge 1 ] || { echo "usage: on_xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }
DIR=$(mktemp -d "${TMPDIR:-/tmp}/on_xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-800x900x24}" -nolisten tcp \
    3>"$DIR/display.txt" 2>"$DIR/xvfb.log" &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; wait $XVFB 2>/dev/null; rm -rf "$DIR"' EXIT
# The server writes the number (and a newline) once it accepts clients.
deadline=$((SECONDS + ${XVFB_WAIT_SECONDS:-120}))
until grep -q '^[0-9][0-9]*$' "$DIR/display.txt" 2>/dev/null; do
    if ! kill -0 $XVFB 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        echo "on_xvfb: Xvfb did not start:" >&2
        cat "$DIR/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
export DISPLAY=:$(head -1 "$DIR/display.txt")
"$@"
