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
# - The largest file: a web root with a 6 MiB TimGM6mb.sf2 of random bytes
#   (the size of the game's soundfont). 200 clients each send GET for it
#   and read nothing, for 12 s: the service's peak resident memory, VmHWM,
#   its memory 2 s after, how many clients it let go (reset) and when the
#   last was. Goal: the peak under 100 MB and every client let go. Then
#   256 keep-alive clients send HEAD for it one after the other for
#   HOSTILE_SECONDS: HEAD answers a second, GET /ping answers a second on 8
#   keep-alive connections alone and during the flood, and the memory.
#   Goal: the peak under 100 MB.
# - One address fills its connections: 1,024 idle connections from
#   127.0.0.2, each opened again as soon as the service closes it, while a
#   GET /ping from 127.0.0.1 on a fresh connection every 20 ms for 10 s
#   times the service's answer to everyone else. Goal: p99 at most 100 ms,
#   a probe that failed counting as slower.
#
# Every run but the last comes from 127.0.0.1 alone, with hundreds of
# connections: the service is given --max-connections-per-address 0 there
# (no bound per address), when it has that option. The last run keeps the
# default bound.
# - Burst: BURST_REPORTS (default 30) members, just signed up, send their
#   first report at once (each needs a password hash), on a service run
#   with taskset on the cores BURST_CPUS (default 0,1; "all": no taskset),
#   while GET /ping is timed on fresh connections every 10 ms. Goal: every
#   report answered 0 within 2 s, the /ping p99 at most 100 ms.
# - Lock-out: with the default guess limits, clients bound to addresses of
#   127.0.0.0/8: a member's genuine report after 5 wrong ones from 5 other
#   addresses, and another's from an address that 5 mistyped logins came
#   from (goal: both answered 0); then 200 wrong guesses for a third member,
#   each from an address of its own, 40 at a time, while 10 members send
#   their first reports (goal: all 0 within 2 s) and the third member
#   reports from home again (goal: 0).
#
# HOSTILE_ROWS (default "flood slow files fill burst lockout") chooses the
# rows: "files" is the largest file's two runs, "fill" the one address. It
# builds nothing: BUILD_DIR (default build) must hold velsker-service,
# bench_service_report_body and bench_service_hostile. The script exits with
# 1 when a goal is missed, 2 when something it needs is missing.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
seconds=${HOSTILE_SECONDS:-8}
burst_reports=${BURST_REPORTS:-30}
burst_cpus=${BURST_CPUS:-0,1}
rows=${HOSTILE_ROWS:-flood slow files fill burst lockout}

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
[[ $burst_reports =~ ^[1-9][0-9]*$ ]] || need "BURST_REPORTS is not a whole number: $burst_reports"
[[ $burst_cpus == all || $burst_cpus =~ ^[0-9,-]+$ ]] || need "BURST_CPUS is not a list of cores: $burst_cpus"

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

# One address opens hundreds of connections in most runs.
unbounded=()
"$service" --help | grep -q -- --max-connections-per-address && unbounded=(--max-connections-per-address 0)

# The options of a service that one address sends everything to: the
# per-address limits and the repeat filter off, so that every report is
# checked and stored.
runner=()
open_limits=(--report-limit 0 --guess-limit 0 --address-guess-limit 0 --login-guess-limit 0 --duplicate-window 0)

