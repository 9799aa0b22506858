#!/usr/bin/env python3
"""The README's layout, presets and entries tables against the tree they describe.

Every folder at the top of the source tree, and every folder under
platform/ and tests/, is named in the layout table. Every test and
workflow preset of CMakePresets.json that is not hidden is named in the
presets table, and a test preset's row names each label its filter leaves
out or takes in. The support library's table names each entry of the
library's list (quenmark/quenmark_entries.h) once, and nothing else.

    readme_tables_test.py <source folder>
"""
import json
import pathlib
import re
import subprocess
import sys

source = pathlib.Path(sys.argv[1])
readme = (source / "README.md").read_text()
failures = []


def table_after(heading):
    """The rows of the first table after a heading, as lists of cells."""
    at = readme.index(heading)
    rows = []
    for line in readme[at:].splitlines()[1:]:
        if line.startswith("|"):
            rows.append([c.strip() for c in line.strip("|").split("|")])
        elif rows:
            break
    # Past the header and its rule (a heading's table starts with its header).
    return rows[2:] if heading.startswith("#") else rows[1:]


# Folders git knows of (tracked files), so build folders never count.
files = subprocess.run(["git", "-C", str(source), "ls-files"], capture_output=True, text=True,
                       check=True).stdout.split()
folders = {f.split("/")[0] for f in files if "/" in f and not f.startswith(".")}
for parent in ("platform", "tests"):
    folders |= {"/".join(f.split("/")[:2]) for f in files if f.startswith(parent + "/") and f.count("/") >= 2}

layout = table_after("### Layout")
named = {row[0].strip("`").rstrip("/") for row in layout}
names_in_text = set(re.findall(r"`([^`]+)`", " ".join(row[1] for row in layout)))
for folder in sorted(folders):
    top, _, sub = folder.partition("/")
    if not sub:
        ok = top in named
    else:
        ok = top in named and (sub in names_in_text or f"{top}/{sub}" in names_in_text
                               or f"{sub}/" in names_in_text or f"{top}/{sub}/" in names_in_text)
    if not ok:
        failures.append(f"the layout table does not name the folder {folder}")

presets = json.loads((source / "CMakePresets.json").read_text())
rows = table_after("| preset | build | runs |") if "| preset | build | runs |" in readme else []
if not rows:
    failures.append("no presets table (| preset | build | runs |) in the README")
# The table is about which tests run where: the test and workflow presets.
for kind, key in (("test", "testPresets"), ("workflow", "workflowPresets")):
    for preset in presets.get(key, []):
        if preset.get("hidden"):
            continue
        name = preset["name"]
        row = next((r for r in rows if f"`{name}`" in r[0] and r[0].startswith(kind)), None)
        if row is None:
            failures.append(f"the presets table has no row for the {kind} preset {name}")
            continue
        if kind != "test":
            continue
        for way in ("exclude", "include"):
            labels = preset.get("filter", {}).get(way, {}).get("label")
            for label in (labels.split("|") if labels else []):
                # Named as a label, or in words (the Windows runs).
                if not re.search(rf"\b{re.escape(label)}\b", " ".join(row), re.IGNORECASE):
                    failures.append(f"the presets table's row for the test preset {name} does not name the "
                                    f"label {label} its filter {way}s")

entries = re.findall(r"^\s*ENTRY\((\w+),", (source / "quenmark/quenmark_entries.h").read_text(), re.MULTILINE)
in_table = [name for row in table_after("| entry | what it does |") for name in re.findall(r"`(\w+)\(", row[0])]
if sorted(in_table) != sorted(entries):
    failures.append(f"the README's table of entries names {sorted(in_table)}, the list {sorted(entries)}")

for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(folders)} folders, the presets and {len(entries)} entries checked against the README")
sys.exit(1 if failures else 0)
