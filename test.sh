#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Installs what a fresh
# machine lacks first. BUILD_DIR and CMAKE_ARGS select another build, and
# CTEST_EXCLUDE labels to leave out (the sanitizer pass uses them).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Every test, with a missing tool an error rather than a left-out test.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} -DBUILD_TESTING=ON \
  -DCGIDEMO_TESTS_REQUIRED=ON ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j"$(nproc)"
# The Linux tests, then the Windows ones (label wine: the same tables under
# Wine; label windows: the files of the Windows builds).
# CTEST_EXCLUDE names labels to leave out of both (ctest takes one -LE only).
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -LE "wine|windows${CTEST_EXCLUDE:+|$CTEST_EXCLUDE}" \
  ${CTEST_ARGS:-}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -L 'wine|windows' \
  ${CTEST_EXCLUDE:+-LE "$CTEST_EXCLUDE"} ${CTEST_ARGS:-}
