#!/bin/bash
# The desktop host in a real X window, played by real X input events (xdotool: clicks and
# drags at window coordinates, key presses). Run it under an X server (tests/support/on_xvfb.sh). Every step
# waits for the game to show the state it needs (its --status file) or for a number of the
# game's own logic steps, never for a fixed time; each wait gives up after WAIT_SECONDS.
#
# Usage: real_window.sh PROGRAM RESOURCES OUTDIR [FLOW]
# FLOW battle (the default): from launch through the menus into stage 1, steered by a mouse
#   drag, the arrow keys and WASD, paused with P, continued, played on, the window made
#   smaller; then a new start must open the window at that size.
# FLOW menus: the sound switch, the help overlay, both modes' plane and stage selections and
#   their back buttons.
# FLOW boss: boss mode, stage 1, the lessons behind the player: the boss fight, steered by
#   keys, with the special attack (Q) and the shield (E).
# FLOW wm: under a window manager (openbox), keys only: the quit question on the main menu
#   (Escape) drawn in the window and cancelled; Enter into stage 1; another window taking the
#   focus opens the pause menu (no music under it, the cursor shown), coming back keeps it, Enter
#   continues (3-2-1, the cursor hidden again); minimising opens it too; the pause menu's way to
#   the main menu and the quit question confirmed: the game ends by itself.
# Leaves in OUTDIR: screenshots of the window (*.png), record.txt (the recorded replay, which
# ends with the state's hash), status.json, frames.json (the host's frame times, --frame-stats),
# game.log. Exit status 0 when every step was reached.
set -u
PROGRAM=$1
RESOURCES=$2
OUT=$3
FLOW=${4:-battle}
WAIT_SECONDS=${WAIT_SECONDS:-180}
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT/status.json" "$OUT/record.txt" "$OUT/frames.json"
rm -rf "$OUT/settings"

fail() {
    echo "real window: $*" >&2
    [ -f "$OUT/status.json" ] && echo "last status: $(cat "$OUT/status.json")" >&2
    shot failed
    [ -n "${GAME:-}" ] && kill "$GAME" 2>/dev/null
    exit 1
}

shot() { [ -n "${WID:-}" ] && import -window "$WID" "$OUT/$1.png" 2>/dev/null; }

status() { cat "$OUT/status.json" 2>/dev/null; }
steps() { status | sed -n 's/.*"steps":\([0-9]*\).*/\1/p'; }

# Waits until `test` (a shell command) succeeds, or fails the run with `what`.
wait_for() {
    local what=$1 test=$2
    local deadline=$((SECONDS + WAIT_SECONDS))
    until eval "$test"; do
        kill -0 "$GAME" 2>/dev/null || fail "the game ended while waiting for $what"
        [ $SECONDS -ge $deadline ] && fail "gave up waiting for $what"
        sleep 0.2
    done
}
scene_is() { status | grep -q "\"scene\":$1[,}]"; }
has_tag() { status | grep -q "[[,]$1[],]"; }
# Waits for `n` more logic steps of the game (game time, whatever the machine's speed).
wait_steps() {
    local target=$(($(steps) + $1))
    wait_for "step $target" "[ \"\$(steps)\" -ge $target ] 2>/dev/null"
}

# Window coordinates of a design point (the window shows the 480 x 800 design area 1:1).
click() {
    xdotool mousemove --window "$WID" "$1" $((800 - $2)) click 1
}

# Repeats `action` (a shell command) until `test` holds, allowing `what` 120 logic steps after
# each try, at most 3 tries: a click that came while the screen was still building is given
# again, one that took is not.
until_then() {
    local what=$1 action=$2 test=$3 try target
    for try in 1 2 3; do
        eval "$action"
        target=$(($(steps) + 120))
        wait_for "$what" "$test || [ \"\$(steps)\" -ge $target ] 2>/dev/null"
        eval "$test" && return 0
    done
    fail "no $what after 3 tries"
}

# Holds `key` down for `n` logic steps.
hold() {
    xdotool keydown "$1"
    wait_steps "$2"
    xdotool keyup "$1"
}

to_battle() {
    # The mode, then take this plane, then start the stage.
    until_then "plane selection" "click $1 250" 'scene_is 7'
    wait_steps 30
    until_then "stage selection" 'click 350 60' 'scene_is 11'
    wait_steps 30
    until_then "battle loading" 'click 350 60' 'scene_is 6 || scene_is 1'
    wait_for "the battle" 'scene_is 1'
    wait_for "the plane" 'has_tag 900'
    wait_steps 150              # its entry flight
}

