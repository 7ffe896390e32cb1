#!/usr/bin/env bash
# Installs what is missing, builds, starts the local platform server and the app against it
# (offscreen when there is no display), and stops the server when the app exits. With
# $ORBILO_DEPLOY_CONFIG naming a deployment configuration, the app uses that instead.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# `--debug` (first): the app with the developer's panel "测试工具", opened at start, built in a
# folder of its own (build-debug/) so that build/ stays what scripts/test.sh tests.
PANEL=()
if [ "${1:-}" = "--debug" ]; then
    shift
    export ORBILO_BUILD_DIR="${ORBILO_BUILD_DIR:-$ROOT/build-debug}"
    PANEL=(-DORBILO_TEST_PANEL=ON)
    set -- --test-panel "$@"
fi
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/deps.sh"
# Only the app and the server: the tests stay configured (and built by scripts/test.sh) in the
# same folder, so the two scripts never undo each other's set-up.
"$ROOT/scripts/build.sh" "${PANEL[@]}" --target orbilo --target orbilo-platform
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
export ORBILO_ASSETS="${ORBILO_ASSETS:-$ROOT/assets}"

if [ -n "${ORBILO_DEPLOY_CONFIG:-}" ]; then
    exec "$BUILD/app/orbilo" "$@"
fi

RUN_DIR="$(mktemp -d)"
SERVER_PID=""
cleanup() {
    if [ -n "$SERVER_PID" ]; then
        kill "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    rm -rf "$RUN_DIR"
}
trap cleanup EXIT

# A free port, chosen by the server; it writes the port and the app's configuration once it
# answers. Its log (verification codes included) goes to this terminal.
"$BUILD/server/orbilo-platform" serve --port-file "$RUN_DIR/port" \
    --deploy-config "$RUN_DIR/DeployConfig.plist" &
SERVER_PID=$!
for _ in $(seq 1 300); do
    [ -s "$RUN_DIR/port" ] && break
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
        echo "The local platform server did not start." >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$RUN_DIR/port" ]; then
    echo "The local platform server did not answer in time." >&2
    exit 1
fi
export ORBILO_DEPLOY_CONFIG="$RUN_DIR/DeployConfig.plist"
echo "Local platform server: https://127.0.0.1:$(cat "$RUN_DIR/port")"
"$BUILD/server/orbilo-platform" demo-account
"$BUILD/app/orbilo" "$@"
