#!/bin/bash
# Records the golden replays anew: the desktop host in a real X window (under xvfb-run),
# played by real X input events, one flow of real_window.sh per replay. Run it after a
# deliberate change of the game's rules and look at the screenshots it leaves.
# Usage: tests/hosts/replays/record.sh [BUILD_DIR]   (default: build)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build}
for flow in menus boss pause; do
    run=$flow
    [ "$flow" = pause ] && run=battle
    out="$BUILD/replay-recording/$flow"
    xvfb-run -a -s "-screen 0 800x900x24" "$HERE/../real_window.sh" \
        "$BUILD/velkarion" "$BUILD/Resources" "$out" "$run"
    cp "$out/record.txt" "$HERE/$flow.txt"
    echo "recorded $HERE/$flow.txt (screenshots in $out)"
done
