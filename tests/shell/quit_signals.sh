#!/usr/bin/env bash
# tests/shell/quit_signals.sh GAME
#
# Ctrl+C (SIGINT) and SIGTERM end both programs through their main loop: the
# run exits 0, the recording and the state log are written whole and the
# play time is stored. A recording that cannot be written is refused at the
# start, before anything runs or a display is opened.
set -uo pipefail

game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-signals.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "quit_signals: $*" >&2
    exit 1
}
# Waits until the file has some bytes, for at most 20 s.
await() {
    for _ in $(seq 200); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    fail "$1 never appeared"
}

# The headless program, playing a very long game with the bot.
: >"$work/empty.txt"
"$game" --headless --script "$work/empty.txt" --frames 100000000 --bot --record "$work/bot.script" \
    --state-log "$work/log.jsonl" --settings "$work/settings" 2>"$work/headless.err" &
pid=$!
await "$work/log.jsonl"
sleep 0.5
kill -INT "$pid"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "the headless program ended with $status after SIGINT: $(cat "$work/headless.err")"
grep -q "^# The bot's keys.$" "$work/bot.script" || fail "no recording after SIGINT"
tail -n 1 "$work/log.jsonl" | grep -q '"links":\[[^]]*\]}$' || fail "the state log's last line is cut"
grep -rqs '^time number [0-9]' "$work/settings" || fail "no play time stored after SIGINT"

# The window's program, on the toolkit's offscreen platform, terminated.
mkdir -p "$work/config"
XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
    "$game" --no-sound --record "$work/window.script" 2>"$work/window.err" &
pid=$!
for _ in $(seq 200); do
    [[ -s $work/config/vembo/settings.ini ]] && break
    sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "the window's program ended with $status after SIGTERM: $(cat "$work/window.err")"
grep -q '^# A game recorded in the window' "$work/window.script" || fail "no recording after SIGTERM"
grep -q '^time=' "$work/config/vembo/settings.ini" || fail "no play time stored after SIGTERM"

# A recording that cannot be written is refused before the run.
for program in "--headless --script $work/empty.txt --frames 5" "--no-sound"; do
    # shellcheck disable=SC2086
    DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= "$game" $program --record "$work/missing/x.script" \
        2>"$work/refused.err"
    status=$?
    [[ $status -eq 1 ]] && grep -q "cannot write the recording" "$work/refused.err" ||
        fail "$program: an unwritable recording gave $status: $(cat "$work/refused.err")"
done
echo "quit_signals: both programs quit cleanly on signals and refuse an unwritable recording"
