"""Small drawing kit for the game's CP437 ANSI screens.

A Canvas is a grid of cells (character, foreground 0..15, background 0..7) in the PC colour
numbering the game uses everywhere. Render() turns it into CP437 bytes with SGR colour sequences
only (the game clears the screen and places the cursor itself), CR LF line ends, and a colour reset
at the end.
"""

import math
import random

WIDTH = 79  # the 80th column wraps on some terminals

# PC colour number -> ANSI colour digit
_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)


def sgr(fg, bg):
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    parts.append("3%d" % _ANSI[fg & 7])
    parts.append("4%d" % _ANSI[bg & 7])
    return "\x1b[" + ";".join(parts) + "m"


class Canvas:
    def __init__(self, height, width=WIDTH):
        self.h = height
        self.w = width
        self.cells = [[[" ", GREY, BLACK] for _ in range(width)] for _ in range(height)]

    # -- primitives -------------------------------------------------------------------------
    def inside(self, r, c):
        return 0 <= r < self.h and 0 <= c < self.w

    def put(self, r, c, ch, fg=None, bg=None):
        if not self.inside(r, c):
            return
        cell = self.cells[r][c]
        cell[0] = ch
        if fg is not None:
            cell[1] = fg
        if bg is not None:
            cell[2] = bg

    def get(self, r, c):
        return self.cells[r][c]

    def text(self, r, c, s, fg=None, bg=None):
        for i, ch in enumerate(s):
            self.put(r, c + i, ch, fg, bg)
        return c + len(s)

    def rich(self, r, c, parts, bg=None):
        """parts: sequence of (text, fg) written one after another."""
        for s, fg in parts:
            c = self.text(r, c, s, fg, bg)
        return c

    def center(self, r, s, fg=None, bg=None, left=0, right=None):
        right = self.w - 1 if right is None else right
        span = right - left + 1
        c = left + (span - len(s)) // 2
        self.text(r, c, s, fg, bg)
        return c

    def fill(self, r1, c1, r2, c2, ch=" ", fg=None, bg=None):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.put(r, c, ch, fg, bg)

    def hline(self, r, c1, c2, ch="─", fg=None, bg=None):
        for c in range(c1, c2 + 1):
            self.put(r, c, ch, fg, bg)

    def vline(self, c, r1, r2, ch="│", fg=None, bg=None):
        for r in range(r1, r2 + 1):
            self.put(r, c, ch, fg, bg)

    BOXES = {
        "single": "┌┐└┘─│",
        "double": "╔╗╚╝═║",
        "dh": "╒╕╘╛═│",  # double horizontal, single vertical
        "dv": "╓╖╙╜─║",
        "block": "██████",
        "half": "▄▄▀▀▀█",
    }

    def box(self, r1, c1, r2, c2, style="single", fg=None, bg=None, fillbg=None, clear=True):
        tl, tr, bl, br, h, v = self.BOXES[style]
        if fillbg is not None or clear:
            self.fill(r1 + 1, c1 + 1, r2 - 1, c2 - 1, " ", None,
                      fillbg if fillbg is not None else BLACK)
        self.hline(r1, c1 + 1, c2 - 1, h, fg, bg)
        self.hline(r2, c1 + 1, c2 - 1, h, fg, bg)
        self.vline(c1, r1 + 1, r2 - 1, v, fg, bg)
        self.vline(c2, r1 + 1, r2 - 1, v, fg, bg)
        self.put(r1, c1, tl, fg, bg)
        self.put(r1, c2, tr, fg, bg)
        self.put(r2, c1, bl, fg, bg)
        self.put(r2, c2, br, fg, bg)

    def tee(self, r, c1, c2, style="double-single", fg=None):
        """A horizontal divider that joins the frame at both ends."""
        ends = {"double-single": ("╟", "╢", "─"), "double-double": ("╠", "╣", "═"),
                "single-single": ("├", "┤", "─"), "single-double": ("╞", "╡", "═")}[style]
        self.put(r, c1, ends[0], fg)
        self.put(r, c2, ends[1], fg)
        self.hline(r, c1 + 1, c2 - 1, ends[2], fg)

    def blit(self, r, c, other, transparent=True):
        for rr in range(other.h):
            for cc in range(other.w):
                ch, fg, bg = other.cells[rr][cc]
                if transparent and ch == " " and bg == BLACK:
                    continue
                self.put(r + rr, c + cc, ch, fg, bg)

    def sprite(self, r, c, art, mask=None, legend=None, fg=None, bg=None):
        """Draw multi-line art; spaces are transparent. mask letters pick colours from legend
        (a dict letter -> fg or (fg, bg)); a hex digit in the mask is taken as a foreground."""
        lines = art.strip("\n").split("\n")
        mlines = mask.strip("\n").split("\n") if mask else []
        for i, line in enumerate(lines):
            for j, ch in enumerate(line):
                if ch == " ":
                    continue
                f, b = fg, bg
                if i < len(mlines) and j < len(mlines[i]):
                    m = mlines[i][j]
                    if legend and m in legend:
                        v = legend[m]
                        if isinstance(v, tuple):
                            f, b = v
                        else:
                            f = v
                    elif m in "0123456789abcdef":
                        f = int(m, 16)
                self.put(r + i, c + j, ch, f, b)

    # -- output -----------------------------------------------------------------------------
    def render(self):
        out = []
        cur = None
        for r in range(self.h):
            row = self.cells[r]
            last = -1
            for c in range(self.w):
                ch, fg, bg = row[c]
                if ch != " " or bg != BLACK:
                    last = c
            line = []
            for c in range(last + 1):
                ch, fg, bg = row[c]
                if ch == " ":
                    # a blank only needs the right background
                    if cur is None or cur[1] != bg:
                        keep = cur[0] if cur is not None else GREY
                        line.append(sgr(keep, bg))
                        cur = (keep, bg)
                else:
                    if cur != (fg, bg):
                        line.append(sgr(fg, bg))
                        cur = (fg, bg)
                line.append(ch)
            if cur is not None and cur[1] != BLACK:
                line.append(sgr(cur[0], BLACK))
                cur = (cur[0], BLACK)
            if r == self.h - 1:
                line.append("\x1b[0m")
            out.append("".join(line))
        text = "\r\n".join(out) + "\r\n"
        return text.encode("cp437")


