#!/usr/bin/env bash
# Sends one push payload (a JSON object, at most 4 KB) to the app started with --push-socket.
#   scripts/push.sh '{"aps":{"alert":"Hello"},"f":"b"}'
# The socket is "push.sock" in the app home ($ORBILO_HOME, else the user's application-data
# folder, as the app resolves it); --home DIR names another.
set -euo pipefail

home="${ORBILO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Orbilo/Orbilo}"
if [ "${1:-}" = "--home" ]; then
    home="$2"
    shift 2
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--home DIR] '<json object>'" >&2
    exit 2
fi

python3 - "$home/push.sock" "$1" <<'PY'
import socket, sys
path, payload = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(path)
s.sendall(payload.replace("\n", " ").encode("utf-8") + b"\n")
print(s.makefile().readline().strip())
PY
