#!/usr/bin/env bash
# CPU per frame of a course frame against Neverputt's, on this machine, in one run.
#
#   bench/frame_vs_neverputt.sh [SECONDS]      (from the repository root, after scripts/build)
#
# Both programs run in a 1280x720 window of an X server of our own (Xvfb, display chosen by the
# server) on Mesa's software rasteriser (LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4), in turns
# (ROUNDS), each for SECONDS (default 30) a turn. Mesa's HUD dumps the frame rate every 0.5 s; at
# each of its samples the process's CPU (utime + stime from /proc/PID/stat, every thread) is read,
# so every interval gives CPU-s per frame. After a warm-up (WARMUP seconds, default 8) the median
# over the intervals is reported: Neverputt's title screen changes demo course now and then; the
# intervals of a course load are left out (a gap in the HUD's samples) or fall out of the median
# instead of spoiling a whole-run figure. Its demo courses differ in cost; the rounds show the
# spread.
#
# Neverputt is Debian's package `neverputt`, installed on the measuring machine only to measure it
# (`apt-get install neverputt`); the game never needs it. Its HOME is a temp folder whose
# .neverball/neverballrc asks for the same window (no fullscreen, no multisampling, no vsync).
# Our game plays level 30 (`--level 30`) from a data folder started once beforehand, so the first
# start's sound cache is not measured.
#
# Environment: QUILLFEN (default build/bin/quillfen), NEVERPUTT (default /usr/games/neverputt),
# ROUNDS (default 2: Neverputt, the game, Neverputt, the game), WARMUP (seconds, default 8),
# LEVEL (default 30), KEEP (a folder to keep each interval's figures in, as neverputt.txt and
# quillfen.txt: round, seconds, fps, CPU-s, CPU-s per frame).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
rounds=${ROUNDS:-2}
warmup=${WARMUP:-8}
level=${LEVEL:-30}
game=${QUILLFEN:-build/bin/quillfen}
neverputt=${NEVERPUTT:-/usr/games/neverputt}

if [ ! -x "$neverputt" ]; then
  echo "frame_vs_neverputt: $neverputt is missing; install Debian's neverputt package on this machine to measure against it (apt-get install neverputt)" >&2
  exit 2
fi
if [ ! -x "$game" ]; then
  echo "frame_vs_neverputt: $game is missing; build first (scripts/build)" >&2
  exit 2
fi
for tool in Xvfb python3; do
  command -v "$tool" > /dev/null || { echo "frame_vs_neverputt: $tool is missing (scripts/install-deps installs it)" >&2; exit 2; }
done
for n in "$seconds" "$warmup" "$level" "$rounds"; do
  case $n in '' | *[!0-9]*) echo "frame_vs_neverputt: '$n' is not a whole number (SECONDS, WARMUP, LEVEL, ROUNDS)" >&2; exit 2 ;; esac
done
if [ "$seconds" -lt "$((warmup + 5))" ] || [ "$rounds" -lt 1 ]; then
  echo "frame_vs_neverputt: SECONDS ($seconds) must be at least the warm-up ($warmup) + 5, ROUNDS at least 1" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qf-vs-neverputt-XXXXXX")
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null && wait "$xpid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Our own X server; it writes the display number it chose to fd 5.
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp -noreset 5> "$work/display" 2> "$work/xvfb.log" &
xpid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "frame_vs_neverputt: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy

# sample NAME PID ROUND: reads the HUD's fps dump and the process's CPU for $seconds; appends each
# half-second interval after the warm-up to NAME.txt.
sample() {
  python3 - "$1" "$2" "$work/hud-$1-$3/fps" "$seconds" "$warmup" "$work/$1.txt" "$3" << 'PY'
import os, sys, time
name, pid, hud, seconds, warmup, out, rnd = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), float(sys.argv[5]), sys.argv[6], sys.argv[7]
tick = os.sysconf("SC_CLK_TCK")
period = 0.5  # GALLIUM_HUD's sampling period

def cpu():
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime, every thread

