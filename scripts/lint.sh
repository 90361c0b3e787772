#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says, then runs clang-tidy's
# bugprone and performance checks (.clang-tidy) over the server's and the tools' sources;
# a badly formatted file or any finding fails the script. Format a file with
# `clang-format -i FILE`. The argument is a configured build tree with
# compile_commands.json (default build/asan, as scripts/test.sh leaves it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/asan}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy)"
format="$(command -v clang-format-14 || command -v clang-format)"

cd "$root"
echo "Lint: formatting..."
find src tools tests bench \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' | sort |
  xargs "$format" --dry-run --Werror
echo "Lint: clang-tidy over src/ and tools/..."
# clang-tidy's counts of the warnings it suppressed (system headers, disabled checks) are noise.
find src tools -name '*.cpp' | sort |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --warnings-as-errors='*' 2>&1 |
  { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings' || true; }
echo "Lint: clean"
