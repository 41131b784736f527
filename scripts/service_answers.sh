# shellcheck shell=bash
# Sourced by scripts/run and scripts/with-service: service_answers PORT
# succeeds when something answers GET /ping on 127.0.0.1:PORT with 200.
service_answers() {
    local port=$1 fd reply=""
    exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET /ping HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&"$fd"
    read -r -t 2 reply <&"$fd" || true
    exec {fd}>&-
    [[ $reply =~ ^HTTP/1\.[01]\ 200 ]]
}
