#!/usr/bin/env bash
# Measures the desktop program beside bench_minimal_qt_window, the smallest
# Qt 6 Widgets program of the same shape, under one Xvfb, the runs of the two
# interleaved:
#
#   start-up     launch (date +%s%N just before exec) to the end of the first
#                paint of the picture, which the program reports when
#                VELSKER_REPORT_FIRST_FRAME is set; it quits there
#                (VELSKER_QUIT_AFTER_FIRST_FRAME). Median of 9 runs each.
#   peak memory  the maximum resident set of those runs, from GNU time's %M
#                (n/a where /usr/bin/time is not GNU time). Median of 9.
#   CPU          while playing for SECONDS_PLAYING seconds (default 10):
#                utime+stime from /proc/PID/stat at launch+1 s and at the
#                end, over the wall time between. Median of 3 runs each.
#
# and the ratios of the game to the minimal program against the goals:
# start-up within 1.3x, CPU within 1.5x. Exits 1 when a goal is missed.
# The game is measured only once its --help lists --replay.
#
#   bench/desktop_startup_and_cpu.sh [BUILD_DIR]    (default: build)
set -euo pipefail

script=$(realpath "$0")
build=$(realpath "${1:-build}")
root=$(realpath "$(dirname "$script")/..")

# Everything runs on one private X server.
if [[ -z ${VELSKER_BENCH_UNDER_XVFB:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env VELSKER_BENCH_UNDER_XVFB=1 "$script" "$build"
fi

seconds_playing=${SECONDS_PLAYING:-10}
if ! [[ $seconds_playing =~ ^[0-9]+$ ]] || ((seconds_playing < 2)); then
    echo "SECONDS_PLAYING must be a whole number of seconds, at least 2" >&2
    exit 2
fi
startup_runs=9
cpu_runs=3
startup_limit=30
quit_grace=2
clk_tck=$(getconf CLK_TCK)

minimal=("$build/bench/bench_minimal_qt_window")
game_binary=$build/src/programs/desktop/velsker-vidurezar
game=("$game_binary" --no-sound)
game_playing=("${game[@]}" --replay "$root/tests/replays/bot-to-level-8.script")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=xcb

if [[ ! -x ${minimal[0]} ]]; then
    echo "${minimal[0]} is missing; build it with: ninja -C $build bench_minimal_qt_window" >&2
    exit 2
fi

with_game=1
if [[ ! -x $game_binary ]]; then
    echo "note: $game_binary is not built; measuring the minimal program only."
    with_game=0
else
    help=$(XDG_CONFIG_HOME=$(mktemp -d "$tmp/config.XXXXXX") timeout 10 "$game_binary" --help 2>&1 </dev/null || true)
    if ! grep -q -- '--replay' <<<"$help"; then
        echo "note: velsker-vidurezar --help does not list --replay (its desktop front end is not there yet);"
        echo "      measuring the minimal program only."
        with_game=0
    fi
fi

# GNU time gives the peak resident set; another time (or none) gives n/a.
memory=0
if /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
    memory=1
fi

fail() {
    echo "$1: $2" >&2
    if [[ -s $tmp/stderr ]]; then
        tail -n 5 "$tmp/stderr" | sed 's/^/    /' >&2
    fi
}

# A process has ended once its /proc entry is gone or a zombie.
running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]]
}

