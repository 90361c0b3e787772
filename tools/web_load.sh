#!/usr/bin/env bash
# Many browsers on one web viewer, on loopback: a server with the default mod and 4 playing
# headless clients, one quellith-web following it, then VIEWERS event streams for SECONDS,
# after a run with a single stream for comparison.
#
#   tools/web_load.sh [VIEWERS [SECONDS]]     (defaults 100 and 30)
#
# For each run prints the viewer's CPU (percent of one core), the bytes a second sent to all
# streams and to one, the live frames a second each stream received, and the longest gap
# between two frames on any stream: the figure that shows whether the others slowed one down.
# Uses the release build in build/release (or $QUELLITH_BUILD_DIR), building what is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
viewers="${1:-100}"
seconds="${2:-30}"
build="${QUELLITH_BUILD_DIR:-$root/build/release}"

# shellcheck source=tools/local_server.sh
source "$root/tools/local_server.sh"
ensure_release_build
[[ -x "$build/tools/quellith-web" ]] || cmake --build "$build" -j2 --target quellith-web

web_pid=""
players_pid=""
cleanup() {
  [[ -n "$web_pid" ]] && kill -INT "$web_pid" 2>/dev/null || true
  [[ -n "$players_pid" ]] && kill -INT "$players_pid" 2>/dev/null || true
  stop_local_server
}
trap cleanup EXIT
start_local_server web_load

"$build/tools/quellith-client" --port "$port" --load 4 --duration $((2 * seconds + 30)) --wait 10 > "$work/players.log" 2>&1 &
players_pid=$!
"$build/tools/quellith-web" --port "$port" --http-port 0 > "$work/web.log" 2>&1 &
web_pid=$!
for _ in $(seq 1 50); do grep -q "serving" "$work/web.log" && break; sleep 0.1; done
url="$(sed -n 's/.*serving \(http:[^ ]*\)/\1/p' "$work/web.log")"
[[ -n "$url" ]] || { echo "web_load: the viewer did not start" >&2; cat "$work/web.log" >&2; exit 1; }
sleep 3

cpu_ticks() { awk '{print $14 + $15}' "/proc/$web_pid/stat"; }

# N streams from one process: counts bytes and live frames per stream and the gaps between frames.
probe() {
  python3 - "$url" "$1" "$seconds" <<'PY'
import selectors, socket, sys, time
url, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
host, port = url.split("//")[1].rstrip("/").split(":")
sel = selectors.DefaultSelector()
streams = []
for i in range(count):
    s = socket.create_connection((host, int(port)))
    s.sendall(b"GET /events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n")
    s.setblocking(False)
    st = {"bytes": 0, "frames": 0, "last": None, "gap": 0.0, "tail": b""}
    streams.append(st)
    sel.register(s, selectors.EVENT_READ, st)
start = time.monotonic()
while time.monotonic() - start < seconds:
    for key, _ in sel.select(timeout=0.1):
        data = key.fileobj.recv(1 << 16)
        st = key.data
        now = time.monotonic()
        st["bytes"] += len(data)
        text = st["tail"] + data
        n = text.count(b"event: live")
        st["tail"] = text[-16:]
        if n:
            if st["last"] is not None: st["gap"] = max(st["gap"], now - st["last"])
            st["last"] = now
            st["frames"] += n
elapsed = time.monotonic() - start
total = sum(s["bytes"] for s in streams)
fps = [s["frames"] / elapsed for s in streams]
print(f"streams={count} bytes/s total={total / elapsed:,.0f} per stream={total / elapsed / count:,.0f} "
      f"live frames/s per stream min={min(fps):.1f} max={max(fps):.1f} "
      f"longest gap ms={1000 * max(s['gap'] for s in streams):.0f}")
PY
}

hz="$(getconf CLK_TCK)"
for n in 1 "$viewers"; do
  before="$(cpu_ticks)"
  probe "$n"
  after="$(cpu_ticks)"
  echo "  viewer CPU: $(( (after - before) * 100 / hz / seconds ))% of one core over $seconds s"
done
