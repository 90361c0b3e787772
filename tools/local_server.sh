# Sourced by the load and soak scripts: the release binaries (built when one is missing) and a
# server with the default mod on a free loopback port, under /usr/bin/time -v, in a fresh
# temporary working directory. Expects `root` and `build`; sets `work`, `port`, `time_pid`
# and `server_pid`. Call stop_local_server from the caller's EXIT trap.

ensure_release_build() {
  if [[ ! -x "$build/quellith-server" || ! -x "$build/tools/quellith-client" ]]; then
    local ode_root
    ode_root="$("$root/scripts/setup.sh" | tail -n1)"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELLITH_TESTS=OFF \
      -DQUELLITH_BENCH=OFF -DODE_ROOT="$ode_root" >/dev/null
    cmake --build "$build" -j2 --target quellith-server quellith-client
  fi
}

stop_local_server() {
  if [[ -n "${server_pid:-}" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -INT "$server_pid" 2>/dev/null || true; fi
  [[ -n "${work:-}" ]] && rm -rf "$work"
}

# $1: the caller's name, for its error line.
start_local_server() {
  work="$(mktemp -d)"
  server_pid=""
  # A port nobody uses now: let the kernel choose one.
  port="$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  mkdir -p "$work/data"
  cp -r "$root/data/mods" "$work/data/mods"
  # Every client of these tools comes from 127.0.0.1: let that one address hold all the slots.
  printf '[server]\nport=%s\nmax_connections_per_address=32\n' "$port" > "$work/config.ini"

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
    echo "$1: the server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
}
