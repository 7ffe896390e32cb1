#!/usr/bin/env bash
# Start-up time and peak memory of the app against a bare Qt Widgets program of the same window
# size. Both run with --exit-after-first-frame (quit once the first window has been shown and
# painted), alternating, RUNS times each (default 20); the medians and their ratios are printed.
#   bench/startup_bench.sh [RUNS]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
RUNS="${1:-20}"

"$ROOT/scripts/deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBILO_BUILD_BENCH=ON \
    >/dev/null
cmake --build "$BUILD" --target orbilo startup_bare >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
export ORBILO_ASSETS="${ORBILO_ASSETS:-$ROOT/assets}"
APP="$BUILD/app/orbilo"
BARE="$BUILD/bench/startup_bare"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# One timed run: appends "milliseconds kilobytes" to $out/<name>.
run() {
    local name="$1" binary="$2" t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out/mem" "$binary" --exit-after-first-frame >/dev/null 2>&1
    t1=$(date +%s%N)
    echo "$(((t1 - t0) / 1000)) $(cat "$out/mem")" >>"$out/$name"
}

# One warm-up each so that both start from a warm file cache.
run app "$APP"
run bare "$BARE"
: >"$out/app"
: >"$out/bare"
for ((i = 0; i < RUNS; ++i)); do
    run app "$APP"
    run bare "$BARE"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app_us=$(cut -d' ' -f1 "$out/app" | median)
bare_us=$(cut -d' ' -f1 "$out/bare" | median)
app_kb=$(cut -d' ' -f2 "$out/app" | median)
bare_kb=$(cut -d' ' -f2 "$out/bare" | median)
awk -v a="$app_us" -v b="$bare_us" -v am="$app_kb" -v bm="$bare_kb" -v n="$RUNS" 'BEGIN {
    printf "start-up to first frame, median of %d alternating runs each\n", n
    printf "  app   %8.1f ms  %8d KB peak\n", a / 1000, am
    printf "  bare  %8.1f ms  %8d KB peak\n", b / 1000, bm
    printf "  ratio %8.2f x   %8.2f x\n", a / b, am / bm
}'
