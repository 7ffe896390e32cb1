#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test binary through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"

t0=$(date +%s)
"$ROOT/scripts/deps.sh"
t1=$(date +%s)
"$ROOT/scripts/lint.sh"
# The tests are asked for explicitly: a folder configured without them (an older run.sh, a
# developer's app-only build) must not leave the run with stale binaries or none.
"$ROOT/scripts/build.sh" -DORBILO_BUILD_TESTS=ON
t2=$(date +%s)
status=0
# A run in which no test was found fails: green must mean tested.
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error \
    --parallel "${ORBILO_JOBS:-$(nproc)}") || status=$?
t3=$(date +%s)
echo "Time: dependencies $((t1 - t0)) s, build $((t2 - t1)) s, tests $((t3 - t2)) s"
exit $status
