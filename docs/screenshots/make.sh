#!/bin/sh
# Rebuilds the screenshots of docs/screenshots from the headless program.
# Usage: docs/screenshots/make.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
game=$build/src/programs/desktop/velsker-vidurezar
[ -x "$game" ] || { echo "make.sh: no $game; build first" >&2; exit 1; }

"$game" --headless --script "$here/title.script" --frames 3 --screenshot "2:$here/title.png"
"$game" --headless --script "$here/play.script" --frames 18563 --bot --screenshot "18562:$here/play.png"
"$game" --headless --script "$here/gameover.script" --frames 2471 --screenshot "2470:$here/gameover.png"
# The help text as the terminal shows it: the options and the window's keys.
"$game" --help >"$here/help.txt"

# The real window, in an X server of its own: a recorded game watched in it.
config=$(mktemp -d)
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$game" --lang en --replay "$root/tests/replays/bot-to-level-8.script" --frames 1001 \
    --screenshot "1000:$here/window.png"
rm -rf "$config"
