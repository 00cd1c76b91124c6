#!/usr/bin/env bash
# Plays level 1 as a new player in a real X window: a fresh data folder, a private Xvfb display
# and real mouse events from xdotool. Menu -> PLAY -> level 1 -> every first-time tip -> a drag
# of the power slider -> the ball in the hole -> NEXT opens level 2. Then the game is closed
# and the saved "Levels_Played" and "Credits" are checked with quillfen-data.
#
# usage: play_level1.sh GAME DATA_TOOL swipe|buttons
#   swipe   the default controls of a fresh install (right-hand slider)
#   buttons chosen on the settings screen from the main menu first, with the left-hand slider,
#           as a player would before their first level
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
#
# The window is 640x360 so software GL keeps up; every position below is in that window and
# follows the screens' layout (built for 1280x720 and scaled by one half). Level 1 is a short
# straight lane: a strike at 85 % power from the tee, straight ahead, holes it (anything from about
# 68 % up does), so the test needs no aiming. Screenshots of every step go to $QF_WINDOW_SHOTS
# (default: a temporary folder, printed when a step fails).
set -uo pipefail

game=${1:?game binary}
datatool=${2:?quillfen-data binary}
mode=${3:?swipe or buttons}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
shots=${QF_WINDOW_SHOTS:-$work/shots}
mkdir -p "$shots" "$work/data"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -z "${QF_WINDOW_SHOTS:-}" ] && [ "${keep:-0}" = 0 ] && rm -rf "$work"
}
trap cleanup EXIT

step=0
shot() {
  step=$((step + 1))
  import -window root "$shots/$(printf %02d $step)-$mode-$1.png" 2>/dev/null
}
fail() {
  shot "failed"
  keep=1
  echo "FAILED ($mode): $*"
  echo "screenshots: $shots"
  [ -f "$work/game.log" ] && tail -20 "$work/game.log"
  exit 1
}

# The colour under one point of the screen as "R G B".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
# Colour classes of the screens: the orange of primary buttons, the teal of an open level tile.
is_orange() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 200 ] && [ "${g:-0}" -gt 100 ] && [ "${g:-0}" -lt 180 ] && [ "${b:-255}" -lt 110 ]; }
is_teal() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-255}" -lt 140 ] && [ "${g:-0}" -gt 170 ] && [ "${b:-0}" -gt 160 ]; }
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $end ] && fail "no $what after ${limit}s"
    sleep 0.5
  done
}
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
# drag X Y1 Y2: press at (X, Y1), move in small steps to (X, Y2), let go.
drag_vertical() {
  local x=$1 y=$2 to=$3 stepy
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.3
  stepy=$(((to - y) / 8))
  for _ in 1 2 3 4 5 6 7 8; do
    y=$((y + stepy))
    xdotool mousemove "$x" "$y"
    sleep 0.15
  done
  xdotool mousemove "$x" "$to"
  sleep 0.4
  xdotool mouseup 1
}

# A private display.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 640x360x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

# The game, as a player starts it, on an empty data folder, in an X window whatever video driver
# the other tests ask for. llvmpipe keeps to two threads so parallel tests share the machine.
LP_NUM_THREADS=2 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --window-size 640x360 --mute >"$work/game.log" 2>&1 &
game_pid=$!

# Main menu: the orange PLAY button.
wait_for 60 "main menu" is_orange 320 165
sleep 1
shot menu

if [ "$mode" = buttons ]; then
  # Settings -> Controls -> Buttons, Left; close.
  click 78 32 2
  shot settings
  click 320 81 1.5
  click 295 146 1
  click 295 239 1
  shot controls-chosen
  click 561 41 1.5
  wait_for 10 "main menu after settings" is_orange 320 165
fi

# PLAY -> the level list -> level 1.
click 320 175 2
wait_for 20 "level list" is_teal 80 85
shot levels
click 92 100 1

# The course opens; the first tip's NEXT button is orange.
wait_for 90 "first tip" is_orange 290 110
sleep 1
shot tip-aim
# The aim controls stay live under the tip (tests/scenes/course_tips_test.cpp turns the view
# with them); here the view is left pointing straight down the lane.
is_orange 290 110 || fail "the aim tip went away without its NEXT button"
click 320 118 1.5
shot tip-strike
is_orange 290 110 && fail "NEXT did not close the aim tip"

# The strike tip: pull the live slider (left in the buttons run, right in the swipe run) to 85 %
# (the handle runs from y 295 at 0 % to y 135 at 100 %) and let go.
slider_x=573
[ "$mode" = buttons ] && slider_x=67
drag_vertical "$slider_x" 295 159
sleep 1
shot struck

# The ball rolls into the hole: the completion panel with its orange NEXT button.
wait_for 90 "level completed panel" is_orange 385 264
sleep 2
shot completed

# NEXT opens level 2 (its own first tip shows only if one is due).
click 422 264 2
sleep 8
shot level2

# Close the game the way the desktop does (the window manager's close = SIGTERM here) and read
# what it saved.
kill -TERM "$game_pid"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on SIGTERM"
wait "$game_pid" 2>/dev/null
game_pid=""

played=$("$datatool" --data-dir "$work/data" get Levels_Played) || fail "Levels_Played not saved"
credits=$("$datatool" --data-dir "$work/data" get Credits) || fail "Credits not saved"
shoot=$("$datatool" --data-dir "$work/data" get Instructions_Shoot) || fail "Instructions_Shoot not saved"
echo "Levels_Played=$played Credits=$credits Instructions_Shoot=$shoot"
[ "$played" -ge 1 ] || fail "Levels_Played is $played"
[ "$credits" -gt 0 ] || fail "no coins for holing level 1 (Credits $credits)"
[ "$shoot" = 1 ] || fail "the strike tip was not completed"
[ "$("$datatool" --data-dir "$work/data" get Selected_Level)" = 2 ] || fail "NEXT did not open level 2"
if [ "$mode" = buttons ]; then
  [ "$("$datatool" --data-dir "$work/data" get InputType)" = 0 ] || fail "the buttons choice was not kept"
  [ "$("$datatool" --data-dir "$work/data" get Instructions_ButtonsH)" = 1 ] || fail "the buttons tip was not marked seen"
else
  [ "$("$datatool" --data-dir "$work/data" get Instructions_SwipeH)" = 1 ] || fail "the swipe tip was not marked seen"
fi
echo "played level 1 in a window ($mode controls)"
