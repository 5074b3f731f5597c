"""Information screens of the eleven Star Blazers items: "3".."9", "<", ">", "/", ":"."""

import math

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403
from scr_planets import load

CLASSES = "ABCDEFGH"


def item_screen(number, name, classes, pic, about, facts, accent, frame):
    cv = Canvas(22)
    starfield(cv, 3000 + number, 0.03, (1, 0, 19, 30))
    title_bar(cv, 0, " STAR BLAZERS  ·  ITEM %d OF 11 " % number, WHITE, frame)
    cv.box(2, 32, 4, 78, "single", frame)
    cv.center(3, " ".join(name.upper()) if len(name) <= 22 else name.upper(), YELLOW, left=33,
              right=77)
    pic(cv)
    r = 6
    for line in about:
        cv.text(r, 33, line, GREY)
        r += 1
    r += 1
    cv.text(r, 33, "Fits class ", DGREY)
    for i, k in enumerate(CLASSES):
        on = k in classes
        cv.put(r, 45 + 2 * i, k, LGREEN if on else DGREY)
    r += 1
    items = load("items.toml")
    if len(items) >= number and "Cost" in items[number - 1]:
        cost = items[number - 1]["Cost"]
        unit = " each" if number in (1, 2, 5) else ""
        facts = facts + [("Price", "{:,} credits{}".format(cost, unit))]
    for k, v in facts:
        cv.text(r, 33, "%-11s" % k, DGREY)
        cv.text(r, 45, v, accent)
        r += 1
    cv.hline(20, 0, 78, "▀", frame)
    cv.center(21, "List the items with L, buy with B.  Nothing is bought back.", DGREY)
    return cv


def beam(cv, r, c1, c2, ch, colours):
    for i, c in enumerate(range(c1, c2 + 1)):
        cv.put(r, c, ch, colours[i % len(colours)])


SMALL_SHIP = r"""
   ▄▄█▄▄
▐██████████▀▄
   ▀▀█▀▀
"""
SMALL_MASK = r"""
   ggcgg
rwwwwwwwwwwgg
   ggcgg
"""


def small_ship(cv, r, c, legend=None):
    cv.sprite(r, c, SMALL_SHIP, SMALL_MASK,
              legend or {"g": GREY, "w": WHITE, "c": LCYAN, "r": LRED})


def pic_shields(cv):
    for k, (rx, col) in enumerate([(13, BLUE), (11, LBLUE), (9, LCYAN)]):
        ry = rx / 2.2
        for i in range(int(rx * 10)):
            t = 2 * math.pi * i / (rx * 10)
            r = int(round(12 + math.sin(t) * ry))
            c = int(round(15 + math.cos(t) * rx * 1.0))
            if cv.get(r, c)[0] in " .·*+":
                cv.put(r, c, "░▒▓"[k], col)
    small_ship(cv, 11, 9)


FIGHTER = ["w...w", "wgggw", "ggcgg", "wgggw", "w...w"]


def pic_fighters(cv):
    for r, c in [(7, 4), (10, 14), (13, 6), (15, 20), (8, 22)]:
        icon(cv, r, c, FIGHTER, {"w": WHITE, "g": GREY, "c": LCYAN})
        cv.put(r + 1, c - 2, "=", LRED)


