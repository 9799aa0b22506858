#!/usr/bin/env python3
"""The README's page, and docs/testing.md's commands for a run by hand,
against the built program.

- "What you see": the page block is what the program writes for the request
  the text before it names (the form body, the query string, the environment
  the block lists), line for line; only the date, the carriage returns and the
  blanks at line ends may differ (Markdown keeps neither).
- The table of line meanings: every line it quotes in its first column, and
  the one line it says a terminal gets, is in the page of such a run (a
  posted run, a run with nothing posted, one without a body, one with
  standard output on a terminal), and the terminal's run shows none of the
  three lines a pipe gets.
- docs/testing.md's "Running it by hand": the two commands, run as written,
  give the head and the no-body explanation with exit status 0, and the
  README's page.

    readme_page_test.py <source folder> <the built cgidemo>
"""
import html
import os
import pathlib
import pty
import re
import select
import subprocess
import sys

source = pathlib.Path(sys.argv[1])
program = sys.argv[2]
readme = (source / "README.md").read_text()
testing = (source / "docs/testing.md").read_text()
failures = []


def section(heading):
    start = readme.index(heading + "\n")
    end = readme.find("\n#", start + len(heading))
    return readme[start:end if end >= 0 else None]


def normalized(page):
    """The page without carriage returns, blanks at line ends and the date."""
    lines = page.replace("\r", "").split("\n")
    return [re.sub(r"the date is [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}", "the date is DATE",
                   line.rstrip(" ")) for line in lines]


def run(environment, body=b"", terminal=False):
    """The program's standard output and exit status, with only these variables."""
    if not terminal:
        done = subprocess.run([program], input=body, env=environment, capture_output=True)
        return done.stdout.decode("latin-1"), done.returncode
    leader, follower = pty.openpty()
    process = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=follower, stderr=subprocess.PIPE,
                               env=environment)
    os.close(follower)
    output = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 30)
        if not ready:
            break
        try:
            piece = os.read(leader, 65536)
        except OSError:  # the terminal's other end closed
            break
        if not piece:
            break
        output += piece
    os.close(leader)
    process.communicate(timeout=30)
    # The terminal turns each line feed into a carriage return and a line feed.
    return output.decode("latin-1").replace("\r\n", "\n"), process.returncode


# ---- What you see ----------------------------------------------------------
what = section("## What you see")
block = re.search(r"```html\n(.*?)```", what, re.S).group(1)
request = re.search(r"for the form body `([^`]*)` posted\s+to `/cgi-bin/cgidemo\?([^`]*)`", what)
body, query = request.group(1), request.group(2)
listing = block[block.index("<b>Here's your server environment</b><br>"):].split("\n")[1:]
environment = {}
for line in listing:
    entry = re.fullmatch(r"([A-Z_]+)=(.*)<br>", line)
    if entry:
        environment[entry.group(1)] = html.unescape(entry.group(2))
if environment.get("QUERY_STRING") != query or environment.get("CONTENT_LENGTH") != str(len(body)):
    failures.append("the page block's environment does not list the request the text names")
posted, status = run(environment, body.encode())
expected = normalized(block)
if normalized(posted) != expected or status != 0:
    failures.append(f"the page block differs from the program's page (exit status {status}):\n" + "\n".join(
        f"  README:  {a!r}\n  program: {b!r}" for a, b in zip(expected + [""] * 99, normalized(posted))
        if a != b)[:2000])

# ---- the table of line meanings -----------------------------------------------
rows = [line for line in what.splitlines() if line.startswith("| *")]
# The page writes the bold POST as markup.
quoted = [q for row in rows for q in re.findall(r"\*([^*]+)\*", row.split(" | ")[0].replace("**POST**", "<b>POST</b>"))]
terminal_line = re.search(r"Run from a terminal, the page instead shows one line: \*([^*]+)\*", what)
if not quoted or not terminal_line:
    failures.append("no quoted lines in the table of line meanings")
no_body, _ = run({})
nothing, _ = run({"CONTENT_LENGTH": "5", "QUERY_STRING": "a=1"}, b"item=")
on_terminal, status = run({}, terminal=True)
pages = "\n".join(normalized(posted) + normalized(no_body) + normalized(nothing))


def pattern(text):
    """A quoted line as a pattern: an ellipsis, [...] and N or n stand for what varies, a blank for any
    blanks or line ends (a quote may span two lines of the page)."""
    words = re.split(r"(…|\[…\]|\bN\b|\(n\))", html.unescape(text))
    parts = {"…": r"[\s\S]{0,200}?", "[…]": r"\[[^\n]*\]", "N": "[0-9]+", "(n)": r"\([0-9]+\)"}
    return "".join(parts.get(w, r"\s+".join(map(re.escape, w.split(" ")))) for w in words)


for text in quoted:
    if not re.search(pattern(text), pages):
        failures.append(f"the table quotes a line no page shows: {text}")
if terminal_line:
    if terminal_line.group(1) not in on_terminal or status != 0:
        failures.append(f"run on a terminal, the page has no line '{terminal_line.group(1)}':\n{on_terminal}")
    for piped in ("is running as a Windowed app", "It has not yet converted", "(Or it is running as a HTTP server"):
        if piped in on_terminal:
            failures.append(f"run on a terminal, the page still has '{piped}'")
        if piped not in no_body:
            failures.append(f"run through a pipe, the page lacks '{piped}'")

# ---- Running it by hand --------------------------------------------------------
commands = re.search(r"### Running it by hand\n\n((?:    .*\n)+)", testing).group(1).splitlines()
commands = [c.strip().split("  #")[0].replace("build/cgi-bin/cgidemo", program) for c in commands]
if len(commands) != 2:
    failures.append(f"expected two commands under docs/testing.md's Running it by hand, found {len(commands)}")
else:
    first = subprocess.run(["bash", "-c", commands[0]], capture_output=True, env={"PATH": os.environ["PATH"]})
    head = normalized(first.stdout.decode("latin-1"))
    if first.returncode != 0 or head[:len(normalized(no_body))] != normalized(no_body) or \
            not any("You need to <b>POST</b> data" in line for line in head) or \
            any("server environment" in line for line in head):
        failures.append(f"the first command gives no head and no-body explanation with exit status 0 "
                        f"(status {first.returncode}):\n{first.stdout.decode('latin-1')}")
    second = subprocess.run(["bash", "-c", commands[1]], capture_output=True, env={"PATH": os.environ["PATH"]})
    page = normalized(second.stdout.decode("latin-1"))
    cut = expected.index("<b>Here's your server environment</b><br>")
    if second.returncode != 0 or page[:cut] != expected[:cut]:
        failures.append("the second command does not give the README's page:\n" + "\n".join(page[:cut]))

for failure in failures:
    print(failure, file=sys.stderr)
print(f"the README's page, {len(quoted)} quoted lines and docs/testing.md's two commands checked against {program}")
sys.exit(1 if failures else 0)
