#!/usr/bin/env bash
# Builds the whole tree with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $ORBILO_SANITIZE_BUILD_DIR) and runs every test binary there. Undefined
# behaviour stops a binary and leaks fail it, so a clean run means no finding in any test.
# Not part of .ci/run (a cold instrumented build takes far longer than its budget).
# Usage: scripts/sanitize.sh [ctest arguments...], e.g. scripts/sanitize.sh -R chat_tests
# ORBILO_JOBS caps the parallel compiles and test binaries (default: all cores).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
JOBS="${ORBILO_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

"$ROOT/scripts/deps.sh"
start=$(date +%s)
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORBILO_SANITIZE=address,undefined >/dev/null
cmake --build "$BUILD" --parallel "$JOBS"
built=$(date +%s)

# The binaries that run Qt WebEngine get their own options from the tests' CMake files.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
(cd "$BUILD" && ctest --output-on-failure --parallel "$JOBS" "$@") || status=$?
echo "sanitizer build: $((built - start)) s, tests: $(($(date +%s) - built)) s"
exit $status
