#!/usr/bin/env bash
# Hostile soak on loopback: a server with the default mod, honest playing clients, and
# hostile clients sending random bytes, messages cut short or oversized, non-finite inputs,
# repeated identifications and floods of wrong passwords and commands without the right.
#
#   tools/hostile_soak.sh [SECONDS [HOSTILE_PROCESSES [RATE]]]   (defaults 60, 3, 200 a second each)
#
# Passes when the server is still running at the end and stops cleanly on SIGINT, its
# memory stayed flat (last sample within 25 % of the first), and every honest connection
# kept receiving world states. Prints the server's memory (VmRSS)
# every few seconds so growth shows, and its CPU time and peak memory at the end.
# Uses build/release (or $QUELLITH_BUILD_DIR), building it when a binary is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
hostiles="${2:-3}"
rate="${3:-200}"
honest=4
build="${QUELLITH_BUILD_DIR:-$root/build/release}"

# shellcheck source=tools/local_server.sh
source "$root/tools/local_server.sh"
ensure_release_build

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  stop_local_server
}
trap cleanup EXIT
start_local_server hostile_soak

echo "== $seconds s: $honest honest playing connections, $hostiles hostile clients at $rate messages/s each, port $port"
"$build/tools/quellith-client" --port "$port" --load "$honest" --duration "$seconds" --wait 10 > "$work/honest.log" 2>&1 &
honest_pid=$!
pids+=("$honest_pid")
# Hostile clients join once the honest ones hold their places.
sleep 1
for i in $(seq 1 "$hostiles"); do
  "$build/tools/quellith-client" --port "$port" --hostile "$rate" --seed "$i" --duration "$((seconds - 2))" \
    > "$work/hostile_$i.log" 2>&1 &
  pids+=("$!")
done

rss() { awk '/VmRSS/ {print $2}' "/proc/$server_pid/status" 2>/dev/null || echo gone; }
step=$(( seconds / 6 > 0 ? seconds / 6 : 1 ))
first_rss=""
last_rss=""
for t in $(seq "$step" "$step" "$seconds"); do
  sleep "$step"
  last_rss="$(rss)"
  [[ -z "$first_rss" ]] && first_rss="$last_rss"
  echo "t=${t}s server VmRSS=$last_rss kB"
done
# Flat memory: the last sample within a quarter of the first (taken once the hostiles run).
memory_flat=no
if [[ "$first_rss" =~ ^[0-9]+$ && "$last_rss" =~ ^[0-9]+$ ]] && (( last_rss * 4 <= first_rss * 5 )); then memory_flat=yes; fi

honest_status=0
wait "$honest_pid" || honest_status=$?
for pid in "${pids[@]:1}"; do wait "$pid" || true; done
pids=()

alive=no
kill -0 "$server_pid" 2>/dev/null && alive=yes
echo "== honest clients (exit $honest_status)"
cat "$work/honest.log"
echo "== hostile clients"
cat "$work/hostile_"*.log
echo "== server still running at the end: $alive; memory flat (last VmRSS within 25 % of the first): $memory_flat"
kill -INT "$server_pid" 2>/dev/null || true
server_status=0
wait "$time_pid" || server_status=$?
server_pid=""
echo "server exit status after SIGINT: $server_status"
grep -E "User time|System time|Maximum resident set size" "$work/server.time"
echo "server log lines: $(wc -l < "$work/server.log")"
[[ "$alive" == yes && "$memory_flat" == yes && "$honest_status" == 0 && "$server_status" == 0 ]]
