#!/usr/bin/env bash
# The browser game beside the desktop program, both measured in this run:
#
#   start-up   the browser's navigation to the first drawn frame (headless
#              Chromium, a fresh context with no cache each run, the game
#              served by velsker-service on loopback) against the desktop
#              program's launch to its first painted frame (under Xvfb, as
#              bench/desktop_startup_and_cpu.sh measures it). Medians of 9.
#   transfer   the bytes before the first drawn frame (page, scripts,
#              module; the synthesiser and soundfont come at the first
#              gesture), compressed as the service serves them. Goal:
#              under 1 MB.
#   replay     the browser's wall time for the first 3000 frames of
#              tests/replays/bot-to-level-8.script unpaced (as the browser
#              tests play replays), the median of 3.
#   CPU        while a paced replay of tests/replays/bot-to-level-8.script
#              plays for SECONDS_PLAYING seconds (default 30): all of
#              Chromium's processes against the desktop program's (with
#              --no-sound, which the browser's replay is too).
#
#   bench/web_startup_and_cpu.sh [BUILD_DIR] [WEB_ROOT]   (build, build-web/play)
set -euo pipefail
script=$(realpath "$0")
root=$(realpath "$(dirname "$script")/..")
build=$(realpath "${1:-build}")
web=$(realpath "${2:-$root/build-web/play}")
if [[ -z ${VELSKER_BENCH_UNDER_XVFB:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env VELSKER_BENCH_UNDER_XVFB=1 "$script" "$build" "$web"
fi
seconds=${SECONDS_PLAYING:-30}
runs=9
replay=$root/tests/replays/bot-to-level-8.script
game=$build/src/programs/desktop/velsker-vidurezar
service=$build/server/velsker-service
for needed in "$game" "$service" "$web/velsker.wasm"; do
    [[ -e $needed ]] || { echo "web_startup_and_cpu: $needed is missing" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'kill "$service_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb

# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"
port=$(free_port) || { echo "web_startup_and_cpu: no free port" >&2; exit 2; }
"$service" --listen "127.0.0.1:$port" --db "$tmp/scores.db" --web-root "$web" 2>"$tmp/service.log" &
service_pid=$!
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/ping" && break; sleep 0.1; done

echo "web_startup_and_cpu: the browser ($runs start-ups, $seconds s of replay)"
node "$root/bench/web_probe.mjs" "http://127.0.0.1:$port" "$replay" "$seconds" "$runs" | tee "$tmp/web"

echo "web_startup_and_cpu: the desktop program"
startups=()
for _ in $(seq "$runs"); do
    config=$(mktemp -d "$tmp/config.XXXXXX")
    start=$(date +%s%N)
    line=$(XDG_CONFIG_HOME=$config VELSKER_REPORT_FIRST_FRAME=1 VELSKER_QUIT_AFTER_FIRST_FRAME=1 \
        timeout 30 "$game" --no-sound 2>/dev/null </dev/null | grep -m1 '^first-frame-ns ' || true)
    [[ -n $line ]] && startups+=($(((${line#first-frame-ns } - start) / 1000)))
done
desktop_startup=$(printf '%s\n' "${startups[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}')
config=$(mktemp -d "$tmp/config.XXXXXX")
XDG_CONFIG_HOME=$config "$game" --no-sound --replay "$replay" >/dev/null 2>&1 </dev/null &
game_pid=$!
sleep 1
read_ticks() { local s; s=$(<"/proc/$1/stat"); s=${s##*) }; set -- $s; echo $((${12} + ${13})); }
before=$(read_ticks "$game_pid")
sleep "$seconds"
after=$(read_ticks "$game_pid")
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
desktop_cpu=$(awk -v t=$((after - before)) -v s="$seconds" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * t / hz / s}')
echo "startup-ms $desktop_startup"
echo "cpu-percent $desktop_cpu"

web_startup=$(awk '$1 == "startup-ms" {print $2}' "$tmp/web")
web_cpu=$(awk '$1 == "cpu-percent" {print $2}' "$tmp/web")
transfer=$(awk '$1 == "transfer-bytes" {print $2}' "$tmp/web")
replay_ms=$(awk '$1 == "unpaced-replay-ms" {print $2}' "$tmp/web")
echo
awk -v w="$web_startup" -v d="$desktop_startup" 'BEGIN {printf "start-up: browser %.1f ms, desktop %.1f ms, ratio %.2f\n", w, d, w / d}'
awk -v w="$web_cpu" -v d="$desktop_cpu" 'BEGIN {printf "CPU while playing: browser %.1f%%, desktop %.1f%%, ratio %.2f\n", w, d, (d > 0 ? w / d : 0)}'
echo "unpaced replay of 3000 frames in the browser: $replay_ms ms"
status=0
if ((transfer < 1000000)); then verdict=met; else verdict=missed; status=1; fi
echo "transfer before the first frame: $transfer bytes (goal under 1 MB: $verdict)"
exit "$status"
