#!/usr/bin/env bash
# tools/test.sh (what CI runs) with and without the plug-in validators. Without them, in CI
# (CI=true) it stops with an error before it installs or builds anything; elsewhere it says so in
# one line and runs the rest. With both, CI runs everything. The script under test is the
# project's own, run from a copy of the tools folder whose set-up script, cmake and ctest are
# stand-ins that note their calls.
#
#   test-script-validators.sh PATH/TO/tools/test.sh
set -euo pipefail

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/checkout/tools" "$work/bin" "$work/none" "$work/both"
cp "$1" "$work/checkout/tools/test.sh"

for stand_in in "$work/checkout/tools/setup.sh" "$work/bin/cmake" "$work/bin/ctest"; do
    printf '#!/bin/sh\necho "%s $*" >> "$CALLS"\n' "$(basename "$stand_in")" > "$stand_in"
    chmod +x "$stand_in"
done

for validator in validator pluginval; do
    printf '#!/bin/sh\n' > "$work/both/$validator"
    chmod +x "$work/both/$validator"
done

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# run CI-VALUE VALIDATORS-FOLDER: runs the script; its status, output, errors and the stand-ins'
# calls land in $work.
run() {
    : > "$work/calls"
    status=0
    if [[ "$1" == unset ]]; then
        env -u CI CALLS="$work/calls" PATH="$work/bin:$PATH" TOVI_VALIDATORS_DIR="$2" \
            bash "$work/checkout/tools/test.sh" > "$work/out" 2> "$work/err" || status=$?
    else
        env CI="$1" CALLS="$work/calls" PATH="$work/bin:$PATH" TOVI_VALIDATORS_DIR="$2" \
            bash "$work/checkout/tools/test.sh" > "$work/out" 2> "$work/err" || status=$?
    fi
}

missing="Plug-in validators not found in $work/none"

# In CI without validators: an error, and nothing installed, configured, built or run.
run true "$work/none"
[[ $status -ne 0 ]] || fail "CI without validators: exit status 0"
grep -q "^$missing" "$work/err" || fail "CI without validators: no error naming the folder: $(cat "$work/err")"
[[ ! -s "$work/calls" ]] || fail "CI without validators: went on: $(cat "$work/calls")"

# On a user's machine without validators: one line, then everything else.
run unset "$work/none"
[[ $status -eq 0 ]] || fail "without CI: exit status $status: $(cat "$work/err")"
[[ "$(grep -c "validators" "$work/out")" -eq 1 ]] || fail "without CI: not one line about the validators: $(cat "$work/out")"
grep -q "^$missing" "$work/out" || fail "without CI: the line does not name the folder"
grep -q "^setup.sh" "$work/calls" || fail "without CI: nothing set up"
grep -q "^ctest --test-dir $work/checkout/build" "$work/calls" || fail "without CI: the suite did not run"

# In CI with both validators: everything, with the validators' folder handed to the build.
run true "$work/both"
[[ $status -eq 0 ]] || fail "CI with validators: exit status $status: $(cat "$work/err")"
! grep -q "not found" "$work/out" "$work/err" || fail "CI with validators: said they were missing"
grep -q "^cmake .*-DTOVI_VALIDATORS_DIR=$work/both" "$work/calls" || fail "CI with validators: not handed to the build"
grep -q "^ctest --test-dir $work/checkout/build" "$work/calls" || fail "CI with validators: the suite did not run"

[[ $failures -eq 0 ]] && echo "tools/test.sh and the validators: all cases as expected"
exit $((failures > 0))
