#!/usr/bin/env bash
# Flows in a real window (an Xvfb display, real X mouse events), as a person plays:
#   window_flows.sh play QUILLFEN FLOW OUT_DIR            a shipped flow, in a window, real frame time
#   window_flows.sh record QUILLFEN QUILLFEN_DATA OUT_DIR  clicks recorded with --record-flow in a
#                                                          window, replayed headless to the same store
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u
mode=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/qf-window-XXXXXX") || exit 2
xpid=
gpid=
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# A window draws every frame in software: two render threads keep it from starving other tests.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

case $mode in
  play)
    game=$2 flow=$3 out=$4
    mkdir -p "$out"
    timeout 600 "$game" --mute --data-dir "$work/data" --flow "$flow" --flow-out "$out"
    ;;
  record)
    game=$2 data_tool=$3 out=$4
    mkdir -p "$out"
    "$game" --mute --data-dir "$work/recorded" --record-flow "$out/recorded.yaml" > "$work/game.log" 2>&1 &
    gpid=$!
    win=$(timeout 20 xdotool search --sync --name 'Quillfen' | head -n 1)
    [ -n "$win" ] || { echo "no game window"; exit 1; }
    # As a person waits for the menu: the menu reports the selected mode when it opens.
    for _ in $(seq 240); do grep -qs '"GameMode_Selection"' "$work/recorded/analytics.jsonl" && break; sleep 0.25; done
    sleep 1.5
    click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-2}"; }
    click 157 66      # SETTINGS
    click 640 163     # CONTROLS
    click 590 478     # Control Side: Left
    click 1123 83     # close the settings
    kill -TERM "$gpid"
    wait "$gpid"
    gpid=
    grep -q 'tapOn: "Left"' "$out/recorded.yaml" || { echo "the clicks were not recorded:"; cat "$out/recorded.yaml"; exit 1; }
    SDL_VIDEODRIVER=offscreen timeout 300 "$game" --headless --data-dir "$work/replayed" --flow "$out/recorded.yaml" \
      --flow-out "$out" || { echo "the recording did not replay:"; cat "$out/recorded.yaml"; exit 1; }
    "$data_tool" --data-dir "$work/recorded" dump > "$out/recorded.json" &&
      "$data_tool" --data-dir "$work/replayed" dump > "$out/replayed.json" || exit 1
    grep -q '"ControlSide"' "$out/recorded.json" || { echo "the recorded run stored no control side"; exit 1; }
    diff "$out/recorded.json" "$out/replayed.json" && echo "the replay stored what the recorded session stored"
    ;;
  *) echo "usage: window_flows.sh play|record ..."; exit 2 ;;
esac
