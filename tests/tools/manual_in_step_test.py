#!/usr/bin/python3
"""The manual page and --help name the same options.

    manual_in_step_test.py CONVERTER MANUAL_PAGE

Every option `quillmarsh-convert --help` prints is in the manual page the
build wrote, and every option the manual page names is in --help. Their
option lists come from one table; their synopses and descriptions are
written by hand, and an option named in one and forgotten in the other fails
here, as does a manual that lost the table's list.
"""

import re
import subprocess
import sys

# Options of find(1) in the examples of both, not the converter's.
OTHER_PROGRAMS = {"-name", "-print0"}

# An option stands alone: "-o", "--no-clobber", "--"; not "8-bit", "quillmarsh-convert",
# "./-" or a file name such as "-x.xaf".
OPTION = re.compile(r"(?:^|(?<=[\s\[|(,\"]))(--?[0-9A-Za-z][0-9A-Za-z-]*|--)(?=[\s\]|),\"]|$)", re.MULTILINE)


def options(text):
    return {found for found in OPTION.findall(text) if found not in OTHER_PROGRAMS}


def manual_text(source):
    """The page's words as a reader sees them: "\\-" is a hyphen, font changes go."""
    text = re.sub(r"\\f[BIRP]", "", source).replace("\\-", "-").replace("\\c", "")
    # A request's name (".TP", ".BR") is no word of the page.
    return "\n".join(re.sub(r"^\.[A-Za-z]+\s?", "", line) for line in text.splitlines())


def main():
    converter, page = sys.argv[1], sys.argv[2]
    run = subprocess.run([converter, "--help"], capture_output=True, text=True, check=False)
    assert run.returncode == 0, f"--help exited with {run.returncode}: {run.stderr}"
    in_help = options(run.stdout)
    with open(page, encoding="utf-8") as source:
        in_manual = options(manual_text(source.read()))
    # A guard against a pattern that finds nothing and so passes on anything.
    for known in ("--out", "-o", "--remap", "--", "-0", "--help"):
        assert known in in_help, f"{known} not found in --help: {sorted(in_help)}"
    problems = [f"{option}: in --help, not in the manual page" for option in sorted(in_help - in_manual)]
    problems += [f"{option}: in the manual page, not in --help" for option in sorted(in_manual - in_help)]
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"{len(in_help)} options in both: {' '.join(sorted(in_help))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