# start_service NAME [OPTION...]: a service on a new SQLite file with the
# options given, run by the command in the array "runner" when it is set
# (taskset); sets port and pid.
start_service() {
    local name=$1
    shift
    port=$(free_port) || need "no free port"
    "${runner[@]}" "$service" --listen "127.0.0.1:$port" --db "$work/$name.sqlite" "$@" \
        2>"$work/$name-service.log" &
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

# wants ROW: whether HOSTILE_ROWS (default all) names the row.
wants() {
    [[ " $rows " == *" $1 "* ]]
}

if wants flood; then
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
    start_service "flood-$clients" "${open_limits[@]}" "${unbounded[@]}"
    "$tool" flood "$port" "$pid" "$clients" "$seconds"
    rc=$?
    [[ $clients == 3 ]] && three=$rc
    stop_service
    note "$rc"
done
fi

if wants slow; then
echo
echo "service_hostile: slow clients"
start_service slow "${open_limits[@]}" "${unbounded[@]}"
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
fi

if wants files; then
echo
echo "service_hostile: the largest file, 6 MiB"
web=$work/web
mkdir -p "$web"
echo '<!DOCTYPE html><title>Velsker</title>' >"$web/index.html"
head -c $((6 << 20)) /dev/urandom >"$web/TimGM6mb.sf2"
printf '%7s %7s %9s %8s %9s %9s %9s  %s\n' clients seconds "peak MB" "HWM MB" "after MB" "let go" "last s" goal
start_service nonreading "${open_limits[@]}" "${unbounded[@]}" --web-root "$web"
"$tool" nonreading "$port" "$pid" 200 /play/TimGM6mb.sf2 12
rc=$?
stop_service
note "$rc"
printf '%7s %7s %9s %9s %9s %9s %8s %9s  %s\n' clients seconds "HEAD/s" "ping/s" "ping/s" "peak MB" "HWM MB" \
    "after MB" goal
printf '%7s %7s %9s %9s %9s\n' "" "" "" alone flooded
start_service headflood "${open_limits[@]}" "${unbounded[@]}" --web-root "$web"
"$tool" headflood "$port" "$pid" 256 /play/TimGM6mb.sf2 "$seconds"
rc=$?
stop_service
note "$rc"
fi

if wants fill; then
echo
echo "service_hostile: one address fills its connections, 10 s"
printf '%9s %9s %9s %7s %7s %9s %9s %9s  %s\n' attackers held reopened probes failed "p50 ms" "p99 ms" "max ms" goal
start_service fill "${open_limits[@]}"
"$tool" fill "$port" 1024 10
rc=$?
stop_service
note "$rc"
fi

# sign_up LOGIN PASSWORD: a member of the running service.
sign_up() {
    curl -s -o /dev/null --data-urlencode "login=$1" --data-urlencode "password=$2" "http://127.0.0.1:$port/signup.asp"
}

# body NAME LOGIN PASSWORD [SCORE]: a genuine report's body in $work/bodies.
body() {
    local name=$1
    shift
    "$body_tool" "$@" >"$work/bodies/$name.body" || need "bench_service_report_body failed"
}

mkdir -p "$work/bodies"
if wants burst; then
echo
echo "service_hostile: a burst of first reports, the service on cores ${burst_cpus}"
if [[ $burst_cpus != all ]] && command -v taskset >/dev/null; then runner=(taskset -c "$burst_cpus"); fi
start_service burst "${open_limits[@]}" "${unbounded[@]}"
runner=()
for k in $(seq 0 $((burst_reports - 1))); do
    sign_up "first$k@bar.example" "pw$k"
    body "burst-$k" "first$k@bar.example" "pw$k"
done
"$tool" burst "$port" "$work/bodies" "$burst_reports"
rc=$?
stop_service
note "$rc"
fi

if wants lockout; then
echo
echo "service_hostile: lock-out, clients from addresses of 127.0.0.0/8, the default guess limits"
start_service lockout --report-limit 0 --duplicate-window 0
for member in ann bob carl; do sign_up "$member@bar.example" "pw-$member"; done
for k in $(seq 0 9); do
    sign_up "dan$k@bar.example" "pw-dan$k"
    body "member-$k" "dan$k@bar.example" "pw-dan$k"
done
body owner ann@bar.example pw-ann
body wrong ann@bar.example not-ann
body shared bob@bar.example pw-bob
body carl carl@bar.example pw-carl
body carl-again carl@bar.example pw-carl 4321
"$tool" lockout "$port" "$work/bodies"
rc=$?
stop_service
note "$rc"
fi

echo
if [[ $status == 0 ]]; then echo "service_hostile: every goal met"; else echo "service_hostile: a goal was missed"; fi
exit "$status"
