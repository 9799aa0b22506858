#!/usr/bin/env python3
"""The library's entries against their one list, quenmark/quenmark_entries.h.

quenmark.h declares exactly the listed entries (QUENMARK_API), and the built
library exports exactly them and the result functions its automation headers
mark AUTOMATION_SHARED, nothing else.

    library_entries_test.py <source folder> <libquenmark.so> <nm>
"""
import pathlib
import re
import subprocess
import sys

source, library, nm = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
failures = []


def differ(what, got, expected):
    if got != expected:
        failures.append(f"{what}: {sorted(got - expected)} beyond the list, {sorted(expected - got)} missing")


listed = re.findall(r"^\s*ENTRY\((\w+),", (source / "quenmark/quenmark_entries.h").read_text(), re.MULTILINE)
if len(listed) != len(set(listed)) or not listed:
    failures.append(f"the list of entries is empty or names one twice: {listed}")
entries = set(listed)

header = (source / "quenmark/include/quenmark.h").read_text()
declared = set(re.findall(r"^QUENMARK_API\s[^;(]*?\b(\w+)\(", header, re.MULTILINE))
differ("quenmark.h's declarations", declared, entries)

results = set()
for name in ("counted_string.h", "value.h"):
    text = (source / "platform/automation" / name).read_text()
    results |= set(re.findall(r"^AUTOMATION_SHARED\s[^;(]*?\b(\w+)\(", text, re.MULTILINE))
if not results:
    failures.append("the automation headers mark no function AUTOMATION_SHARED")

symbols = subprocess.run([nm, "-D", "--defined-only", library], capture_output=True, text=True, check=True).stdout
exported = {line.split()[-1] for line in symbols.splitlines() if line.split()[1:2] == ["T"]}
differ(f"{library}'s exports", exported, entries | results)

for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(entries)} entries and {len(results)} result functions checked against the list")
sys.exit(1 if failures else 0)
