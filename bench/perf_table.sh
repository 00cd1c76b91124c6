#!/usr/bin/env bash
# Measures the game's headline performance figures in one run and prints them as a Markdown table:
# start-up in a window (first against later starts: time to the menu, slowest frame, peak memory,
# data folder), a course frame against Neverputt's, the course bot's planning per strike, and
# validating every course one at a time against in parallel.
#
# Run from the repository root after `scripts/build` and
# `cmake --build build --target bench_bot`. Needs Xvfb (scripts/install-deps installs it).
# Options (environment): STARTS=N fresh data folders, each started twice (default 3);
# SKIP=list of parts to leave out (startup, frame, bot, validate), e.g. SKIP="frame validate".
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/quillfen
[ -x "$bin" ] || { echo "perf_table: $bin is missing; run scripts/build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "perf_table: Xvfb is missing; run scripts/install-deps" >&2; exit 1; }
starts=${STARTS:-3}
skip=" ${SKIP:-} "
work=$(mktemp -d)
xpid=""
cleanup() { [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

rows=()
row() { rows+=("| $1 | $2 | $3 |"); }
echo "perf_table: load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores" >&2

# --- Start-up in a window -----------------------------------------------------------------------
if [[ "$skip" != *" startup "* ]]; then
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp -noreset 2>/dev/null &
  xpid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -1 "$work/display")"
  # One start: prints "menu_s slowest_ms peak_kb" (slowest frame up to the menu's tenth frame).
  start_once() {
    local dir=$1 ft=$2
    DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy \
      /usr/bin/time -f "%M" -o "$ft.time" "$bin" --data-dir "$dir" --seconds 20 --frame-times "$ft" >/dev/null 2>&1
    awk -v peak="$(tail -1 "$ft.time")" 'NR > 1 {
        if ($4 == 2 && menu == "") menu = $2;
        if (menu == "" || seen < 10) { if ($3 > slow) slow = $3; if ($4 == 2) seen++ }
      } END { printf "%s %s %s\n", menu == "" ? "none" : menu, slow, peak }' "$ft"
  }
  first=() later=() fslow=() lslow=() fpeak=() lpeak=() sizes=()
  for i in $(seq "$starts"); do
    dir="$work/data$i"
    mkdir -p "$dir"
    echo "perf_table: start-up $i of $starts" >&2
    read -r m s p < <(start_once "$dir" "$work/first$i.txt"); first+=("$m"); fslow+=("$s"); fpeak+=("$p")
    sizes+=("$(du -sk "$dir" | cut -f1)")
    read -r m s p < <(start_once "$dir" "$work/later$i.txt"); later+=("$m"); lslow+=("$s"); lpeak+=("$p")
  done
  range() { printf '%s\n' "$@" | sort -g | awk -v u="$UNIT" -v d="${DIV:-1}" -v p="${PREC:-2}" '
      NR == 1 { lo = $1 } { hi = $1 } END { a = sprintf("%.*f", p, lo / d); b = sprintf("%.*f", p, hi / d)
        if (a == b) printf "%s %s", a, u; else printf "%s–%s %s", a, b, u }'; }
  row "start to the menu in a window, first / later start" \
    "$(UNIT=s range "${first[@]}") / $(UNIT=s range "${later[@]}")" "first ≤ later + 0.3 s"
  row "slowest frame up to the menu, first / later start" \
    "$(UNIT=ms PREC=1 range "${fslow[@]}") / $(UNIT=ms PREC=1 range "${lslow[@]}")" "≤ 50 ms"
  row "peak memory, first / later start" \
    "$(UNIT=MB PREC=0 DIV=1024 range "${fpeak[@]}") / $(UNIT=MB PREC=0 DIV=1024 range "${lpeak[@]}")" "first within 20 MB of later"
  row "data folder after the first start" "$(UNIT=MB PREC=1 DIV=1024 range "${sizes[@]}")" "≤ 5 MB"
  kill "$xpid" 2>/dev/null; xpid=""
fi

# --- A course frame against Neverputt's --------------------------------------------------------
if [[ "$skip" != *" frame "* ]]; then
  if [ -x bench/frame_vs_neverputt.sh ]; then
    echo "perf_table: course frame against Neverputt" >&2
    out=$(bench/frame_vs_neverputt.sh)
    echo "$out" >&2
    cell=$(echo "$out" | tail -1)
    row "CPU per rendered course frame, level 30 against Neverputt" "${cell:-not measured}" "≤ 1.0×"
  else
    row "CPU per rendered course frame, level 30 against Neverputt" "not measured (bench/frame_vs_neverputt.sh missing)" "≤ 1.0×"
  fi
fi

# --- The course bot ----------------------------------------------------------------------------
if [[ "$skip" != *" bot "* ]]; then
  if [ -x build/bench/bench_bot ]; then
    echo "perf_table: the course bot's planning" >&2
    cells=$(build/bench/bench_bot --benchmark_filter='BM_Bot' --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
strikes, frames = [], ""
for r in runs:
    name = r["name"].split("/")
    if name[0] == "BM_BotStrike":
        strikes.append("level %s: %.1fk frames, %.0f ms" % (name[1], r["sim_frames_per_strike"] / 1000, r["plan_cpu_ms_per_strike"]))
    elif name[0] == "BM_BotFrameTimes" and name[1] == "1":
        frames = "longest game frame while it plans %.1f ms, %d over 50 ms" % (r["longest_frame_ms"], r["frames_over_50ms"])
print("; ".join(strikes) + " | " + frames)')
    row "course bot, per strike (frames simulated, planning CPU)" "${cells%% | *}" "≥ 10× less CPU than 278 / 813 / 726 / 836 ms (levels 10 / 30 / 27 / 60)"
    row "game frames while the bot plans (level 30 in real time)" "${cells##* | }" "none over 50 ms"
  else
    row "course bot" "not measured (build the bench_bot target)" ""
  fi
fi

# --- Validating every course -------------------------------------------------------------------
if [[ "$skip" != *" validate "* ]]; then
  echo "perf_table: validate --all, one at a time and in parallel" >&2
  t() { /usr/bin/time -f "%e %U" -o "$work/v.time" build/bin/quillfen-course validate --all "$@" >"$work/v.log" 2>&1
        echo "$? $(tail -1 "$work/v.time")"; }
  read -r rc1 w1 c1 < <(t -j 1)
  read -r rcn wn cn < <(t)
  status() { [ "$1" = 0 ] && echo "all holed" || echo "FAILED (exit $1)"; }
  row "\`quillfen-course validate --all\`" \
    "-j 1: ${w1} s wall, ${c1} CPU-s, $(status "$rc1"); default -j $(nproc): ${wn} s wall, ${cn} CPU-s, $(status "$rcn"); $(awk -v a="$w1" -v b="$wn" 'BEGIN { printf "%.1f× faster", a / b }')" \
    "parallel over cores"
fi

echo "| figure | measured | target |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
