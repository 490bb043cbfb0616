# A private PostgreSQL server for the tests: its own data folder, reached only
# through a socket in a temporary folder. Sourced by scripts/test.

vantora_start_postgres() {
    local bin
    bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -x "$bin/initdb" ] || { echo "PostgreSQL's server programs are missing" >&2; return 1; }
    PG_WORK="$(mktemp -d /tmp/vantora-pg.XXXXXX)"
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        chown postgres "$PG_WORK"
        as=(runuser -u postgres --)
    fi
    "${as[@]}" "$bin/initdb" -D "$PG_WORK/data" -U "$(id -un)" --auth=trust >/dev/null
    # In the server's own settings, so that a plain "pg_ctl start" (a test
    # that stops and starts the server) finds the same socket.
    printf "listen_addresses = ''\nunix_socket_directories = '%s'\nport = 55432\n" "$PG_WORK" \
        >>"$PG_WORK/data/postgresql.conf"
    "${as[@]}" "$bin/pg_ctl" -D "$PG_WORK/data" -l "$PG_WORK/server.log" -w start >/dev/null
    "$bin/createdb" -h "$PG_WORK" -p 55432 vantora_test
    export VANTORA_TEST_PG=vantora_test VANTORA_TEST_PG_HOST="$PG_WORK" VANTORA_TEST_PG_PORT=55432
    # What a test needs to stop and start the server: pg_ctl, the data
    # folder, its log and the user the server runs as (empty: this one).
    export VANTORA_TEST_PG_CTL="$bin/pg_ctl" VANTORA_TEST_PG_DATA="$PG_WORK/data" \
        VANTORA_TEST_PG_LOG="$PG_WORK/server.log" VANTORA_TEST_PG_RUNAS="${as[2]:-}"
    PG_BIN="$bin"
    PG_AS=("${as[@]}")
    echo "PostgreSQL test server on $PG_WORK"
}

vantora_stop_postgres() {
    [ -n "${PG_WORK:-}" ] || return 0
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_WORK/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$PG_WORK"
}
