#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test binary through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"

t0=$(date +%s)
"$ROOT/scripts/deps.sh"
t1=$(date +%s)
"$ROOT/scripts/lint.sh"
"$ROOT/scripts/build.sh"
t2=$(date +%s)
status=0
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${ORBILO_JOBS:-$(nproc)}") || status=$?
t3=$(date +%s)
echo "Time: dependencies $((t1 - t0)) s, build $((t2 - t1)) s, tests $((t3 - t2)) s"
exit $status
