#!/usr/bin/env bash
# bench/service_hostile.sh [BUILD_DIR]
#
# The score service under hostile clients: velsker-service on a free
# loopback port with a new SQLite file and the per-address limits off,
# driven by bench_service_hostile.
#
# - Header flood: 1, 3 and 200 clients each send a request whose header
#   lines never end, for HOSTILE_SECONDS (default 8), on a service of their
#   own. The row gives the service's peak resident memory (sampled every
#   100 ms, and VmHWM), its memory 2 s after the clients stopped, how many
#   clients it cut off (answered or closed), the most bytes a client had
#   sent when cut off, the latest cut-off and the most any client sent.
#   Goal: the peak under 64 MB and every client cut off within 1 MiB. The
#   200-client run is skipped when the 3-client run missed already.
# - Slow clients: with 200 idle and 16 trickling connections held open
#   (a byte every 3 s), 200 GET /ping on fresh connections and 100 genuine
#   reports, one after the other; then how long the held connections stayed
#   open. Goal: both p99 at most 100 ms, every held connection closed
#   within 15 s. Each measurement stops after 90 s.
#
# It builds nothing: BUILD_DIR (default build) must hold velsker-service,
# bench_service_report_body and bench_service_hostile. The script exits with
# 1 when a goal is missed, 2 when something it needs is missing.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
seconds=${HOSTILE_SECONDS:-8}

service=$build/server/velsker-service
body_tool=$build/bench/bench_service_report_body
tool=$build/bench/bench_service_hostile
login=bench@bar.example
password=pw1

need() {
    echo "service_hostile: $*" >&2
    exit 2
}

[[ -x $service ]] || need "$service is not built (ninja -C $build velsker-service)"
[[ -x $body_tool ]] || need "$body_tool is not built (ninja -C $build bench_service_report_body)"
[[ -x $tool ]] || need "$tool is not built (ninja -C $build bench_service_hostile)"
command -v curl >/dev/null || need "curl is not installed"
[[ $seconds =~ ^[1-9][0-9]*$ ]] || need "HOSTILE_SECONDS is not a whole number of seconds: $seconds"

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-hostile.XXXXXX")
pid=
stop_service() {
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null
    # A service whose threads are all held may not stop when asked.
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}
trap 'stop_service; [[ -n ${KEEP_WORK:-} ]] && echo "service_hostile: kept $work" || rm -rf "$work"' EXIT

# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"

# start_service NAME: a service on a new SQLite file; sets port and pid.
start_service() {
    local name=$1
    port=$(free_port) || need "no free port"
    # One address sends everything: the per-address limits and the repeat
    # filter are off, so that every report is checked and stored.
    "$service" --listen "127.0.0.1:$port" --db "$work/$name.sqlite" --report-limit 0 --guess-limit 0 \
        --duplicate-window 0 2>"$work/$name-service.log" &
    pid=$!
    for _ in $(seq 1 100); do
        curl -sf -o /dev/null "http://127.0.0.1:$port/ping" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "service_hostile: velsker-service did not start ($name):" >&2
    tail -n 20 "$work/$name-service.log" >&2
    stop_service
    exit 2
}

status=0
# note RC: 2 ends the script, 1 marks a missed goal.
note() {
    [[ $1 == 2 ]] && exit 2
    [[ $1 == 0 ]] || status=1
}

echo "service_hostile: header flood, ${seconds}s per run"
printf '%7s %7s %9s %8s %9s %9s %12s %9s %12s  %s\n' clients seconds "peak MB" "HWM MB" "after MB" "cut off" \
    "MiB at cut" "last s" "MiB sent" goal
three=0
for clients in 1 3 200; do
    if [[ $clients == 200 && $three != 0 ]]; then
        printf '%7s  skipped: the 3-client run missed\n' "$clients"
        status=1
        continue
    fi
    start_service "flood-$clients"
    "$tool" flood "$port" "$pid" "$clients" "$seconds"
    rc=$?
    [[ $clients == 3 ]] && three=$rc
    stop_service
    note "$rc"
done

echo
echo "service_hostile: slow clients"
start_service slow
curl -s -o /dev/null --data-urlencode "login=$login" --data-urlencode "password=$password" \
    "http://127.0.0.1:$port/signup.asp"
"$body_tool" "$login" "$password" >"$work/report.body" || need "bench_service_report_body failed"
reply=$(curl -s -H 'Content-Type: application/x-www-form-urlencoded' --data-binary @"$work/report.body" \
    "http://127.0.0.1:$port/r0005.asp")
[[ $reply == 0* ]] || echo "service_hostile: the first report was answered '${reply//$'\r\n'/ }', not 0" >&2
"$tool" slow "$port" "$work/report.body"
rc=$?
stop_service
note "$rc"

echo
if [[ $status == 0 ]]; then echo "service_hostile: every goal met"; else echo "service_hostile: a goal was missed"; fi
exit "$status"
