#!/usr/bin/env bash
# Runs one shipped flow headless on a fresh data folder, as ctest does:
#   run_flow.sh QUILLFEN FLOW OUT_DIR
# Extra options for the game come from a "# run with: ..." line in the flow (e.g. --lang ru).
set -u
game=$1 flow=$2 out=$3
data=$(mktemp -d "${TMPDIR:-/tmp}/qf-flow-XXXXXX") || exit 2
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
read -r -a extra <<< "$(sed -n 's/^# run with: *//p' "$flow" | head -n 1)"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$game" --headless --data-dir "$data" --flow "$flow" --flow-out "$out" "${extra[@]}"
