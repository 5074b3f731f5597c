"""The planet screens "A".."T" (planets 1..20); planet 21 shares "U" with the class A ship and is
drawn in scr_ships.py. Names come from data/catalogue/planets.toml."""

import os
import textwrap
import tomllib

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403

CATALOGUE = os.environ.get("SKARN_CATALOGUE") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "catalogue")
GALAXIES = {1: "MILKY WAY", 2: "PALPATINE", 3: "ANDROMEDA"}


def load(name):
    path = os.path.join(CATALOGUE, name)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return tomllib.load(f).get("record", [])


def planet_record(n):
    for rec in load("planets.toml"):
        if rec.get("Number") == n:
            return rec
    raise NeedsCatalogue("planets.toml has no planet %d" % n)


# -- layout -----------------------------------------------------------------------------------------

def danger(cv, r, c, tier):
    cv.text(r, c, "Danger ", GREY)
    for i in range(21):
        if i < tier:
            col = LGREEN if i < 7 else YELLOW if i < 14 else LRED
            cv.put(r, c + 7 + i, "■", col)
        else:
            cv.put(r, c + 7 + i, "·", DGREY)


def spaced(name):
    return " ".join(name.upper())


def planet_screen(n, lines, facts, accent=LCYAN, frame=BLUE, pictures=()):
    """A planet's own picture (art/planetNN.txt) over its name, its story on the left and its
    figures on the right."""
    rec = planet_record(n)
    cv = Canvas(23)
    galaxy = GALAXIES.get(rec.get("Galaxy"), "")
    title_bar(cv, 0, " PLANET %d OF 21  ·  %s GALAXY " % (n, galaxy), WHITE, frame)
    place(cv, 1, 0, "planet%02d" % n)
    for r, c, name in pictures:
        place(cv, 1 + r, c, name)
    name = spaced(rec["Name"])
    if len(name) > 60:
        name = rec["Name"].upper()
    cv.hline(11, 0, 78, "─", frame)
    c = cv.center(11, "  " + name + "  ", YELLOW)
    text = " ".join(t for t, f in lines if f is None and t)
    notes = [t for t, f in lines if f is not None and t]
    r = 13
    for w in textwrap.wrap(text, 44):
        cv.text(r, 2, w, GREY)
        r += 1
    for t in notes:
        cv.text(r + 1, 2, t, DGREY)
        r += 1
    r = 13
    for k, v in facts:
        cv.text(r, 50, "%-11s" % k, DGREY)
        cv.text(r + 1, 52, v, accent)
        r += 2
    danger(cv, 19, 50, rec.get("MonsterTier", n))
    cv.text(20, 50, "street opponents of tier %d" % rec.get("MonsterTier", n), DGREY)
    cv.hline(21, 0, 78, "▀", frame)
    cv.center(22, "Coordinates to the next world: ask the Ferrengi at Bellox's Bar.", DGREY)
    return cv


# -- the twenty worlds ------------------------------------------------------------------------------


PLANETS = {}


def planet(n):
    def deco(fn):
        PLANETS[n] = fn
        return fn
    return deco


@planet(1)
def _():
    return dict(lines=[
        ("A frontier colony of prefab domes and", None),
        ("dusty landing fields.  Every new citizen", None),
        ("starts here with empty pockets and a", None),
        ("lot to prove.", None),
        ("", None),
        ("The street toughs are green too.", DGREY)],
        facts=[("Climate", "temperate, windy"), ("Population", "40,000 settlers"),
               ("Known for", "cheap ale, fresh starts")], accent=LGREEN)


@planet(2)
def _():
    return dict(lines=[
        ("A mining world gouged open from pole to", None),
        ("pole.  Ore haulers thunder in and out of", None),
        ("the rough docks around the clock, and", None),
        ("the miners settle arguments with fists.", None)],
        facts=[("Climate", "dry, dust storms"), ("Population", "1.2 million"),
               ("Known for", "ore, brawls, cheap rigs")], accent=YELLOW)


