#!/usr/bin/env bash
# Runs clang-tidy's bugprone and performance checks (.clang-tidy) over the server's and
# the tools' sources; any finding fails the script. The argument is a configured build
# tree with compile_commands.json (default build/asan, as scripts/test.sh leaves it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/asan}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy)"

cd "$root"
echo "Lint: clang-tidy over src/ and tools/..."
# clang-tidy's counts of the warnings it suppressed (system headers, disabled checks) are noise.
find src tools -name '*.cpp' | sort |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --warnings-as-errors='*' 2>&1 |
  { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings' || true; }
echo "Lint: clean"
