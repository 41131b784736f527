#!/usr/bin/env bash
# The game's window under a window manager, driven from the keyboard and
# the window manager as a player would: F11 and Alt+Enter toggle full
# screen, the maximise box enters it, Esc leaves it (also after
# --fullscreen), and the window manager holds the window as full screen
# all the while; minimised, windowed or full screen, the window stays
# minimised and comes back as it was; a resize snaps back; a larger scale
# keeps the window on the screen, also after full screen and on a window
# framed where it stood by a window manager started after it; a scale too
# large is reduced, Alt opens the menu, the information dialog asks for no
# close box, Ctrl+Q quits.
# RunWindowManager.sh PROGRAM WORK; run inside an X server (xvfb-run).
set -uo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work/config" "$work/data" "$work/runtime" && chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    command -v import >/dev/null && import -window root "$work/failure-$failures.png"
}

# The X server answers before the window manager starts. (The server runs
# with -noreset: one that resets as its last client leaves refuses the
# next one for a moment.)
for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
done
# Starts the window manager and waits until it places new windows. It
# names itself on the root window early in its start, and a window it
# takes over before it has finished starting it frames where the window
# stands, as one that was there before it; the command it runs at its
# start runs once it has finished.
wm=""
trap '[[ -n $wm ]] && kill $wm 2>/dev/null' EXIT
start_wm() {
    rm -f "$work/openbox-ready"
    openbox --sm-disable --startup "touch '$work/openbox-ready'" >>"$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 300); do
        [[ -e $work/openbox-ready ]] && return 0
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: the window manager did not start:"
    sed 's/^/  openbox: /' "$work/openbox.log"
    exit 1
}
stop_wm() {
    kill "$wm"
    wait "$wm" 2>/dev/null
    wm=""
}
start_wm
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
place() { xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x "," y}'; }
# The window manager's states of the window (_NET_WM_STATE), without
# their prefix: "FULLSCREEN", "HIDDEN", or nothing.
states() { xprop -id "$1" _NET_WM_STATE | sed -n 's/^_NET_WM_STATE(ATOM) = //p' | sed 's/_NET_WM_STATE_//g; s/,//g'; }
# What the window manager holds of the window: its size and its states.
seen() { echo "$(size "$1") $(states "$1")"; }
# "yes" once something is written to the file.
written() { [[ -s $1 ]] && echo yes; }
# Whether the window with its frame lies in the screen's available area
# (the work area), or where the frame reaches instead.
on_screen() {
    local l r t b ax ay aw ah
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ,)
    xwininfo -id "$1" | awk -v l="${l:-0}" -v r="${r:-0}" -v t="${t:-0}" -v b="${b:-0}" \
        -v ax="$ax" -v ay="$ay" -v aw="$aw" -v ah="$ah" '
        /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
        END {
            left = x - l; top = y - t; right = x + w + r; bottom = y + h + b
            if (left >= ax && top >= ay && right <= ax + aw && bottom <= ay + ah) print "on the screen"
            else print "from " left "," top " to " right "," bottom " on a work area of " aw "x" ah
        }'
}
# expect WHAT WANT COMMAND...: waits up to 5 s for COMMAND to print WANT.
expect() {
    local what=$1 want=$2 now
    shift 2
    for _ in $(seq 50); do
        now=$("$@")
        [[ $now == "$want" ]] && return 0
        sleep 0.1
    done
    fail "$what: $now, not $want"
    return 1
}
# stays WHAT WANT COMMAND...: COMMAND keeps printing WANT for a second.
# The faults this watches for undo a state within a frame or two of the
# program's having set it.
stays() {
    local what=$1 want=$2 now
    shift 2
    for _ in $(seq 10); do
        sleep 0.1
        now=$("$@")
        if [[ $now != "$want" ]]; then
            fail "$what: then $now, not $want"
            return 1
        fi
    done
}
# Full screen as the window manager holds it: the screen's size and the
# full-screen state, and still so a second later.
expect_full_screen() {
    expect "$1" "$full FULLSCREEN" seen "$window" && stays "$1" "$full FULLSCREEN" seen "$window"
}
expect_windowed() {
    expect "$1" "${2:-$windowed} " seen "$window"
}
start() {
    launch "$@"
    settle
}
# The program with its window shown, which the window manager may not
# have had its say about yet.
launch() {
    "$program" --lang en --no-sound --frames 3000 "$@" >>"$work/program.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Velsker Vidurezar$' 2>/dev/null | head -1)
        [[ -n $window ]] && break
        sleep 0.1
    done
}
settle() {
    # Until the menu bar has its height and the window manager its say.
    local before="" now
    for _ in $(seq 50); do
        sleep 0.2
        now=$(size "$window")
        [[ $now == "$before" && ${now#*x} -gt 300 ]] &&
            xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q ACTION && break
        before=$now
    done
    activate
    sleep 0.2
}
# The keys go to the window only once it is the active one.
activate() {
    for _ in $(seq 50); do
        [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]] && return 0
        xdotool windowactivate "$window" 2>/dev/null
        sleep 0.1
    done
    fail "the window does not become the active one"
}
quit() {
    xdotool key ctrl+q
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "Ctrl+Q did not end the program"
        kill "$pid"
    fi
    wait "$pid" || fail "the program ended with $?"
}
# The program's menu that is open, by its window, which the window
# manager does not manage; nothing when none is.
open_menu() {
    local id
    for id in $(xdotool search --onlyvisible --class velsker-vidurezar 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes" && echo "$id"
    done
}
# choose_scale N: View, the last menu, then its Nth item, from the keyboard.
choose_scale() {
    local first
    xdotool key alt
    for _ in $(seq 50); do
        first=$(open_menu)
        [[ -n $first ]] && break
        sleep 0.1
    done
    xdotool key Left
    for _ in $(seq 50); do
        [[ -n $(open_menu) && $(open_menu) != "$first" ]] && break
        sleep 0.1
    done
    for ((i = 1; i < $1; i++)); do
        xdotool key Down
    done
    xdotool key Return
    expect "the View menu closes" "" open_menu
}

start
windowed=$(size "$window")
full="${screen_w}x${screen_h}"
xprop -id "$window" WM_NORMAL_HINTS | grep -q "maximum size" && fail "the window has a maximum size"
xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ ||
    fail "the window manager offers no maximise"

# Leaving full screen puts the window back where it was.
before=$(place "$window")
xdotool key F11
expect_full_screen "F11"
xdotool key F11
expect_windowed "F11 again"
expect "after F11 the window's place" "$before" place "$window"
xdotool key alt+Return
expect_full_screen "Alt+Enter"
xdotool key Escape
expect_windowed "Esc"
# The maximise box, as the window manager reports its press; leaving
# puts the window back where it was.
before=$(place "$window")
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
expect_full_screen "the maximise box"
xdotool key Escape
expect_windowed "Esc after the maximise box"
expect "after the maximise box the window's place" "$before" place "$window"
# A resize by the window manager snaps back.
xdotool windowsize "$window" 800 500
sleep 0.5
expect_windowed "a resize"

# Minimised, windowed or full screen, the window stays minimised; full
# screen is left for the desktop meanwhile, and restoring returns to it.
for mode in windowed full-screen; do
    if [[ $mode == full-screen ]]; then
        xdotool key F11
        expect_full_screen "F11 before minimising"
    fi
    # Every change of the states from here on: a window shown again for a
    # moment is missed by looking now and then.
    stdbuf -oL xprop -spy -id "$window" _NET_WM_STATE >"$work/minimised.log" 2>&1 &
    spy=$!
    expect "watching the states" yes written "$work/minimised.log"
    xdotool windowminimize "$window"
    expect "minimised $mode" "HIDDEN" states "$window" && stays "minimised $mode" "HIDDEN" states "$window"
    kill $spy
    wait $spy 2>/dev/null
    shown=$(awk '/HIDDEN/ { hidden = 1; next } hidden { print; exit }' "$work/minimised.log")
    [[ -z $shown ]] || fail "minimised $mode, the window came back for a moment: $shown"
    activate
    if [[ $mode == full-screen ]]; then
        expect_full_screen "restored after minimising full screen"
        xdotool key Escape
    fi
    expect_windowed "windowed after minimising $mode"
done

# A larger scale keeps the window and its frame on the screen's available
# area, moved as the window manager places a new window: chosen after a
# trip through full screen, and chosen in full screen, where the window
# grows as it leaves. The picture view is 300 pixels high at 1x.
read -r windowed_w windowed_h <<<"${windowed/x/ }"
doubled="$((2 * windowed_w))x$((windowed_h + 300))"
xdotool key F11
expect_full_screen "F11 before 2x"
xdotool key F11
expect_windowed "F11 again before 2x"
choose_scale 2
expect_windowed "2x after full screen" "$doubled"
expect "2x after full screen" "on the screen" on_screen "$window"
choose_scale 1
expect_windowed "1x"
middle="$(((screen_w - windowed_w) / 2)),$(((screen_h - windowed_h) / 2))"
xdotool windowmove "$window" "${middle%,*}" "${middle#*,}"
expect "moved to the middle" "$middle" place "$window"
xdotool key F11
expect_full_screen "F11 before 2x in full screen"
choose_scale 2
xdotool key Escape
expect_windowed "2x chosen in full screen" "$doubled"
expect "2x chosen in full screen" "on the screen" on_screen "$window"
[[ -n ${SHOTS:-} ]] && import -window root "$SHOTS/grown.png"
choose_scale 1
expect_windowed "1x again"

# Alt opens the Game menu; Right walks to Info, Enter chooses its first
# item: the information dialog, which has no close box.
xdotool key alt
sleep 0.3
[[ -n ${SHOTS:-} ]] && import -window root "$SHOTS/menu.png"
xdotool key Right
sleep 0.3
xdotool key Return
# A search dies when a window it looks at goes meanwhile (the menu): ask
# again until the dialog is there.
dialog=""
for _ in $(seq 100); do
    dialog=$(xdotool search --name '^How to play$' 2>/dev/null | head -1)
    [[ -n $dialog ]] && break
    sleep 0.1
done
sleep 0.3
if [[ -z $dialog ]]; then
    fail "the menu did not open the information dialog"
else
    # The Motif hints ask for moving alone: the functions flag (1) set,
    # and neither all functions (1) nor close (32) among them. (Openbox
    # keeps its close box whatever the hints say; other window managers
    # drop it.)
    hints=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
    IFS=', ' read -r flags functions _ <<<"$hints"
    if [[ -z $hints ]] || ((!(flags & 1) || (functions & 33))); then
        fail "the information dialog asks for a close box (Motif hints: ${hints:-none})"
    fi
    xdotool key Return
fi
sleep 0.3
quit

# A scale the screen cannot hold is reduced, with a word on the terminal.
"$program" --no-sound --scale 3 --frames 5 >"$work/scale.log" 2>&1 ||
    fail "--scale 3 ended with $?"
grep -q "scale 3 does not fit the screen (${screen_w}x${screen_h}); using 2" "$work/scale.log" ||
    fail "--scale 3 was not reported as reduced: $(cat "$work/scale.log")"

# Started full screen, Esc leaves.
start --fullscreen
expect_full_screen "--fullscreen"
xdotool key Escape
expect_windowed "Esc after --fullscreen"
# Never windowed before, the window stands where the window manager puts
# it, its frame on the screen.
expect "Esc after --fullscreen" "on the screen" on_screen "$window"
quit

# Started before the window manager, the window is framed where it stands,
# its title bar above the screen, and never moved; a larger scale brings
# its frame onto the screen all the same.
stop_wm
launch
start_wm
settle
expect "framed where it stood" "0,0" place "$window"
choose_scale 2
expect_windowed "2x framed where it stood" "$doubled"
expect "2x framed where it stood" "on the screen" on_screen "$window"
quit

if ((failures > 0)); then
    echo "see $work"
    exit 1
fi
echo "all window manager checks passed"
