#!/usr/bin/env python3
"""A manual page against its program.

  check_manual.py reads PAGE            man and lexgrog read the built page without a warning
  check_manual.py help SOURCE PROGRAM   the page's options are the ones PROGRAM --help lists

Exit 77 means the check could not run here (man-db is not installed).
"""
import re
import shutil
import subprocess
import sys


def reads(page):
    if not shutil.which("man") or not shutil.which("lexgrog"):
        print("man-db is not installed: the page is not checked")
        return 77
    shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                           capture_output=True, text=True)
    if shown.returncode != 0 or shown.stderr.strip():
        print(f"man reads {page} with warnings:\n{shown.stderr}")
        return 1
    whatis = subprocess.run(["lexgrog", page], capture_output=True, text=True)
    if whatis.returncode != 0 or " - " not in whatis.stdout:
        print(f"lexgrog finds no name line in {page}: {whatis.stdout}{whatis.stderr}")
        return 1
    return 0


def words(column):
    """The switches, commands and arguments of one entry, its markup taken away."""
    plain = column.replace("*", "").replace("_", "")
    return {w for w in re.split(r"[\s,]+", plain) if w}


def page_entries(source):
    """The entries of the OPTIONS and COMMANDS sections: lines that begin with the term."""
    entries, inside = set(), False
    for line in open(source, encoding="utf-8"):
        if line.startswith("# "):
            inside = line.strip() in ("# OPTIONS", "# COMMANDS")
        elif inside and line[:1] in ("*", "_"):
            entries |= words(line.strip())
    return entries


def help_entries(program):
    """The entries --help lists: lines two columns in, the entry up to a gap of two blanks."""
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30)
    if run.returncode != 0:
        raise SystemExit(f"{program} --help ends with {run.returncode}: {run.stderr}")
    entries = set()
    for line in run.stdout.splitlines():
        if re.match(r"  \S", line):
            entries |= words(re.split(r"\s{2,}", line.strip())[0])
    return entries


def agrees(source, program):
    page, shown = page_entries(source), help_entries(program)
    if not page:
        print(f"{source} lists no options")
        return 1
    if page != shown:
        print(f"{program} --help and {source} differ:")
        print(f"  only in --help: {sorted(shown - page)}")
        print(f"  only on the page: {sorted(page - shown)}")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "reads":
        sys.exit(reads(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[1] == "help":
        sys.exit(agrees(sys.argv[2], sys.argv[3]))
    sys.exit(__doc__)
