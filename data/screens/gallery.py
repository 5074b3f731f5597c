#!/usr/bin/env python3
"""Renders every screen to docs/screens/<file>.png with ansilove and writes docs/screens.md, the
gallery a sysop looks at before installing and a reviewer looks at after a change.

    python3 data/screens/gallery.py        # needs ansilove (Debian package ansilove)
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DOCS = os.path.join(ROOT, "docs")
OUT = os.path.join(DOCS, "screens")

GROUPS = [
    ("Title and menus", "arbvmcy"),
    ("The city", "dehinjklfgsuop"),
    ("Aboard ship", "qtwz"),
    ("Star Blazers items", "3456789<>/:"),
    ("Planets", "ABCDEFGHIJKLMNOPQRST"),
    ("Planet 21 and the ship classes", "UVWXYZ[\\"),
]
CAPTIONS = {
    "a": "title picture", "r": "title menu", "b": "main menu: main street", "v": "help menu: the library",
    "m": "news menu: Universe Today", "c": "player status", "y": "editor menu",
    "d": "medical centre: the ward", "e": "bank: the vault", "h": "Bellox's bar",
    "i": "the restroom and its Net-Wall", "n": "the attack room", "j": "weapon shop",
    "k": "armour shop", "l": "Griedo's restaurant", "f": "Latinum Lodge lobby",
    "g": "mailbox at the lodge", "s": "mailbox aboard ship", "u": "the Loknar master",
    "o": "shipyard: the dock", "p": "Star Blazers showroom", "q": "ship statistics",
    "t": "ship computer, no cloak", "w": "ship computer, cloak installed",
    "z": "ship computer, cloaked",
}


def main():
    if not shutil.which("ansilove"):
        print("ansilove is not installed (apt-get install ansilove)", file=sys.stderr)
        return 1
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for name in sorted(os.listdir(HERE)):
        m = re.match(r"^([0-9A-F]{2})-([a-z0-9-]+)\.ans$", name)
        if m:
            files[chr(int(m.group(1), 16))] = (name, m.group(2))
    texts = [os.path.join(ROOT, "data", "text", n) for n in ("borg1.ans", "borg2.ans")]
    rendered = []
    for path in [os.path.join(HERE, n) for n, _ in files.values()] + texts:
        png = os.path.join(OUT, os.path.basename(path)[:-4] + ".png")
        subprocess.run(["ansilove", "-q", "-o", png, path], check=True)
        rendered.append(png)
    for old in os.listdir(OUT):
        if os.path.join(OUT, old) not in rendered:
            os.remove(os.path.join(OUT, old))
    lines = ["# Screens", "",
             "Every picture of the game as a caller sees it at 80 x 25, rendered from `data/screens/`",
             "with `ansilove` by `python3 data/screens/gallery.py`. The city's places and the planets are",
             "drawn by hand in `data/screens/art/` (see `data/screens/README.md`); run the gallery again",
             "after changing a screen.",
             ""]
    for title, letters in GROUPS:
        lines += ["## " + title, ""]
        for letter in letters:
            if letter not in files:
                continue
            name, word = files[letter]
            caption = CAPTIONS.get(letter, word.replace("-", " "))
            lines += ["### `%s` %s" % (letter, caption), "",
                      "![%s](screens/%s.png)" % (caption, name[:-4]), ""]
    lines += ["## The Borg", ""]
    for t in texts:
        base = os.path.basename(t)[:-4]
        lines += ["### %s" % base, "", "![%s](screens/%s.png)" % (base, base), ""]
    with open(os.path.join(DOCS, "screens.md"), "w") as f:
        f.write("\n".join(lines))
    print("%d pictures in %s" % (len(rendered), OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
