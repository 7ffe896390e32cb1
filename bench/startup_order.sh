#!/usr/bin/env bash
# Writes app/startup.order: the app's own functions that its start runs, in the order the link
# lays them out (app/CMakeLists.txt). Every page of the program the start touches is read in with
# its neighbours, so spread through the whole text the start's few functions made most of it
# resident before the first frame; listed here, they are placed together at its beginning.
# The list comes from callgrind (valgrind) runs of the start signed out and as a returning user
# against the local platform server (bench/startup_homes.sh): first what the main thread runs
# until its first frame, then what the other threads run and what follows until the program
# ends, each part by name. Run it again when the start changes much; a name that no longer
# exists is passed over, a function missing from the list only lies elsewhere.
#   bench/startup_order.sh
#   ORBILO_BUILD_DIR=build-rel bench/startup_order.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is needed to list the start's functions." >&2
    exit 1
fi
source "$ROOT/bench/startup_homes.sh"

# The signed-out home passes the introduction once first, as a returning person's would have.
ORBILO_HOME="$out/signed-out" "$APP" --exit-after-first-frame >/dev/null 2>&1
for home in signed-out returning; do
    ORBILO_HOME="$out/$home" valgrind --tool=callgrind --demangle=no --separate-threads=yes \
        --dump-before=getrusage --callgrind-out-file="$out/cg-$home" \
        "$APP" --exit-after-first-frame >/dev/null 2>&1 || true
done

# Each file names an object and a function by number once (ob=(n) name, fn=(n) name) and by the
# number alone after; a called function (cfn) belongs to the object of the cob line before it,
# else to the current one. Names keep their first place; recursion marks ('2) are dropped.
functions() {
    awk -v program="$(readlink -f "$APP")" '
        FNR == 1 { delete object; delete name; ob = ""; cob = "" }
        function parse(line) {
            id = line; sub(/^[a-z]+=\(/, "", id); sub(/\).*$/, "", id)
            label = line; if (!sub(/^[a-z]+=\([0-9]+\) /, "", label)) label = ""
        }
        /^ob=/ { parse($0); if (label != "") object[id] = label; ob = id; cob = ""; next }
        /^cob=/ { parse($0); if (label != "") object[id] = label; cob = id; next }
        /^c?fn=/ {
            called = ($0 ~ /^cfn=/)
            parse($0)
            if (label != "") name[id] = label
            owner = (called && cob != "") ? cob : ob
            cob = ""
            fn = name[id]; sub(/\047[0-9]+$/, "", fn)
            if (fn != "" && object[owner] == program && !(fn in seen)) { seen[fn] = 1; print fn }
        }' "$@"
}
first=("$out"/cg-signed-out.1-01 "$out"/cg-returning.1-01)
rest=()
for f in "$out"/cg-signed-out-* "$out"/cg-returning-*; do
    case "$f" in *-01) ;; *) rest+=("$f") ;; esac
done
# Each part sorted by name, so that a run again changes the list only where the start did (the
# threads' interleaving changes the order in which callgrind first meets each function).
functions "${first[@]}" | LC_ALL=C sort >"$out/first"
functions "${rest[@]}" "$out"/cg-signed-out-01 "$out"/cg-returning-01 |
    awk 'NR == FNR { seen[$0] = 1; next } !($0 in seen)' "$out/first" - | LC_ALL=C sort >"$out/rest"
cat "$out/first" "$out/rest" >"$ROOT/app/startup.order"
echo "app/startup.order: $(wc -l <"$ROOT/app/startup.order") functions"
