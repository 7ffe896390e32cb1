#!/usr/bin/env bash
# Start-up time to the first painted frame and peak memory of the app against a bare Qt Widgets
# program of the same window size, signed out and signed in. The app runs against the local
# platform server (started here as scripts/run.sh starts it) in two app homes of its own: one
# signed out (started once before, so the introduction is behind it) and one signed in with the
# demo owner (bench/startup_sign_in). Every program runs with --exit-after-first-frame (quit
# once the first window has been shown and painted, reporting its figures at that frame),
# alternating, RUNS times each (default 20); the medians and their ratios are printed: wall time,
# CPU time (user and system; on a machine busy with other work the wall time swells with the
# waiting, the CPU time far less), peak memory, the shared libraries each one maps, and the wall
# time until the process has ended.
#   bench/startup_bench.sh [RUNS]
#   ORBILO_BUILD_DIR=build-rel ORBILO_BUILD_TYPE=Release bench/startup_bench.sh 9
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
RUNS="${1:-20}"

"$ROOT/scripts/deps.sh"
configure=(-G Ninja -DORBILO_BUILD_BENCH=ON)
if [ -n "${ORBILO_BUILD_TYPE:-}" ]; then
    configure+=("-DCMAKE_BUILD_TYPE=$ORBILO_BUILD_TYPE")
elif [ ! -f "$BUILD/CMakeCache.txt" ]; then
    configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$ROOT" -B "$BUILD" "${configure[@]}" >/dev/null
cmake --build "$BUILD" --parallel "${ORBILO_JOBS:-$(nproc)}" \
    --target orbilo startup_bare startup_sign_in orbilo-platform uiwebengine >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
export ORBILO_ASSETS="${ORBILO_ASSETS:-$ROOT/assets}"
APP="$BUILD/app/orbilo"
BARE="$BUILD/bench/startup_bare"
out="$(mktemp -d)"
SERVER_PID=""
cleanup() {
    if [ -n "$SERVER_PID" ]; then
        kill "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    rm -rf "$out"
}
trap cleanup EXIT

export ORBILO_SERVER_HOME="$out/server"
"$BUILD/server/orbilo-platform" serve --port-file "$out/port" \
    --deploy-config "$out/DeployConfig.plist" >"$out/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 300); do
    [ -s "$out/port" ] && break
    sleep 0.1
done
if [ ! -s "$out/port" ]; then
    echo "The local platform server did not start; its log:" >&2
    cat "$out/server.log" >&2
    exit 1
fi
export ORBILO_DEPLOY_CONFIG="$out/DeployConfig.plist"
ORBILO_HOME="$out/signed-in" "$BUILD/bench/startup_sign_in" >/dev/null 2>&1 || {
    echo "The demo owner could not be signed in." >&2
    exit 1
}

# One timed run: appends "wall-µs kilobytes cpu-µs exit-wall-µs" to $out/<name>. The first
# three are at the first frame, as the program reports it (ui/FirstFrameExit.h): the wall time
# from just before the start, the CPU time of all its threads, its peak memory. The last is the
# wall time until the process has ended, tear-down and work let go after the frame included.
run() {
    local name="$1" home="$2" binary="$3" t0 t1
    t0=$(date +%s%N)
    ORBILO_HOME="$home" "$binary" --exit-after-first-frame 2>/dev/null >"$out/report"
    t1=$(date +%s%N)
    if ! grep -q '^first-frame ' "$out/report"; then
        echo "$binary reported no first frame." >&2
        exit 1
    fi
    awk -v t0="$((t0 / 1000))" -v exitWall="$(((t1 - t0) / 1000))" \
        '$1 == "first-frame" { printf "%d %d %d %d\n", $2 - t0, $4, $3, exitWall }' \
        "$out/report" >>"$out/$name"
}

# Shared libraries a program has mapped once its first frame is up.
libraries() {
    local home="$1" binary="$2"
    ORBILO_HOME="$home" LD_DEBUG=files "$binary" --exit-after-first-frame 2>&1 >/dev/null |
        grep -c 'calling init:' || true
}

# One start each first (the signed-out home passes the introduction, every file is in the
# file cache), then the timed runs.
run out "$out/signed-out" "$APP"
run in "$out/signed-in" "$APP"
run bare "$out/bare" "$BARE"
: >"$out/out"
: >"$out/in"
: >"$out/bare"
for ((i = 0; i < RUNS; ++i)); do
    run out "$out/signed-out" "$APP"
    run bare "$out/bare" "$BARE"
    run in "$out/signed-in" "$APP"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { cut -d' ' -f"$2" "$out/$1" | median; }
awk -v n="$RUNS" -v bt="$(field bare 1)" -v bm="$(field bare 2)" -v bc="$(field bare 3)" \
    -v ot="$(field out 1)" -v om="$(field out 2)" -v oc="$(field out 3)" \
    -v it="$(field in 1)" -v im="$(field in 2)" -v ic="$(field in 3)" \
    -v bx="$(field bare 4)" -v ox="$(field out 4)" -v ix="$(field in 4)" \
    -v bl="$(libraries "$out/bare" "$BARE")" -v ol="$(libraries "$out/signed-out" "$APP")" \
    -v il="$(libraries "$out/signed-in" "$APP")" 'BEGIN {
    printf "start-up to the first frame, median of %d alternating runs each\n", n
    printf "               wall time    CPU time  peak memory  libraries  until exit\n"
    printf "  bare        %8.1f ms %8.1f ms %9d KB %10d %8.1f ms\n", bt / 1000, bc / 1000, bm, bl, bx / 1000
    printf "  signed out  %8.1f ms %8.1f ms %9d KB %10d %8.1f ms\n", ot / 1000, oc / 1000, om, ol, ox / 1000
    printf "  signed in   %8.1f ms %8.1f ms %9d KB %10d %8.1f ms\n", it / 1000, ic / 1000, im, il, ix / 1000
    printf "ratios to bare: signed out %.2f x wall, %.2f x CPU, %.2f x memory (%.2f x until exit)\n", ot / bt, oc / bc, om / bm, ox / bx
    printf "                signed in  %.2f x wall, %.2f x CPU, %.2f x memory (%.2f x until exit)\n", it / bt, ic / bc, im / bm, ix / bx
    printf "goal: at most 2.00 x in wall time and memory, signed out and signed in: %s\n", \
        (ot / bt <= 2 && om / bm <= 2 && it / bt <= 2 && im / bm <= 2) ? "met" : "NOT met"
}'
# The wall time swells with other work on the machine: its load goes with the figures.
echo "machine load (1, 5, 15 minutes): $(cut -d' ' -f1-3 /proc/loadavg)"
