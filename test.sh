#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Installs what a fresh
# machine lacks first. BUILD_DIR and CMAKE_ARGS select another build, and
# CTEST_EXCLUDE labels to leave out (the sanitizer pass uses them).
#
# The tests that change the machine itself (label system: the Debian package
# installed system-wide and served by the system's Apache on port 80, a
# syslog daemon on /dev/log) run only when asked:
#   ./test.sh --system    or    CGIDEMO_SYSTEM_TESTS=1 ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
system_tests=${CGIDEMO_SYSTEM_TESTS:-0}
for arg in "$@"; do
  case "$arg" in
    --system) system_tests=1 ;;
    *) echo "usage: $0 [--system]" >&2; exit 2 ;;
  esac
done
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Every test, with a missing tool an error rather than a left-out test.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} -DBUILD_TESTING=ON \
  -DCGIDEMO_TESTS_REQUIRED=ON ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j"$(nproc)"

# Labels to leave out of both runs (ctest takes one -LE only).
exclude=${CTEST_EXCLUDE:-}
if [ "$system_tests" != 1 ]; then
  exclude=${exclude:+$exclude|}system
  echo "Leaving out the tests that change the machine (label system); ./test.sh --system runs them."
fi
# The Linux tests, then the Windows ones (label wine: the same tables under
# Wine; label windows: the files of the Windows builds), when the build has
# them.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -LE "wine|windows${exclude:+|$exclude}" \
  ${CTEST_ARGS:-}
windows_tests=$(ctest --test-dir "$BUILD_DIR" -N -L 'wine|windows')
if grep -q '^ *Test *#' <<<"$windows_tests"; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -L 'wine|windows' \
    ${exclude:+-LE "$exclude"} ${CTEST_ARGS:-}
  # A Wine loader this machine cannot run (the 32-bit one on a kernel
  # without 32-bit support) leaves its tests skipped; the reason, once more.
  for note in "$BUILD_DIR"/*.cannot-run; do
    if [ -f "$note" ]; then
      echo "Skipped: the Wine tests of $(basename "$note" .cannot-run): $(cat "$note")"
    fi
  done
fi
