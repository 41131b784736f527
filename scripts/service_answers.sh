# shellcheck shell=bash
# Sourced by scripts/run and scripts/with-service: service_answers PORT
# succeeds when something answers GET /ping on 127.0.0.1:PORT with 200.
service_answers() {
    local port=$1 fd reply=""
    exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return 1
    # Written from a subshell: a service that is stopping may reset the
    # connection first, and the write's SIGPIPE must end the subshell, not
    # the caller.
    if (printf 'GET /ping HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&"$fd") 2>/dev/null; then
        read -r -t 2 reply <&"$fd" || true
    fi
    exec {fd}>&-
    [[ $reply =~ ^HTTP/1\.[01]\ 200 ]]
}
