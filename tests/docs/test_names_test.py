#!/usr/bin/env python3
"""The tests docs/robustness.md names as evidence exist: each name written
as "e2e `...`", "bad_input `...`" or "unit `...`" (several after one word,
separated by commas) matches a test of that suite's GoogleTest programs,
as --gtest_list_tests lists them. A name is <suite>[.<test>][/<case>], read
against the full names <instantiation>/<suite>.<test>/<case>; a * in it
stands for any characters. A unit name may also be a file under tests/unit.

    test_names_test.py <source folder> e2e=<program> bad_input=<program> unit=<program>...
"""
import pathlib
import re
import subprocess
import sys

source = pathlib.Path(sys.argv[1])
programs = {}
for argument in sys.argv[2:]:
    suite, program = argument.split("=", 1)
    programs.setdefault(suite, []).append(program)


def listed(program):
    """The full test names a GoogleTest program lists."""
    out = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    names, group = [], ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            group = line.split("#")[0].strip()
        else:
            names.append(group + line.split("#")[0].strip())
    return names


tests = {suite: [n for p in ps for n in listed(p)] for suite, ps in programs.items()}
failures = []
checked = 0
doc = (source / "docs/robustness.md").read_text()
for suite, names in re.findall(r"\b(e2e|bad_input|unit) (`[^`]+`(?:, `[^`]+`)*)", doc):
    for name in re.findall(r"`([^`]+)`", names):
        checked += 1
        if suite == "unit" and name.startswith("tests/unit/"):
            if not (source / name).is_file():
                failures.append(f"unit `{name}`: no such file")
            continue
        head, _, case = name.partition("/")
        pattern = r"(^|/)" + re.escape(head).replace(r"\*", ".*") + (r"\." if "." not in head else r"(/|$)")
        if "." not in head:
            pattern += ".*"
        if case:
            pattern += r".*/" + re.escape(case).replace(r"\*", ".*") + "$"
        if suite not in tests:
            failures.append(f"{suite} `{name}`: no program of the suite {suite} given")
        elif not any(re.search(pattern, t) for t in tests[suite]):
            failures.append(f"{suite} `{name}`: no such test in the {suite} programs")

for failure in failures:
    print("docs/robustness.md:", failure, file=sys.stderr)
print(f"{checked} test names of docs/robustness.md checked against the programs' lists")
sys.exit(1 if failures or not checked else 0)
