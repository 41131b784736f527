#!/bin/bash
# Rebuilds register-failed.png and register-sending.png: the real window
# under Xvfb and openbox, played by xdotool to a best score, registered to a
# score server that nobody runs (port 9 on this machine).
# Usage: docs/screenshots/register-failed.sh [BUILD_DIR]   (default: build)
# Needs xvfb-run, openbox, xdotool and imagemagick. The play is timed by
# sleeps, so a slow machine may need a second run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
game=$build/src/programs/desktop/velsker-vidurezar
[ -x "$game" ] || { echo "register-failed.sh: no $game; build first" >&2; exit 1; }

if [ -z "${REGISTER_FAILED_INSIDE:-}" ]; then
    REGISTER_FAILED_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/vembo" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cat > "$work/config/vembo/settings.ini" <<'INI'
[Velsker_Vidurezar]
language=number:1
scoreServerHost=text:127.0.0.1:9
lastLogin=text:ann@bar.example
INI

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    "$game" --no-sound &
pid=$!
sleep 3
window=$(xdotool search --pid "$pid" --name "Velsker Vidurezar" | head -n 1)

shown() { # the names of the visible windows, one line each
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done
}
waitFor() { # a window named so, at most $2 seconds
    for _ in $(seq 1 "$2"); do
        shown | grep -q "$1" && return 0
        sleep 1
    done
    echo "register-failed.sh: no window \"$1\"" >&2
    return 1
}
shot() { # the game's window and what stands above it
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "$((WIDTH + 6))x$((HEIGHT + 26))+$((X - 3))+$((Y - 43))" +repage "$1"
}

# Two glasses to the first guest score, then glasses for nobody end the game.
xdotool key space
sleep 2
xdotool key space
sleep 4
for _ in $(seq 1 10); do
    xdotool key space
    sleep 0.3
done
waitFor "Register your score" 60
sleep 1
xdotool key Return # Yes
waitFor "Register your score (" 5
sleep 1
xdotool type --delay 50 pw
xdotool key Return # OK
sleep 1
shot "$here/register-sending.png"
waitFor "Not registered" 30
sleep 1
shot "$here/register-failed.png"
kill "$pid" "$wm"
