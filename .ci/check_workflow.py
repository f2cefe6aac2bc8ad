#!/usr/bin/env python3
"""Checks the hosted workflow against the project, where its jobs cannot run:

- every action is one this check knows, pinned to a full commit, with
  its caching off;
- the workflow reads the repository and may do nothing else;
- every preset a job names exists, of the kind the command takes, and
  every script it calls is in the repository;
- the table of the hosted jobs in doc/ci.md names the same jobs, each with
  the same presets as the job runs.

Run from the top of the repository: .ci/check_workflow.py [WORKFLOW]
With --test-presets-of CONFIGURE_PRESET, it prints instead, one a line,
the test presets the jobs run on that configure preset's build, for CI to
run them where it can.
"""
import json
import re
import sys
from pathlib import Path

import yaml

arguments = sys.argv[1:]
test_presets_of = None
if arguments[:1] == ["--test-presets-of"]:
    if len(arguments) < 2:
        sys.exit("usage: .ci/check_workflow.py [--test-presets-of CONFIGURE_PRESET] [WORKFLOW]")
    test_presets_of = arguments[1]
    arguments = arguments[2:]
WORKFLOW = Path(arguments[0] if arguments else ".github/workflows/ci.yml")
# Where the table of the hosted jobs is.
JOBS_TABLE = "doc/ci.md"
problems = []


def problem(text):
    problems.append(text)


workflow = yaml.safe_load(WORKFLOW.read_text())
presets = json.loads(Path("CMakePresets.json").read_text())
kinds = {
    "configure": {p["name"] for p in presets["configurePresets"]},
    "build": {p["name"] for p in presets["buildPresets"]},
    "test": {p["name"] for p in presets["testPresets"]},
    "workflow": {p["name"] for p in presets["workflowPresets"]},
}
workflow_steps = {p["name"]: p["steps"] for p in presets["workflowPresets"]}

if workflow.get("permissions") != {"contents": "read"}:
    problem(f"the workflow's permissions are {workflow.get('permissions')!r}, not contents: read alone")


def commands(step):
    """The shell text a step runs: its own run, or the run and prepare
    scripts it hands to an action (a virtual machine's, say)."""
    texts = [step.get("run", "")]
    with_ = step.get("with") or {}
    texts += [str(with_.get(key, "")) for key in ("run", "prepare")]
    return "\n".join(t for t in texts if t)


# cmake --workflow --preset X, cmake --build --preset X, cmake --preset X,
# ctest --preset X: the kind of preset each command takes.
PRESET = re.compile(r"\b(cmake|ctest)((?:\s+--(?:workflow|build))?)\s+--preset[ =](\S+)")


def presets_named(text):
    """(kind, name) of every preset the commands in `text` name."""
    return {(option.strip().lstrip("-") or ("test" if tool == "ctest" else "configure"), name)
            for tool, option, name in PRESET.findall(text)}


SCRIPT = re.compile(r"(?:^|\s)(\.?[\w.-]+(?:/[\w.-]+)+\.(?:sh|py))\b")

# Every action the jobs may use, with the input that stops it caching
# (None: it caches nothing unasked). An action not named here fails the
# check until someone has looked at how it caches.
KNOWN_ACTIONS = {
    "actions/checkout": None,
    "msys2/setup-msys2": ("cache", False),
    "vmactions/freebsd-vm": ("disable-cache", True),
}

used_by_job = {}
test_presets_used = set()
for job_id, job in (workflow.get("jobs") or {}).items():
    if "permissions" in job:
        problem(f"job {job_id} sets permissions of its own: {job['permissions']!r}")
    used = set()
    for step in job.get("steps", []):
        uses = step.get("uses")
        if uses:
            if not re.fullmatch(r"[\w.-]+/[\w./-]+@[0-9a-f]{40}", uses):
                problem(f"job {job_id}: {uses} is not pinned to a full commit")
            with_ = step.get("with") or {}
            action = uses.split("@")[0]
            if action not in KNOWN_ACTIONS:
                problem(f"job {job_id} uses {action}, which this check does not know: name it, and how it caches")
            elif KNOWN_ACTIONS[action] is not None:
                key, off = KNOWN_ACTIONS[action]
                if with_.get(key) is not off:
                    problem(f"job {job_id}: {action} caches unless told not to ({key}: {str(off).lower()})")
        text = commands(step)
        for kind, name in presets_named(text):
            if name not in kinds[kind]:
                problem(f"job {job_id} runs a {kind} preset {name}: there is none of that name")
                continue
            used.add((kind, name))
            if kind == "test":
                test_presets_used.add(name)
            elif kind == "workflow":
                test_presets_used.update(s["name"] for s in workflow_steps[name] if s["type"] == "test")
        for script in SCRIPT.findall(text):
            if not Path(script).is_file():
                problem(f"job {job_id} calls {script}, which is not in the repository")
    if not used:
        problem(f"job {job_id} names no preset")
    used_by_job[job_id] = used

# doc/ci.md: the table of the hosted jobs, the one whose header begins
# "| Job |": each row a hosted job (`job-id` in its first column), whose
# third column ("What it runs") names in backticks the presets the job runs;
# the columns after it say what .ci/run checks of the job here. Every row is
# taken, whatever it names, so that a row for a job the workflow lacks is
# seen too.
table_rows = {}
in_table = False
for line in Path(JOBS_TABLE).read_text().splitlines():
    if re.match(r"\|\s*Job\s*\|", line):
        in_table = True
        continue
    if not in_table:
        continue
    if not line.startswith("|"):
        break
    if re.fullmatch(r"\|[\s|:-]*", line):
        continue
    match = re.match(r"\|\s*`([\w-]+)`\s*\|(.*)\|\s*$", line)
    if not match:
        problem(f"{JOBS_TABLE}'s table of hosted jobs has a row that names no job (`job-id`): {line}")
        continue
    columns = match.group(2).split("|")
    runs = columns[1] if len(columns) > 1 else ""
    if match.group(1) in table_rows:
        problem(f"{JOBS_TABLE}'s table of hosted jobs has two rows for {match.group(1)}")
    table_rows[match.group(1)] = presets_named(runs.replace("`", " "))
if not in_table:
    problem(f"{JOBS_TABLE} has no table of hosted jobs (a header beginning | Job |)")
for job_id, used in used_by_job.items():
    if job_id not in table_rows:
        problem(f"{JOBS_TABLE}'s table of hosted jobs has no row for {job_id}")
    elif table_rows[job_id] != used:
        problem(f"{JOBS_TABLE} says job {job_id} runs (kind, preset) {sorted(table_rows[job_id])}; "
                f"it runs {sorted(used)}")
for job_id in table_rows.keys() - used_by_job.keys():
    problem(f"{JOBS_TABLE}'s table of hosted jobs names {job_id}, which the workflow does not have")

if test_presets_of is not None and not problems:
    for preset in presets["testPresets"]:
        if preset["name"] in test_presets_used and preset.get("configurePreset") == test_presets_of:
            print(preset["name"])
    sys.exit(0)

for text in problems:
    print(f"{WORKFLOW}: {text}", file=sys.stderr)
if problems:
    sys.exit(1)
print(f"{WORKFLOW}: {len(used_by_job)} jobs; every action pinned, every preset and script found, {JOBS_TABLE} agrees")
