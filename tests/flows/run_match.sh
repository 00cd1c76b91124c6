#!/usr/bin/env bash
# Two games play a match against each other through one room service, each driven by its flow,
# as ctest runs it:
#   run_match.sh QUILLFEN ROOMS FIRST_FLOW SECOND_FLOW OUT_DIR [kill]
# The service runs on a free loopback port that both games' regions.json name as "local". The
# second game starts once the first waits in its own room, so the first is the room's master.
# With "kill" the second game is killed (SIGKILL) once its flow has taken its "playing" shot and
# only the first game's flow must pass. With "pause" the second game is stopped (SIGSTOP) for 12 s
# at that point, then runs on, and both flows must pass.
set -u
game=$1 rooms=$2 first=$3 second=$4 out=$5 mode=${6:-play}
work=$(mktemp -d "${TMPDIR:-/tmp}/qf-match-XXXXXX") || exit 2
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Nothing of an earlier run may count for this one (the kill waits for a screenshot).
rm -rf "$out"
mkdir -p "$out/first" "$out/second" "$work/a" "$work/b"

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$rooms" --bind 127.0.0.1 --port "$port" > "$out/rooms.log" 2>&1 &
pids+=($!)
for d in a b; do printf '{"local": "127.0.0.1:%s"}\n' "$port" > "$work/$d/regions.json"; done

# Runs in the background as the game itself (exec), so its pid is the game's.
play() {  # data folder, flow, out folder, log
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec "$game" --headless --data-dir "$1" --flow "$2" --flow-out "$3" --flow-realtime --flow-timeout 1200 > "$4" 2>&1
}

play "$work/a" "$first" "$out/first" "$out/first.log" &
a=$!
pids+=($a)
# The first game is alone in its room before the second looks for one.
for _ in $(seq 1 600); do
  grep -q "as player 1" "$out/first.log" 2>/dev/null && break
  kill -0 "$a" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "as player 1" "$out/first.log"; then
  echo "run_match: the first game never waited in a room of its own"; tail -n 40 "$out/first.log"; exit 1
fi
play "$work/b" "$second" "$out/second" "$out/second.log" &
b=$!
pids+=($b)

if [ "$mode" = kill ] || [ "$mode" = pause ]; then
  for _ in $(seq 1 1800); do
    [ -f "$out/second/playing.png" ] && break
    kill -0 "$b" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$out/second/playing.png" ]; then
    echo "run_match: the second game never reached the match"; tail -n 40 "$out/second.log"; exit 1
  fi
  if [ "$mode" = pause ]; then
    # The second game freezes (a phone asleep, the app suspended) and later runs on.
    kill -STOP "$b"; sleep 12; kill -CONT "$b"
  else
    kill -9 "$b"
  fi
fi
if [ "$mode" = kill ]; then
  wait "$a"; ra=$?
  [ $ra -eq 0 ] || { echo "run_match: first flow failed ($ra)"; tail -n 60 "$out/first.log"; exit 1; }
  exit 0
fi

wait "$a"; ra=$?
wait "$b"; rb=$?
[ $ra -eq 0 ] || { echo "run_match: first flow failed ($ra)"; tail -n 60 "$out/first.log"; }
[ $rb -eq 0 ] || { echo "run_match: second flow failed ($rb)"; tail -n 60 "$out/second.log"; }
[ $ra -eq 0 ] && [ $rb -eq 0 ]
