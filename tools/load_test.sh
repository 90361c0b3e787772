#!/usr/bin/env bash
# Load test on loopback: one server with the default mod, CONNECTIONS playing headless
# clients from one process for SECONDS, then the figures.
#
#   tools/load_test.sh [CONNECTIONS [SECONDS]]     (defaults 32 and 60)
#
# Prints the client's per-connection and total lines (world states and bytes per second,
# longest gap between world states, longest step between the server's clock stamps) and
# the server's CPU time and peak memory from /usr/bin/time -v. Uses the release build in
# build/release (or $QUELLITH_BUILD_DIR), building it first when a binary is missing.
# Everything stays on 127.0.0.1; the working directory is a fresh temporary one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
connections="${1:-32}"
seconds="${2:-60}"
build="${QUELLITH_BUILD_DIR:-$root/build/release}"

# shellcheck source=tools/local_server.sh
source "$root/tools/local_server.sh"
ensure_release_build

trap stop_local_server EXIT
start_local_server load_test

echo "== $connections playing connections for $seconds s on port $port"
status=0
"$build/tools/quellith-client" --port "$port" --load "$connections" --duration "$seconds" --wait 10 \
  > "$work/client.log" 2>&1 || status=$?
cat "$work/client.log"

kill -INT "$server_pid"
wait "$time_pid" || true
server_pid=""
echo "== server"
grep -E "User time|System time|Elapsed \(wall clock\)|Maximum resident set size|Percent of CPU" "$work/server.time"
players="$(grep -c "has entered gameplay" "$work/server.log" || true)"
echo "skaters that entered gameplay: $players"
exit "$status"
