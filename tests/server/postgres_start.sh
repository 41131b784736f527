#!/usr/bin/env bash
# tests/server/postgres_start.sh SERVICE
#
# Run by tests/server/postgres.sh: the service started while its
# PostgreSQL server is down does not exit. It serves at once, answering
# what needs the database 503 with Retry-After, logs its tries to reach the
# database on stderr, and once the server is started it makes the tables
# and serves as usual, without being started again.
set -uo pipefail

service=$1
root=$(dirname "$(readlink -f "$0")")/../..
# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-start.XXXXXX")
log=$work/service.log
pid=
cleanup() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "postgres_start: $*" >&2
    [[ -f $log ]] && sed 's/^/  service: /' "$log" | tail -n 30 >&2
    exit 1
}
# status TARGET [CURL OPTIONS...]: the HTTP status of a request, with its
# Retry-After header when there is one ("503 5").
status() {
    local target=$1
    shift
    curl -s -o /dev/null -D "$work/headers" -w '%{http_code}' --max-time 10 "$@" "http://127.0.0.1:$port$target"
    local retry
    retry=$(tr -d '\r' <"$work/headers" | awk -F': ' 'tolower($1) == "retry-after" {print $2}')
    [[ -n $retry ]] && printf ' %s' "$retry"
    echo
}

"$VELSKER_POSTGRES_CTL" stop >/dev/null 2>&1 || fail "cannot stop the PostgreSQL server"
port=$(free_port) || fail "no free port"
"$service" --listen "127.0.0.1:$port" --db "$VELSKER_POSTGRES_URL" 2>"$log" &
pid=$!
for _ in $(seq 100); do
    grep -q 'serving on' "$log" && break
    kill -0 "$pid" 2>/dev/null || fail "the service exited while the database was down"
    sleep 0.05
done
grep -q 'serving on' "$log" || fail "the service did not start serving"

signup=(--data-urlencode login=ann@bar.example --data-urlencode password=pw1)
[[ $(status /highscores.asp?gameid=73) == "503 5" ]] || fail "the high scores were not 503 while the database was down"
[[ $(status /signup.asp "${signup[@]}") == "503 5" ]] || fail "a sign-up was not 503 while the database was down"
[[ $(status /ping) == 200 ]] || fail "/ping did not answer while the database was down"
for _ in $(seq 40); do
    [[ $(grep -c 'trying again' "$log") -ge 2 ]] && break
    sleep 0.1
done
[[ $(grep -c 'trying again' "$log") -ge 2 ]] || fail "the tries were not logged"
grep -q '^PostgreSQL: .*refused' "$log" || fail "the log does not say why the database is out of reach"

"$VELSKER_POSTGRES_CTL" start >/dev/null 2>&1 || fail "cannot start the PostgreSQL server"
# The longest pause between tries is 5 s.
for _ in $(seq 80); do
    [[ $(status /signup.asp "${signup[@]}") == 200 ]] && break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the service exited"
# The members' table may serve a moment before the try that made it ends.
for _ in $(seq 40); do
    grep -q 'the database is ready' "$log" && break
    sleep 0.05
done
grep -q 'the database is ready' "$log" || fail "the service did not log that the database is ready"
[[ $(status /highscores.asp?gameid=73) == 200 ]] || fail "the high scores were not served once the database was up"
[[ $(status /signup.asp "${signup[@]}") == 409 ]] || fail "the member signed up was not kept"
echo "postgres_start: the service waited for its database and serves"
