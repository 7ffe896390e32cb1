#!/usr/bin/env bash
# Start-up time to the first painted frame and peak memory of the app against a bare Qt Widgets
# program of the same window size: signed out, signed in and as a returning user. The app runs
# against the local platform server (started here as scripts/run.sh starts it) in three app
# homes of its own: one signed out (started once before, so the introduction is behind it), one
# just signed in with the demo owner (bench/startup_sign_in), and one of a returning user: signed
# in the same way, then synced by the app itself (bench/startup_returning: its IM store holds
# the conversations, the launch advertisement list is stored and its pictures cached, so that
# its start reads them). Every program runs with --exit-after-first-frame (quit once the first
# window has been shown and painted, reporting its figures at that frame), alternating, RUNS
# times each (default 20); the medians and their ratios are printed: wall time, CPU time (user
# and system; on a machine busy with other work the wall time swells with the waiting, the CPU
# time far less), peak memory, the shared libraries each one maps, and the wall time until the
# process has ended. With valgrind installed, the instructions each one's main thread runs until
# its first frame follow (callgrind, one run each), which unlike the times do not depend on the
# machine's load. Last, the wall time from the start to the first connection to the platform
# (its first request) of a signed-in and a returning start, with the deployment's
# "trustedCAFile" and without it (the same file less that key), alternating, RUNS times each.
# ORBILO_BASELINE_BUILD_DIR names another build folder (an earlier commit's, built with its
# benchmarks) whose app runs too, in the same homes and alternating with this one's, each of
# its figures on a line of its own ("..., before"): two builds compared in one run.
#   bench/startup_bench.sh [RUNS]
#   ORBILO_BUILD_DIR=build-rel ORBILO_BUILD_TYPE=Release bench/startup_bench.sh 9
#   ORBILO_BASELINE_BUILD_DIR=../base/build-rel ORBILO_BUILD_DIR=build-rel bench/startup_bench.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
RUNS="${1:-20}"

source "$ROOT/bench/startup_homes.sh"
BASELINE_APP=""
if [ -n "${ORBILO_BASELINE_BUILD_DIR:-}" ]; then
    BASELINE_APP="$(cd "$ORBILO_BASELINE_BUILD_DIR" && pwd)/app/orbilo"
    if [ ! -x "$BASELINE_APP" ]; then
        echo "No app in $ORBILO_BASELINE_BUILD_DIR (build its target orbilo first)." >&2
        exit 1
    fi
fi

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

# The cases: name, home, program. A baseline's are named as ours with a "b" in front.
cases=("bare $out/bare $BARE" "out $out/signed-out $APP" "in $out/signed-in $APP"
    "ret $out/returning $APP")
if [ -n "$BASELINE_APP" ]; then
    cases+=("bout $out/signed-out $BASELINE_APP" "bin $out/signed-in $BASELINE_APP"
        "bret $out/returning $BASELINE_APP")
fi
# Each case's line in the tables, as "name=label;..." for awk.
declare -A labels=([bare]="bare" [out]="signed out" [in]="signed in" [ret]="returning"
    [bout]="signed out, before" [bin]="signed in, before" [bret]="returning, before")
label_list() {
    for c in "${cases[@]}"; do
        read -r name _ <<<"$c"
        printf '%s=%s;' "$name" "${labels[$name]}"
    done
}
LABELS_AWK='BEGIN { n = split(labels, pairs, ";"); for (i = 1; i <= n; ++i) { split(pairs[i], kv, "="); label[kv[1]] = kv[2] } }'

# One start each first (the signed-out home passes the introduction, every file is in the
# file cache), then the timed runs.
for c in "${cases[@]}"; do
    read -r name home binary <<<"$c"
    run "$name" "$home" "$binary"
    : >"$out/$name"
done
for ((i = 0; i < RUNS; ++i)); do
    for c in "${cases[@]}"; do
        read -r name home binary <<<"$c"
        run "$name" "$home" "$binary"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { cut -d' ' -f"$2" "$out/$1" | median; }
for c in "${cases[@]}"; do
    read -r name home binary <<<"$c"
    echo "$name $(field "$name" 1) $(field "$name" 3) $(field "$name" 2) $(libraries "$home" "$binary") $(field "$name" 4)"
done | awk -v n="$RUNS" -v labels="$(label_list)" "$LABELS_AWK"'
    BEGIN {
        # The goals: signed out and just signed in at most 2 x, a returning user at most 2.5 x.
        goal["out"] = goal["bout"] = 2; goal["in"] = goal["bin"] = 2
        goal["ret"] = goal["bret"] = 2.5
    }
    { order[++count] = $1; wall[$1] = $2; cpu[$1] = $3; mem[$1] = $4; libs[$1] = $5; until[$1] = $6 }
    END {
        printf "start-up to the first frame, median of %d alternating runs each\n", n
        printf "                       wall time    CPU time  peak memory  libraries  until exit\n"
        for (i = 1; i <= count; ++i) {
            c = order[i]
            printf "  %-19s %8.1f ms %8.1f ms %9d KB %10d %8.1f ms\n", label[c], wall[c] / 1000,
                cpu[c] / 1000, mem[c], libs[c], until[c] / 1000
        }
        for (i = 2; i <= count; ++i) {
            c = order[i]
            w = wall[c] / wall["bare"]; m = mem[c] / mem["bare"]
            printf "ratios to bare, %-20s %.2f x wall, %.2f x CPU, %.2f x memory (%.2f x until exit); goal <= %.2f x wall and memory: %s\n",
                label[c] ":", w, cpu[c] / cpu["bare"], m, until[c] / until["bare"], goal[c],
                (w <= goal[c] && m <= goal[c]) ? "met" : "NOT met"
        }
    }'
