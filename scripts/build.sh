#!/usr/bin/env bash
# Configures and builds into build/ (or $ORBILO_BUILD_DIR). Arguments are CMake options
# (-DNAME=VALUE) for the configure step, except `--target NAME`, which builds only that target
# (repeatable); without one, everything is built.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
options=()
targets=()
# A new folder gets line-level debug information (see ORBILO_DEBUG_INFO in CMakeLists.txt); a
# folder's own choice stays, so that no two scripts flip it and rebuild everything.
if ! grep -qs '^ORBILO_DEBUG_INFO:' "$BUILD/CMakeCache.txt"; then
    options+=(-DORBILO_DEBUG_INFO=lines)
fi
# So does its build type (a Release folder of the benchmarks stays one when the tests are built
# or run in it); a new folder is RelWithDebInfo unless an option says otherwise.
if ! grep -qs '^CMAKE_BUILD_TYPE:STRING=.' "$BUILD/CMakeCache.txt"; then
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}")
fi
while (($#)); do
    case "$1" in
    --target)
        targets+=(--target "$2")
        shift 2
        ;;
    *)
        options+=("$1")
        shift
        ;;
    esac
done
cmake -S "$ROOT" -B "$BUILD" -G Ninja "${options[@]}" >/dev/null
# ORBILO_JOBS caps the parallel compiles (several builds sharing one machine).
cmake --build "$BUILD" --parallel "${ORBILO_JOBS:-$(nproc)}" "${targets[@]}"
