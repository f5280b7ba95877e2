#!/usr/bin/env bash
# Sets up what is missing, builds everything with the tests and benchmarks, and runs the whole test
# suite through ctest: first the main build, then the concurrency stress tests once more in a
# build of their own under ThreadSanitizer, which fails them on any data race.
#
# The main suite includes Steinberg's VST3 validator and pluginval on the built bundle when they
# are in ../shared/validators beside the checkout (TOVI_VALIDATORS_DIR overrides the folder).
# Without them (a user's machine) the run says so in one line and goes on without those tests; in
# CI (CI=true) that is an error, reported before anything is installed or built.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
validators="${TOVI_VALIDATORS_DIR:-$here/../shared/validators}"

if [[ ! -x "$validators/validator" || ! -x "$validators/pluginval" ]]; then
    if [[ "${CI:-}" == true ]]; then
        echo "Plug-in validators not found in $validators: CI (CI=true) runs the VST3 validator and pluginval, so this run stops" >&2
        exit 1
    fi
    echo "Plug-in validators not found in $validators: the VST3 validator and pluginval do not run"
fi

"$here/tools/setup.sh"

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTOVI_BUILD_TESTS=ON -DTOVI_BUILD_BENCHMARKS=ON -DTOVI_VALIDATORS_DIR="$validators"
cmake --build "$here/build" -j "$jobs"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

cmake -S "$here" -B "$here/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOVI_SANITIZER=thread -DTOVI_BUILD_TESTS=ON -DTOVI_BUILD_BENCHMARKS=OFF
cmake --build "$here/build-tsan" -j "$jobs" --target tovi_stress_tests
TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$here/build-tsan" --output-on-failure -L stress
