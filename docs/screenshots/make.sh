#!/bin/sh
# Rebuilds the screenshots of docs/screenshots from the headless program.
# Usage: docs/screenshots/make.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
game=$build/src/shell/velsker-vidurezar
[ -x "$game" ] || { echo "make.sh: no $game; build first" >&2; exit 1; }

"$game" --headless --script "$here/title.script" --frames 3 --screenshot "2:$here/title.png"
"$game" --headless --script "$here/play.script" --frames 18563 --bot --screenshot "18562:$here/play.png"
"$game" --headless --script "$here/gameover.script" --frames 2471 --screenshot "2470:$here/gameover.png"
