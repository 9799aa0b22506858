#!/usr/bin/env bash
# The README's "Building": configured where GoogleTest and clang cannot be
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
# GoogleTest not found, clang not found (an empty path counts as not found).
without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCGIDEMO_CLANG= -DCGIDEMO_CLANGXX= -DCGIDEMO_WINDOWS_TESTS=OFF
         -DCGIDEMO_ARM64_TESTS=OFF)

"$cmake" -S "$source_dir" -B "$work/plain" "${without[@]}" > "$work/plain.log" 2>&1 ||
  { cat "$work/plain.log" >&2; die "configuring without GoogleTest and clang failed"; }
grep -q "GoogleTest not found: the unit, end-to-end and bad-input tests are left out (Debian: libgtest-dev)" \
  "$work/plain.log" || fail "no message that the GoogleTest tables are left out"
grep -q "The fuzz targets need clang .*: clang not found, they are left out" "$work/plain.log" ||
  fail "no message that the fuzz targets are left out"
listed=$(cd "$work/plain" && ctest -N)
if grep -qE "linux\.|bad_input|fuzz\." <<<"$listed"; then fail "tests that need GoogleTest or clang are registered"; fi

if "$cmake" -S "$source_dir" -B "$work/required" "${without[@]}" -DCGIDEMO_TESTS_REQUIRED=ON \
     > "$work/required.log" 2>&1; then
  fail "configuring with CGIDEMO_TESTS_REQUIRED=ON and no GoogleTest succeeded"
fi
grep -q "The tests need GoogleTest (Debian: libgtest-dev)" "$work/required.log" ||
  fail "with CGIDEMO_TESTS_REQUIRED=ON, no error naming GoogleTest"
# python3 not found, GoogleTest as here.
no_python=(-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DCGIDEMO_CLANG= -DCGIDEMO_CLANGXX= -DCGIDEMO_WINDOWS_TESTS=OFF
           -DCGIDEMO_ARM64_TESTS=OFF)
"$cmake" -S "$source_dir" -B "$work/no-python" "${no_python[@]}" > "$work/no-python.log" 2>&1 ||
  { cat "$work/no-python.log" >&2; die "configuring without python3 failed"; }
grep -q "python3 not found: runs_alike and the documents' tests (tests/docs) are left out (Debian: python3)" \
  "$work/no-python.log" || fail "no message that the tests run by python3 are left out"
listed=$(cd "$work/no-python" && ctest -N)
if grep -qE "runs_alike|readme_|hardening_flags_origin" <<<"$listed"; then fail "tests that need python3 are registered"; fi
if "$cmake" -S "$source_dir" -B "$work/no-python-required" "${no_python[@]}" -DCGIDEMO_TESTS_REQUIRED=ON \
     > "$work/no-python-required.log" 2>&1; then
  fail "configuring with CGIDEMO_TESTS_REQUIRED=ON and no python3 succeeded"
fi
grep -q "The tests need python3 (Debian: python3)" "$work/no-python-required.log" ||
  fail "with CGIDEMO_TESTS_REQUIRED=ON, no error naming python3"

python3 -c 'import json, sys
presets = {p["name"]: p for p in json.load(open(sys.argv[1]))["configurePresets"]}
sys.exit(presets["suite"]["cacheVariables"].get("CGIDEMO_TESTS_REQUIRED") != "ON")' "$source_dir/CMakePresets.json" ||
  fail "the preset suite does not set CGIDEMO_TESTS_REQUIRED=ON"

finish "without GoogleTest, clang or python3 the tests that need them are left out with a message, and an error when required"
