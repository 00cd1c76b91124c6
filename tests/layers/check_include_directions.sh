#!/usr/bin/env bash
# Keeps the layers honest: includes point down only. The build puts all game folders in one
# library, so nothing else would notice a game file reaching up.
#   platform (src/platform)   includes no header of the game, the tools or the app
#   game (every other folder) includes nothing from src/tools or src/scenes
#   tools (src/tools)         include nothing from src/scenes (the app wires tools in)
set -uo pipefail
src=${1:?usage: check_include_directions.sh SRC_DIR}
cd "$src" || exit 2
bad=0
report() {  # report LAYER PATTERN FILES...
  local layer=$1 pattern=$2; shift 2
  [ $# -eq 0 ] && return
  local hits
  hits=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$@")
  if [ -n "$hits" ]; then
    echo "$layer code includes a higher layer:"
    echo "$hits"
    bad=1
  fi
}
game_dirs=()
for d in */; do
  d=${d%/}
  case $d in platform | tools | scenes) ;; *) game_dirs+=("$d") ;; esac
done
higher_than_platform=$(IFS='|'; echo "${game_dirs[*]}|tools|scenes")
mapfile -t platform_files < <(find platform -name '*.h' -o -name '*.cpp')
report platform "$higher_than_platform" "${platform_files[@]}"
mapfile -t game_files < <(find "${game_dirs[@]}" -name '*.h' -o -name '*.cpp')
report game "tools|scenes" "${game_files[@]}"
if [ -d tools ]; then
  mapfile -t tool_files < <(find tools -name '*.h' -o -name '*.cpp')
  report tools "scenes" "${tool_files[@]}"
fi
[ $bad -eq 0 ] && echo "include directions ok: platform < game (${#game_dirs[@]} folders) < tools < scenes"
exit $bad
