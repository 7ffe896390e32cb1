#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $ORBILO_FUZZ_BUILD_DIR) and runs each for SECONDS seconds (default 60)
# from its committed seed corpus. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# New interesting inputs collect in <build>/fuzz-corpus/<target>; a crash leaves its input in
# <build>/fuzz-artifacts/ (add it to the target's seed corpus and as a test in the normal suite).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORBILO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
DURATION="${1:-60}"
shift || true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

"$ROOT/scripts/deps.sh"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORBILO_BUILD_FUZZ=ON -DORBILO_SANITIZE=address,undefined -DORBILO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target fuzz --parallel "${ORBILO_FUZZ_JOBS:-$(nproc)}"

if (($#)); then
    targets=("$@")
else
    targets=()
    for source in "$ROOT"/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$BUILD/fuzz-artifacts"
failed=()
summary=()
for target in "${targets[@]}"; do
    corpus="$BUILD/fuzz-corpus/$target"
    log="$BUILD/fuzz-artifacts/$target.log"
    mkdir -p "$corpus"
    echo "== $target: $DURATION s"
    status=0
    # Pictures are decoded by the system's Qt, which gives no coverage back: the target lives on
    # mutations of its real pictures, and past a few kilobytes an input only decodes slower.
    case "$target" in
        fuzz_image_decode) max_len=4096 ;;
        *) max_len=16384 ;;
    esac
    "$BUILD/fuzz/$target" -max_total_time="$DURATION" -timeout=20 -rss_limit_mb=2560 \
        -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$BUILD/fuzz-artifacts/$target-" \
        "$corpus" "$ROOT/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    if ((status != 0)); then
        failed+=("$target")
        summary+=("$target: FAILED after $runs runs (see $log)")
        tail -n 40 "$log"
    else
        summary+=("$target: clean, $runs runs in $DURATION s")
    fi
done
printf '%s\n' "${summary[@]}"
((${#failed[@]} == 0))
