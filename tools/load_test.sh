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

if [[ ! -x "$build/quellith-server" || ! -x "$build/tools/quellith-client" ]]; then
  ode_root="$("$root/scripts/setup.sh" | tail -n1)"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELLITH_TESTS=OFF \
    -DQUELLITH_BENCH=OFF -DODE_ROOT="$ode_root" >/dev/null
  cmake --build "$build" -j2 --target quellith-server quellith-client
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -INT "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A port nobody uses now: let the kernel choose one.
port="$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$work/data"
cp -r "$root/data/mods" "$work/data/mods"
printf '[server]\nport=%s\n' "$port" > "$work/config.ini"

cd "$work"
/usr/bin/time -v -o "$work/server.time" "$build/quellith-server" > "$work/server.log" 2>&1 &
time_pid=$!
# The server is the child of time; signals go to it, by its own pid.
for _ in $(seq 1 100); do
  server_pid="$(pgrep -P "$time_pid" || true)"
  [[ -n "$server_pid" ]] && grep -q "Starting Engine Loop..." "$work/server.log" && break
  sleep 0.1
done
if ! grep -q "Starting Engine Loop..." "$work/server.log"; then
  echo "load_test: the server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi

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
