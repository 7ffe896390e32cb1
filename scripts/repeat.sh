#!/usr/bin/env bash
# Runs the test suite N times in a row, each round every CTest entry in parallel as
# scripts/test.sh runs them, and reports each entry that failed in any round: how often, in
# which rounds, and the log that holds its output. A test that fails one run in twenty shows
# here before CI meets it.
# Usage: scripts/repeat.sh [N] [ctest arguments...]   (N defaults to 5)
#   scripts/repeat.sh 20                        # the whole suite twenty times
#   scripts/repeat.sh 20 -R 'contacts|signup'   # only the entries matching the pattern
#   taskset -c 0,1 scripts/repeat.sh 5          # on two cores
# ORBILO_JOBS caps the entries run at once (default: the cores this process may use);
# ORBILO_BUILD_DIR picks the build (default build/; a sanitizer build works the same way).
# It builds first, so the rounds run the tree as it is. Logs go to <build>/repeat/<start time>/.
# Exit status: 0 when no entry failed in any round, 1 otherwise.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
JOBS="${ORBILO_JOBS:-$(nproc)}"
rounds=5
if (($#)) && [[ "$1" =~ ^[0-9]+$ ]]; then
    rounds="$1"
    shift
fi
((rounds > 0)) || { echo "repeat: the number of rounds must be at least 1" >&2; exit 2; }

"$ROOT/scripts/build.sh" -DORBILO_BUILD_TESTS=ON
LOGS="$BUILD/repeat/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$LOGS"
# What else ran on the machine matters to a flake: each round notes the load around it.
load() { cut -d' ' -f1-3 /proc/loadavg; }

declare -A failed_in=()
failed_rounds=0
for ((round = 1; round <= rounds; round++)); do
    log="$LOGS/round-$round.log"
    rm -f "$BUILD/Testing/Temporary/LastTestsFailed.log"
    before=$(load)
    start=$(date +%s)
    status=0
    (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error \
        --parallel "$JOBS" "$@") >"$log" 2>&1 || status=$?
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (exit $status)")
    echo "round $round/$rounds: $summary in $(($(date +%s) - start)) s, load $before -> $(load)"
    ((status == 0)) && continue
    failed_rounds=$((failed_rounds + 1))
    # Entries listed as failed ("N:name"); a run that failed before testing lists none.
    names=$(cut -d: -f2- "$BUILD/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
    [ -n "$names" ] || names="(ctest itself, exit $status)"
    while IFS= read -r name; do
        failed_in[$name]="${failed_in[$name]:-}${failed_in[$name]:+ }$round"
    done <<<"$names"
done

echo
if ((failed_rounds == 0)); then
    echo "repeat: no test failed in $rounds rounds (logs: $LOGS)"
    exit 0
fi
echo "repeat: $failed_rounds of $rounds rounds had failures (logs: $LOGS/round-N.log)"
while IFS= read -r name; do
    read -ra list <<<"${failed_in[$name]}"
    echo "  $name failed ${#list[@]} of $rounds rounds: round ${list[*]}"
done < <(printf '%s\n' "${!failed_in[@]}" | sort)
exit 1
