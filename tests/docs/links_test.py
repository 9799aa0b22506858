#!/usr/bin/env python3
"""Every relative link of the README and docs/ resolves: the file or folder
it names exists, and a #fragment names a heading of the Markdown file it
points into (its anchor as GitHub makes it: lower case, punctuation but
hyphens and underscores dropped, blanks as hyphens, -1, -2... for repeats).
Links to other sites are not followed.

    links_test.py <source folder>
"""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1]).resolve()
documents = [source / "README.md"] + sorted((source / "docs").glob("*.md"))
failures = []


def anchors(markdown):
    """The anchors of a Markdown text's headings (outside code blocks)."""
    found, seen, fenced = set(), {}, False
    for line in markdown.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        heading = None if fenced else re.match(r"#{1,6} (.*)", line)
        if heading:
            slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
    return found


links = 0
for document in documents:
    text = document.read_text()
    # Inline links and images, outside indented and fenced code.
    prose = re.sub(r"```.*?```", "", text, flags=re.S)
    prose = "\n".join(line for line in prose.splitlines() if not line.startswith("    "))
    for target in re.findall(r"\]\(([^)\s]+)\)", prose):
        if re.match(r"[a-z]+:", target):
            continue
        links += 1
        path, _, fragment = target.partition("#")
        where = (document.parent / path).resolve() if path else document
        name = f"{document.relative_to(source)}: ({target})"
        if not where.exists():
            failures.append(f"{name} names no file")
        elif fragment and where.suffix == ".md" and fragment not in anchors(where.read_text()):
            failures.append(f"{name} names no heading of {where.relative_to(source)}")

for failure in failures:
    print(failure, file=sys.stderr)
print(f"{links} relative links of {len(documents)} documents checked")
sys.exit(1 if failures else 0)