# -- decoration --------------------------------------------------------------------------------

def starfield(cv, seed, density=0.03, region=None, colours=(DGREY, GREY, WHITE, LCYAN),
              chars="..·.·*+", bg=None):
    rnd = random.Random(seed)
    r1, c1, r2, c2 = region if region else (0, 0, cv.h - 1, cv.w - 1)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            if rnd.random() < density:
                cell = cv.get(r, c) if cv.inside(r, c) else None
                if cell and cell[0] == " ":
                    cv.put(r, c, rnd.choice(chars), rnd.choice(colours), bg)


def gradient_text(cv, r, c, s, colours, bg=None):
    """Text whose colour runs through the given list from left to right."""
    n = max(1, len(s) - 1)
    for i, ch in enumerate(s):
        cv.put(r, c + i, ch, colours[min(len(colours) - 1, i * len(colours) // (n + 1))], bg)


# -- block font --------------------------------------------------------------------------------

FONT = {
    "A": [".###.", "#...#", "#####", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "####.", "#....", "#####"],
    "F": ["#####", "#....", "####.", "#....", "#...."],
    "G": [".####", "#....", "#..##", "#...#", ".####"],
    "H": ["#...#", "#...#", "#####", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "J": ["..###", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "###..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "####.", "#....", "#...."],
    "Q": [".###.", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "####.", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "Y": ["#...#", ".#.#.", "..#..", "..#..", "..#.."],
    "Z": ["#####", "...#.", "..#..", ".#...", "#####"],
    "0": [".###.", "#..##", "#.#.#", "##..#", ".###."],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["####.", "....#", ".###.", "#....", "#####"],
    "3": ["####.", "....#", ".###.", "....#", "####."],
    "4": ["#...#", "#...#", "#####", "....#", "....#"],
    "5": ["#####", "#....", "####.", "....#", "####."],
    "6": [".###.", "#....", "####.", "#...#", ".###."],
    "7": ["#####", "...#.", "..#..", ".#...", ".#..."],
    "8": [".###.", "#...#", ".###.", "#...#", ".###."],
    "9": [".###.", "#...#", ".####", "....#", ".###."],
    "'": ["#", "#", ".", ".", "."],
    "-": ["...", "...", "###", "...", "..."],
    ".": [".", ".", ".", ".", "#"],
    "!": ["#", "#", "#", ".", "#"],
    " ": ["..", "..", "..", "..", ".."],
}


def text_width(s, scale=1, gap=1):
    w = 0
    for i, ch in enumerate(s):
        w += len(FONT[ch][0]) * scale
        if i < len(s) - 1:
            w += gap * scale
    return w


def big_text(cv, r, c, s, colours, shadow=DGREY, ch="█", shade="░", scale=1, gap=1, bg=None):
    """Five rows of block letters; colours gives one colour per row (or a single colour)."""
    if isinstance(colours, int):
        colours = [colours] * 5
    x = c
    pixels = []
    for letter in s:
        glyph = FONT[letter]
        for gr, row in enumerate(glyph):
            for gc, px in enumerate(row):
                if px == "#":
                    for k in range(scale):
                        pixels.append((r + gr, x + gc * scale + k, gr))
        x += (len(glyph[0]) + gap) * scale
    taken = {(pr, pc) for pr, pc, _ in pixels}
    if shadow is not None:
        for pr, pc, _ in pixels:
            if (pr + 1, pc + 1) not in taken:
                cell = cv.get(pr + 1, pc + 1) if cv.inside(pr + 1, pc + 1) else None
                if cell is not None:
                    cv.put(pr + 1, pc + 1, shade, shadow, bg)
    for pr, pc, gr in pixels:
        cv.put(pr, pc, ch, colours[gr], bg)
    return x


def half_text(cv, r, c, s, colour, gap=1, bg=BLACK):
    """Block letters packed into three rows with half-block characters."""
    x = c
    for letter in s:
        glyph = FONT[letter]
        w = len(glyph[0])
        for gc in range(w):
            for hr in range(3):
                top = glyph[2 * hr][gc] == "#" if 2 * hr < 5 else False
                bot = glyph[2 * hr + 1][gc] == "#" if 2 * hr + 1 < 5 else False
                if top and bot:
                    cv.put(r + hr, x + gc, "█", colour, bg)
                elif top:
                    cv.put(r + hr, x + gc, "▀", colour, bg)
                elif bot:
                    cv.put(r + hr, x + gc, "▄", colour, bg)
        x += w + gap
    return x


def shaded_half_text(cv, r, c, s, colours, gap=1):
    """Block letters in three rows of half blocks, one colour per pixel row (five), as the title
    logo runs from white through yellow to red."""
    px = {}
    x = 0
    for letter in s:
        glyph = FONT[letter]
        for y, row in enumerate(glyph):
            for gx, p in enumerate(row):
                if p == "#":
                    px[(x + gx, y)] = colours[y]
        x += len(glyph[0]) + gap
    pixels_to_cells(cv, r, c, px)
    return c + x - gap


def half_width(s, gap=1):
    return text_width(s, 1, gap)


# -- spheres -----------------------------------------------------------------------------------

# Shading ramps, darkest first: (char, fg, bg). Each colour of the sequence is reached through
# three shade steps from the one before it.
def seq(*cols):
    out = []
    prev = BLACK
    for col in cols:
        if prev == BLACK:
            out += [("░", col, BLACK), ("▒", col, BLACK), ("▓", col, BLACK)]
        elif prev < 8:
            out += [("░", col, prev), ("▒", col, prev), ("▓", col, prev)]
        elif col < 8:
            out += [("▓", prev, col), ("▒", prev, col), ("░", prev, col)]
        else:
            out += [("▓", prev, col & 7), ("▒", col, prev & 7), ("▓", col, prev & 7)]
        out.append(("█", col, BLACK))
        prev = col
    return out


RAMPS = {
    "ocean": seq(BLUE, LBLUE, LCYAN),
    "blue": seq(BLUE, CYAN, LCYAN, WHITE),
    "land": seq(GREEN, LGREEN, YELLOW),
    "jungle": seq(GREEN, LGREEN),
    "desert": seq(BROWN, YELLOW, WHITE),
    "rust": seq(RED, BROWN, YELLOW),
    "lava": seq(RED, LRED, YELLOW, WHITE),
    "ice": seq(CYAN, LCYAN, WHITE),
    "rock": seq(DGREY, GREY, WHITE),
    "violet": seq(MAGENTA, LMAGENTA, WHITE),
    "cloud": seq(GREY, WHITE),
    "dark": seq(DGREY, GREY),
    "teal": seq(CYAN, LCYAN, WHITE),
    "gold": seq(BROWN, YELLOW, WHITE),
    "blood": seq(RED, LRED),
}


def sphere(cv, cr, cc, radius, surface, light=(-0.6, -0.5, 0.62), ambient=0.12, aspect=2.0,
           clip=None):
    """Draw a shaded globe centred on row cr, column cc with a radius of `radius` rows.

    surface(x, y, z, lit) -> (ramp name, brightness offset) or a (char, fg, bg) cell to draw as
    is, or None to leave the cell alone; x runs right, y down, z towards the viewer, lit is the
    light falling on the point (0..1)."""
    lx, ly, lz = light
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / ln, ly / ln, lz / ln
    rows = int(math.ceil(radius))
    cols = int(math.ceil(radius * aspect))
    edge = radius + 0.35  # cell centres just outside the true rim still belong to the disc
    for dr in range(-rows, rows + 1):
        for dc in range(-cols, cols + 1):
            ey = dr / edge
            ex = dc / (edge * aspect)
            if ex * ex + ey * ey > 1.0:
                continue
            y = dr / radius
            x = dc / (radius * aspect)
            d2 = min(1.0, x * x + y * y)
            r, c = cr + dr, cc + dc
            if clip and not (clip[0] <= r <= clip[2] and clip[1] <= c <= clip[3]):
                continue
            z = math.sqrt(1.0 - d2)
            lam = max(0.0, x * lx + y * ly + z * lz)
            res = surface(x, y, z, lam)
            if res is None:
                continue
            if len(res) == 3:
                cv.put(r, c, *res)
                continue
            name, offset = res
            b = ambient + (1 - ambient) * (lam ** 1.3) + offset
            rp = RAMPS[name]
            idx = int(round(b * (len(rp) - 1)))
            if idx < 0:
                continue  # night side fades into space
            idx = min(len(rp) - 1, idx)
            ch, fg, bg = rp[idx]
            cv.put(r, c, ch, fg, bg)


# -- pixel pictures in half blocks -----------------------------------------------------------------

def pixels_to_cells(cv, r, c, pixels):
    """pixels: dict (x, y) -> colour, two pixel rows per text row, so pixels come out square."""
    cells = {}
    for (x, y), col in pixels.items():
        cells.setdefault((y // 2, x), [None, None])[y % 2] = col
    for (rr, cc), (top, bot) in cells.items():
        rr += r
        cc += c
        if not cv.inside(rr, cc):
            continue
        if top is None:
            # keep what is behind the empty half when it is plain black
            cv.put(rr, cc, "▄", bot, BLACK)
        elif bot is None:
            cv.put(rr, cc, "▀", top, BLACK)
        elif top == bot:
            cv.put(rr, cc, "█", top, BLACK)
        elif bot < 8:
            cv.put(rr, cc, "▀", top, bot)
        elif top < 8:
            cv.put(rr, cc, "▄", bot, top)
        else:
            cv.put(rr, cc, "▀", top, bot & 7)


LOGO = {
    "S": [".#####.", "##...##", "##.....", "##.....", ".#####.", ".....##", ".....##", "##...##",
          ".#####."],
    "K": ["##...##", "##..##.", "##.##..", "####...", "###....", "####...", "##.##..", "##..##.",
          "##...##"],
    "A": ["..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##", "##...##",
          "##...##"],
    "R": ["######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##",
          "##...##"],
    "N": ["##...##", "###..##", "###..##", "##.#.##", "##.#.##", "##..###", "##..###", "##...##",
          "##...##"],
    "O": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
          ".#####."],
    "T": ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..",
          "..###.."],
    "H": ["##...##", "##...##", "##...##", "##...##", "#######", "##...##", "##...##", "##...##",
          "##...##"],
}


def logo(cv, r, c, word, colours, shadow=RED, gap=2):
    """The big game logo: nine pixel rows of square pixels (five text rows) with a drop shadow.
    colours: one colour per pixel row (nine)."""
    px = {}
    letters = []
    x = 0
    for ch in word:
        g = LOGO[ch]
        for y, row in enumerate(g):
            for i, p in enumerate(row):
                if p == "#":
                    letters.append((x + i, y))
        x += len(g[0]) + gap
    if shadow is not None:
        for (lx, ly) in letters:
            px[(lx + 1, ly + 1)] = shadow
    for (lx, ly) in letters:
        px[(lx, ly)] = colours[ly]
    pixels_to_cells(cv, r, c, px)
    return x - gap


def logo_width(word, gap=2):
    return sum(len(LOGO[ch][0]) for ch in word) + gap * (len(word) - 1)


# -- hand-drawn pictures -----------------------------------------------------------------------------

def load_art(path):
    """A picture kept as text: lines starting with "|" are the characters, each followed by a line
    starting with ":" that colours them cell by cell. In a colour line a hex digit is that
    foreground on black, a letter is looked up in the file's "legend" line (X=fg/bg), and a
    blank keeps the colour of the cell on its left. Lines starting with "#" are comments."""
    legend = {}
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("legend"):
                for item in line.split()[1:]:
                    key, val = item.split("=")
                    fg, _, bg = val.partition("/")
                    legend[key] = (int(fg), int(bg or 0))
            elif line.startswith("|"):
                rows.append([line[1:], None, n])
            elif line.startswith(":"):
                if not rows or rows[-1][1] is not None:
                    raise ValueError("%s:%d: colour line without its picture line" % (path, n))
                rows[-1][1] = line[1:]
                rows[-1][2] = n
            elif line.strip() and not line.startswith("#"):
                raise ValueError("%s:%d: neither picture, colour, legend nor comment" % (path, n))
    cv = Canvas(len(rows), max([len(r[0]) for r in rows] + [1]))
    for r, (chars, colours, n) in enumerate(rows):
        colours = colours or ""
        cur = (GREY, BLACK)
        for c, ch in enumerate(chars):
            code = colours[c] if c < len(colours) else " "
            if code in "0123456789abcdef":
                cur = (int(code, 16), BLACK)
            elif code != " ":
                if code not in legend:
                    raise ValueError("%s:%d: colour %r is not in the legend" % (path, n, code))
                cur = legend[code]
            cv.put(r, c, ch, cur[0], cur[1])
    return cv


def load_pixels(path):
    """A picture drawn in square pixels: lines starting with "%" are pixel rows, two to a text
    row, each character a colour named in the file's "legend" line (x=colour); "." is empty."""
    legend = {}
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("legend"):
                for item in line.split()[1:]:
                    key, val = item.split("=")
                    legend[key] = int(val)
            elif line.startswith("%"):
                rows.append((line[1:], n))
            elif line.strip() and not line.startswith("#"):
                raise ValueError("%s:%d: neither pixels, legend nor comment" % (path, n))
    px = {}
    for y, (line, n) in enumerate(rows):
        for x, ch in enumerate(line):
            if ch in ". ":
                continue
            if ch not in legend:
                raise ValueError("%s:%d: pixel %r is not in the legend" % (path, n, ch))
            px[(x, y)] = legend[ch]
    cv = Canvas((len(rows) + 1) // 2, max([len(r[0]) for r in rows] + [1]))
    pixels_to_cells(cv, 0, 0, px)
    return cv