def pic_computer(cv):
    cv.box(7, 3, 15, 27, "double", GREY)
    cv.fill(8, 4, 14, 26, " ", None, BLUE)
    lines = [("> SCAN", LCYAN), ("> MAIL: 2 NEW", YELLOW), ("> PLAYERS", LCYAN),
             ("> CLOAK: OFF", LGREEN), ("> TIME 21:07", LCYAN)]
    for i, (t, f) in enumerate(lines):
        cv.text(9 + i, 6, t, f, BLUE)
    cv.text(16, 10, "▄▄▄▄▄▄▄▄▄▄", GREY)
    cv.text(17, 6, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", DGREY)


def pic_lasers(cv):
    small_ship(cv, 8, 2)
    small_ship(cv, 14, 2)
    beam(cv, 9, 15, 29, "─", [LRED, RED, LRED, LRED])
    beam(cv, 15, 15, 29, "─", [LRED, LRED, RED])


def pic_torpedoes(cv):
    beam(cv, 12, 2, 16, "∙", [DGREY, RED, DGREY, LRED])
    sphere(cv, 12, 22, 3, lambda x, y, z, lit: ("lava", 0.45), light=(0, 0, 1))
    for dr, dc in [(-4, 22), (4, 22), (0, 30), (-3, 28), (3, 28)]:
        cv.put(12 + dr, dc, "*", YELLOW)


def pic_adjuster(cv):
    cv.box(7, 3, 16, 27, "single", GREY)
    for i in range(23):
        v = math.sin(i * 0.55) * 2.6
        cv.put(11 + int(round(v)), 4 + i, "∙", LGREEN)
        v2 = math.sin(i * 0.55 + 1.3) * 2.6
        cv.put(11 + int(round(v2)), 4 + i, "·", MAGENTA)
    cv.text(15, 5, "FREQ  ▐██▌ ▐█▌ ▐▌", YELLOW)


def pic_cloak(cv):
    small_ship(cv, 10, 3)
    shimmer = ["░ ▒░ ░", " ░ ▒ ░", "▒░  ░ "]
    for i, t in enumerate(shimmer):
        cv.text(10 + i, 17, t, [CYAN, DGREY, CYAN][i])
    cv.text(14, 3, "now you see it", GREY)
    cv.text(15, 15, "now you don't", DGREY)


def pic_phasers(cv):
    small_ship(cv, 11, 2)
    beam(cv, 12, 15, 29, "═", [YELLOW, BROWN, YELLOW])
    beam(cv, 11, 17, 29, "─", [BROWN])
    beam(cv, 13, 17, 29, "─", [BROWN])


def pic_shock(cv):
    art = r"""
      ▄▄▄▄▄▄
   ▄███████▄▄▄▄▄▄▄▄▄▄▄
  ████████████████████▌
   ▀███████▀▀▀▀▀▀▀▀▀▀▀
  ▄██████████▄
 ██████████████
"""
    mask = r"""
      gggggg
   ggggggggwwwwwwwwwww
  gggggggggwwwwwwwwwwwr
   gggggggggggggggggg
  dddddddddddd
 dddddddddddddd
"""
    cv.sprite(8, 2, art, mask, {"g": GREY, "w": WHITE, "r": LCYAN, "d": DGREY})
    beam(cv, 10, 25, 29, "≡", [LCYAN, WHITE])


def pic_turbo(cv):
    for i in range(4):
        r = 7 + i * 3
        cv.text(r, 3, "▐███▌", GREY)
        cv.text(r, 8, "════════", WHITE)
        beam(cv, r, 17, 29, "─", [LGREEN, GREEN, LGREEN, DGREY])
    cv.vline(2, 7, 16, "█", DGREY)


def pic_wavemotion(cv):
    sphere(cv, 12, 21, 3.5, lambda x, y, z, lit: ("blue", 0.3 + 0.3 * z), light=(0, 0, 1))
    art = r"""
▄▄▄▄▄▄▄▄▄▄▄▄
████████████▀▀
███▀▀▀▀▀▀▀▀
███
███▄▄▄▄▄▄▄▄
████████████▄▄
▀▀▀▀▀▀▀▀▀▀▀▀
"""
    cv.sprite(9, 2, art, None, fg=GREY)
    for dr, dc in [(-5, 20), (5, 24), (-4, 27), (4, 16), (0, 29)]:
        cv.put(12 + dr, dc, "*", LCYAN)


ITEMS = [
    ("3", "shields", 1, "Shield Points", CLASSES, pic_shields,
     ["Energy that stands between your hull and",
      "the enemy's guns.  Every hit comes off",
      "your shield points; at zero the ship is",
      "beaten and boarders come aboard.",
      "Top them up after every battle."],
     [("Quantity", "up to the ship's shield capacity"), ("Trade-in", "5 credits a point")],
     LCYAN, CYAN),
    ("4", "fighters", 2, "Astrofighters", CLASSES, pic_fighters,
     ["Small one-pilot craft launched from your",
      "bays.  Each fighter sent out does 1 to 3",
      "damage, and every one launched is spent,",
      "whatever it hits."],
     [("Quantity", "up to the ship's fighter bays"), ("In battle", "key A, 1..3 each")],
     WHITE, BLUE),
    ("5", "computer", 3, "Ship Computer", CLASSES, pic_computer,
     ["Puts the ship's mailbox, the list of all",
      "players, the clock and the cloak controls",
      "on the bridge (key C).  Any class can",
      "carry one."],
     [("Quantity", "one"), ("Bridge key", "C")],
     LCYAN, BLUE),
    ("6", "lasers", 4, "Laser Cannons", "ABCD", pic_lasers,
     ["The light weapon of the small hulls.",
      "Each shot does 6 to 20 damage.  Cheap,",
      "reliable, and useless against the Borg."],
     [("Quantity", "one"), ("In battle", "key L, 6..20")],
     LRED, RED),
    ("7", "torpedoes", 5, "Photon Torpedoes", "FGH", pic_torpedoes,
     ["Self-guided warheads.  Each one does 41",
      "to 600 damage and is gone once fired.",
      "Only the big hulls have launch tubes."],
     [("Quantity", "up to 10 aboard"), ("In battle", "key T, 41..600")],
     YELLOW, RED),
    ("8", "adjuster", 6, "Frequency Adjuster", "DEFGH", pic_adjuster,
     ["Re-tunes your phasers with every shot.",
      "It is the only thing that gets phasers",
      "through the shields of the Borg, who",
      "adapt to every fixed frequency."],
     [("Quantity", "one"), ("Needs", "Phaser Banks to be of use")],
     LGREEN, GREEN),
    ("9", "cloak", 7, "Cloaking Device", "E", pic_cloak,
     ["Hides the ship from scanners.  Cloaked,",
      "you meet no enemy and no Borg in warp,",
      "can't be attacked in orbit, and can slip",
      "out of a battle.  You can't attack while",
      "cloaked.  By treaty only Romulans and",
      "Klingons may buy one."],
     [("Quantity", "one"), ("Controls", "ship computer, key C")],
     LCYAN, MAGENTA),
    ("<", "phasers", 8, "Phaser Banks", "DEFGH", pic_phasers,
     ["Beam emitters along the hull.  Each",
      "shot does 11 to 100 damage.  With a",
      "Frequency Adjuster they are the one",
      "weapon that beats the Borg."],
     [("Quantity", "one"), ("In battle", "key P, 11..100")],
     YELLOW, BROWN),
    (">", "shock", 9, "Shock Cannons", "EFGH", pic_shock,
     ["The ship's main guns: heavy turrets that",
      "tear 51 to 500 points off the enemy's",
      "shields with every salvo."],
     [("Quantity", "one"), ("In battle", "key M, 51..500")],
     LCYAN, CYAN),
    ("/", "turbolasers", 10, "Turbolaser Batteries", "GH", pic_turbo,
     ["Banks of capital-ship lasers.  Each",
      "volley does 101 to 1000 damage.  Fired",
      "with L; a ship that also has laser",
      "cannons fires those instead."],
     [("Quantity", "one"), ("In battle", "key L, 101..1000")],
     LGREEN, GREEN),
    (":", "wavemotion", 11, "WaveMotion Gun", "H", pic_wavemotion,
     ["The greatest gun ever built, so big that",
      "only a class H hull can carry it.  It is",
      "the one weapon that can break the shield",
      "of the Fortress of Darkness, and only",
      "with a perfectly timed shot."],
     [("Quantity", "one"), ("Used", "at the Dark Fortress")],
     LBLUE, BLUE),
]


def make(item):
    letter, word, number, name, classes, pic, about, facts, accent, frame = item

    def draw():
        return item_screen(number, name, classes, pic, about, facts, accent, frame)
    return letter, word, draw


for _item in ITEMS:
    _l, _w, _d = make(_item)
    SCREENS[_l] = ("item-" + _w, _d)
