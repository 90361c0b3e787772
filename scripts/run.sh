#!/usr/bin/env bash
# Installs what is missing, builds the server and the headless client (build/release/tools/
# quellith-client) and starts the server in run/ (or $QUELLITH_RUN_DIR), a working directory
# that holds config.ini (written on first start) and data/mods/ (the bundled mods, refreshed
# at every start, beside any mods of the operator's own).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ode_root="$("$root/scripts/setup.sh" | tail -n1)"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELLITH_TESTS=OFF \
  -DQUELLITH_BENCH=OFF -DODE_ROOT="$ode_root" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quellith-server quellith-client
run_dir="${QUELLITH_RUN_DIR:-$root/run}"
# The bundled mods' files are refreshed from the repository; nothing else is removed, so
# an operator's own mods (and files added beside a bundled mod) survive every start.
mkdir -p "$run_dir/data/mods"
cp -R "$root/data/mods/." "$run_dir/data/mods/"
cd "$run_dir"
exec "$build/quellith-server" "$@"
