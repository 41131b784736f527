#!/usr/bin/env bash
# bench/service_load.sh [BUILD_DIR]
#
# The score service under load: velsker-service on a free loopback port,
# once on a new SQLite file and once on a PostgreSQL database of its own
# (tests/server/postgres.sh), driven by wrk with WRK_THREADS threads
# (default 2) and WRK_CONNECTIONS connections (16). On each it measures the
# score report (a genuine body for a signed-up member, made by
# bench_service_report_body); on SQLite also GET /ping, the
# handler that does nothing. Each is measured in WRK_ROUNDS slices (3) of
# WRK_SECONDS (4), and on SQLite the slices of the report and of the empty
# handler take turns, so that a change in the machine's load falls on both
# alike. SERVICE_OPTIONS adds options to the service's (they come last, so
# they override): "--report-limit 1000000000 --guess-limit 1000000000"
# measures the report with its limits counted but never reached. It builds
# nothing: BUILD_DIR (default build) must hold velsker-service and
# bench_service_report_body.
#
# Every connection comes from 127.0.0.1, up to WRK_CONNECTIONS of them at
# once: the service is given --max-connections-per-address 0 (no bound per
# address; the default of 32 would turn the rest away), when it has that
# option.
#
# The table gives requests per second (the mean of the slices) and the
# worst slice's 99th percentile of latency; then the ratio of the report to
# the empty handler on SQLite (goal: at least 1/3) and whether each report's
# p99 is under 100 ms. The script exits with 1 when a goal is missed or a
# run did not measure, 2 when something it needs is missing.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
seconds=${WRK_SECONDS:-4}
rounds=${WRK_ROUNDS:-3}
threads=${WRK_THREADS:-2}
connections=${WRK_CONNECTIONS:-16}

service=$build/server/velsker-service
body_tool=$build/bench/bench_service_report_body
login=bench@bar.example
password=pw1
# The handler that does nothing.
empty_path=${EMPTY_PATH:-/ping}

need() {
    echo "service_load: $*" >&2
    exit 2
}

# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"

# wrk's figure in milliseconds ("850.00us", "12.34ms", "1.20s").
to_ms() {
    awk -v t="$1" 'BEGIN {
        n = t + 0
        if (t ~ /us$/) n /= 1000; else if (t ~ /ms$/) n += 0; else if (t ~ /m$/) n *= 60000; else if (t ~ /s$/) n *= 1000
        printf "%.2f", n
    }'
}

# The Lua script that sends one request again and again and counts the
# replies that are not what the label expects.
write_script() {
    local file=$1 method=$2 path=$3 request_body=$4 expect=$5
    cat >"$file" <<EOF
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) wrong = 0 end
wrk.method = "$method"
wrk.path = "$path"
wrk.body = "$request_body"
if wrk.body ~= "" then
    wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
    wrk.headers["User-Agent"] = "RuzaRiva"
end
function response(status, headers, body)
    if status ~= 200 or not string.find(body, "$expect") then wrong = wrong + 1 end
end
function done(summary, latency, requests)
    local total = 0
    for _, thread in ipairs(threads) do total = total + thread:get("wrong") end
    io.write(string.format("wrong-replies %d\n", total))
end
EOF
}

# measure LABEL PORT SCRIPT: one wrk run (a slice), its figures appended to
# the results file as "LABEL requests/s p99-ms wrong-replies errors".
measure() {
    local label=$1 port=$2 script=$3 out
    out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$script" "http://127.0.0.1:$port" 2>&1)
    echo "$out" >>"$work/$label.wrk"
    local rps p99 wrong errors
    rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
    p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
    wrong=$(awk '/^wrong-replies/ {print $2}' <<<"$out")
    errors=$(awk '/Non-2xx|Socket errors/ {n++} END {print n + 0}' <<<"$out")
    if [[ -z $rps || -z $p99 ]]; then
        echo "$label - - - -" >>"$results"
        return
    fi
    echo "$label $rps $(to_ms "$p99") ${wrong:-0} $errors" >>"$results"
}

