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
# shellcheck source=tests/support/service_test.sh
source "$(dirname "$0")/../support/service_test.sh"
service_test online_headless

start_service "$service" --db "$work/scores.db"
port=$service_port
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
