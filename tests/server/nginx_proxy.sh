#!/usr/bin/env bash
# tests/server/nginx_proxy.sh SERVICE REPORT_BODY_TOOL
#
# Run by tests/server/postgres.sh: two service instances on its PostgreSQL
# database, with --trust-proxy, behind nginx on loopback configured by the
# shipped server/nginx/velsker.conf (its addresses and certificate
# replaced; the test fails when a line it replaces is gone). nginx runs
# from a folder of its own (its pid, logs and temporary files there, no
# daemon), over plain HTTP and TLS. Through it: a sign-up and a genuine
# report (made by bench_service_report_body), sent twice and stored once
# (the instances share the repeat filter's key file), a page, the browser game
# below /play/, a body too large; the per-address limits count the
# clients 127.0.0.2 and 127.0.0.3 apart, across both instances. Exits 77
# (skipped) when nginx is not installed.
set -uo pipefail

service=$1 body_tool=$2
root=$(dirname "$(readlink -f "$0")")/../..
# shellcheck source=bench/free_port.sh
source "$root/bench/free_port.sh"

nginx=$(command -v nginx || echo /usr/sbin/nginx)
if [[ ! -x $nginx ]]; then
    echo "nginx_proxy: nginx is not installed (scripts/setup test installs it); skipped"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-nginx.XXXXXX")
