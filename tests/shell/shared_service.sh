#!/usr/bin/env bash
# tests/shell/shared_service.sh WITH_SERVICE SERVICE
#
# Two games started through scripts/with-service share one score service:
# the first to start starts it, quitting the first leaves it to the second,
# and it stops when the second, the last, ends. A game's exit status comes
# back through the script.
set -uo pipefail

with_service=$1 service=$2
root=$(dirname "$(readlink -f "$0")")/../..
# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"
# shellcheck source=scripts/service_answers.sh
source "$root/scripts/service_answers.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-shared.XXXXXX")
port=$(free_port) || { echo "shared_service: no free port" >&2; exit 1; }
export XDG_DATA_HOME=$work/data VELSKER_SERVICE_PORT=$port
pids=()
cleanup() {
    touch "$work/end-a" "$work/end-b"
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    # A keeper left by a failed run stops once no game holds the lock.
    for _ in $(seq 100); do service_answers "$port" 2>/dev/null || break; sleep 0.1; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "shared_service: $*" >&2
    [[ -f $work/data/vembo/service.log ]] && sed 's/^/  service: /' "$work/data/vembo/service.log" >&2
    exit 1
}
# until_true WHAT COMMAND...: waits up to 10 s for COMMAND to succeed.
until_true() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$what"
}
# A game that runs until its end file appears, then exits with STATUS.
game() {
    touch "$work/started-$1"
    until [[ -e $work/end-$1 ]]; do sleep 0.05; done
    exit "$2"
}
export -f game
export work

"$with_service" "$service" bash -c 'game a 7' &
first=$!
pids+=("$first")
until_true "the first game did not start" test -e "$work/started-a"
service_answers "$port" || fail "the service did not answer when the first game started"

"$with_service" "$service" bash -c 'game b 0' &
second=$!
pids+=("$second")
until_true "the second game did not start" test -e "$work/started-b"

touch "$work/end-a"
wait "$first"
status=$?
[[ $status -eq 7 ]] || fail "the first game's status came back as $status"
# A keeper that stopped the service now would do so at once; it must go on
# answering while the second game plays.
for _ in $(seq 10); do
    service_answers "$port" || fail "quitting the first game stopped the second game's service"
    sleep 0.05
done

touch "$work/end-b"
wait "$second" || fail "the second game's status came back as $?"
service_gone() { ! service_answers "$port" 2>/dev/null; }
until_true "the service still answers after the last game ended" service_gone
echo "shared_service: one service for two games, stopped by the last"
