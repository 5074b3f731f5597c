"""Aboard ship: the statistics plate, the ship computer, and the sysop editor's menu."""

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403
from scr_city import field


SIDE_VIEW = r"""
              ▄▄████▄▄
    ▄▄▄▄▄▄▄▄▄██▀▀▀▀▀▀██▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
  ▐████████████▄▄▄▄▄▄████████████████████████▀▀▀█▄
    ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀
        ▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀
"""
SIDE_MASK = r"""
              cccccccc
    gggggggggggccccccccgggggggggggggggggggggg
  rwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwgggg
    gggggggggggggggggggggggggggggggggggggggggg
        dddddddd      dddddddd
"""


@screen("q", "shipstats")
def ship_stats():
    # values: column 17 rows 4, 5 and 7..14; column 59 rows 7..14; then a pause at row 23
    cv = Canvas(22)
    fr = CYAN
    cv.box(0, 0, 21, 78, "double", fr, clear=False)
    cv.text(0, 3, " STARSHIP STATISTICS ", WHITE)
    cv.text(1, 3, "Registry of the space docks", DGREY)
    cv.text(1, 54, "read-out of the bridge", DGREY)
    cv.tee(2, 0, 78, "double-single", fr)
    field(cv, 3, 15, "Position", LCYAN)
    field(cv, 4, 15, "Condition", LCYAN)
    cv.tee(5, 0, 78, "double-single", fr)
    left = ["Ship Name", "Model", "Speed", "Laser Cannons", "Phaser Banks", "Shock Cannons",
            "Freq Adjuster", "Jumps Left"]
    right = ["Class", "Shield Points", "Ship Computer", "Turbolasers", "Torpedoes",
             "WaveMotion Gun", "Astrofighters", "Cloaking Device"]
    for i, (a, b) in enumerate(zip(left, right)):
        fa = LGREEN if i < 3 else LMAGENTA if i < 7 else YELLOW
        fb = LGREEN if i < 3 else LMAGENTA
        if i == 1 or i == 2 or i == 0:
            fb = LGREEN
        field(cv, 6 + i, 15, a, fa)
        field(cv, 6 + i, 57, b, fb)
    cv.vline(39, 6, 13, "│", DGREY)
    cv.put(5, 39, "┬", fr)
    cv.tee(14, 0, 78, "double-single", fr)
    cv.put(14, 39, "┴", fr)
    starfield(cv, 91, 0.05, (15, 1, 20, 77))
    cv.sprite(15, 14, SIDE_VIEW, SIDE_MASK,
              {"c": LCYAN, "g": GREY, "w": WHITE, "r": LRED, "d": DGREY})
    cv.text(20, 3, "speed: the lower the faster", DGREY)
    return cv


def computer(state):
    cv = Canvas(21)
    place(cv, 0, 0, "viewscreen")
    header(cv, 0, "COMPUTER", LCYAN, "ship's computer core  ·  voice and keyboard", GREY,
           left=25)
    cv.hline(5, 0, 78, "─", CYAN)
    cv.box(7, 0, 19, 78, "single", CYAN)
    cv.vline(44, 8, 18, "│", DGREY)
    items = [("E", "Elapsed time: clock and time left"), ("L", "List all players"),
             ("M", "Ship's mailbox"), ("?", "Show this menu again"), ("Q", "Back to the bridge")]
    if state == "none":
        cloak = ("C", "Cloak  (none installed)", DGREY)
    elif state == "off":
        cloak = ("C", "Engage the cloaking device", LGREEN)
    else:
        cloak = ("C", "Disengage the cloak", LGREEN)
    key_item(cv, 9, 3, cloak[0], cloak[1], WHITE, CYAN, cloak[2])
    for i, (k, t) in enumerate(items):
        key_item(cv, 11 + i + (1 if k in "?Q" else 0), 3, k, t, WHITE, CYAN, LCYAN)
    cv.text(9, 47, "CLOAKING DEVICE", WHITE)
    if state == "none":
        cv.text(11, 47, "status  : ", GREY)
        cv.text(11, 57, "not installed", DGREY)
        cv.text(13, 47, "Star Blazers fits one to class", DGREY)
        cv.text(14, 47, "E ships of Romulan and Klingon", DGREY)
        cv.text(15, 47, "captains only.", DGREY)
    elif state == "off":
        cv.text(11, 47, "status  : ", GREY)
        cv.text(11, 57, "OFF", LRED)
        cv.text(12, 47, "visible : ", GREY)
        cv.text(12, 57, "to scanners", YELLOW)
        cv.text(14, 47, "A cloaked ship meets no enemy", DGREY)
        cv.text(15, 47, "in warp, but can't attack.", DGREY)
    else:
        cv.text(11, 47, "status  : ", GREY)
        cv.text(11, 57, "ENGAGED", LGREEN)
        cv.text(12, 47, "visible : ", GREY)
        cv.text(12, 57, "to nobody", LGREEN)
        # the hull shimmers where the ship should be
        shimmer = "░ ▒ ░░ ▒  ░ ▒░  ░ ▒ ░░"
        for i in range(3):
            cv.text(14 + i, 49 + i, shimmer[i:i + 22], [DGREY, CYAN, DGREY][i])
    return cv


@screen("t", "computer")
def computer_plain():
    return computer("none")


@screen("w", "computer-cloak-off")
def computer_cloak_off():
    return computer("off")


@screen("z", "computer-cloaked")
def computer_cloaked():
    return computer("on")


@screen("y", "editor")
def editor_menu():
    # the editor puts its ">" marker at column 26 on rows 9..12 and waits on row 20
    cv = Canvas(19)
    cv.box(0, 0, 18, 78, "double", BLUE, clear=False)
    half_text(cv, 1, 4, "SYSOP", YELLOW)
    half_text(cv, 1, 35, "EDITOR", WHITE)
    cv.text(4, 4, "Skarnoth  ·  the sysop's tools for the game directory", GREY)
    cv.tee(5, 0, 78, "double-single", BLUE)
    cv.text(6, 25, "MAIN MENU", LCYAN)
    entries = [("Game Preferences", "C"), ("User Editor", "U"), ("Trivia Editor", "T"),
               ("Quit the Editor", "Q")]
    for i, (t, k) in enumerate(entries):
        r = 8 + i
        cv.fill(r, 25, r, 54, " ", WHITE, BLUE)
        cv.text(r, 27, t, WHITE, BLUE)
        cv.text(r, 49, "[", LCYAN, BLUE)
        cv.text(r, 50, k, YELLOW, BLUE)
        cv.text(r, 51, "]", LCYAN, BLUE)
    cv.text(8, 58, "sysop.cfg", DGREY)
    cv.text(9, 58, "users.dat", DGREY)
    cv.text(10, 58, "trivia.dat", DGREY)
    cv.tee(13, 0, 78, "double-single", BLUE)
    cv.center(14, "8 and 2 move the marker, Enter chooses; or press the letter.", GREY)
    cv.center(16, "Every change is written to the file at once.", DGREY)
    return cv
