# shellcheck shell=bash
# Sourced by the shell tests that run the score service.
#
#   service_test NAME
#
# makes the test's scratch folder, $work, removed with the service stopped
# however the script ends; fail MESSAGE then says MESSAGE as NAME, shows the
# service's log ($work/service.log) and ends the script.
service_test() {
    test_name=$1
    work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-$1.XXXXXX")
    trap 'stop_service; rm -rf "$work"' EXIT
}
fail() {
    echo "$test_name: $*" >&2
    [[ -f $work/service.log ]] && sed 's/^/  service: /' "$work/service.log" >&2
    exit 1
}

#   start_service SERVICE [OPTION...]
#
# starts SERVICE on a free loopback port with the options given and its
# messages in $work/service.log, and sets service_pid and service_port;
# fails the test when it does not start or does not say where it serves
# within 5 s.
start_service() {
    local program=$1 log=$work/service.log
    shift
    service_port=
    # The log exists before the service starts, so that the first look for
    # its address finds it even when the child has not run yet.
    : >"$log"
    "$program" --listen 127.0.0.1:0 "$@" 2>"$log" &
    service_pid=$!
    for _ in $(seq 100); do
        service_port=$(sed -n 's/.*serving on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")
        [[ -n $service_port ]] && return 0
        kill -0 "$service_pid" 2>/dev/null || fail "the service did not start"
        sleep 0.05
    done
    fail "the service did not say where it serves"
}

# Stops the service start_service started, if it still runs.
stop_service() {
    if [[ -n ${service_pid:-} ]]; then
        kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    fi
    service_pid=
    return 0
}
