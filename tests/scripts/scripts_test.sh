#!/usr/bin/env bash
# The scripts' behaviour, on copies in a temporary folder (nothing is planted in the tree):
#  - lint.sh refuses an include or a link into another feature's folder, a feature's include or
#    link of the payment module past its adapter, and a badly formatted file, and its stamp
#    checks again only what changed, or everything without a stamp;
#  - test.sh after run.sh (and after a folder configured without tests) builds and runs the
#    tests, and a run that finds no test fails;
#  - repeat.sh runs the tests round after round and names a test that failed in one of them.
# Usage: scripts_test.sh <checkout>
set -euo pipefail
SOURCE="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ORBILO_JOBS=2
unset ORBILO_BUILD_DIR ORBILO_DEPLOY_CONFIG
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# expect <0|1> <what> <command...>: runs the command, its output kept in $out.
expect() {
    local want="$1" what="$2" status=0
    shift 2
    out="$("$@" 2>&1)" || status=$?
    if { [ "$want" = 0 ] && [ "$status" != 0 ]; } || { [ "$want" = 1 ] && [ "$status" = 0 ]; }; then
        fail "$what (exit $status)"
        echo "$out" | tail -20 >&2
    fi
}
contains() {
    grep -qF -- "$2" <<<"$out" || fail "$1: no \"$2\" in: $(tail -5 <<<"$out")"
}

# --- lint.sh --------------------------------------------------------------------------------
LINT="$WORK/lint"
mkdir -p "$LINT/scripts" "$LINT/src/chat/core" "$LINT/src/leads" "$LINT/src/pay/adapter" \
    "$LINT/src/pay/screens" "$LINT/src/pay/core"
cp "$SOURCE/scripts/lint.sh" "$LINT/scripts/"
cp "$SOURCE/.clang-format" "$LINT/"
# Enough of the tree to hold both kinds of reach: a feature, another one and chat/core.
cp "$SOURCE"/src/leads/{CMakeLists.txt,LeadsSetup.cpp,LeadsSetup.h} "$LINT/src/leads/"
cp "$SOURCE"/src/chat/{CMakeLists.txt,ChatSetup.h} "$LINT/src/chat/"
cp "$SOURCE"/src/chat/core/{CMakeLists.txt,StudentSourceListInterface.h} "$LINT/src/chat/core/"
# The payment module: its adapter includes and links its screens, which a feature may not.
cp "$SOURCE"/src/pay/adapter/{CMakeLists.txt,ZQPayTool.h} "$LINT/src/pay/adapter/"
cp "$SOURCE"/src/pay/screens/{CMakeLists.txt,PayScreensSetup.h} "$LINT/src/pay/screens/"
cp "$SOURCE"/src/pay/core/CMakeLists.txt "$LINT/src/pay/core/"
files=$(find "$LINT/src" -name '*.cpp' -o -name '*.h' | wc -l)
lint() { ORBILO_BUILD_DIR="$LINT/build" "$LINT/scripts/lint.sh"; }

expect 0 "the copied tree lints clean" lint
contains "a clean clone checks every file" "lint: $files of $files files checked"
expect 0 "a second lint passes" lint
contains "the stamp skips unchanged files" "lint: 0 of $files files checked"

setup="$LINT/src/leads/LeadsSetup.cpp"
cp "$setup" "$WORK/LeadsSetup.cpp"
sed -i '1a #include "chat/ChatSetup.h"' "$setup"
expect 1 "a sideways include fails" lint
contains "the include is named" "src/leads/LeadsSetup.cpp includes \"chat/ChatSetup.h\""
contains "only the changed file is formatted again" "lint: 1 of $files files checked"
cp "$WORK/LeadsSetup.cpp" "$setup"
printf '#include "leads/LeadsSetup.h"\n' >"$LINT/src/chat/core/Upward.h"
expect 1 "an include of a feature from a layer below fails" lint
contains "the upward include is named" "src/chat/core/Upward.h includes \"leads/LeadsSetup.h\""
rm "$LINT/src/chat/core/Upward.h"
printf '#include "chat/core/StudentSourceListInterface.h"\n' >"$LINT/src/leads/Below.h"
expect 0 "chat/core is below every feature" lint
rm "$LINT/src/leads/Below.h"

lists="$LINT/src/leads/CMakeLists.txt"
cp "$lists" "$WORK/CMakeLists.txt"
sed -i 's/LINKS chatcore/LINKS chat chatcore/' "$lists"
expect 1 "a sideways link fails" lint
contains "the link is named" "src/leads/CMakeLists.txt links chat (src/chat)"
cp "$WORK/CMakeLists.txt" "$lists"

