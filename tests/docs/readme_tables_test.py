#!/usr/bin/env python3
"""The documents' tables and lists against the tree they describe.

docs/testing.md: every folder at the top of the source tree, and every
folder under platform/ and tests/, is named in the table of the source
tree. Every test and workflow preset of CMakePresets.json that is not
hidden is named in the presets table, and a test preset's row names each
label its filter leaves out or takes in, and each part of the suite its
configure preset leaves out. The Windows check programs' row names every
check tests/windows/CMakeLists.txt registers. The table of runs lists
tests/runs.cmake's runs, in its order.
README.md: its words on the confinement's filter name the calls
docs/robustness.md's table (which confinement_list_matches_doc holds
against the code) allows, and those it refuses with an error.
docs/library.md: the table of entries names each entry of the library's
list (quenmark/quenmark_entries.h) once, and nothing else.
Every version the README and docs/ write (file names, project(), the
number LibVersion gives) is project()'s.

    readme_tables_test.py <source folder>
"""
import json
import pathlib
import re
import subprocess
import sys

source = pathlib.Path(sys.argv[1])
readme = (source / "README.md").read_text()
testing = (source / "docs/testing.md").read_text()
library = (source / "docs/library.md").read_text()
failures = []


def table_after(document, heading):
    """The rows of the first table after a heading in a document, as lists of cells."""
    at = document.index(heading)
    rows = []
    for line in document[at:].splitlines()[1:]:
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

layout = table_after(testing, "## The source tree")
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
        failures.append(f"docs/testing.md's table of the source tree does not name the folder {folder}")

presets = json.loads((source / "CMakePresets.json").read_text())
# The runs that an option lists (tests/runs.cmake's OPTION column), as
# (run, option): a row of its own, or a foreach over several runs.
runs_cmake = (source / "tests/runs.cmake").read_text()


def run_column(column):
    """(run, value) for each run whose row sets the column as data: in a row
    of its own, or in a foreach over several runs."""
    found = re.findall(rf"^set\(([\w-]+)_{column} (\S+)\)", runs_cmake, re.MULTILINE)
    for names, body in re.findall(r"^foreach\(run ([^)]*)\)\n(.*?)^endforeach", runs_cmake,
                                  re.MULTILINE | re.DOTALL):
        for value in re.findall(rf"^\s*set\(\$\{{run\}}_{column} (\S+)\)", body, re.MULTILINE):
            found += [(run, value) for run in names.split()]
    return found


run_options = run_column("OPTION")
if not any(option.endswith("_TESTS") for _, option in run_options):
    failures.append("no run's OPTION found in tests/runs.cmake")

# One name a run: every run has a test preset of its name, and a cross
# build configure, build and package presets of its name, whose folder is
# build/<run> and whose toolchain file is cmake/<run>.cmake.
all_runs = re.search(r"^set\(CGIDEMO_ALL_RUNS ([^)]*)\)", runs_cmake, re.MULTILINE).group(1).split()
cross_runs = [run for run, value in run_column("CROSS") if value == "ON"]
if not cross_runs:
    failures.append("no cross run found in tests/runs.cmake")


def preset_named(kind, name):
    return next((p for p in presets.get(kind, []) if p["name"] == name and not p.get("hidden")), None)


def inherited(preset, key):
    """A configure preset's field, from it or the presets it inherits."""
    if key in preset:
        return preset[key]
    parents = preset.get("inherits", [])
    for parent in [parents] if isinstance(parents, str) else parents:
        value = inherited(next(p for p in presets["configurePresets"] if p["name"] == parent), key)
        if value is not None:
            return value
    return None


for run in all_runs:
    if not preset_named("testPresets", run):
        failures.append(f"the run {run} has no test preset of its name")
for run in cross_runs:
    for kind in ("configurePresets", "buildPresets", "packagePresets"):
        if not preset_named(kind, run):
            failures.append(f"the cross run {run} has none of the {kind} of its name")
    configure = preset_named("configurePresets", run)
    if configure:
        for key, expected in (("binaryDir", f"${{sourceDir}}/build/{run}"),
                              ("toolchainFile", f"${{sourceDir}}/cmake/{run}.cmake")):
            value = (inherited(configure, key) or "").replace("${presetName}", run)
            if value != expected:
                failures.append(f"the configure preset {run}'s {key} is {value!r}, not {expected!r}")
    if not (source / f"cmake/{run}.cmake").exists():
        failures.append(f"the cross run {run} has no toolchain file cmake/{run}.cmake")