# run_backend NAME STORAGE: the service on STORAGE, a member signed up, and
# the runs of the backend.
run_backend() {
    local name=$1 storage=$2 port pid
    port=$(free_port) || { echo "service_load: no free port" >&2; return 1; }
    # One address sends the same body again and again: the per-address
    # limits and the repeat filter are off, so that every report is stored.
    local extra=() unbounded=()
    read -ra extra <<<"${SERVICE_OPTIONS:-}"
    "$service" --help | grep -q -- --max-connections-per-address && unbounded=(--max-connections-per-address 0)
    "$service" --listen "127.0.0.1:$port" --db "$storage" --report-limit 0 --guess-limit 0 --duplicate-window 0 \
        "${unbounded[@]}" "${extra[@]}" 2>"$work/$name-service.log" &
    pid=$!
    for _ in $(seq 1 100); do
        curl -sf -o /dev/null "http://127.0.0.1:$port/about.asp" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! curl -sf -o /dev/null "http://127.0.0.1:$port/about.asp"; then
        echo "service_load: velsker-service did not start on $name:" >&2
        tail -n 20 "$work/$name-service.log" >&2
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 1
    fi
    curl -s -o /dev/null --data-urlencode "login=$login" --data-urlencode "password=$password" \
        "http://127.0.0.1:$port/signup.asp"
    local body reply
    body=$("$body_tool" "$login" "$password")
    reply=$(curl -s -H 'Content-Type: application/x-www-form-urlencoded' --data-binary "$body" \
        "http://127.0.0.1:$port/r0005.asp")
    [[ $reply == 0* ]] || echo "service_load: the first report on $name was answered '${reply//$'\r\n'/ }', not 0" >&2

    write_script "$work/report.lua" POST /r0005.asp "$body" "^0"
    write_script "$work/ping.lua" GET "$empty_path" "" ""
    local round
    for round in $(seq 1 "$rounds"); do
        measure "report-$name" "$port" "$work/report.lua"
        [[ $name == sqlite ]] && measure "empty-$name" "$port" "$work/ping.lua"
    done

    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# Inside the PostgreSQL harness: the PostgreSQL runs alone.
if [[ ${1:-} == --postgres-runs ]]; then
    build=$2 work=$3 results=$4
    service=$build/server/velsker-service
    body_tool=$build/bench/bench_service_report_body
    run_backend postgres "$VELSKER_POSTGRES_URL"
    exit $?
fi

[[ -x $service ]] || need "$service is not built (ninja -C $build velsker-service)"
[[ -x $body_tool ]] || need "$body_tool is not built (ninja -C $build bench_service_report_body)"
command -v wrk >/dev/null || need "wrk is not installed (scripts/setup installs it)"
command -v curl >/dev/null || need "curl is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-load.XXXXXX")
trap '[[ -n ${KEEP_WORK:-} ]] && echo "service_load: kept $work" || rm -rf "$work"' EXIT
results=$work/results
: >"$results"

echo "service_load: $rounds slices of ${seconds}s per figure, wrk -t$threads -c$connections, on $(nproc) cores"
run_backend sqlite "$work/scores.sqlite"
"$root/tests/server/postgres.sh" "$0" --postgres-runs "$build" "$work" "$results" ||
    echo "service_load: the PostgreSQL runs failed" >&2

# figure LABEL COLUMN: over the label's slices, the mean of the requests
# per second (column 2), the worst p99 (3), the sum of wrong replies (4);
# "-" when a slice did not measure.
figure() {
    awk -v l="$1" -v c="$2" '
        $1 == l { n++; if ($c == "-") bad = 1; else { sum += $c; if ($c > max) max = $c } }
        END {
            if (n == 0) exit
            if (bad) { print "-"; exit }
            if (c == 2) printf "%.2f\n", sum / n; else if (c == 3) printf "%.2f\n", max; else print sum
        }' "$results"
}

printf '\n%-34s %12s %10s %8s\n' "what" "requests/s" "p99 ms" "wrong"
for label in report-sqlite report-postgres empty-sqlite; do
    case $label in
    report-sqlite) text="report, SQLite" ;;
    report-postgres) text="report, PostgreSQL" ;;
    empty-sqlite) text="empty handler (GET /ping)" ;;
    esac
    printf '%-34s %12s %10s %8s\n' "$text" "$(figure "$label" 2)" "$(figure "$label" 3)" "$(figure "$label" 4)"
done

status=0
report=$(figure report-sqlite 2)
empty=$(figure empty-sqlite 2)
echo
if [[ -n $report && -n $empty && $report != - && $empty != - ]]; then
    if awk -v r="$report" -v e="$empty" 'BEGIN { exit !(r * 3 >= e) }'; then verdict=met; else verdict=missed; status=1; fi
    awk -v r="$report" -v e="$empty" -v v="$verdict" \
        'BEGIN { printf "report / empty handler on SQLite: %.3f (goal at least 0.333: %s)\n", r / e, v }'
else
    echo "report / empty handler on SQLite: not measured"
    status=1
fi
for label in report-sqlite report-postgres; do
    p99=$(figure "$label" 3)
    wrong=$(figure "$label" 4)
    if [[ -z $p99 || $p99 == - ]]; then
        echo "p99 of $label: not measured"
        status=1
    elif awk -v p="$p99" 'BEGIN { exit !(p < 100) }'; then
        echo "p99 of $label: $p99 ms (goal under 100 ms: met)"
    else
        echo "p99 of $label: $p99 ms (goal under 100 ms: missed)"
        status=1
    fi
    if [[ -n $wrong && $wrong != - && $wrong != 0 ]]; then
        echo "$label: $wrong replies were not a registered score"
        status=1
    fi
done
exit "$status"