flow_battle() {
    to_battle 240
    # A finger drag with the mouse, then the arrow keys and WASD.
    xdotool mousemove --window "$WID" 240 500 mousedown 1
    for x in 250 260 270 280 290 300; do
        xdotool mousemove --window "$WID" "$x" 480
        wait_steps 2
    done
    xdotool mouseup 1
    hold Left 20
    hold w 15
    wait_steps 30
    shot battle

    until_then "pause menu" 'xdotool key p' 'has_tag 1001'
    wait_steps 30
    shot paused
    # Continue: the count-down, then play.
    until_then "closing of the pause menu" 'click 240 510' '! has_tag 1001'
    wait_steps 240
    shot resumed
    # A smaller window: the whole screen shows, and the next start opens at this size.
    # The server takes the new size, then the game has polled its events at least once: the
    # frame that writes the status after the one read once the size was there.
    xdotool windowsize "$WID" 360 600
    local geometry
    wait_for "the smaller window" 'geometry=$(xdotool getwindowgeometry "$WID" 2>/dev/null | sed -n "s/.*Geometry: //p"); [ "$geometry" = 360x600 ]'
    wait_steps 30
    wait_steps 30
    shot resized
}

# After the battle flow: a new start without --window opens at the size it was left at.
check_window_kept() {
    [ "$(cat "$OUT/settings/settings.window.txt" 2>/dev/null)" = "360 600" ] ||
        fail "the window size was not kept: '$(cat "$OUT/settings/settings.window.txt" 2>/dev/null)'"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$PROGRAM" \
        --resources "$RESOURCES" --settings "$OUT/settings/settings.xml" \
        --status "$OUT/status.json" >>"$OUT/game.log" 2>&1 &
    GAME=$!
    WID=
    wait_for "the window again" 'WID=$(xdotool search --name "^Velkarion$" 2>/dev/null | head -1); [ -n "$WID" ]'
    local geometry
    wait_for "the window's size" 'geometry=$(xdotool getwindowgeometry "$WID" 2>/dev/null | sed -n "s/.*Geometry: //p"); [ -n "$geometry" ]'
    [ "$geometry" = "360x600" ] || fail "the window opened at $geometry, not 360x600"
    kill -TERM "$GAME"
    wait "$GAME"
    GAME=
}

flow_menus() {
    click 410 110               # sound off
    wait_steps 10
    click 410 110               # and on
    wait_steps 10
    click 70 50                 # help
    wait_steps 40
    shot help
    click 240 100               # closed
    wait_steps 20
    until_then "plane selection" 'click 405 250' 'scene_is 7'   # boss mode
    wait_steps 30
    click 430 320               # the next plane, twice
    wait_steps 20
    click 430 320
    wait_steps 20
    shot planes
    until_then "stage selection" 'click 350 60' 'scene_is 11'
    wait_steps 30
    shot stages
    # Back, back; then stage mode and back.
    until_then "plane selection" 'click 130 60' 'scene_is 7'
    wait_steps 30
    until_then "main menu" 'click 130 60' 'scene_is 0'
    wait_steps 30
    until_then "plane selection" 'click 240 250' 'scene_is 7'
    wait_steps 30
    until_then "main menu" 'click 130 60' 'scene_is 0'
    wait_steps 30
}

json_is() { status | grep -q "\"$1\":$2[,}]"; }

# Makes `window` the active one through the window manager.
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

