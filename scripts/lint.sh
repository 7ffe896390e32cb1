#!/usr/bin/env bash
# Checks that every C++ file of ours follows .clang-format, that no feature folder reaches
# into another one, by an include or a CMake link, and that a feature reaches the payment module
# only through its adapter (pay/adapter, target payadapter).
#
# Formatting runs one clang-format per core, and only on the files whose content changed since
# they last passed: the stamp in the build folder ($ORBILO_BUILD_DIR, else build/) lists each
# passed file with its content digest, under the clang-format version and the digest of
# .clang-format, so that a new formatter or new rules check everything again. Without a stamp
# (a clean clone) every file is checked.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_BUILD_DIR:-$ROOT/build}"
STAMP="$BUILD/lint-stamp"
JOBS="${ORBILO_JOBS:-$(nproc)}"
cd "$ROOT"
status=0

# --- Feature folders reach only the layers below them ------------------------------------------
# The feature folders of src/; app/ above them may use them all. chat/core is a layer below the
# features, not a part of the chat feature.
FEATURES=(home institution contacts courses wallet signup leads chat)
is_feature() {
    local name
    for name in "${FEATURES[@]}"; do [ "$name" = "$1" ] && return 0; done
    return 1
}
# The feature that a path under src/ belongs to; nothing for a lower layer.
feature_of() {
    local rest="${1#src/}"
    case "$rest" in chat/core | chat/core/*) return 0 ;; esac
    if is_feature "${rest%%/*}"; then echo "${rest%%/*}"; fi
}

sideways=()
past_adapter=()
if [ -d src ]; then
    includes="$(grep -rEo --include='*.cpp' --include='*.h' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' src || true)"
    # An include naming a feature's folder belongs only in that feature.
    mapfile -t -O "${#sideways[@]}" sideways < <(printf '%s\n' "$includes" |
        awk -v features="${FEATURES[*]}" '
            BEGIN { n = split(features, list, " "); for (i = 1; i <= n; i++) feature[list[i]] = 1 }
            {
                file = $0; sub(/:.*/, "", file)
                header = $0; sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
                if (header ~ /^chat\/core\//) next
                target = header; sub(/\/.*/, "", target)
                if (!(target in feature)) next
                owner = file; sub(/^src\//, "", owner)
                if (owner ~ /^chat\/core\//) owner = ""; else sub(/\/.*/, "", owner)
                if (owner != target) printf "%s includes \"%s\"\n", file, header
            }' || true)
    # Of the payment module a feature includes only the adapter's headers.
    mapfile -t -O "${#past_adapter[@]}" past_adapter < <(printf '%s\n' "$includes" |
        awk -v features="${FEATURES[*]}" '
            BEGIN { n = split(features, list, " "); for (i = 1; i <= n; i++) feature[list[i]] = 1 }
            {
                file = $0; sub(/:.*/, "", file)
                header = $0; sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
                if (header !~ /^pay\// || header ~ /^pay\/adapter\//) next
                owner = file; sub(/^src\//, "", owner)
                if (owner ~ /^chat\/core\//) next
                sub(/\/.*/, "", owner)
                if (owner in feature) printf "%s includes \"%s\"\n", file, header
            }' || true)

    # A library target that a feature folder defines is linked only from that folder, and a
    # feature links of the payment module only its adapter. A call may run over several lines;
    # each LINKS list ends at the next keyword or the parenthesis.
    links="$(find src -name CMakeLists.txt | sort |
        xargs awk -v features="${FEATURES[*]}" '
            function owner_of(path,   rest) {
                rest = path; sub(/^src\//, "", rest)
                if (rest ~ /^chat\/core(\/|$)/) return ""
                sub(/\/.*/, "", rest)
                return (rest in feature) ? rest : ""
            }
            BEGIN { n = split(features, list, " "); for (i = 1; i <= n; i++) feature[list[i]] = 1 }
            { text[FILENAME] = text[FILENAME] " " $0 }
            END {
                for (file in text) {
                    folder = file; sub(/\/CMakeLists\.txt$/, "", folder)
                    owner[file] = owner_of(folder)
                    rest = text[file]
                    while (match(rest, /orbilo_library\([^)]*\)/)) {
                        call = substr(rest, RSTART + 15, RLENGTH - 16)
                        rest = substr(rest, RSTART + RLENGTH)
                        calls[file] = calls[file] "\n" call
                        split(call, words, /[ \t]+/)
                        name = words[1] == "" ? words[2] : words[1]
                        if (owner[file] != "") target[name] = owner[file]
                        # The payment module behind its adapter: features never link it.
                        if (folder ~ /^src\/pay\// && folder !~ /^src\/pay\/adapter(\/|$)/)
                            inner[name] = folder
                    }
                }
                for (file in calls) {
                    m = split(calls[file], list2, "\n")
                    for (c = 1; c <= m; c++) {
                        k = split(list2[c], words, /[ \t]+/); linking = 0
                        for (w = 1; w <= k; w++) {
                            if (words[w] == "LINKS") { linking = 1; continue }
                            if (words[w] ~ /^(SUBDIRS|FILES|EXCLUDE)$/) { linking = 0; continue }
                            if (linking && (words[w] in target) && target[words[w]] != owner[file])
                                printf "%s links %s (src/%s)\n", file, words[w], target[words[w]]
                            if (linking && (words[w] in inner) && owner[file] != "")
                                printf "pay: %s links %s (%s)\n", file, words[w], inner[words[w]]
                        }
                    }
                }
            }' | sort || true)"
    mapfile -t -O "${#sideways[@]}" sideways < <(grep -v '^pay: ' <<<"$links" | grep . || true)
    mapfile -t -O "${#past_adapter[@]}" past_adapter < <(sed -n 's/^pay: //p' <<<"$links")
fi
if ((${#sideways[@]})); then
    echo "A folder reaches a feature folder not its own (move what both need down, to chat/core," >&2
    echo "framework/ or api/, or open the screen by its registered name):" >&2
    printf '  %s\n' "${sideways[@]}" >&2
    status=1
fi
if ((${#past_adapter[@]})); then
    echo "A feature reaches the payment module past its adapter (include pay/adapter/ and link" >&2
    echo "payadapter; what a feature needs more goes into the adapter's interface):" >&2
    printf '  %s\n' "${past_adapter[@]}" >&2
    status=1
fi

# --- Formatting --------------------------------------------------------------------------------
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build' || true)
else
    mapfile -t files < <(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune \
        -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done

header="# $(clang-format --version | head -1) $(sha1sum .clang-format 2>/dev/null | cut -c1-40)"
declare -A passed=()
if [ -f "$STAMP" ] && [ "$(head -1 "$STAMP")" = "$header" ]; then
    while read -r digest path; do passed[$path]="$digest"; done < <(tail -n +2 "$STAMP")
fi
declare -A digest_of=()
if ((${#present[@]})); then
    while read -r digest path; do digest_of[$path]="$digest"; done < <(printf '%s\0' "${present[@]}" |
        xargs -0 sha1sum)
fi
todo=()
for f in "${present[@]}"; do
    [ "${passed[$f]:-}" = "${digest_of[$f]}" ] || todo+=("$f")
done

bad=()
if ((${#todo[@]})); then
    # Batches keep every core busy; a failing file names itself in clang-format's complaint.
    report="$(mktemp)"
    trap 'rm -f "$report"' EXIT
    formatted=0
    printf '%s\0' "${todo[@]}" |
        xargs -0 -P "$JOBS" -n 16 clang-format --dry-run --Werror >/dev/null 2>"$report" ||
        formatted=$?
    mapfile -t bad < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): .*/\1/p' "$report" | sort -u)
    if ((formatted != 0 && ${#bad[@]} == 0)); then
        # clang-format failed without naming a file (it could not run or read one): nothing of
        # this run counts as passed.
        cat "$report" >&2
        bad=("${todo[@]}")
    fi
fi
echo "lint: ${#todo[@]} of ${#present[@]} files checked for formatting"

# The stamp keeps every file that passes now or passed before with the same content.
if mkdir -p "$BUILD" 2>/dev/null; then
    declare -A failed=()
    for f in "${bad[@]}"; do failed[$f]=1; done
    {
        echo "$header"
        for f in "${present[@]}"; do
            [ -n "${failed[$f]:-}" ] || echo "${digest_of[$f]} $f"
        done
    } >"$STAMP.tmp" && mv "$STAMP.tmp" "$STAMP"
fi

if ((${#bad[@]})); then
    echo "Not formatted (run clang-format -i): ${bad[*]}" >&2
    status=1
fi
exit $status
