#!/usr/bin/env python3
"""Writes every RESOURCE.ANS section of the game as data/screens/<HH>-<word>.ans, plus the two
Borg pictures data/text/borg1.ans and borg2.ans.

Run from anywhere: python3 data/screens/make_screens.py  (--check: only compare with the files)
The planet and ship screens take their names and figures from data/catalogue/planets.toml and
ships.toml, so run it again after changing those.
"""

import glob
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scr_common  # noqa: E402
import scr_city  # noqa: E402,F401
import scr_space  # noqa: E402,F401
import scr_planets  # noqa: E402,F401
import scr_items  # noqa: E402,F401
import scr_borg  # noqa: E402,F401
import scr_ships  # noqa: E402,F401

DATA = os.path.dirname(HERE)


def main():
    # --check renders every file and compares it with the one on disk instead of writing
    check = "--check" in sys.argv[1:]
    only = set(a for a in sys.argv[1:] if a != "--check")
    stale = []
    for letter, (word, fn) in sorted(scr_common.SCREENS.items()):
        if only and letter not in only:
            continue
        name = "%02X-%s.ans" % (ord(letter), word)
        try:
            data = fn().render()
        except scr_common.NeedsCatalogue as e:
            print("skipped %s: %s" % (name, e), file=sys.stderr)
            continue
        write(os.path.join(HERE, name), data, check, stale)
    for name, fn in sorted(scr_common.TEXTS.items()):
        if only and name not in only:
            continue
        write(os.path.join(DATA, "text", name), fn().render(), check, stale)
    for path in stale:
        print("%s does not match its source; run make_screens.py" % os.path.relpath(path, DATA))
    return 1 if stale else 0


def write(path, data, check, stale):
    if check:
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            stale.append(path)
        return
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    sys.exit(main())
