#!/usr/bin/env python3
"""Checks that every command the README and the docs that give commands
(doc/ci.md, doc/benchmarks.md) give is one that .ci/run runs, in the same
words, so that they cannot drift apart:

- each line of a fenced block (less a trailing `# comment`), but for a
  block of `text` (what the program shows);
- each inline command in the prose: a code span that starts with cmake or
  ctest.

A block (in a list item too) right after a line `<!-- not run here: WHY -->`, or a paragraph
that says "not run here", is exempt: it names what this machine cannot do
(install into the system, a hosted system, a long benchmark). Tables are
left to .ci/check_workflow.py, which holds the hosted jobs' table (in
doc/ci.md) to the workflow.

Run from the top of the repository: .ci/check_readme.py
"""
import re
import sys
from pathlib import Path

DOCUMENTS = ["README.md", "doc/ci.md", "doc/benchmarks.md"]
ci = Path(".ci/run").read_text()
problems = []
checked = 0


def check(command, where):
    """The command must stand whole in .ci/run: not as part of a longer
    word (mingw in mingw-multi) or path."""
    global checked
    checked += 1
    if not re.search(r"(?<![\w./=-])" + re.escape(command) + r"(?![\w./-])", ci):
        problems.append(f"{where}: `{command}` is not run by .ci/run in these words (run it there, or mark it "
                        "as not run here)")


def check_document(path):
    lines = Path(path).read_text().splitlines()
    # Fenced blocks.
    i = 0
    prose = []
    while i < len(lines):
        line = lines[i]
        fence = re.match(r"\s*```(\w*)\s*$", line)
        if not fence:
            prose.append((i + 1, line))
            i += 1
            continue
        previous = next((lines[j] for j in range(i - 1, -1, -1) if lines[j].strip()), "")
        exempt = previous.strip().startswith("<!-- not run here")
        i += 1
        while i < len(lines) and not lines[i].strip().startswith("```"):
            text = re.sub(r"\s+#\s.*$", "", lines[i]).strip()
            if fence.group(1) != "text" and text and not text.startswith("#") and not exempt:
                check(text, f"{path}:{i + 1}")
            i += 1
        prose.append((i + 1, ""))
        i += 1

    # Inline commands, paragraph by paragraph (a code span may break across lines).
    paragraph = []
    for number, line in prose + [(len(lines) + 1, "")]:
        if line.strip() and not line.lstrip().startswith("|"):
            paragraph.append((number, line))
            continue
        text = " ".join(l for _, l in paragraph)
        if paragraph and "not run here" not in text:
            for span in re.findall(r"`([^`]+)`", text):
                span = re.sub(r"\s+", " ", span).strip()
                if re.match(r"(cmake|ctest) ", span):
                    check(span, f"{path}:{paragraph[0][0]}")
        paragraph = []


for document in DOCUMENTS:
    check_document(document)
for text in problems:
    print(text, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"{', '.join(DOCUMENTS)}: each of their {checked} commands is run by .ci/run in the same words or marked as "
      "not run here")