@planet(3)
def _():
    return dict(lines=[
        ("A trade hub circled by three moons.", None),
        ("Freighters of every race queue at its", None),
        ("orbital markets, and anything at all can", None),
        ("be bought here, at the right price.", None)],
        facts=[("Climate", "mild, humid"), ("Population", "90 million"),
               ("Known for", "markets, three moons")], accent=LCYAN)


@planet(4)
def _():
    return dict(lines=[
        ("A volcanic forge world.  Rivers of lava", None),
        ("feed the great foundries, and the sky", None),
        ("glows orange at midnight.  Half the", None),
        ("blades in the galaxy were hammered here.", None)],
        facts=[("Climate", "scorching, sulphur"), ("Population", "6 million smiths"),
               ("Known for", "forges, fire, steel")], accent=LRED, frame=RED)


@planet(5)
def _():
    return dict(lines=[
        ("An ocean world without a single island.", None),
        ("Its people live in floating cities that", None),
        ("drift with the currents, lashed together", None),
        ("by bridges and old grudges.", None)],
        facts=[("Climate", "warm seas, storms"), ("Population", "300 million"),
               ("Known for", "floating cities, fish")], accent=LBLUE)


@planet(6)
def _():
    return dict(lines=[
        ("A neon pleasure moon.  Its night side", None),
        ("never goes dark: casinos, clubs and", None),
        ("dens glitter from horizon to horizon.", None),
        ("Fortunes are lost here every hour.", None)],
        facts=[("Climate", "domed, perfumed"), ("Population", "12 million"),
               ("Known for", "casinos, neon, vice")], accent=LMAGENTA, frame=MAGENTA)


@planet(7)
def _():
    return dict(lines=[
        ("Not a planet but a belt of tumbling", None),
        ("rocks, strung together with cables and", None),
        ("airlocks.  Shanty towns cling to every", None),
        ("asteroid big enough to hold a bar.", None)],
        facts=[("Climate", "vacuum, pressure domes"), ("Population", "unknown, transient"),
               ("Known for", "salvage, hideouts")], accent=GREY, frame=BLUE)


@planet(8)
def _():
    return dict(lines=[
        ("A jungle world of steaming rivers and", None),
        ("trees a kilometre tall.  Smugglers hide", None),
        ("their cargo under the canopy, and no", None),
        ("patrol has ever found the landing pads.", None)],
        facts=[("Climate", "hot, wet, loud"), ("Population", "8 million, uncounted"),
               ("Known for", "smugglers, spices")], accent=LGREEN, frame=GREEN)


@planet(9)
def _():
    return dict(lines=[
        ("A merchant republic behind walls of", None),
        ("guns.  A ring of battle stations guards", None),
        ("its vaults, and its guilds hire the best", None),
        ("fighters credits can buy.", None)],
        facts=[("Climate", "dry, golden plains"), ("Population", "220 million"),
               ("Known for", "vaults, guilds, guards")], accent=YELLOW, frame=BROWN)


@planet(10)
def _():
    return dict(lines=[
        ("A frozen prison colony.  The worst of", None),
        ("three galaxies are sent to its ice mines", None),
        ("and few come back.  Those who do are not", None),
        ("people you want to meet in an alley.", None)],
        facts=[("Climate", "minus ninety, blizzards"), ("Population", "50,000 convicts"),
               ("Known for", "ice mines, escapes")], accent=WHITE, frame=CYAN)


@planet(11)
def _():
    return dict(lines=[
        ("The last world of the Milky Way.  Above", None),
        ("it turns the Russo Wormhole, the road to", None),
        ("Palpatine.  Captains drink here before", None),
        ("the crossing, some of them for the last", None),
        ("time.", None)],
        facts=[("Climate", "cold, clear skies"), ("Population", "4 million"),
               ("Known for", "the Russo Wormhole")], accent=LCYAN)


