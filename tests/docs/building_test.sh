#!/usr/bin/env bash
# docs/testing.md's "Building": configured where GoogleTest and clang cannot be
# found, the build leaves the GoogleTest tables and the fuzz targets out,
# each with a message naming the Debian package, and configures; the same
# where python3 cannot be found (GoogleTest as this machine has it) for the
# tests run by python3; with CGIDEMO_TESTS_REQUIRED=ON (./test.sh's preset
# suite) each is an error.
# Only configured, never built.
#   building_test.sh <cmake> <work folder>
. "$(dirname "$0")/../support/common.sh"
cmake=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
# left_out <case> <tests' regex> <error> <flags...>: configured with the
# flags (and clang not found: an empty path counts as not found), each line
# of $messages is said and no test matching the regex is registered; with
# CGIDEMO_TESTS_REQUIRED=ON too, configuring fails with the error.
# The cross runs are off, each by its option (tests/runs.cmake), so only
# what this build itself needs is looked for.
mapfile -t runs_off < <(sed -n 's/^option(\(CGIDEMO_[A-Z0-9_]*_TESTS\) .*/-D\1=OFF/p' "$source_dir/tests/runs.cmake")
[ "${#runs_off[@]}" -gt 0 ] || die "no run options in tests/runs.cmake"
common=(-DCGIDEMO_CLANG= -DCGIDEMO_CLANGXX= "${runs_off[@]}")
left_out() {
  local case=$1 tests=$2 error=$3 message
  shift 3
  "$cmake" -S "$source_dir" -B "$work/$case" "${common[@]}" "$@" > "$work/$case.log" 2>&1 ||
    { cat "$work/$case.log" >&2; die "configuring $case failed"; }
  for message in "${messages[@]}"; do
    grep -q "$message" "$work/$case.log" || fail "$case: no message '$message'"
  done
  if (cd "$work/$case" && ctest -N) | grep -qE "$tests"; then fail "$case: tests that need it are registered"; fi
  if "$cmake" -S "$source_dir" -B "$work/$case-required" "${common[@]}" "$@" -DCGIDEMO_TESTS_REQUIRED=ON \
       > "$work/$case-required.log" 2>&1; then
    fail "$case: configuring with CGIDEMO_TESTS_REQUIRED=ON succeeded"
  fi
  grep -q "$error" "$work/$case-required.log" || fail "$case: with CGIDEMO_TESTS_REQUIRED=ON, no error '$error'"
}

messages=("GoogleTest not found: the unit, end-to-end and bad-input tests are left out (Debian: libgtest-dev)"
          "The fuzz targets need clang .*: clang not found, they are left out")
left_out without-gtest-and-clang "linux\.|bad_input|fuzz\." "The tests need GoogleTest (Debian: libgtest-dev)" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
# GoogleTest as this machine has it.
messages=("python3 not found: runs_alike and the documents' tests (tests/docs) are left out (Debian: python3)")
left_out without-python3 "runs_alike|readme_|hardening_flags_origin" "The tests need python3 (Debian: python3)" \
  -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON

python3 -c 'import json, sys
presets = {p["name"]: p for p in json.load(open(sys.argv[1]))["configurePresets"]}
sys.exit(presets["suite"]["cacheVariables"].get("CGIDEMO_TESTS_REQUIRED") != "ON")' "$source_dir/CMakePresets.json" ||
  fail "the preset suite does not set CGIDEMO_TESTS_REQUIRED=ON"

finish "without GoogleTest, clang or python3 the tests that need them are left out with a message, and an error when required"