# A feature reaches the payment module through its adapter only: <exit>|<case>|<include>|<link>.
cp "$setup" "$WORK/LeadsSetup.cpp"
while IFS='|' read -r want what header library; do
    sed -i "1a #include \"$header\"" "$setup"
    sed -i "s/LINKS chatcore/LINKS $library chatcore/" "$lists"
    expect "$want" "$what" lint
    if [ "$want" = 1 ]; then
        contains "$what: the rule is said" "reaches the payment module past its adapter"
        contains "$what: the include is named" "src/leads/LeadsSetup.cpp includes \"$header\""
        contains "$what: the link is named" "src/leads/CMakeLists.txt links $library (src/pay/"
    fi
    cp "$WORK/LeadsSetup.cpp" "$setup"
    cp "$WORK/CMakeLists.txt" "$lists"
done <<'CASES'
1|the payment module's screens from a feature fail|pay/screens/PayScreensSetup.h|payscreens
1|the payment module's core from a feature fails|pay/core/ZQPError.h|paycore
0|the payment adapter from a feature passes|pay/adapter/ZQPayTool.h|payadapter
CASES
expect 0 "the tree is clean after the payment cases" lint

printf 'int  badlyFormatted ;\n' >"$LINT/src/leads/Badly.cpp"
expect 1 "a badly formatted file fails" lint
contains "the file is named" "Not formatted (run clang-format -i): src/leads/Badly.cpp"
contains "the others keep their stamp" "lint: 1 of $((files + 1)) files checked"
rm "$LINT/src/leads/Badly.cpp"
expect 0 "the tree is clean again" lint
rm -rf "$LINT/build"
expect 0 "without a stamp" lint
contains "everything is checked again" "lint: $files of $files files checked"

# --- test.sh and run.sh -----------------------------------------------------------------------
PROJECT="$WORK/project"
mkdir -p "$PROJECT/scripts"
cp -r "$SOURCE/tests/scripts/fixture/." "$PROJECT/"
cp "$SOURCE"/scripts/{build.sh,lint.sh,repeat.sh,run.sh,test.sh} "$PROJECT/scripts/"
cp "$SOURCE/.clang-format" "$PROJECT/"
# The packages are the real tree's business; the copy needs none.
printf '#!/usr/bin/env bash\n' >"$PROJECT/scripts/deps.sh"
chmod +x "$PROJECT/scripts/deps.sh"
BUILD="$PROJECT/build"
export ORBILO_BUILD_DIR="$BUILD"

expect 0 "run.sh on a fresh clone" "$PROJECT/scripts/run.sh"
contains "run.sh starts the app" "fixture app ran"
[ ! -e "$BUILD/tests/fixture_test" ] || fail "run.sh built the tests as well"
expect 0 "test.sh after run.sh" "$PROJECT/scripts/test.sh"
contains "the tests were built and run" "100% tests passed, 0 tests failed out of 1"

cmake -S "$PROJECT" -B "$BUILD" -DORBILO_BUILD_TESTS=OFF >/dev/null
rm -f "$BUILD/tests/fixture_test"
expect 0 "test.sh after a configure without tests" "$PROJECT/scripts/test.sh"
contains "the tests were built and run again" "100% tests passed, 0 tests failed out of 1"

expect 0 "repeat.sh with no failure" "$PROJECT/scripts/repeat.sh" 2
contains "every round is reported" "round 2/2: 100% tests passed"
contains "the summary says so" "repeat: no test failed in 2 rounds"
# The fixture's test fails its second run only.
expect 1 "repeat.sh with a test that fails once" env FIXTURE_RUNS="$WORK/runs" \
    "$PROJECT/scripts/repeat.sh" 3 -R fixture
contains "the failing round is reported" "round 2/3: 0% tests passed"
contains "the flaky test is named with its round" "fixture_test failed 1 of 3 rounds: round 2"
[ "$(cat "$WORK/runs")" = 3 ] || fail "repeat.sh ran the test $(cat "$WORK/runs") times, not 3"
expect 1 "repeat.sh refuses zero rounds" "$PROJECT/scripts/repeat.sh" 0

rm "$PROJECT/tests/fixture_test.c"
expect 1 "a run that finds no test fails" "$PROJECT/scripts/test.sh"
contains "ctest says why" "No tests were found"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "scripts: every check passed"
