#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (ASan + UBSan, leak detection on) and runs
# each for a bounded number of inputs and time.
#   scripts/fuzz.sh [options] [seconds per target]
#     --runs N          stop a target after N inputs (default: no input limit)
#     --max-seconds S   stop a target after S seconds (default 60; the positional form is the same)
#     --only NAME       run only this target (repeatable), e.g. --only fuzz_view_rec
#     --jobs N          run N targets at once (default 1: one after another)
#     --no-build        use the targets already in build-fuzz/
# Prints one summary line per target and keeps them in build-fuzz/fuzz-summary.txt; the full
# libFuzzer output of each target is in build-fuzz/logs/<target>.log, a crashing input in
# build-fuzz/artifacts/. Exits non-zero when a target found something.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
runs=""
build=1
jobs=1
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --max-seconds) seconds="$2"; shift 2 ;;
    --only) only+=("$2"); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    [0-9]*) seconds="$1"; shift ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$jobs" in ''|*[!0-9]*|0) echo "fuzz.sh: --jobs needs a positive number" >&2; exit 2 ;; esac
out="$top/build-fuzz"
if [ "$build" = 1 ]; then
  ORIENTIR_FUZZ_DEPS=1 "$top/scripts/install-deps.sh"
  launcher=()
  if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DORIENTIR_FUZZ=ON -DORIENTIR_BUILD_TESTS=ON -DORIENTIR_BUILD_BENCHMARKS=OFF >/dev/null
  # Only the fuzz targets (and the libraries they link), not the whole instrumented test suite.
  mapfile -t targets < <(cd "$top/tests/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
  cmake --build "$out" -j "$(nproc)" --target "${targets[@]}"
fi
mkdir -p "$out/logs" "$out/artifacts"
summary="$out/fuzz-summary.txt"
: >"$summary"
# Qt keeps a few process-wide objects alive until exit on purpose; see the file for each entry.
export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
printf '%-22s %12s %8s %9s  %s\n' target inputs seconds exec/s result | tee -a "$summary"

# Runs one target and prints its summary line; the exit status says whether it found something.
run_target() {
  local name="$1" target="$out/tests/$1"
  local corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  local seeds=()
  [ -d "$top/tests/fuzz/corpus/$name" ] && seeds=("$top/tests/fuzz/corpus/$name")
  local limits=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048)
  [ -n "$runs" ] && limits+=(-runs="$runs")
  local log="$out/logs/$name.log"
  local start end elapsed inputs speed result artifact rc=0
  start=$(date +%s.%N)
  "$target" "${limits[@]}" -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  end=$(date +%s.%N)
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')
  inputs=$(awk '/stat::number_of_executed_units:/ { n = $2 } END { print n + 0 }' "$log")
  speed=$(awk '/stat::average_exec_per_sec:/ { n = $2 } END { print n + 0 }' "$log")
  if [ "$rc" = 0 ]; then
    if [ -n "$runs" ] && [ "$inputs" -ge "$runs" ]; then result="ok, reached $runs inputs"
    else result="ok, stopped at the ${seconds}s cap"; fi
  else
    if grep -q 'ERROR: LeakSanitizer' "$log"; then result="LEAK"
    elif grep -q 'ERROR: libFuzzer: timeout' "$log"; then result="HANG"
    elif grep -q 'out-of-memory' "$log"; then result="OUT OF MEMORY"
    else result="CRASH"; fi
    artifact=$(grep -o 'Test unit written to [^ ]*' "$log" | tail -1 | sed 's/Test unit written to //' || true)
    result="$result (exit $rc${artifact:+, input $artifact}; see $log)"
  fi
  # One write per line, so lines of targets running at once do not interleave.
  printf '%-22s %12s %8s %9s  %s\n' "$name" "$inputs" "$elapsed" "$speed" "$result" | tee -a "$summary"
  [ "$rc" = 0 ]
}

running=0
for source in "$top"/tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  [ -f "$out/tests/$name" ] && [ -x "$out/tests/$name" ] || continue
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
