"""The ship class screens "U".."\\" (classes A..H, section letter = class letter + 20), with the
figures of data/catalogue/ships.toml. "U" is also planet 21's description: the Dark Fortress
seen from orbit over the class A plate."""

import math
import random

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403
from scr_planets import load, planet_record, spaced
from scr_city import fortress
from scr_items import small_ship

# what each class can carry, by the outfitting rules of Star Blazers
FITS = {
    "Laser Cannons": "ABCD", "Photon Torpedoes": "FGH", "Frequency Adjuster": "DEFGH",
    "Cloaking Device": "E", "Phaser Banks": "DEFGH", "Shock Cannons": "EFGH",
    "Turbolasers": "GH", "WaveMotion Gun": "H",
}


def ship_record(letter):
    for rec in load("ships.toml"):
        if rec.get("Class") == letter:
            return rec
    raise NeedsCatalogue("ships.toml has no class %s ship" % letter)


# -- ship pictures in square pixels -------------------------------------------------------------

STYLES = {
    #      length, half height, nose, hull, dark, nacelles, wings, turrets, extras
    "A": dict(length=24, half=2, nose=0.4, hull=GREY, dark=DGREY, nacelles=0, wings=4,
              turrets=0),
    "B": dict(length=30, half=2, nose=0.35, hull=GREY, dark=DGREY, nacelles=1, wings=3,
              turrets=0),
    "C": dict(length=36, half=3, nose=0.35, hull=GREY, dark=BLUE, nacelles=0, wings=6,
              turrets=1),
    "D": dict(length=42, half=3, nose=0.3, hull=GREY, dark=DGREY, nacelles=2, wings=4,
              turrets=1),
    "E": dict(length=44, half=2, nose=0.45, hull=GREEN, dark=DGREY, nacelles=0, wings=8,
              turrets=1),
    "F": dict(length=50, half=4, nose=0.3, hull=GREY, dark=RED, nacelles=2, wings=4,
              turrets=2, tubes=True),
    "G": dict(length=58, half=4, nose=0.28, hull=GREY, dark=DGREY, nacelles=2, wings=5,
              turrets=4, tubes=True),
    "H": dict(length=64, half=5, nose=0.22, hull=WHITE, dark=GREY, nacelles=2, wings=6,
              turrets=5, tubes=True, bore=True),
}


