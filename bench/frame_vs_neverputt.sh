#!/usr/bin/env bash
# CPU per frame of a course frame against Neverputt's, on this machine, in one run.
#
#   bench/frame_vs_neverputt.sh [SECONDS]      (from the repository root, after scripts/build)
#
# Both programs run in a 1280x720 window of an X server of our own (Xvfb, display chosen by the
# server) on Mesa's software rasteriser (LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4), one after the
# other, each for SECONDS (default 30). Mesa's HUD dumps the frame rate every 0.5 s; at each of its
# samples the process's CPU (utime + stime from /proc/PID/stat, every thread) is read, so every
# interval gives CPU-s per frame. After a warm-up (WARMUP seconds, default 8) the median over the
# intervals is reported: Neverputt's title screen changes demo course now and then, and the
# intervals of a course load fall out of the median instead of spoiling a whole-run figure.
#
# Neverputt is Debian's package `neverputt`, installed on the measuring machine only to measure it
# (`apt-get install neverputt`); the game never needs it. Its HOME is a temp folder whose
# .neverball/neverballrc asks for the same window (no fullscreen, no multisampling, no vsync).
# Our game plays level 30 (`--level 30`) from a data folder started once beforehand, so the first
# start's sound cache is not measured.
#
# Environment: QUILLFEN (default build/bin/quillfen), NEVERPUTT (default /usr/games/neverputt),
# WARMUP (seconds, default 8), LEVEL (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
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
for n in "$seconds" "$warmup" "$level"; do
  case $n in '' | *[!0-9]*) echo "frame_vs_neverputt: '$n' is not a whole number (SECONDS, WARMUP, LEVEL)" >&2; exit 2 ;; esac
done
if [ "$seconds" -lt "$((warmup + 5))" ]; then
  echo "frame_vs_neverputt: SECONDS ($seconds) must be at least the warm-up ($warmup) + 5" >&2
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

# sample NAME PID: reads the HUD's fps dump and the process's CPU until the process ends;
# prints the median CPU per frame (ms) after the warm-up and writes every interval to NAME.txt.
sample() {
  python3 - "$1" "$2" "$work/hud-$1/fps" "$seconds" "$warmup" "$work/$1.txt" << 'EOF'
import os, statistics, sys, time
name, pid, hud, seconds, warmup, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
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

rows = []
for (t0, c0, _), (t1, c1, fps) in zip(samples, samples[1:]):
    frames = fps * period
    if t0 < warmup or frames <= 0:
        continue
    rows.append((t1, fps, c1 - c0, (c1 - c0) / frames))
with open(out, "w") as f:
    f.write("# seconds fps cpu_s cpu_s_per_frame\n")
    for r in rows:
        f.write("%.2f %.1f %.3f %.5f\n" % r)
if len(rows) < 5:
    print(f"{name}: only {len(rows)} intervals after the warm-up; nothing to measure", file=sys.stderr)
    sys.exit(1)
per_frame = statistics.median(r[3] for r in rows)
fps = statistics.median(r[1] for r in rows)
print(f"{name} {per_frame * 1000:.1f} {fps:.1f} {len(rows)}")
EOF
}

results=()
run() {  # NAME COMMAND...: runs it under the HUD for $seconds and samples it
  local name=$1
  shift
  mkdir -p "$work/hud-$name"
  # exec: the pid sampled is the program's own, not a shell's
  GALLIUM_HUD=fps GALLIUM_HUD_DUMP_DIR="$work/hud-$name" bash -c 'exec "$@"' _ "$@" > "$work/$name.log" 2>&1 &
  local pid=$!
  local line
  line=$(sample "$name" "$pid") || { kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; echo "frame_vs_neverputt: $name: no usable frame samples (log: see below)"; tail -n 20 "$work/$name.log"; exit 1; }
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  results+=("$line")
}

echo "display $DISPLAY, 1280x720, llvmpipe with LP_NUM_THREADS=4; $seconds s per program, first $warmup s left out"

# Neverputt's settings: a 1280x720 window without multisampling or vsync.
mkdir -p "$work/home/.neverball"
printf 'fullscreen 0\nwidth 1280\nheight 720\nmultisample 0\nvsync 0\n' > "$work/home/.neverball/neverballrc"
run neverputt env HOME="$work/home" "$neverputt"

# The game's data folder, started once so the first start's work is out of the way.
mkdir -p "$work/data"
timeout 60 "$game" --data-dir "$work/data" --seconds 20 > "$work/first-start.log" 2>&1 || true
run quillfen "$game" --data-dir "$work/data" --level "$level" --seconds "$((seconds + 3))"

printf '%-10s %16s %10s %10s\n' program "CPU ms/frame" "fps" intervals
for r in "${results[@]}"; do
  read -r name ms fps n <<< "$r"
  printf '%-10s %16s %10s %10s\n' "$name" "$ms" "$fps" "$n"
done
read -r _ never _ _ <<< "${results[0]}"
read -r _ ours _ _ <<< "${results[1]}"
python3 -c "print('ratio (quillfen level $level / neverputt, CPU per frame): %.2f' % ($ours / $never))"
