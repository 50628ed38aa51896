#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
ORIENTIR_FUZZ_DEPS=1 "$top/scripts/install-deps.sh"
CXX=clang++ "$top/scripts/build.sh" build-fuzz -DORIENTIR_FUZZ=ON -DORIENTIR_BUILD_TESTS=ON \
  -DORIENTIR_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
for target in "$top"/build-fuzz/tests/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$top/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$top/tests/fuzz/corpus/$name" ] && seeds=("$top/tests/fuzz/corpus/$name")
  echo "== $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}"
done
