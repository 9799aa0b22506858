#!/usr/bin/env python3
"""Each Linux run runs every row the run linux runs of the suites it is
given (tests/CMakeLists.txt: a cross build every suite linux runs, valgrind
those its row names; SUITES in tests/runs.cmake): a run through a guest
machine or under valgrind leaves no row out by accident. The rows are read
as ctest lists them in the build (the tables are listed when ctest starts),
a suite's tests by its label.

    runs_alike_test.py <ctest> <build folder> <run>:<suite>,<suite>... ...
    runs_alike_test.py --listing <file> <run>:<suite>,<suite>... ...

With --listing, the rows are read from a file of ctest's listing instead
(runs_alike_checked feeds it listings where a run lacks a row, or has one
more, to see that the first fails and the second passes).
"""
import json
import subprocess
import sys

if sys.argv[1] == "--listing":
    with open(sys.argv[2]) as listing:
        listed = json.load(listing)
else:
    ctest, build = sys.argv[1], sys.argv[2]
    listed = json.loads(subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True,
                                       text=True, check=True).stdout)


def rows(run, suite):
    """The names after '<run>.' of the run's tests labelled suite."""
    found = set()
    for test in listed["tests"]:
        labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
        if run in labels and suite in labels and test["name"].startswith(run + "."):
            # A parameterised test's name ends with GoogleTest's comment.
            found.add(test["name"][len(run) + 1:].split("  #")[0])
    return found


failures = []
for spec in sys.argv[3:]:
    run, suites = spec.split(":")
    for suite in suites.split(","):
        reference = rows("linux", suite)
        if not reference:
            failures.append(f"the run linux lists no test of the suite {suite}")
        missing = sorted(reference - rows(run, suite))
        for name in missing[:20]:
            failures.append(f"{run} lacks the row {suite} {name}, which linux runs")
        if len(missing) > 20:
            failures.append(f"... and {len(missing) - 20} more rows of {suite}")
        if not missing:
            print(f"{run}: every row of {suite} that linux runs ({len(reference)})")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
