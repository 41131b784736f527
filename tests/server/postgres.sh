#!/usr/bin/env bash
# tests/server/postgres.sh COMMAND [ARGS...]
#
# Runs COMMAND against a PostgreSQL server of its own: a new cluster in a
# temporary folder, listening on 127.0.0.1 at a free port with its socket in
# that folder, and an empty database. COMMAND finds the connection string in
# VELSKER_POSTGRES_URL, and in VELSKER_POSTGRES_CTL a command that takes
# "stop", "start" or "restart" for that server, for the tests that take the
# database away under a running service. The server is stopped and the folder removed when the
# script ends, however it ends; the script exits with COMMAND's status.
#
# initdb refuses to run as root, so as root the server's programs run as the
# postgres system user, which owns the folder. PG_BIN names the folder of
# initdb and pg_ctl when they are not in /usr/lib/postgresql/*/bin.
set -uo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

fail() {
    echo "postgres.sh: $*" >&2
    exit 1
}

bin=${PG_BIN:-}
if [[ -z $bin ]]; then
    for candidate in /usr/lib/postgresql/*/bin; do
        [[ -x $candidate/initdb ]] && bin=$candidate
    done
fi
[[ -n $bin && -x $bin/initdb && -x $bin/pg_ctl ]] ||
    fail "PostgreSQL's initdb and pg_ctl are not installed (scripts/setup installs them)"

as_server=()
if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || fail "running as root needs the postgres system user (scripts/setup installs PostgreSQL)"
    as_server=(runuser -u postgres --)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velsker-pg.XXXXXX") || fail "cannot make a temporary folder"
data=$work/data
log=$work/server.log
started=0

cleanup() {
    if [[ $started -eq 1 ]]; then
        (cd "$work" && "${as_server[@]}" "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1)
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ ${#as_server[@]} -gt 0 ]]; then
    chown postgres: "$work" || fail "cannot hand $work to the postgres user"
fi
chmod 700 "$work"

# The server's programs run from inside the folder, which the postgres user
# can always enter, whatever the caller's working folder is.
run_server() {
    (cd "$work" && "${as_server[@]}" "$@")
}

role=velsker
if ! run_server "$bin/initdb" -D "$data" -U "$role" --auth=trust --no-instructions \
        --encoding=UTF8 --locale=C >"$work/initdb.log" 2>&1; then
    cat "$work/initdb.log" >&2
    fail "initdb failed: PostgreSQL cannot start here"
fi

# A port is free when the server manages to bind it: try a few at random.
port=
for _ in 1 2 3 4 5 6 7 8 9 10; do
    candidate=$((20000 + RANDOM % 40000))
    if run_server "$bin/pg_ctl" -D "$data" -l "$log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -c port=$candidate -c unix_socket_directories=$work ${VELSKER_POSTGRES_OPTIONS:-}" \
            start >/dev/null 2>&1; then
        port=$candidate
        started=1
        break
    fi
    grep -q 'could not bind\|could not create listen socket\|Address already in use' "$log" 2>/dev/null || break
done
if [[ -z $port ]]; then
    [[ -f $log ]] && tail -n 20 "$log" >&2
    fail "the PostgreSQL server did not start (scripts/setup installs PostgreSQL)"
fi

database=velsker_test
if ! "$bin/createdb" -h 127.0.0.1 -p "$port" -U "$role" "$database" >"$work/createdb.log" 2>&1; then
    cat "$work/createdb.log" >&2
    fail "could not create the test database"
fi

export VELSKER_POSTGRES_URL="postgresql://$role@127.0.0.1:$port/$database"

# The same server stopped or started again on the same port and folder; a
# stop ends every connection at once, as a crash or an operator's restart
# would.
ctl=$work/ctl
{
    echo '#!/usr/bin/env bash'
    printf 'cd %q || exit 1\n' "$work"
    printf 'server=(%s %q -D %q -l %q -w -t 30)\n' "${as_server[*]@Q}" "$bin/pg_ctl" "$data" "$log"
    printf 'options=%q\n' "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$work ${VELSKER_POSTGRES_OPTIONS:-}"
    echo 'case $1 in'
    echo '    stop) exec "${server[@]}" -m fast stop ;;'
    echo '    start) exec "${server[@]}" -o "$options" start ;;'
    echo '    restart) exec "${server[@]}" -m fast -o "$options" restart ;;'
    echo '    *) echo "usage: $0 stop|start|restart" >&2; exit 2 ;;'
    echo 'esac'
} >"$ctl"
chmod 755 "$ctl"
export VELSKER_POSTGRES_CTL=$ctl
"$@"
status=$?
exit "$status"