@planet(12)
def _():
    return dict(lines=[
        ("The first world past the wormhole, red", None),
        ("canyons under a white sun.  Tarsk's clans", None),
        ("test every newcomer from the Milky Way,", None),
        ("and they test hard.", None)],
        facts=[("Climate", "hot, thin air"), ("Population", "30 million clansfolk"),
               ("Known for", "canyons, blood feuds")], accent=LRED, frame=RED)


@planet(13)
def _():
    return dict(lines=[
        ("A gas giant wrapped in storms the size", None),
        ("of worlds.  Its outpost hangs from a", None),
        ("floating platform in the upper clouds,", None),
        ("where lightning never stops.", None)],
        facts=[("Climate", "storms, no ground"), ("Population", "2 million, aloft"),
               ("Known for", "gas mining, lightning")], accent=LCYAN, frame=CYAN)


@planet(14)
def _():
    return dict(lines=[
        ("A world of black volcanic glass, smooth", None),
        ("as a mirror and sharp as a knife.  Its", None),
        ("sky holds the mouth of the Skywalker", None),
        ("Time Tunnel, the way to Andromeda.", None)],
        facts=[("Climate", "cold, still, silent"), ("Population", "900,000"),
               ("Known for", "the Time Tunnel, glass")], accent=GREY, frame=BLUE)


@planet(15)
def _():
    return dict(lines=[
        ("A world of living crystal at the edge", None),
        ("of Andromeda.  Its spires ring in the", None),
        ("wind and split starlight into colours", None),
        ("no eye was made to see.", None)],
        facts=[("Climate", "cold, bright"), ("Population", "15 million"),
               ("Known for", "singing crystal")], accent=LCYAN, frame=CYAN)


@planet(16)
def _():
    return dict(lines=[
        ("A hive world that has been at war with", None),
        ("itself for a hundred years.  Its cities", None),
        ("burn by night, and every street corner", None),
        ("is somebody's front line.", None)],
        facts=[("Climate", "smoke, ash, fire"), ("Population", "2 billion, falling"),
               ("Known for", "endless war")], accent=LRED, frame=RED)


@planet(17)
def _():
    return dict(lines=[
        ("A moon hollowed out like a rotten", None),
        ("fruit.  Pirate lords hold court in the", None),
        ("caverns inside, and their ships slip", None),
        ("out through the craters.", None)],
        facts=[("Climate", "airless, caverns"), ("Population", "pirates, thousands"),
               ("Known for", "pirate courts, loot")], accent=GREY, frame=MAGENTA,
        pictures=[(0, 2, "hollowmoon")])


@planet(18)
def _():
    return dict(lines=[
        ("A burnt world under a dying red sun.", None),
        ("Ash falls like snow on ruined cities,", None),
        ("and the survivors fight over the last", None),
        ("working machines.", None)],
        facts=[("Climate", "ash, cold, dim"), ("Population", "a few million"),
               ("Known for", "ruins, scavengers")], accent=BROWN, frame=RED)


@planet(19)
def _():
    return dict(lines=[
        ("A world of endless winds and no ground", None),
        ("anyone has ever seen.  Its sky cities", None),
        ("sail the jet streams, trading from one", None),
        ("horizon to the next.", None)],
        facts=[("Climate", "gales, thin sky"), ("Population", "70 million, aloft"),
               ("Known for", "sky cities, sailors")], accent=WHITE, frame=CYAN)


@planet(20)
def _():
    return dict(lines=[
        ("Lord Knull's staging world.  His black", None),
        ("fleets gather here before they strike,", None),
        ("and the Fortress of Darkness is only", None),
        ("one jump away.  Few come this far.", None)],
        facts=[("Climate", "red dusk, forever"), ("Population", "Skarnoth legions"),
               ("Known for", "the last jump")], accent=LRED, frame=RED)


def make(n):
    def draw():
        planet = PLANETS[n]()
        return planet_screen(n, planet["lines"], planet["facts"], planet.get("accent", LCYAN),
                             planet.get("frame", BLUE), planet.get("pictures", ()))
    return draw


for _n in range(1, 21):
    SCREENS[chr(ord("A") + _n - 1)] = ("planet%02d" % _n, make(_n))
