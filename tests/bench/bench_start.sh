#!/usr/bin/env bash
# Start-up time of the installed program: from the process start to the loaded map (the start-up
# window's OK button shown), as the program reports it when ORIENTIR_REPORT_START is set. Runs the
# program folder's orientir on the default city of that folder and, when given, on a second city
# database, each RUNS times under Qt's offscreen platform, and prints every time and the median.
#   tests/bench/bench_start.sh DIST_FOLDER [LARGE_CITY.fdb] [RUNS, default 5]
set -euo pipefail
dist="$(cd "${1:?program folder, e.g. dist}" && pwd)"
large="${2:-}"
runs="${3:-5}"

start_once() {
  local folder="$1" log pid t=""
  log="$(mktemp)"
  (cd "$folder" && ORIENTIR_REPORT_START=1 QT_QPA_PLATFORM=offscreen exec ./orientir) >/dev/null 2>"$log" &
  pid=$!
  # The program waits in its start-up window once the map is loaded: read its line, then end it.
  for ((k = 0; k < 2400; k++)); do
    t="$(grep -o 'map loaded [0-9-]* ms' "$log" | grep -o '[0-9-]*' | head -1 || true)"
    [ -n "$t" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$log"
  echo "$t"
}

measure() {
  local name="$1" folder="$2" times=() t
  for ((i = 0; i < runs; i++)); do
    t="$(start_once "$folder")"
    [ -n "$t" ] || { echo "$name: the program did not report its start" >&2; return 1; }
    times+=("$t")
  done
  local sorted
  sorted="$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')"
  echo "$name: ${sorted}ms; median $(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p") ms"
}

measure "default city" "$dist"
if [ -n "$large" ]; then
  copy="$(mktemp -d)"
  trap 'rm -rf "$copy"' EXIT
  cp -a "$dist/." "$copy/"
  cp "$large" "$copy/intl/vgrad_gis.fdb"
  measure "large city" "$copy"
fi
