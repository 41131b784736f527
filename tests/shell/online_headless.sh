#!/usr/bin/env bash
# tests/shell/online_headless.sh GAME SERVICE SCRIPT
#
# The headless program online: the score service on a free loopback port
# with a database of its own, a member signed up, then a recorded game that
# ends with a best score, the register question answered yes and the form
# sent with the member's login. The score must then stand on the service's
# high-score page. The service is stopped however the script ends.
set -euo pipefail

game=$1 service=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-online.XXXXXX")
service_pid=
cleanup() {
    [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "online_headless: $*" >&2
    [[ -f $work/service.log ]] && sed 's/^/  service: /' "$work/service.log" >&2
    exit 1
}

# The log exists before the service starts, so that the first look for its
# address finds it even when the child has not run yet.
: >"$work/service.log"
"$service" --listen 127.0.0.1:0 --db "$work/scores.db" 2>"$work/service.log" &
service_pid=$!
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*serving on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/service.log")
    [[ -n $port ]] && break
    kill -0 "$service_pid" 2>/dev/null || fail "the service did not start"
    sleep 0.05
done
[[ -n $port ]] || fail "the service did not say where it serves"
origin=http://127.0.0.1:$port

status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 10 \
    --data-urlencode login=ann@bar.example --data-urlencode password=pw1 "$origin/signup.asp")
[[ $status == 200 ]] || fail "sign-up answered $status"

"$game" --headless --script "$script" --frames 1600 --state-log "$work/game.jsonl" \
    --settings "$work/settings" --lang en --score-server "127.0.0.1:$port" 2>"$work/game.log" ||
    fail "the game failed: $(cat "$work/game.log")"

# The question, the form and the message that the score is registered, in
# the iteration after the game-over scene settled.
grep -q '"dialogs":\["regquery","register","message"\]' "$work/game.jsonl" ||
    fail "the dialogs of a registered score did not open"
grep -q '^ann@bar.example$' <(find "$work/settings" -type f -exec sed -n 's/^lastLogin text //p' {} +) ||
    fail "the login was not remembered"

page=$(curl -s --max-time 10 "$origin/highscores.asp?gameid=73")
grep -q '<td>1</td><td>ann@b…</td><td>125</td>' <<<"$page" ||
    fail "the score is not on the high-score page: $page"
echo "online_headless: ann@bar.example's 125 registered and listed"
