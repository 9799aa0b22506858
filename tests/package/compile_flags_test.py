#!/usr/bin/env python3
"""The hardening flags no binary check can see, as the compiler takes them
for every file of the program and the library (cgi-bin/, quenmark/,
platform/) in this build's compile_commands.json: each compile command run
again asking the compiler itself, so a later flag that undoes one counts.

- _FORTIFY_SOURCE is 2 (the preprocessor's macros, -E -dM): hardening-check
  only sees that some checked function is imported, whatever the level.
- -fstack-clash-protection is on (-Q --help=common): no function has a
  frame large enough for probes, so no binary shows them, and
  hardening-check answers "unknown".

    compile_flags_test.py <build folder> <source folder>
"""
import json
import pathlib
import shlex
import subprocess
import sys

build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
product = [source / part for part in ("cgi-bin", "quenmark", "platform")]
commands = json.loads((build / "compile_commands.json").read_text())
failures, checked = [], 0


def ask(entry, *question):
    """The entry's compile command with -c and -o <file> left out and the
    question added; the compiler's answer."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    asked, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c":
            asked.append(arg)
    run = subprocess.run(asked + list(question), cwd=entry["directory"], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{entry['file']}: {' '.join(question)} failed: {run.stderr.strip()[:300]}")
    return run.stdout


for entry in commands:
    file = pathlib.Path(entry["file"]).resolve()
    if not any(part in file.parents for part in product):
        continue
    checked += 1
    name = file.relative_to(source)
    macros = ask(entry, "-E", "-dM")
    fortify = [line for line in macros.splitlines() if line.startswith("#define _FORTIFY_SOURCE ")]
    if fortify != ["#define _FORTIFY_SOURCE 2"]:
        failures.append(f"{name}: compiled with {fortify or 'no _FORTIFY_SOURCE'}, not _FORTIFY_SOURCE 2")
    options = ask(entry, "-Q", "--help=common")
    clash = [line.split() for line in options.splitlines() if line.split()[:1] == ["-fstack-clash-protection"]]
    if clash != [["-fstack-clash-protection", "[enabled]"]]:
        failures.append(f"{name}: -fstack-clash-protection is {clash or 'unknown to the compiler'}, not enabled")

if not checked:
    failures.append(f"no file of the program or the library in {build}/compile_commands.json")
for failure in failures:
    print(failure, file=sys.stderr)
print(f"{checked} files of the program and the library: _FORTIFY_SOURCE 2 and stack-clash probes on")
sys.exit(1 if failures else 0)
