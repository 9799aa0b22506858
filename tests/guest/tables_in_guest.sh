#!/usr/bin/env bash
# tables_in_guest.sh <launcher> <emulator...> -- <test program> [<argument>...]
# What a Linux cross run's test programs, built for its machine, run through
# when it goes through a guest (tests/runs.cmake, run_gtest): a test runs in
# the guest, through its launcher (guest_run.c). Listing the tests
# (--gtest_list_tests, which ctest asks for as it starts, before the guest is
# booted) asks nothing of the kernel: it goes through the emulator the run's
# toolchain file names (qemu's user mode).
set -euo pipefail
launcher=$1
shift
emulator=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  emulator+=("$1")
  shift
done
[ $# -ge 2 ] || { echo "usage: tables_in_guest.sh <launcher> <emulator...> -- <test program> [<argument>...]" >&2; exit 2; }
shift
if [ "${2:-}" = --gtest_list_tests ]; then
  exec "${emulator[@]}" "$@"
fi
exec "$launcher" "$@"