rows = table_after(testing, "| preset | build | runs |") if "| preset | build | runs |" in testing else []
if not rows:
    failures.append("no presets table (| preset | build | runs |) in docs/testing.md")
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

        # What the configure preset turns off, in the row's words: each run
        # whose option (tests/runs.cmake) it turns off, by name, and the
        # other parts of the suite.
        configure = next(p for p in presets["configurePresets"] if p["name"] == preset["configurePreset"])
        cache = configure.get("cacheVariables", {})
        for run, option in run_options:
            if cache.get(option) == "OFF" and f"`{run}`" not in " ".join(row):
                failures.append(f"the presets table's row for the test preset {name} does not name the run "
                                f"`{run}`, which its configure preset leaves out ({option}=OFF)")
        for variable, words in (("CGIDEMO_FUZZ", "fuzz"), ("CGIDEMO_SANITIZE", "valgrind"),
                                ("CGIDEMO_BENCH", "benchmark")):
            off = "ON" if variable == "CGIDEMO_SANITIZE" else "OFF"
            if cache.get(variable) == off and words not in " ".join(row):
                failures.append(f"the presets table's row for the test preset {name} does not say that its "
                                f"configure preset ({variable}={off}) leaves out the {words} tests")

# The Windows check programs: each registered check is in the row of them.
checks = re.findall(r"^\s*windows_check\(\$\{run\} (\w+) ",
                    (source / "tests/windows/CMakeLists.txt").read_text(), re.MULTILINE)
row = next((r for r in table_after(testing, "## The tests") if "Windows check programs" in r[1]), None)
if not checks or row is None:
    failures.append("no Windows checks in tests/windows/CMakeLists.txt, or no row of them in docs/testing.md")
else:
    named = set(re.findall(r"`<run>\.(\w+)`", row[0]))
    for check in sorted(set(checks) - named):
        failures.append(f"docs/testing.md's row of Windows checks does not name <run>.{check}")
    for check in sorted(named - set(checks)):
        failures.append(f"docs/testing.md's row of Windows checks names <run>.{check}, which is not registered")

# The filter: the README's words against docs/robustness.md's table.
robustness = (source / "docs/robustness.md").read_text()
calls = re.findall(r"^\| `(\w+)` \| (allowed|EPERM) \|", robustness, re.MULTILINE)
allowed = {c for c, answer in calls if answer == "allowed"}
refused = {c for c, answer in calls if answer == "EPERM"}
confined = readme[readme.index("seccomp filter then lets it"):]
lets = confined[:confined.index("; it cannot")]
named = set(re.findall(r"`(\w+)`", lets))
if not allowed or not refused:
    failures.append("no filter table (| `call` | allowed |) in docs/robustness.md")
for call in sorted(allowed - named):
    failures.append(f"the README's words on the filter leave out {call}, which docs/robustness.md allows")
for call in sorted(named - allowed):
    failures.append(f"the README's words on the filter let {call} through, which docs/robustness.md does not")
with_error = next((sentence for sentence in re.split(r"(?<=\.)\s", confined)
                   if "refused with an error" in sentence), "")
for call in sorted(refused):
    if not re.search(rf"\b{call}\b", with_error):
        failures.append(f"the README's sentence on calls refused with an error does not name {call}")

# The runs, as tests/runs.cmake lists them.
runs = re.search(r"^set\(CGIDEMO_ALL_RUNS ([^)]*)\)", (source / "tests/runs.cmake").read_text(), re.MULTILINE)
named_runs = [row[0].strip("`") for row in table_after(testing, "## The runs")]
listed_runs = runs.group(1).split() if runs else []
if not listed_runs or named_runs != listed_runs:
    failures.append(f"docs/testing.md's runs {named_runs} are not tests/runs.cmake's {listed_runs}")

# The version: project()'s, wherever the documents write it.
major, minor = re.search(r"^project\(cgidemo VERSION (\d+)\.(\d+)",
                         (source / "CMakeLists.txt").read_text(), re.MULTILINE).groups()
version, number = f"{major}.{minor}", str(int(major) * 100 + int(minor))
documents = {"README.md": readme}
documents.update({f"docs/{d.name}": d.read_text() for d in sorted((source / "docs").glob("*.md"))})
for name, text in documents.items():
    for pattern, want in ((r"cgidemo[_-](\d+\.\d+)[_-]", version), (r"VERSION (\d+\.\d+)", version),
                          (r"`LibVersion\(\)` gives (\d+)", number), (r"(\d+) for \d+\.\d+\)", number),
                          (r"\d+ for (\d+\.\d+)\)", version)):
        for found in re.findall(pattern, text):
            if found != want:
                failures.append(f"{name} writes the version as {found} (/{pattern}/), project() says {want}")

entries = re.findall(r"^\s*ENTRY\((\w+),", (source / "quenmark/quenmark_entries.h").read_text(), re.MULTILINE)
in_table = [name for row in table_after(library, "| entry | what it does |") for name in re.findall(r"`(\w+)\(", row[0])]
if sorted(in_table) != sorted(entries):
    failures.append(f"docs/library.md's table of entries names {sorted(in_table)}, the list {sorted(entries)}")

for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(folders)} folders, the presets, {len(checks)} Windows checks, {len(calls)} filter rows and "
      f"{len(entries)} entries checked against the README and docs/")
sys.exit(1 if failures else 0)