# The wall time swells with other work on the machine: its load goes with the figures.
echo "machine load (1, 5, 15 minutes): $(cut -d' ' -f1-3 /proc/loadavg)"

# Instructions of the main thread to the first frame, which the load does not change:
# callgrind counts from the process's start (the loading and linking of its libraries
# included) and stops as the program reports its frame (getrusage). Work let go off the main
# thread (the deployment's certificate authority's reading, the launch picture's decoding) is
# not in it, nor is what the launch lets go once its frame is up: measured to its first frame,
# the app waits for that frame alone, not for the time limit after which it lets that work go
# anyway (under callgrind the start takes longer than that limit). They compare two builds of
# the app; beside the bare window they say little, whose start goes mostly to the kernel
# mapping its libraries, which callgrind does not count.
if command -v valgrind >/dev/null 2>&1; then
    echo "main thread's instructions to the first frame (callgrind, one run each)"
    for c in "${cases[@]}"; do
        read -r name home binary <<<"$c"
        rm -f "$out"/cg.*
        ORBILO_HOME="$home" valgrind --tool=callgrind --separate-threads=yes \
            --dump-before=getrusage --callgrind-out-file="$out/cg" \
            "$binary" --exit-after-first-frame >/dev/null 2>&1 || true
        # The part dumped at the frame, of thread 1: the main thread.
        echo "$name $(awk '/^summary:/ { print $2 }' "$out/cg.1-01" 2>/dev/null || echo 0)"
    done | awk -v labels="$(label_list)" "$LABELS_AWK"'
        { printf "  %-19s %8.1f M\n", label[$1], $2 / 1e6 }'
fi

# From the start to the first connection to the platform (its first request), signed in and
# returning, with the deployment's "trustedCAFile" and without it: the preloaded probe
# (bench/FirstConnectionProbe.cpp) reports the moment and ends the process. Without the key the
# platform's certificate would be refused once the connection is made, which does not move the
# moment it is made.
python3 - "$ORBILO_DEPLOY_CONFIG" "$out/untrusting.plist" <<'PY'
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    config = plistlib.load(f)
config.pop('trustedCAFile', None)
with open(sys.argv[2], 'wb') as f:
    plistlib.dump(config, f)
PY
PROBE="$BUILD/bench/first_connection_probe.so"
[ -f "$PROBE" ] || PROBE="$BUILD/bench/libfirst_connection_probe.so"
port="$(tr -dc '0-9' <"$out/port")"
connection() {
    local name="$1" home="$2" binary="$3" config="$4" t0
    t0=$(date +%s%N)
    ORBILO_HOME="$home" ORBILO_DEPLOY_CONFIG="$config" ORBILO_PROBE_PORT="$port" \
        LD_PRELOAD="$PROBE" timeout 30 "$binary" 2>/dev/null >"$out/report" || true
    awk -v t0="$((t0 / 1000))" '$1 == "first-connection" { print $2 - t0 }' "$out/report" \
        >>"$out/conn-$name"
}
connection_cases=()
for c in "${cases[@]}"; do
    read -r name home binary <<<"$c"
    case "$name" in
    in | ret | bin | bret)
        connection_cases+=("$name-ca $home $binary $ORBILO_DEPLOY_CONFIG"
            "$name-noca $home $binary $out/untrusting.plist")
        ;;
    esac
done
for ((i = 0; i < RUNS; ++i)); do
    for c in "${connection_cases[@]}"; do
        read -r name home binary config <<<"$c"
        connection "$name" "$home" "$binary" "$config"
    done
done
echo "start to the first connection to the platform, median of $RUNS alternating runs each"
for c in "${connection_cases[@]}"; do
    read -r name _ <<<"$c"
    touch "$out/conn-$name"
    echo "$name $(median <"$out/conn-$name") $(wc -l <"$out/conn-$name")"
done | awk -v labels="$(label_list)" "$LABELS_AWK"'
    {
        split($1, part, "-"); key = part[1]; with = part[2] == "ca"
        ms = $2 / 1000
        printf "  %-19s %-23s %8.1f ms (%d runs)\n", label[key],
            with ? "with trustedCAFile:" : "without trustedCAFile:", ms, $3
        if (with) withMs[key] = ms; else withoutMs[key] = ms
        if (!(key in seen)) { seen[key] = 1; keys[++count] = key }
    }
    END {
        for (i = 1; i <= count; ++i) {
            k = keys[i]
            if (withoutMs[k] <= 0)
                continue
            r = withMs[k] / withoutMs[k]
            printf "  %-19s with / without: %.2f  goal within 10 %%: %s\n", label[k], r,
                (r <= 1.10 && r >= 0.90) ? "met" : "NOT met"
        }
    }'
echo "machine load (1, 5, 15 minutes): $(cut -d' ' -f1-3 /proc/loadavg)"