# Ends a run: the program (GNU time's child, if any) and then its launcher.
stop() {
    pkill -TERM -P "$1" 2>/dev/null || true
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The first-frame-ns figure the run has printed so far, if any.
first_frame() {
    local line lines=()
    [[ -s $tmp/stdout ]] && mapfile -t lines <"$tmp/stdout"
    for line in "${lines[@]}"; do
        if [[ $line =~ ^first-frame-ns\ ([0-9]+)$ ]]; then
            echo "${BASH_REMATCH[1]}"
            return 0
        fi
    done
    return 1
}

# A pipe nobody writes to: reading it with a time-out waits without a fork.
mkfifo "$tmp/tick"
exec {tick}<>"$tmp/tick"
pause() { read -r -t "$1" -u "$tick" _ || true; }

# startup_run NAME COMMAND... : appends to startup_NAME and memory_NAME.
startup_run() {
    local name=$1
    shift
    local config pid start frame="" kib deadline grace="" ended=0
    config=$(mktemp -d "$tmp/config.XXXXXX")
    rm -f "$tmp/start" "$tmp/stdout" "$tmp/memory"
    local launcher=()
    if ((memory)); then
        launcher=(/usr/bin/time -f %M -o "$tmp/memory")
    fi
    (
        export XDG_CONFIG_HOME=$config VELSKER_REPORT_FIRST_FRAME=1 VELSKER_QUIT_AFTER_FIRST_FRAME=1
        date +%s%N >"$tmp/start"
        exec "${launcher[@]}" "$@" >"$tmp/stdout" 2>"$tmp/stderr" </dev/null
    ) &
    pid=$!
    # Wait for the program to quit; one that reports its first frame but
    # does not quit is given a short grace and then ended.
    deadline=$((SECONDS + startup_limit))
    while running "$pid"; do
        if [[ -z $grace ]] && first_frame >/dev/null; then
            grace=$((SECONDS + quit_grace))
        fi
        if { [[ -n $grace ]] && ((SECONDS >= grace)); } || ((SECONDS >= deadline)); then
            stop "$pid"
            ended=1
            break
        fi
        pause 0.02
    done
    wait "$pid" 2>/dev/null || true
    start=$(<"$tmp/start")
    if ! frame=$(first_frame); then
        if ((!ended)); then
            fail "$name" "ended without reporting its first frame"
        else
            fail "$name" "no first frame within $startup_limit s"
        fi
        return
    fi
    eval "startup_$name+=($((frame - start)))"
    if ((ended)); then
        # Ended by us, so its peak memory covers more than the start-up.
        echo "$name: did not quit after its first frame (VELSKER_QUIT_AFTER_FIRST_FRAME); its peak memory is left out" >&2
        return
    fi
    if ((memory)); then
        kib=$(tail -n 1 "$tmp/memory")
        eval "memory_$name+=($kib)"
    fi
}

# Utime plus stime of a process in clock ticks; the name may hold spaces
# and parentheses, so the fields are counted from after its last ')'.
cpu_ticks() {
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086 # the fields are split on purpose
    set -- $stat
    echo $((${12} + ${13}))
}

# cpu_run NAME COMMAND... : appends CPU seconds per wall second to cpu_NAME.
cpu_run() {
    local name=$1
    shift
    local config pid ticks0 ticks1 wall0 wall1
    config=$(mktemp -d "$tmp/config.XXXXXX")
    (
        export XDG_CONFIG_HOME=$config
        exec "$@" >/dev/null 2>"$tmp/stderr" </dev/null
    ) &
    pid=$!
    sleep 1
    wall0=$(date +%s%N)
    if ! ticks0=$(cpu_ticks "$pid"); then
        wait "$pid" 2>/dev/null || true
        fail "$name" "ended within its first second"
        return
    fi
    sleep $((seconds_playing - 1))
    wall1=$(date +%s%N)
    if ! ticks1=$(cpu_ticks "$pid"); then
        wait "$pid" 2>/dev/null || true
        fail "$name" "ended before $seconds_playing s of play"
        return
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    eval "cpu_$name+=($(awk -v t="$((ticks1 - ticks0))" -v hz="$clk_tck" -v ns="$((wall1 - wall0))" \
        'BEGIN { printf "%.4f", (t / hz) / (ns / 1e9) }'))"
}

median() {
    if (($# == 0)); then
        echo n/a
        return
    fi
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

startup_minimal=() startup_game=() memory_minimal=() memory_game=() cpu_minimal=() cpu_game=()

# Interleaved, and which of the two goes first alternates from round to round.
round() {
    local kind=$1 i=$2
    if ((i % 2 == 0 || !with_game)); then
        "$kind" minimal "${minimal[@]}"
        ((with_game)) && "$kind" game "${@:3}"
    else
        "$kind" game "${@:3}"
        "$kind" minimal "${minimal[@]}"
    fi
    return 0
}

echo "start-up: $startup_runs runs each..."
for ((i = 0; i < startup_runs; ++i)); do
    round startup_run "$i" "${game[@]}"
done
echo "CPU while playing: $cpu_runs runs of $seconds_playing s each..."
for ((i = 0; i < cpu_runs; ++i)); do
    round cpu_run "$i" "${game_playing[@]}"
done

# Figures that are not numbers (n/a, skipped) pass through as they are.
number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }
startup_ms() { if number "$1"; then awk -v ns="$1" 'BEGIN { printf "%.1f\n", ns / 1e6 }'; else echo "$1"; fi; }
memory_mib() { if number "$1"; then awk -v k="$1" 'BEGIN { printf "%.1f\n", k / 1024 }'; else echo "$1"; fi; }
ratio() {
    if number "$1" && number "$2" && [[ ! $2 =~ ^0+([.]0+)?$ ]]; then
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'
    else
        echo n/a
    fi
}
verdict() {
    awk -v r="$1" -v goal="$2" 'BEGIN {
        if (r == "n/a") print "-"; else if (r <= goal) print "within " goal "x"; else print "OVER " goal "x" }'
}

s_min=$(median "${startup_minimal[@]}")
s_game=$(median "${startup_game[@]}")
m_min=$(median "${memory_minimal[@]}")
m_game=$(median "${memory_game[@]}")
c_min=$(median "${cpu_minimal[@]}")
c_game=$(median "${cpu_game[@]}")
if ((!memory)); then
    m_min=n/a m_game=n/a
fi
if ((!with_game)); then
    s_game=skipped m_game=skipped c_game=skipped
fi
s_ratio=$(ratio "$s_game" "$s_min")
m_ratio=$(ratio "$m_game" "$m_min")
c_ratio=$(ratio "$c_game" "$c_min")
s_verdict=$(verdict "$s_ratio" 1.3)
c_verdict=$(verdict "$c_ratio" 1.5)

echo
printf '%-34s %10s %18s %8s  %s\n' "" "minimal" "velsker-vidurezar" "ratio" "goal"
printf '%-34s %10s %18s %8s  %s\n' "start-up, ms (median of $startup_runs)" \
    "$(startup_ms "$s_min")" "$(startup_ms "$s_game")" "$s_ratio" "$s_verdict"
printf '%-34s %10s %18s %8s  %s\n' "peak memory, MiB (median of $startup_runs)" \
    "$(memory_mib "$m_min")" "$(memory_mib "$m_game")" "$m_ratio" "-"
printf '%-34s %10s %18s %8s  %s\n' "CPU s per s, playing (median of $cpu_runs)" \
    "$c_min" "$c_game" "$c_ratio" "$c_verdict"
echo
echo "runs: start-up ms minimal: $(for v in "${startup_minimal[@]}"; do startup_ms "$v"; done | tr '\n' ' ')"
((with_game)) && echo "      start-up ms game:    $(for v in "${startup_game[@]}"; do startup_ms "$v"; done | tr '\n' ' ')"
echo "      CPU minimal: ${cpu_minimal[*]}"
((with_game)) && echo "      CPU game:    ${cpu_game[*]}"

if ((with_game)) && [[ $s_ratio == n/a || $c_ratio == n/a ]]; then
    echo "the game could not be measured (see the messages above)" >&2
    exit 1
fi
if [[ $s_verdict == OVER* || $c_verdict == OVER* ]]; then
    exit 1
fi
exit 0