start = time.monotonic()
samples = []  # (seconds since start, CPU-s so far, fps of the last period)
seen = 0
while time.monotonic() - start < seconds:
    try:
        c = cpu()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        break
    try:
        with open(hud) as f:
            lines = [l for l in f.read().split("\n") if l.strip()]
    except FileNotFoundError:
        lines = []
    # A line is complete once the next begins; the last one may still be being written.
    complete = lines[:-1]
    for l in complete[seen:]:
        samples.append((time.monotonic() - start, c, float(l.split()[-1])))
    seen = max(seen, len(complete))
    time.sleep(0.02)

kept = 0
with open(out, "a") as f:
    for (t0, c0, _), (t1, c1, fps) in zip(samples, samples[1:]):
        # Only whole, single periods: a frame longer than the period (a course being loaded)
        # leaves a gap whose CPU the next sample's fps does not describe.
        if t0 < warmup or fps <= 0 or abs((t1 - t0) - period) > 0.3 * period:
            continue
        f.write("%s %.2f %.1f %.3f %.5f\n" % (rnd, t1, fps, c1 - c0, (c1 - c0) / (fps * period)))
        kept += 1
if kept < 5:
    print(f"{name}: only {kept} usable intervals after the warm-up in round {rnd}", file=sys.stderr)
    sys.exit(1)
PY
}

run() {  # NAME ROUND COMMAND...: runs it under the HUD for $seconds and samples it
  local name=$1 round=$2
  shift 2
  mkdir -p "$work/hud-$name-$round"
  # exec: the pid sampled is the program's own, not a shell's
  GALLIUM_HUD=fps GALLIUM_HUD_DUMP_DIR="$work/hud-$name-$round" bash -c 'exec "$@"' _ "$@" > "$work/$name.log" 2>&1 &
  local pid=$!
  if ! sample "$name" "$pid" "$round"; then
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    echo "frame_vs_neverputt: $name: too few frame samples; the end of its output:"
    tail -n 20 "$work/$name.log"
    exit 1
  fi
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

echo "display $DISPLAY, 1280x720, llvmpipe with LP_NUM_THREADS=4; $rounds rounds of $seconds s a program, the first $warmup s of each left out; load $(cut -d' ' -f1-3 /proc/loadavg)"

# Neverputt's settings: a 1280x720 window without multisampling or vsync.
mkdir -p "$work/home/.neverball"
printf 'fullscreen 0\nwidth 1280\nheight 720\nmultisample 0\nvsync 0\n' > "$work/home/.neverball/neverballrc"
# The game's data folder, started once so the first start's work is out of the way.
mkdir -p "$work/data"
timeout 60 "$game" --data-dir "$work/data" --seconds 20 > "$work/first-start.log" 2>&1 || true

# The programs take turns, so a change in the machine's load falls on both alike.
for round in $(seq 1 "$rounds"); do
  run neverputt "$round" env HOME="$work/home" "$neverputt"
  run quillfen "$round" "$game" --data-dir "$work/data" --level "$level" --seconds "$((seconds + 3))"
done

if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP" && cp "$work/neverputt.txt" "$work/quillfen.txt" "$KEEP/"
fi
python3 - "$work" "$rounds" "$level" << 'PY'
import statistics, sys
work, rounds, level = sys.argv[1], int(sys.argv[2]), sys.argv[3]
medians = {}
print("%-10s %-24s %13s %7s %10s" % ("program", "CPU ms/frame by round", "CPU ms/frame", "fps", "intervals"))
for name in ("neverputt", "quillfen"):
    rows = [l.split() for l in open(f"{work}/{name}.txt")]
    by_round = [statistics.median(float(r[4]) for r in rows if r[0] == str(k)) * 1000 for k in range(1, rounds + 1)]
    medians[name] = statistics.median(float(r[4]) for r in rows) * 1000
    fps = statistics.median(float(r[2]) for r in rows)
    print("%-10s %-24s %13.1f %7.1f %10d" % (name, " / ".join("%.1f" % m for m in by_round), medians[name], fps, len(rows)))
# The last line is the figure on its own (bench/perf_table.sh takes it).
print("%.2fx Neverputt's CPU per frame (quillfen level %s %.1f ms, Neverputt %.1f ms; medians of half-second intervals, %d rounds)"
      % (medians["quillfen"] / medians["neverputt"], level, medians["quillfen"], medians["neverputt"], rounds))
PY
