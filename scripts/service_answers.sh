# shellcheck shell=bash
# Sourced by scripts/run and scripts/with-service: service_answers PORT
# succeeds when something answers GET /ping on 127.0.0.1:PORT with 200.
# The probe runs in a subshell that ignores SIGPIPE: a service that is just
# stopping may take the connection and close it before the request is
# written, and that write must fail the probe, not kill the caller.
service_answers() (
    port=$1 reply=""
    trap '' PIPE
    exec {fd}<>"/dev/tcp/127.0.0.1/$port" || exit 1
    printf 'GET /ping HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&"$fd" 2>/dev/null || exit 1
    read -r -t 2 reply <&"$fd" || true
    exec {fd}>&-
    [[ $reply =~ ^HTTP/1\.[01]\ 200 ]]
)
