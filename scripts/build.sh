#!/usr/bin/env bash
# Configures and builds into build/ (or $ORBILO_BUILD_DIR).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# ORBILO_JOBS caps the parallel compiles (several builds sharing one machine).
cmake --build "$BUILD" --parallel "${ORBILO_JOBS:-$(nproc)}"
