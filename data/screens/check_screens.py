#!/usr/bin/env python3
"""Checks the RESOURCE.ANS section files and the Borg pictures.

For every file: CP437 text with CR LF line ends, only colour sequences (ESC [ ... m), at most 79
visible columns per line, no more lines than the caller leaves the section, a colour reset at the
end. Screens on which the game writes values at fixed places must keep those places blank (black
background) and put a label right before them. Exit status 0 when all is well.

    python3 data/screens/check_screens.py [DATA_DIR]
"""

import os
import re
import sys

WIDTH = 79

# Lines each section may use: the caller's rows after it decide (a prompt, values at fixed rows,
# the cursor moved to a row for the pause).
BUDGET = {
    "a": 23,  # pause right under the picture
    "r": 19,  # the cursor waits on row 20
    "b": 21, "v": 21, "m": 21, "j": 21, "k": 21, "l": 21, "i": 21, "n": 21, "f": 21,
    "o": 21, "p": 21, "t": 21, "w": 21, "z": 21,  # prompt, echo and a blank line under it
    "c": 22,  # pause at row 23
    "d": 17,  # three value lines and a blank line before the prompt
    "e": 18,  # two value lines and a blank line before the prompt
    "h": 19,  # prompt on row 20
    "u": 13,  # prompt on row 14
    "g": 19, "s": 19,  # mailbox line and a blank line before the prompt
    "q": 22,  # pause at row 23
    "y": 19,  # the cursor waits on row 20
}
for _l in "3456789<>/:":
    BUDGET[_l] = 22  # pause at row 23
for _n in range(28):
    BUDGET[chr(ord("A") + _n)] = 23  # planets A..U and ship classes U..\: pause at row 24

TEXT_BUDGET = {"borg1.ans": 22, "borg2.ans": 23}

# (column, row, width) of values the game writes, 1-based; label=True wants a label ending one
# blank column before the value
FIELDS = {
    "c": [(18, 2, 14)] + [(13, r, 20) for r in range(5, 14)] + [(52, r, 20) for r in range(5, 14)]
         + [(21, r, 20) for r in (15, 16, 17, 19, 20, 21)],
    "q": [(17, 4, 24), (17, 5, 7)] + [(17, r, 20) for r in range(7, 15)]
         + [(59, r, 6) for r in range(7, 15)],
    "u": [(19, r, 18) for r in range(6, 12)],
    "h": [(22, 16, 5)],
    "r": [(40, 5, 5)],
}
NO_LABEL = {"u"}

# keys each menu accepts; every one must be shown on its screen as [K] or <K>
KEYS = {
    "r": "CIQR", "b": "?ABCDEFGHIKLMOPQRSTUWY", "v": "?HIQS", "m": "?QTY", "d": "?HPQ",
    "e": "?DQW", "j": "?BLQS", "k": "?BLQS", "l": "!?COQRST", "h": "?ACNQSTU", "i": "?QRUW",
    "n": "?ALQ", "f": "?LMQR", "u": "0123456", "g": "QRW", "s": "QRW", "o": "?BILQS",
    "t": "?CELMQ", "w": "?CELMQ", "z": "?CELMQ", "p": "?BILQ", "y": "CQTU",
}
BLANK_ROWS = {"r": [(10, 2, 77)]}  # the BBS name is centred on row 10
MARKERS = {"y": [(26, r) for r in range(9, 13)]}  # the editor's marker on a blue bar

_SGR = re.compile(rb"\x1b\[([0-9;]*)m")
_ANSI2PC = [0, 4, 2, 6, 1, 5, 3, 7]


def render(data):
    """Lines of (char byte, fg, bg) cells, following colour sequences only."""
    rows = []
    cells = []
    fg, bg = 7, 0
    i = 0
    while i < len(data):
        b = data[i]
        if b == 0x1B:
            m = _SGR.match(data, i)
            if not m:
                raise ValueError("escape sequence other than a colour at byte %d" % i)
            for p in (m.group(1) or b"0").split(b";"):
                p = int(p or 0)
                if p == 0:
                    fg, bg = 7, 0
                elif p == 1:
                    fg |= 8
                elif 30 <= p <= 37:
                    fg = (fg & 8) | _ANSI2PC[p - 30]
                elif 40 <= p <= 47:
                    bg = _ANSI2PC[p - 40]
                else:
                    raise ValueError("unexpected colour code %d at byte %d" % (p, i))
            i = m.end()
            continue
        if b == 0x0D:
            if data[i + 1:i + 2] != b"\n":
                raise ValueError("CR without LF at byte %d" % i)
            rows.append(cells)
            cells = []
            i += 2
            continue
        if b == 0x0A:
            raise ValueError("LF without CR at byte %d" % i)
        if b < 0x20 or b == 0x7F:
            raise ValueError("control byte %d at byte %d" % (b, i))
        cells.append((b, fg, bg))
        i += 1
    if cells:
        raise ValueError("last line has no CR LF")
    return rows