def ship_pixels(letter, x0=0, yc=10, seed=0):
    st = STYLES[letter]
    rnd = random.Random(seed or ord(letter))
    px = {}
    L, H = st["length"], st["half"]
    nose = st["nose"]

    def hx(t):
        if t < 1 - nose:
            return H
        return H * (1 - (t - (1 - nose)) / nose) ** 0.8

    # wings behind the hull
    w = st["wings"]
    if w:
        for i in range(w * 3):
            x = x0 + int(L * 0.25) + i // 2
            span = w - i // 3
            for dy in range(1, span + 1):
                for sgn in (-1, 1):
                    px[(x, yc + sgn * (H + dy))] = st["dark"] if dy < span else st["hull"]
    # nacelles above and below on pylons
    for k in range(st["nacelles"]):
        sgn = -1 if k == 0 else 1
        ny = yc + sgn * (H + 3)
        for x in range(x0 + 2, x0 + int(L * 0.55)):
            px[(x, ny)] = st["hull"]
            px[(x, ny + sgn)] = st["dark"]
        px[(x0 + 1, ny)] = LCYAN
        px[(x0 + 1, ny + sgn)] = LBLUE
        for dy in range(1, 3):
            px[(x0 + int(L * 0.35), yc + sgn * (H + dy))] = st["dark"]
    # the hull
    for i in range(L):
        t = i / L
        h = int(round(hx(t)))
        for dy in range(-h, h + 1):
            col = st["hull"]
            if dy > 0:
                col = st["dark"] if dy > h // 2 else st["hull"]
            if dy == -h:
                col = WHITE if st["hull"] != WHITE else GREY
            px[(x0 + i, yc + dy)] = col
    # windows along the hull
    for i in range(4, int(L * (1 - nose)), 3):
        px[(x0 + i, yc)] = YELLOW if rnd.random() < 0.7 else LCYAN
    # engines
    for dy in range(-H + 1, H):
        px[(x0 - 1, yc + dy)] = LRED if abs(dy) < H - 1 else RED
        px[(x0 - 2, yc + dy)] = RED if abs(dy) < H // 2 else DGREY
    # bridge dome
    bx = x0 + int(L * (1 - nose) * 0.75)
    for dx in range(-2, 3):
        px[(bx + dx, yc - H - 1)] = st["hull"]
    px[(bx, yc - H - 2)] = LCYAN
    # turrets on the spine
    for k in range(st["turrets"]):
        tx = x0 + 6 + k * max(4, int(L * 0.6) // max(1, st["turrets"]))
        px[(tx, yc - H - 1)] = GREY
        px[(tx + 1, yc - H - 1)] = GREY
        px[(tx + 2, yc - H - 1)] = WHITE
    if st.get("tubes"):
        tip = x0 + int(L * (1 - nose))
        px[(tip, yc - 1)] = LRED
        px[(tip, yc + 1)] = LRED
    if st.get("bore"):
        for x in range(x0 + L - 3, x0 + L + 6):
            px[(x, yc)] = LBLUE
        px[(x0 + L + 6, yc)] = WHITE
        px[(x0 + L + 5, yc - 1)] = LCYAN
        px[(x0 + L + 5, yc + 1)] = LCYAN
    return px


def draw_ship(cv, r, c, letter):
    # twenty pixel rows: the ten text rows between the title bar and the caption
    px = {k: v for k, v in ship_pixels(letter, 2, 10).items() if 0 <= k[1] < 20}
    pixels_to_cells(cv, r, c, px)


# -- the plate --------------------------------------------------------------------------------------

def speed_bar(cv, r, c, speed):
    # fewer warp stages is faster: show stages as chevrons
    cv.text(r, c, "Warp stages ", DGREY)
    for i in range(10):
        cv.put(r, c + 12 + i, "■" if i < speed else "·", YELLOW if i < speed else DGREY)
    cv.text(r, c + 23, "fewer is faster", DGREY)


def plate(cv, top, letter, rec, frame, accent):
    cv.box(top, 0, top + 8, 78, "double", frame)
    model = rec.get("Model", "?")
    cv.text(top, 3, " CLASS %s " % letter, WHITE)
    cv.text(top + 1, 3, spaced(model) if len(model) <= 16 else model.upper(), YELLOW)
    facts = [("Price", "{:,} credits".format(rec.get("Cost", 0))),
             ("Speed", "%d" % rec.get("Speed", 0)),
             ("Shields", "up to {:,} points".format(rec.get("ShieldCapacity", 0))),
             ("Fighter bays", "up to {:,} astrofighters".format(rec.get("FighterCapacity", 0)))]
    for i, (k, v) in enumerate(facts):
        cv.text(top + 3 + i, 3, "%-13s" % k, DGREY)
        cv.text(top + 3 + i, 16, v, accent)
    speed_bar(cv, top + 7, 3, rec.get("Speed", 0))
    cv.vline(44, top + 1, top + 7, "│", DGREY)
    cv.put(top, 44, "╤", frame)
    cv.put(top + 8, 44, "╧", frame)
    cv.text(top + 1, 47, "Star Blazers can fit:", GREY)
    fits = ["Shield Points", "Astrofighters", "Ship Computer"] + [
        k for k, v in FITS.items() if letter in v]
    line, row = "", top + 2
    for name in fits:
        cand = (line + ", " + name) if line else name
        if len(cand) > 30:
            cv.text(row, 47, line + ",", LGREEN)
            row += 1
            line = name
        else:
            line = cand
    if line:
        cv.text(row, 47, line, LGREEN)
    if letter == "E":
        cv.text(top + 7, 47, "cloak for Romulans and Klingons", DGREY)


SHIP_NOTES = {
    "A": "The cheapest hull in the yard: a scout for new captains.",
    "B": "A fast courier with room for a few fighters.",
    "C": "A quick runner, the biggest hull that mounts laser cannons alone.",
    "D": "The first hull with phaser banks and a frequency adjuster mount.",
    "E": "A corvette: main guns, phasers, and the only cloak mount.",
    "F": "A destroyer with torpedo tubes and heavy shields.",
    "G": "A cruiser: turbolaser batteries and deep fighter bays.",
    "H": "The dreadnought, the one hull that carries the WaveMotion Gun.",
}
FRAMES = {"A": (BLUE, LCYAN), "B": (CYAN, LCYAN), "C": (BLUE, LBLUE), "D": (GREEN, LGREEN),
          "E": (GREEN, LGREEN), "F": (RED, LRED), "G": (BROWN, YELLOW), "H": (MAGENTA, LMAGENTA)}


def class_screen(letter):
    rec = ship_record(letter)
    frame, accent = FRAMES[letter]
    cv = Canvas(23)
    starfield(cv, 5000 + ord(letter), 0.05, (1, 0, 12, 78))
    title_bar(cv, 0, " SHIPYARD  ·  CLASS %s  ·  %s " % (letter, rec.get("Model", "").upper()),
              WHITE, frame)
    length = STYLES[letter]["length"]
    draw_ship(cv, 1, (79 - length) // 2 - 2, letter)
    cv.center(11, SHIP_NOTES[letter], GREY)
    plate(cv, 13, letter, rec, frame, accent)
    cv.center(22, "Buy with B.  Every ship leaves the yard bare: outfit it at Star Blazers.",
              DGREY)
    return cv


@screen("U", "planet21-ship-a")
def fortress_and_class_a():
    # planet 21 and ship class A share this section: the fortress world above, seen from a
    # class A scout in orbit, and the class A plate below
    rec = planet_record(21)
    ship = ship_record("A")
    cv = Canvas(23)
    starfield(cv, 5021, 0.05, (1, 0, 12, 78))
    title_bar(cv, 0, " PLANET 21  ·  %s  ·  FROM A CLASS A %s IN ORBIT " % (
        rec["Name"].upper(), ship.get("Model", "").upper()), WHITE, RED)
    fortress(cv, 2, 2, lit=LRED, body=DGREY)
    small_ship(cv, 2, 58)
    cv.text(3, 45, "in orbit", DGREY)
    cv.fill(5, 40, 11, 78, " ")
    cv.text(5, 40, "The Fortress of Darkness, seat of Lord", GREY)
    cv.text(6, 40, "Knull, behind a shield that only the", GREY)
    cv.text(7, 40, "WaveMotion Gun of a class H hull can", GREY)
    cv.text(8, 40, "break, and only with one perfectly", GREY)
    cv.text(9, 40, "timed shot.", GREY)
    danger_row = 11
    cv.text(danger_row, 40, "Danger ", GREY)
    cv.text(danger_row, 47, "■" * 21, LRED)
    cv.text(danger_row, 69, "tier %d" % rec.get("MonsterTier", 21), DGREY)
    plate(cv, 13, "A", ship, RED, LCYAN)
    cv.center(22, "Even a class A scout can look at the fortress.  Breaking it takes a class H.",
              DGREY)
    return cv


def make(letter):
    return lambda: class_screen(letter)


for _i, _k in enumerate("BCDEFGH"):
    SCREENS[chr(ord(_k) + 20)] = ("ship-" + _k.lower(), make(_k))
