"""The two Borg pictures of data/text: the cube at the start of the battle (borg1.ans) and the
cube breaking off after a win (borg2.ans)."""

import random

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403


def cube(cv, r, c, size=28, depth=10, seed=1, damage=0.0):
    """An isometric hive cube in square pixels; damage knocks holes into it."""
    rnd = random.Random(seed)
    px = {}
    top = 0
    fy = depth
    for y in range(size):
        for x in range(size):
            grid = x % 6 == 0 or y % 6 == 0
            col = GREEN if grid else (DGREY if (x * 7 + y * 3) % 5 else BLACK)
            if not grid and rnd.random() < 0.05:
                col = LGREEN
            px[(x, fy + y)] = col
    for d in range(depth):
        y = fy - 1 - d
        for x in range(size):
            xx = x + d + 1
            grid = x % 6 == 0 or d % 4 == 0
            px[(xx, y)] = LGREEN if grid else GREY
    for d in range(depth):
        x = size + d
        for y in range(size):
            yy = fy + y - d - 1
            grid = y % 6 == 0 or d % 4 == 0
            px[(x, yy)] = GREEN if grid else (BLACK if (y + d) % 3 else DGREY)
    if damage:
        for _ in range(int(damage * 40)):
            hx, hy = rnd.randint(0, size + depth), rnd.randint(top, size + depth)
            rad = rnd.randint(1, 3)
            for dx in range(-rad, rad + 1):
                for dy in range(-rad, rad + 1):
                    if dx * dx + dy * dy <= rad * rad and (hx + dx, hy + dy) in px:
                        px[(hx + dx, hy + dy)] = rnd.choice([RED, LRED, YELLOW, BLACK, BLACK])
    pixels_to_cells(cv, r, c, px)


@text_file("borg1.ans")
def borg1():
    cv = Canvas(20)
    starfield(cv, 4101, 0.05)
    cube(cv, 1, 3, seed=7)
    cv.fill(1, 44, 18, 78, " ")
    half_text(cv, 1, 45, "BORG", LGREEN)
    cv.text(4, 45, "a hive of machine minds", GREEN)
    cv.hline(5, 45, 77, "─", GREEN)
    rows = [("Shields", "2,000,000", LGREEN), ("Weapon", "the cutting beam", LRED),
            ("Wants", "your technology", YELLOW), ("Hail", "no answer", DGREY)]
    for i, (k, v, f) in enumerate(rows):
        cv.text(7 + i, 45, "%-9s" % k, DGREY)
        cv.text(7 + i, 54, v, f)
    cv.text(12, 45, "No ordinary weapon touches them.", GREY)
    cv.text(13, 45, "They adapt to every frequency.", GREY)
    cv.text(14, 45, "There is no running, no cloak", GREY)
    cv.text(15, 45, "and no surrender.", GREY)
    cv.text(18, 45, "press a key to face them", DGREY)
    return cv


@text_file("borg2.ans")
def borg2():
    cv = Canvas(23)
    starfield(cv, 4202, 0.05)
    cube(cv, 2, 40, seed=9, damage=1.0)
    # phaser fire from the left edge
    for r, c0 in [(8, 0), (12, 2), (16, 0)]:
        for c in range(c0, 40):
            if cv.get(r, c)[0] in " .·*+":
                cv.put(r, c, "═" if (c // 3) % 2 else "─", YELLOW if c % 4 else BROWN)
    for r, c in [(3, 37), (20, 44), (5, 79 - 4), (19, 74), (1, 60)]:
        cv.put(r, c, "*", LRED)
    cv.fill(0, 0, 0, 78, " ")
    cv.fill(1, 0, 3, 38, " ")  # no star between the letters or on the text
    cv.fill(19, 0, 21, 38, " ")
    half_text(cv, 0, 2, "VICTORY", YELLOW)
    cv.text(3, 2, "the Borg break off", GREY)
    cv.text(19, 2, "Their shields could not follow", GREY)
    cv.text(20, 2, "your phasers from one frequency", GREY)
    cv.text(21, 2, "to the next.  Nothing was taken.", GREY)
    return cv
