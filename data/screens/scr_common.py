"""Registry and shared pieces of the screen generator."""

import os

from ansiart import *  # noqa: F401,F403

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "art")


def art(name):
    """A hand-drawn picture: art/<name>.txt in characters (see load_art) or art/<name>.px in
    square pixels (see load_pixels)."""
    path = os.path.join(ART_DIR, name + ".px")
    if os.path.exists(path):
        return load_pixels(path)
    return load_art(os.path.join(ART_DIR, name + ".txt"))


def place(cv, r, c, name):
    """Draws art/<name>.txt onto the canvas with its top left corner at row r, column c."""
    pic = art(name)
    cv.blit(r, c, pic)
    return pic

class NeedsCatalogue(Exception):
    """A screen that shows catalogue figures the catalogue does not have yet."""


SCREENS = {}  # section letter -> (file word, function drawing it)


TEXTS = {}  # file name in data/text -> function drawing it


def text_file(name):
    def deco(fn):
        TEXTS[name] = fn
        return fn
    return deco


def screen(letter, word):
    def deco(fn):
        SCREENS[letter] = (word, fn)
        return fn
    return deco


# -- shared pieces -------------------------------------------------------------------------------

def key_item(cv, r, c, key, label, kc=WHITE, bc=BLUE, lc=LCYAN, open_="[", close="]", bg=None):
    """A menu entry as the game draws its own: bracketed key, then the label."""
    c = cv.text(r, c, open_, bc, bg)
    c = cv.text(r, c, key, kc, bg)
    c = cv.text(r, c, close + " ", bc, bg)
    return cv.text(r, c, label, lc, bg)


def title_bar(cv, r, text, fg=WHITE, bg=BLUE, left=0, right=None, fillch=" "):
    right = cv.w - 1 if right is None else right
    cv.fill(r, left, r, right, fillch, fg, bg)
    cv.center(r, text, fg, bg, left, right)


def footer_hint(cv, r, text, fg=DGREY):
    cv.center(r, text, fg)




def icon(cv, r, c, rows, legend):
    """Pixel art from strings: each character is a legend key ('.' is empty); two pixel rows
    make one text row."""
    px = {}
    for y, line in enumerate(rows):
        for x, ch in enumerate(line):
            if ch != "." and ch != " ":
                px[(x, y)] = legend[ch]
    pixels_to_cells(cv, r, c, px)


def framed_menu(cv, r1, r2, items, cols=1, style="single", frame=BLUE, kc=WHITE, bc=LBLUE,
                lc=LCYAN, c1=0, c2=78, colw=None, indent=3, open_="[", close="]"):
    """A frame holding menu entries in one or more columns."""
    cv.box(r1, c1, r2, c2, style, frame)
    per = (len(items) + cols - 1) // cols
    colw = colw or (c2 - c1 - 1) // cols
    for i, it in enumerate(items):
        k, s = it[0], it[1]
        col = it[2] if len(it) > 2 else lc
        rr = r1 + 1 + (i % per)
        cc = c1 + indent + (i // per) * colw
        key_item(cv, rr, cc, k, s, kc, bc, col, open_, close)


def header(cv, r, name, fg, small=None, small_fg=GREY, left=18):
    """Location name in half-block letters (three rows) with a line of small text under it."""
    half_text(cv, r, left, name, fg)
    if small:
        cv.text(r + 3, left, small, small_fg)
