# Sourced by the start-up scripts of bench/: builds what they run (in $BUILD; a build folder
# made here is a RelWithDebInfo one, ORBILO_BUILD_TYPE chooses another), starts the local
# platform server as scripts/run.sh does and makes the app homes they start in, under $out
# (removed with the server on exit): signed-in, the demo owner just signed in
# (bench/startup_sign_in), and returning, signed in the same way and then synced by the app
# itself (bench/startup_returning: its IM store holds the conversations, the launch
# advertisement list is stored and its pictures cached). A signed-out home is any new folder.
# Sets APP, BARE and out.
"$ROOT/scripts/deps.sh"
configure=(-G Ninja -DORBILO_BUILD_BENCH=ON)
if [ -n "${ORBILO_BUILD_TYPE:-}" ]; then
    configure+=("-DCMAKE_BUILD_TYPE=$ORBILO_BUILD_TYPE")
elif [ ! -f "$BUILD/CMakeCache.txt" ]; then
    configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$ROOT" -B "$BUILD" "${configure[@]}" >/dev/null
cmake --build "$BUILD" --parallel "${ORBILO_JOBS:-$(nproc)}" \
    --target orbilo startup_bare startup_sign_in startup_returning first_connection_probe \
    orbilo-platform uiwebengine >/dev/null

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
for home in signed-in returning; do
    ORBILO_HOME="$out/$home" "$BUILD/bench/startup_sign_in" >/dev/null 2>&1 || {
        echo "The demo owner could not be signed in." >&2
        exit 1
    }
done
ORBILO_HOME="$out/returning" "$BUILD/bench/startup_returning" >"$out/returning.log" 2>&1 || {
    echo "The returning user's home did not sync; its log:" >&2
    cat "$out/returning.log" >&2
    exit 1
}