# nginx's workers leave root's rights behind: they must reach the folder.
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "nginx_proxy: $*" >&2
    for log in "$work"/*.log; do
        [[ -f $log ]] && tail -n 15 "$log" | sed "s|^|  $(basename "$log"): |" >&2
    done
    exit 1
}

# until_ok WHAT COMMAND...: waits up to 10 s for COMMAND to succeed.
until_ok() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "$what"
}

# The browser game's web root: a page and a module.
mkdir -p "$work/play"
echo '<!doctype html><title>Velsker</title>' >"$work/play/index.html"
head -c 4096 /dev/zero >"$work/play/game.wasm"

# The repeat filter's key, the same file for both instances.
head -c 32 /dev/urandom >"$work/digest.key"
instance_ports=()
for name in a b; do
    port=$(free_port) || fail "no free port"
    "$service" --listen "127.0.0.1:$port" --db "$VELSKER_POSTGRES_URL" --trust-proxy --web-root "$work/play" \
        --getpass-limit 2 --duplicate-key-file "$work/digest.key" 2>"$work/instance-$name.log" &
    pids+=($!)
    instance_ports+=("$port")
    until_ok "instance $name did not start" curl -sf "http://127.0.0.1:$port/ping"
done

http_port=$(free_port) || fail "no free port"
https_port=$(free_port) || fail "no free port"
[[ $http_port != "$https_port" ]] || fail "the same port twice"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout "$work/tls.key" \
    -out "$work/tls.pem" >/dev/null 2>&1 || fail "openssl cannot make a certificate"

# The shipped configuration with the test's addresses: each line replaced
# must be there once.
conf=$root/server/nginx/velsker.conf
replace=(
    "server 127.0.0.1:8073;" "server 127.0.0.1:${instance_ports[0]};"
    "server 127.0.0.1:8074;" "server 127.0.0.1:${instance_ports[1]};"
    "listen 80;" "listen 127.0.0.1:$http_port;"
    "listen 443 ssl;" "listen 127.0.0.1:$https_port ssl;"
    "ssl_certificate /etc/ssl/certs/scores.example.org.pem;" "ssl_certificate $work/tls.pem;"
    "ssl_certificate_key /etc/ssl/private/scores.example.org.key;" "ssl_certificate_key $work/tls.key;"
)
text=$(<"$conf")
for ((i = 0; i < ${#replace[@]}; i += 2)); do
    from=${replace[i]} to=${replace[i + 1]}
    [[ $(grep -cF -- "$from" "$conf") -eq 1 ]] || fail "server/nginx/velsker.conf no longer has '$from' once"
    text=${text/"$from"/"$to"}
done
printf '%s\n' "$text" >"$work/velsker.conf"

cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
events {
    worker_connections 256;
}
http {
    access_log $work/nginx-access.log;
    client_body_temp_path $work/client_body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    include $work/velsker.conf;
}
CONF
"$nginx" -t -q -p "$work/" -c "$work/nginx.conf" -e "$work/nginx-error.log" 2>>"$work/nginx-error.log" ||
    fail "nginx refuses the configuration"
"$nginx" -p "$work/" -c "$work/nginx.conf" -e "$work/nginx-error.log" 2>>"$work/nginx-error.log" &
pids+=($!)
proxy=http://127.0.0.1:$http_port
until_ok "nginx did not start" curl -sf "$proxy/ping"

# request FROM TARGET [CURL OPTIONS...]: the status of a request from the
# client address FROM through the proxy; the body in $work/body, the
# header in $work/headers.
request() {
    local from=$1 target=$2
    shift 2
    curl -s --interface "$from" -o "$work/body" -D "$work/headers" -w '%{http_code}' --max-time 10 "$@" \
        "$proxy$target"
}
header() {
    tr -d '\r' <"$work/headers" | awk -v name="$1" -F': ' 'tolower($1) == tolower(name) {print $2}'
}

# A member and the game's genuine report, through the proxy.
[[ $(request 127.0.0.2 /signup.asp --data-urlencode login=ann@bar.example --data-urlencode password=pw1) == 200 ]] ||
    fail "the sign-up did not go through"
body=$("$body_tool" ann@bar.example pw1 4321) || fail "no report body"
[[ $(request 127.0.0.2 /r0005.asp -H 'Content-Type: application/x-www-form-urlencoded' -A RuzaRiva \
    --data-binary "$body") == 200 ]] || fail "the report did not go through"
[[ $(tr -d '\r' <"$work/body" | head -n 1) == 0 ]] || fail "the report was answered '$(head -c 40 "$work/body")', not 0"
# Sent again, it reaches the other instance, which answers it alike and
# does not store it twice.
[[ $(request 127.0.0.2 /r0005.asp -H 'Content-Type: application/x-www-form-urlencoded' -A RuzaRiva \
    --data-binary "$body") == 200 ]] || fail "the repeated report did not go through"
[[ $(tr -d '\r' <"$work/body" | head -n 1) == 0 ]] || fail "the repeated report was answered otherwise"
[[ $(request 127.0.0.3 '/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=pw1') == 200 ]] ||
    fail "the member page did not come"
[[ $(grep -o '<td>4321</td>' "$work/body" | wc -l) -eq 1 ]] || fail "the repeated report was stored again"
[[ $(request 127.0.0.3 /highscores.asp?gameid=73) == 200 ]] || fail "the high scores did not come"
grep -q '<td>ann@b…</td><td>4321</td>' "$work/body" || fail "the high scores do not list the report"
[[ $(curl -s --insecure -o /dev/null -w '%{http_code}' --max-time 10 "https://127.0.0.1:$https_port/about.asp") == 200 ]] ||
    fail "the page did not come over TLS"

# The browser game, with its types and compression.
[[ $(request 127.0.0.2 /play/) == 200 ]] || fail "/play/ did not come"
grep -q '<title>Velsker</title>' "$work/body" || fail "/play/ is not the game's page"
[[ $(request 127.0.0.2 /play/game.wasm -H 'Accept-Encoding: gzip') == 200 ]] || fail "the module did not come"
[[ $(header Content-Type) == application/wasm ]] || fail "the module's type is '$(header Content-Type)'"
[[ $(header Content-Encoding) == gzip ]] || fail "the module did not come gzipped"

# A body past the service's 64 KiB stops at the proxy.
head -c 70000 /dev/zero | tr '\0' f >"$work/large"
[[ $(request 127.0.0.2 /r0005.asp --data-binary "@$work/large") == 413 ]] || fail "a large body was not refused with 413"

# The getpass limit (2 a minute) counts each client address, across both
# instances: the proxy's own address would lump them together.
for i in 1 2; do
    [[ $(request 127.0.0.2 /getpass.asp?mail=c%40d.example) == 200 ]] || fail "getpass $i from 127.0.0.2 was refused"
done
[[ $(request 127.0.0.2 /getpass.asp?mail=c%40d.example) == 429 ]] || fail "the third getpass from 127.0.0.2 was not 429"
# A client's own X-Forwarded-For is replaced: it cannot name another address.
[[ $(request 127.0.0.2 /getpass.asp?mail=c%40d.example -H 'X-Forwarded-For: 10.0.0.1') == 429 ]] ||
    fail "a forged X-Forwarded-For escaped the limit"
[[ $(request 127.0.0.3 /getpass.asp?mail=c%40d.example) == 200 ]] || fail "getpass from 127.0.0.3 was refused"

# Both instances took requests.
for name in a b; do
    [[ $(grep -c ' GET /' "$work/instance-$name.log") -gt 0 ]] || fail "instance $name took no request"
done
echo "nginx_proxy: the instances answer through nginx, each client counted apart"
