#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not depend on.

The layers and what each may include are the link lines of the CMake files; this check makes a
wrong include fail even where the linker would not notice (a header-only use)."""
import pathlib
import re
import sys

# Folder -> folders it may include from (besides itself).
ALLOWED = {
    "door": [],
    "common": ["door"],
    "game/core": ["door", "common"],
    "game/multinode": ["door", "common", "game/core"],
    "game/city": ["door", "common", "game/core", "game/multinode"],
    # The city and the starship stand side by side: neither includes the other.
    "game/starship": ["door", "common", "game/core", "game/multinode"],
    "game/session": ["door", "common", "game/core", "game/multinode", "game/city",
                     "game/starship"],
    "game": ["game/session"],  # main.cpp
    "editor": ["door", "common"],
    "upgrade": ["common"],
    "league": ["common"],
    "data/tool": ["door", "common"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path: str):
    best = None
    for folder in ALLOWED:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    bad = []
    for f in sorted(root.rglob("*")):
        if f.suffix not in (".h", ".cpp") or any(p.startswith("build") for p in f.parts):
            continue
        rel = f.relative_to(root).as_posix()
        own = layer_of(rel)
        if own is None:
            continue
        for inc in INCLUDE.findall(f.read_text(errors="replace")):
            target = layer_of(inc)
            if target is None or target == own or target in ALLOWED[own]:
                continue
            bad.append(f"{rel}: includes {inc} ({target} is not below {own})")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
