#!/usr/bin/env bash
# Installs what is missing, builds and starts the app (offscreen when there is no display).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" -DORBILO_BUILD_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
export ORBILO_ASSETS="${ORBILO_ASSETS:-$ROOT/assets}"
exec "$BUILD/app/orbilo" "$@"
