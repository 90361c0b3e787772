#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build/fuzz and runs each one,
# starting from its committed seed corpus (tests/fuzz/corpus/<target>). The first
# argument is the total running time in seconds (default 60), shared evenly among the
# targets. A crash, sanitizer report, leak or hang fails the script; the input that
# caused it is kept in build/fuzz/artifacts/ (commit it to the seed corpus once fixed).
# fuzz_client_messages runs the whole server, so the first build compiles the core
# library once more with coverage (a few minutes on two cores; ccache keeps it after).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
total="${1:-60}"
ode_root="$("$root/scripts/setup.sh" | tail -n1)"
build="$root/build/fuzz"
targets=(fuzz_packet fuzz_client_messages fuzz_server_messages)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELLITH_FUZZ=ON -DQUELLITH_TESTS=OFF -DQUELLITH_BENCH=OFF -DODE_ROOT="$ode_root" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null

seconds=$(( total / ${#targets[@]} ))
if [ "$seconds" -lt 1 ]; then seconds=1; fi
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$work"
  # New inputs go to the scratch corpus; the committed seeds are only read.
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
       "$work" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target FAILED (input kept in $build/artifacts/)"
    exit 1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  # The last status line: coverage (cov: edges, ft: features) and corpus at the end.
  reached="$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n1)"
  echo "fuzz: $target ok, ${runs:-?} runs in ${seconds} s${reached:+, $reached}"
done