flow_wm() {
    until_then "the quit question" 'xdotool key Escape' 'has_tag 2009'
    wait_steps 30
    shot quit_question
    until_then "the quit question to close" 'xdotool key Escape' '! has_tag 2009'
    wait_steps 10
    # Enter on stage mode, the plane, the stage.
    until_then "plane selection" 'xdotool key Return' 'scene_is 7'
    wait_steps 30
    until_then "stage selection" 'xdotool key Return' 'scene_is 11'
    wait_steps 30
    until_then "battle loading" 'xdotool key Return' 'scene_is 6 || scene_is 1'
    wait_for "the battle" 'scene_is 1'
    wait_for "the plane" 'has_tag 900'
    wait_steps 150
    json_is cursor false || fail "the cursor shows in a battle"

    # Another window takes the focus: the pause menu opens over the frozen battle.
    xmessage -name other -geometry 200x100+500+20 "another window" &
    OTHER=$!
    local other=
    wait_for "the other window" 'other=$(xdotool search --classname "^other$" 2>/dev/null | head -1); [ -n "$other" ]'
    activate "$other"
    wait_for "the pause menu on focus loss" 'has_tag 1001'
    wait_steps 30
    json_is music false || fail "music plays under the pause menu"
    json_is cursor true || fail "the cursor is hidden over the pause menu"
    shot focus_lost
    activate "$WID"
    wait_steps 60
    has_tag 1001 || fail "the pause menu closed when the focus came back"
    json_is music false || fail "music came back under the pause menu"
    # Enter presses continue: the count-down, then the battle again.
    until_then "the count-down" 'xdotool key Return' '! has_tag 1001'
    wait_steps 240
    json_is cursor false || fail "the cursor shows after the count-down"
    kill "$OTHER" 2>/dev/null

    # Minimised and back: the pause menu waits.
    xdotool windowminimize --sync "$WID" >/dev/null 2>&1
    wait_for "the background" 'json_is background true'
    activate "$WID"
    wait_for "the foreground" 'json_is background false'
    wait_steps 30
    has_tag 1001 || fail "no pause menu after the window was minimised"
    shot restored

    # Down to "main menu", its question confirmed, then the quit question confirmed.
    xdotool key Down Down Down  # the first shows the focus (on continue)
    wait_steps 5
    until_then "the return question" 'xdotool key Return' 'has_tag 3000'
    wait_steps 30
    until_then "the main menu" 'xdotool key Return' 'scene_is 0'
    wait_steps 60
    until_then "the quit question" 'xdotool key Escape' 'has_tag 2009'
    wait_steps 30
    xdotool key Return
    local deadline=$((SECONDS + WAIT_SECONDS))
    while kill -0 "$GAME" 2>/dev/null; do
        [ $SECONDS -ge $deadline ] && fail "the game did not end after the quit question"
        sleep 0.2
    done
    wait "$GAME"
    local rc=$?
    GAME=
    [ $rc -eq 0 ] || fail "the game ended with status $rc after the quit question"
}

flow_boss() {
    to_battle 405
    wait_for "the boss warning" 'has_tag 4000'
    shot warning
    for round in 1 2 3; do
        hold Right 25
        hold Up 10
        hold Left 50
        hold Down 10
        hold Right 25
        xdotool key q
        wait_steps 200          # the special attack runs its course
        xdotool key e
    done
    wait_steps 30
    shot boss
}

# The boss flow plays as a player who has had the lessons: its special attack and shield work,
# and the recording must carry these settings into its replay.
if [ "$FLOW" = boss ]; then
    mkdir -p "$OUT/settings"
    cat >"$OUT/settings/settings.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" ?>
<settings>
  <bool key="have_teach" value="false" />
  <int key="step_teach" value="4" />
  <int key="diamond_count" value="1234" />
</settings>
XML
fi

# The window manager, when the flow wants one: it is up once the root window names it.
if [ "$FLOW" = wm ]; then
    openbox >"$OUT/wm.log" 2>&1 &
    WM=$!
    wait_for_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    deadline=$((SECONDS + WAIT_SECONDS))
    until wait_for_wm; do
        [ $SECONDS -ge $deadline ] && { echo "real window: no window manager" >&2; exit 1; }
        sleep 0.2
    done
fi

# Under the sanitizers the X client libraries (D-Bus, Mesa's JIT) keep memory to the end:
# leak checking is off for the windowed game (the other tests check ours); the address and
# undefined-behaviour checks stay on.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$PROGRAM" --resources "$RESOURCES" \
    --settings "$OUT/settings/settings.xml" --seed 2024 --window 480x800 \
    --status "$OUT/status.json" --record "$OUT/record.txt" --frame-stats "$OUT/frames.json" \
    >"$OUT/game.log" 2>&1 &
GAME=$!

WID=
wait_for "the window" 'WID=$(xdotool search --name "^Velkarion$" 2>/dev/null | head -1); [ -n "$WID" ]'
# Keys go to the window under the pointer (no window manager), or to the active one.
xdotool mousemove --window "$WID" 240 400
[ "$FLOW" = wm ] && activate "$WID"

wait_for "the main menu" 'scene_is 0'
wait_steps 60
shot menu
case "$FLOW" in
    battle) flow_battle ;;
    menus) flow_menus ;;
    boss) flow_boss ;;
    wm) flow_wm ;;
    *) fail "no flow called $FLOW" ;;
esac

if [ "$FLOW" = wm ]; then
    kill "$WM" 2>/dev/null
    echo "real window: the $FLOW flow went through"
    exit 0
fi

kill -TERM "$GAME"             # the window closes: the recording ends with its hash
wait "$GAME"
rc=$?
GAME=
[ $rc -eq 0 ] || fail "the game ended with status $rc (see game.log)"
grep -q '^hash ' "$OUT/record.txt" || fail "the recording has no closing hash"
grep -q '"presented_ms"' "$OUT/frames.json" || fail "no frame times at exit"
[ "$FLOW" = battle ] && check_window_kept
echo "real window: the $FLOW flow went through"
