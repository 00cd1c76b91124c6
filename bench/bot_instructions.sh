#!/usr/bin/env bash
# The course bot's planning cost in instructions per strike, the figure that does not move with
# the machine's load: callgrind counts the instructions inside ShotPlanner::Plan while bench_bot
# plays levels 10, 30, 27 and 60 (all four at once, one process each), divided by the strikes.
# Needs valgrind (`apt-get install valgrind`; a measuring tool, so install-deps leaves it out) and `cmake --build build --target bench_bot`.
# Takes a few minutes (valgrind runs the bot about 50× slower).
#   bench/bot_instructions.sh            levels 10 30 27 60
#   bench/bot_instructions.sh 30 60      only these
set -euo pipefail
cd "$(dirname "$0")/.."
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(10 30 27 60)
command -v valgrind > /dev/null || { echo "bot_instructions: valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -x build/bench/bench_bot ] || { echo "bot_instructions: build bench_bot first (cmake --build build --target bench_bot)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for l in "${levels[@]}"; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$work/$l.out" \
    build/bench/bench_bot --benchmark_filter="BotStrike/$l/" > "$work/$l.txt" 2>&1 &
done
wait
printf '%-6s %8s %14s %22s\n' level strikes "Minstr/strike" "rough frames/strike"
for l in "${levels[@]}"; do
  strikes=$(grep -o ' strikes=[0-9]*' "$work/$l.txt" | awk -F= 'NR == 1 {print $2}' || true)
  rough=$(grep -o 'rough_frames_per_strike=[0-9.k]*' "$work/$l.txt" | awk -F= 'NR == 1 {print $2}' || true)
  plan=$( (callgrind_annotate --inclusive=yes "$work/$l.out" 2>/dev/null || true) | awk '/ShotPlanner::Plan\(/ && !n {gsub(",", "", $1); print $1; n = 1}')
  if [ -z "$strikes" ] || [ -z "$plan" ] || [ "$strikes" -eq 0 ]; then
    echo "level $l: no figure (see the bench output below)"; tail -5 "$work/$l.txt"; continue
  fi
  printf '%-6s %8s %14s %22s\n' "$l" "$strikes" "$((plan / strikes / 1000000))" "${rough:-?}"
done
