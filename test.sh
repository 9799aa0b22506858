#!/usr/bin/env bash
# Builds everything and runs the whole test suite: installs what a fresh
# machine lacks, then runs the workflow preset suite (CMakePresets.json):
# configure and build in build/, the tests of the Linux build, then those of
# the Windows runs under Wine.
#
# The tests that change the machine itself (label system: the Debian package
# installed system-wide and served by the system's Apache on port 80, a
# syslog daemon on /dev/log) run only when asked, by the workflow
# suite-with-system:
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
started=$SECONDS
./scripts/install-deps.sh
echo "== installing what this machine lacks took $((SECONDS - started)) s"
workflow=suite
if [ "$system_tests" = 1 ]; then
  workflow=suite-with-system
else
  echo "Leaving out the tests that change the machine (label system); ./test.sh --system runs them."
fi
# Every core for building and testing.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset "$workflow"
