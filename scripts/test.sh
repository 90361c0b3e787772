#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (warnings are errors), runs every test and the lint (scripts/lint.sh), then builds the
# fuzz targets with clang and runs them for 60 s in all.
# Extra arguments go to ctest (for example -R config).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ode_root="$("$root/scripts/setup.sh" | tail -n1)"
build="$root/build/asan"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUELLITH_SANITIZE=ON \
  -DQUELLITH_BENCH=ON -DQUELLITH_WERROR=ON -DODE_ROOT="$ode_root" >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
"$root/scripts/lint.sh" "$build"
if [ -x "$root/scripts/fuzz.sh" ]; then
  # The first fuzz build compiles the server once more with clang: minutes, not a hang.
  echo "Tests done; building the fuzz targets with clang and fuzzing for 60 s (scripts/fuzz.sh 60)..."
  "$root/scripts/fuzz.sh" 60
fi
