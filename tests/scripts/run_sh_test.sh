#!/usr/bin/env bash
# scripts/run.sh refreshes the bundled mods in the run directory and removes nothing else.
# It runs against a stand-in repository: setup, cmake and the server are stubs, so nothing
# is installed or built.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT

mkdir -p "$fake/scripts" "$fake/bin" "$fake/build/release" "$fake/data/mods/default"
cp "$repo/scripts/run.sh" "$fake/scripts/run.sh"
printf '#!/bin/sh\necho /no/ode\n' >"$fake/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' >"$fake/bin/cmake"
printf '#!/bin/sh\necho "server in $(pwd) with $*"\n' >"$fake/build/release/quellith-server"
chmod +x "$fake/scripts/setup.sh" "$fake/bin/cmake" "$fake/build/release/quellith-server"
echo "bundled v2" >"$fake/data/mods/default/mod.as"

run="$fake/run"
mkdir -p "$run/data/mods/default" "$run/data/mods/league"
echo "bundled v1" >"$run/data/mods/default/mod.as"
echo "operator's notes" >"$run/data/mods/default/notes.txt"
echo "league mod" >"$run/data/mods/league/mod.as"
echo "[server]" >"$run/config.ini"

failed=0
check() {
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; failed=1; fi
}

output="$(QUELLITH_RUN_DIR="$run" PATH="$fake/bin:$PATH" bash "$fake/scripts/run.sh" --flag)"
check "server started in the run directory" "server in $run with --flag" "$output"
check "bundled mod refreshed" "bundled v2" "$(cat "$run/data/mods/default/mod.as")"
check "operator's own mod kept" "league mod" "$(cat "$run/data/mods/league/mod.as")"
check "file beside a bundled mod kept" "operator's notes" "$(cat "$run/data/mods/default/notes.txt")"
check "config.ini kept" "[server]" "$(cat "$run/config.ini")"

fresh="$fake/fresh"
QUELLITH_RUN_DIR="$fresh" PATH="$fake/bin:$PATH" bash "$fake/scripts/run.sh" >/dev/null
check "fresh run directory gets the bundled mods" "bundled v2" "$(cat "$fresh/data/mods/default/mod.as")"
exit "$failed"
