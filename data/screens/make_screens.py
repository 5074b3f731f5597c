#!/usr/bin/env python3
"""Writes every RESOURCE.ANS section of the game as data/screens/<HH>-<word>.ans, plus the two
Borg pictures data/text/borg1.ans and borg2.ans.

Run from anywhere: python3 data/screens/make_screens.py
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
    only = set(sys.argv[1:])
    for letter, (word, fn) in sorted(scr_common.SCREENS.items()):
        if only and letter not in only:
            continue
        name = "%02X-%s.ans" % (ord(letter), word)
        try:
            data = fn().render()
        except scr_common.NeedsCatalogue as e:
            print("skipped %s: %s" % (name, e), file=sys.stderr)
            continue
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    for name, fn in sorted(scr_common.TEXTS.items()):
        if only and name not in only:
            continue
        with open(os.path.join(DATA, "text", name), "wb") as f:
            f.write(fn().render())


if __name__ == "__main__":
    main()
