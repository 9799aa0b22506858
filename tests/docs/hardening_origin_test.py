#!/usr/bin/env python3
"""docs/hardening.md's table of where each Linux flag comes from, against
this machine's dpkg-buildflags and cmake/Hardening.cmake.

The flags of the rows that name Debian 12's dpkg-buildflags are in its
output for a package built with hardening=+all, for each Debian architecture
given (the suite's Linux builds'); those of the row that names dpkg 1.22 are
not, where dpkg is older than 1.22, and are, where it is not. A flag the
table marks for one architecture ("(amd64)") is asked of that one alone.
Every flag of the table is set in cmake/Hardening.cmake.

    hardening_origin_test.py <source folder> <Debian architecture>...
"""
import os
import pathlib
import re
import subprocess
import sys

source = pathlib.Path(sys.argv[1])
ARCHITECTURES = sys.argv[2:]
doc = (source / "docs/hardening.md").read_text()
hardening = (source / "cmake/Hardening.cmake").read_text()
failures = []

rows = re.findall(r"^\| (`-.*?) \| (.*?) \|$", doc, re.MULTILINE)
rows += [(f"`{flags}`", origin) for flags, origin in re.findall(r"^\| PIE \((.*?)\) \| (.*?) \|$", doc, re.MULTILINE)]
if len(rows) < 4:
    failures.append("no table of the flags' origins in docs/hardening.md")


def flags_of(cell):
    """The flags a cell names, each with the architectures it is for: each
    backquoted text, split at blanks, <...> cut, and "(amd64)" after it
    naming its one architecture."""
    return [(f.split("<")[0], [arch] if arch else ARCHITECTURES)
            for text, arch in re.findall(r"`([^`]+)`(?: \(([a-z0-9]+)\))?", cell) for f in text.split()]


if not ARCHITECTURES:
    failures.append("no Debian architecture given")


version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "dpkg-dev"], capture_output=True, text=True,
                         check=True).stdout
older = subprocess.run(["dpkg", "--compare-versions", version, "lt", "1.22"]).returncode == 0
given = {}
for arch in ARCHITECTURES:
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all", DEB_HOST_ARCH=arch)
    for name in ("DEB_CFLAGS_MAINT_APPEND", "DEB_CPPFLAGS_MAINT_APPEND", "DEB_LDFLAGS_MAINT_APPEND"):
        env.pop(name, None)
    out = subprocess.run(["dpkg-buildflags", "--export=sh"], capture_output=True, text=True, env=env,
                         check=True).stdout
    given[arch] = " ".join(re.findall(r'^export (?:CXXFLAGS|CPPFLAGS|LDFLAGS)="(.*)"$', out, re.MULTILINE)).split()

for cell, origin in rows:
    for flag, arches in flags_of(cell):
        if flag not in hardening:
            failures.append(f"{flag}: in docs/hardening.md's table, not in cmake/Hardening.cmake")
        for arch in (a for a in arches if a in ARCHITECTURES):
            there = any(g.startswith(flag) for g in given[arch])
            if origin.startswith("Debian 12's `dpkg-buildflags`") and not there:
                failures.append(f"{flag}: the table says Debian 12's dpkg-buildflags gives it, "
                                f"dpkg-buildflags {version} does not ({arch})")
            if origin.startswith("dpkg 1.22") and there == older:
                failures.append(f"{flag}: the table says dpkg 1.22 brought it, dpkg-buildflags {version} "
                                f"{'gives' if there else 'does not give'} it ({arch})")
            if origin.startswith("GCC's default") and there:
                failures.append(f"{flag}: the table says dpkg-buildflags adds no flag for it, it does ({arch})")

for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(rows)} rows of docs/hardening.md's flags checked against dpkg-buildflags {version}")
sys.exit(1 if failures else 0)