def visible_width(cells):
    w = len(cells)
    while w and cells[w - 1][0] == 0x20 and cells[w - 1][2] == 0:
        w -= 1
    return w


def blank(rows, col, row, width):
    line = rows[row - 1] if row - 1 < len(rows) else []
    for c in range(col - 1, col - 1 + width):
        if c < len(line) and (line[c][0] != 0x20 or line[c][2] != 0):
            return False
    return True


def check_file(path, budget, letter=None):
    faults = []
    data = open(path, "rb").read()
    name = os.path.basename(path)
    try:
        rows = render(data)
    except ValueError as e:
        return ["%s: %s" % (name, e)]
    if len(rows) > budget:
        faults.append("%s: %d lines, at most %d fit" % (name, len(rows), budget))
    for n, cells in enumerate(rows, 1):
        w = visible_width(cells)
        if w > WIDTH:
            faults.append("%s: line %d is %d columns wide" % (name, n, w))
    if not data.endswith(b"\x1b[0m\r\n"):
        faults.append("%s: does not end with a colour reset" % name)
    for col, row, width in FIELDS.get(letter, []):
        if not blank(rows, col, row, width):
            faults.append("%s: value area at column %d, row %d is not blank" % (name, col, row))
        elif letter not in NO_LABEL:
            line = rows[row - 1] if row - 1 < len(rows) else []
            if not (col - 3 < len(line) and line[col - 3][0] != 0x20) or not blank(rows, col - 1,
                                                                                     row, 1):
                faults.append("%s: no label right before column %d, row %d" % (name, col, row))
    shown = b"".join(bytes(c[0] for c in cells) + b"\n" for cells in rows)
    for k in KEYS.get(letter, ""):
        kb = k.encode()
        if b"[" + kb + b"]" not in shown and b"<" + kb + b">" not in shown:
            faults.append("%s: menu key %s is not shown" % (name, k))
    for row, col, width in BLANK_ROWS.get(letter, []):
        if not blank(rows, col, row, width):
            faults.append("%s: row %d must stay blank" % (name, row))
    for col, row in MARKERS.get(letter, []):
        line = rows[row - 1] if row - 1 < len(rows) else []
        if not (col - 1 < len(line) and line[col - 1][0] == 0x20 and line[col - 1][2] == 1):
            faults.append("%s: no blue bar under the marker at column %d, row %d" % (name, col,
                                                                                      row))
    return faults


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    sdir = os.path.join(data_dir, "screens")
    faults = []
    seen = {}
    for name in sorted(os.listdir(sdir)):
        m = re.match(r"^([0-9A-F]{2})-[a-z0-9-]+\.ans$", name)
        if not m:
            if name.endswith(".ans"):
                faults.append("%s: name is not <HH>-<word>.ans" % name)
            continue
        letter = chr(int(m.group(1), 16))
        if letter in seen:
            faults.append("%s: section %r already in %s" % (name, letter, seen[letter]))
        seen[letter] = name
        if letter not in BUDGET:
            faults.append("%s: section %r is not one the game shows" % (name, letter))
            continue
        faults += check_file(os.path.join(sdir, name), BUDGET[letter], letter)
    for letter in sorted(BUDGET):
        if letter not in seen:
            faults.append("section %r is missing" % letter)
    for name, budget in TEXT_BUDGET.items():
        path = os.path.join(data_dir, "text", name)
        if not os.path.exists(path):
            faults.append("text/%s is missing" % name)
        else:
            faults += check_file(path, budget)
    for f in faults:
        print(f)
    print("%d screen files checked, %d faults" % (len(seen) + len(TEXT_BUDGET), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
