"""The planet screens "A".."T" (planets 1..20); planet 21 shares "U" with the class A ship and is
drawn in scr_ships.py. Names come from data/catalogue/planets.toml."""

import math
import os
import random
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


# -- surfaces ---------------------------------------------------------------------------------------

def rotate(x, y, z, yaw, tilt=0.0):
    cy, sy = math.cos(yaw), math.sin(yaw)
    x, z = x * cy + z * sy, -x * sy + z * cy
    ct, st = math.cos(tilt), math.sin(tilt)
    y, z = y * ct - z * st, y * st + z * ct
    return x, y, z


def earthlike(seed, sea="ocean", land="land", sea_level=0.52, clouds=0.68, caps=0.8, scale=2.2,
              lights=None, cap_ramp="ice", highland=None):
    n = Noise3(seed)
    m = Noise3(seed + 1)

    def f(x, y, z, lit):
        x, y, z = rotate(x, y, z, seed * 0.7, 0.3)
        h = n.fbm(x * scale + 5, y * scale + 5, z * scale + 5)
        if clouds and m.fbm(x * 3 + 9, y * 6 + 9, z * 3 + 9, 3) > clouds:
            return ("cloud", 0.05)
        if caps and abs(y) > caps:
            return (cap_ramp, 0.05)
        if h > sea_level:
            if lights and lit < 0.12 and random.Random(int((x + 2) * 997 + (y + 2) * 131)).random() < 0.35:
                return ("∙", lights, BLACK)
            if highland and h > sea_level + 0.12:
                return (highland, 0.0)
            return (land, 0.0)
        return (sea, -0.05)
    return f


def banded(seed, ramps, freq=9.0, turbulence=0.35, storm=None):
    n = Noise3(seed)

    def f(x, y, z, lit):
        t = y * freq + turbulence * 6 * (n.fbm(x * 2 + 3, y * 4 + 3, z * 2 + 3, 3) - 0.5)
        if storm:
            sx, sy, sr = storm
            if ((x - sx) * 1.4) ** 2 + (y - sy) ** 2 < sr * sr:
                return ("blood", 0.1)
        k = int(math.floor(t)) % len(ramps)
        return (ramps[k], 0.0)
    return f


def cratered(seed, base="rock", pit="dark", count=14, glow=None):
    rnd = random.Random(seed)
    craters = []
    for _ in range(count):
        th = rnd.uniform(0, 2 * math.pi)
        ph = rnd.uniform(-1.2, 1.2)
        craters.append((math.cos(ph) * math.sin(th), math.sin(ph), math.cos(ph) * math.cos(th),
                        rnd.uniform(0.08, 0.25)))
    n = Noise3(seed)

    def f(x, y, z, lit):
        for cx, cy, cz, cr in craters:
            d = math.sqrt((x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2)
            if d < cr:
                if glow and cr > 0.2 and d < cr * 0.6:
                    return glow
                return (pit, 0.0) if d < cr * 0.75 else (base, 0.15)
        return (base, 0.1 * (n.fbm(x * 4, y * 4, z * 4, 2) - 0.5))
    return f


def cracked(seed, rock="dark", hot="lava", width=0.045, scale=2.5):
    n = Noise3(seed)

    def f(x, y, z, lit):
        v = n.fbm(x * scale + 7, y * scale + 7, z * scale + 7, 3)
        if abs(v - 0.5) < width:
            return ("█", YELLOW, BLACK) if abs(v - 0.5) < width / 3 else ("▓", LRED, RED)
        return (rock, 0.0) if v < 0.62 else (hot, -0.25)
    return f


def faceted(seed, ramps):
    rnd = random.Random(seed)
    centres = []
    for _ in range(40):
        v = [rnd.gauss(0, 1) for _ in range(3)]
        ln = math.sqrt(sum(a * a for a in v))
        centres.append(([a / ln for a in v], rnd.choice(ramps), rnd.uniform(-0.15, 0.2)))

    def f(x, y, z, lit):
        best = max(centres, key=lambda c: c[0][0] * x + c[0][1] * y + c[0][2] * z)
        return (best[1], best[2])
    return f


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


def planet_screen(n, lines, facts, accent=LCYAN, frame=BLUE, draw=None):
    """A planet's own picture (art/planetNN.txt) over its name, its story on the left and its
    figures on the right."""
    rec = planet_record(n)
    cv = Canvas(23)
    galaxy = GALAXIES.get(rec.get("Galaxy"), "")
    title_bar(cv, 0, " PLANET %d OF 21  ·  %s GALAXY " % (n, galaxy), WHITE, frame)
    place(cv, 1, 0, "planet%02d" % n)
    if draw:
        draw(cv)
    name = spaced(rec["Name"])
    if len(name) > 60:
        name = rec["Name"].upper()
    cv.hline(11, 0, 78, "─", frame)
    c = cv.center(11, "  " + name + "  ", YELLOW)
    import textwrap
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


def globe(surface, cr=11, cc=19, radius=9.0, light=(-0.6, -0.45, 0.65), ambient=0.1):
    def d(cv):
        sphere(cv, cr, cc, radius, surface, light=light, ambient=ambient)
    return d


def with_moons(base, moons):
    def d(cv):
        for (r, c, rad, ramp_name) in moons:
            if rad < 0:
                continue
            sphere(cv, r, c, rad, lambda x, y, z, lit, rn=ramp_name: (rn, 0.0))
        base(cv)
        for (r, c, rad, ramp_name) in moons:
            if rad >= 0:
                continue
            sphere(cv, r, c, -rad, lambda x, y, z, lit, rn=ramp_name: (rn, 0.0))
    return d


# -- the twenty worlds ------------------------------------------------------------------------------

def p01(cv):
    globe(earthlike(101, lights=YELLOW))(cv)
    # a colony ship coming in
    cv.text(3, 31, "─═■", GREY)


PLANETS = {}


def planet(n):
    def deco(fn):
        PLANETS[n] = fn
        return fn
    return deco


@planet(1)
def _():
    return dict(draw=p01, lines=[
        ("A frontier colony of prefab domes and", None),
        ("dusty landing fields.  Every new citizen", None),
        ("starts here with empty pockets and a", None),
        ("lot to prove.", None),
        ("", None),
        ("The street toughs are green too.", DGREY)],
        facts=[("Climate", "temperate, windy"), ("Population", "40,000 settlers"),
               ("Known for", "cheap ale, fresh starts")], accent=LGREEN)


def p02(cv):
    globe(cratered(202, base="rust", pit="dark", count=18))(cv)
    for i, c in enumerate(range(6, 33, 7)):
        cv.put(11 + (i % 2), c, "═", YELLOW)


@planet(2)
def _():
    return dict(draw=p02, lines=[
        ("A mining world gouged open from pole to", None),
        ("pole.  Ore haulers thunder in and out of", None),
        ("the rough docks around the clock, and", None),
        ("the miners settle arguments with fists.", None)],
        facts=[("Climate", "dry, dust storms"), ("Population", "1.2 million"),
               ("Known for", "ore, brawls, cheap rigs")], accent=YELLOW)


@planet(3)
def _():
    base = globe(earthlike(303, sea="teal", land="blue", sea_level=0.55, clouds=0.66, caps=0.0,
                           lights=WHITE))
    return dict(draw=with_moons(base, [(3, 3, 1.5, "rock"), (18, 3, -1.8, "desert"),
                                       (2, 34, -1.2, "ice")]), lines=[
        ("A trade hub circled by three moons.", None),
        ("Freighters of every race queue at its", None),
        ("orbital markets, and anything at all can", None),
        ("be bought here, at the right price.", None)],
        facts=[("Climate", "mild, humid"), ("Population", "90 million"),
               ("Known for", "markets, three moons")], accent=LCYAN)


@planet(4)
def _():
    return dict(draw=globe(cracked(404)), lines=[
        ("A volcanic forge world.  Rivers of lava", None),
        ("feed the great foundries, and the sky", None),
        ("glows orange at midnight.  Half the", None),
        ("blades in the galaxy were hammered here.", None)],
        facts=[("Climate", "scorching, sulphur"), ("Population", "6 million smiths"),
               ("Known for", "forges, fire, steel")], accent=LRED, frame=RED)


def p05(cv):
    globe(earthlike(505, sea="ocean", land="cloud", sea_level=0.7, clouds=0.72, caps=0.0,
                    scale=3.5, lights=WHITE))(cv)


@planet(5)
def _():
    return dict(draw=p05, lines=[
        ("An ocean world without a single island.", None),
        ("Its people live in floating cities that", None),
        ("drift with the currents, lashed together", None),
        ("by bridges and old grudges.", None)],
        facts=[("Climate", "warm seas, storms"), ("Population", "300 million"),
               ("Known for", "floating cities, fish")], accent=LBLUE)


def p06(cv):
    # the gas giant it circles fills the lower right, the neon moon in front
    sphere(cv, 23, 6, 10, banded(606, ["violet", "blue", "violet", "cloud"], freq=6),
           light=(0.3, -0.8, 0.5), clip=(1, 0, 20, 38))
    neon = Noise3(66)

    def moon(x, y, z, lit):
        v = neon.fbm(x * 5 + 1, y * 5 + 1, z * 5 + 1, 2)
        if lit < 0.35 and v > 0.56:
            return ("∙", [LMAGENTA, LCYAN, YELLOW][int(v * 100) % 3], BLACK)
        return ("violet", 0.0)
    sphere(cv, 10, 18, 8, moon)


@planet(6)
def _():
    return dict(draw=p06, lines=[
        ("A neon pleasure moon.  Its night side", None),
        ("never goes dark: casinos, clubs and", None),
        ("dens glitter from horizon to horizon.", None),
        ("Fortunes are lost here every hour.", None)],
        facts=[("Climate", "domed, perfumed"), ("Population", "12 million"),
               ("Known for", "casinos, neon, vice")], accent=LMAGENTA, frame=MAGENTA)


def p07(cv):
    rnd = random.Random(707)
    rocks = [(11, 17, 6.0), (4, 4, 2.0), (18, 4, 2.5), (5, 32, 2.2), (17, 33, 3.0), (12, 2, 1.2),
             (20, 20, 1.4), (2, 20, 1.1)]
    for i, (r, c, rad) in enumerate(rocks):
        sphere(cv, r, c, rad, cratered(700 + i, base="rock", pit="dark", count=6))
    # shanties bolted to the big rock
    for r, c in [(8, 12), (9, 20), (12, 24), (14, 13)]:
        cv.text(r, c, "▐■▌", YELLOW)
    cv.text(11, 4, "─═─", GREY)
    for _ in range(30):
        r, c = rnd.randint(1, 20), rnd.randint(0, 37)
        if cv.get(r, c)[0] == " ":
            cv.put(r, c, rnd.choice(".,'·"), DGREY)


@planet(7)
def _():
    return dict(draw=p07, lines=[
        ("Not a planet but a belt of tumbling", None),
        ("rocks, strung together with cables and", None),
        ("airlocks.  Shanty towns cling to every", None),
        ("asteroid big enough to hold a bar.", None)],
        facts=[("Climate", "vacuum, pressure domes"), ("Population", "unknown, transient"),
               ("Known for", "salvage, hideouts")], accent=GREY, frame=BLUE)


@planet(8)
def _():
    return dict(draw=globe(earthlike(808, sea="ocean", land="jungle", sea_level=0.42,
                                     clouds=0.64, caps=0.0, highland="land", scale=3.0)), lines=[
        ("A jungle world of steaming rivers and", None),
        ("trees a kilometre tall.  Smugglers hide", None),
        ("their cargo under the canopy, and no", None),
        ("patrol has ever found the landing pads.", None)],
        facts=[("Climate", "hot, wet, loud"), ("Population", "8 million, uncounted"),
               ("Known for", "smugglers, spices")], accent=LGREEN, frame=GREEN)


def p09(cv):
    ring(cv, 11, 19, 19, 3, fg=YELLOW, front=False, radius=8)
    sphere(cv, 11, 19, 8, earthlike(909, sea="desert", land="gold", sea_level=0.5, clouds=0.0,
                                    caps=0.0, lights=WHITE))
    ring(cv, 11, 19, 19, 3, fg=YELLOW, front=True)
    for c in (2, 36):
        cv.put(11, c, "■", LRED)


@planet(9)
def _():
    return dict(draw=p09, lines=[
        ("A merchant republic behind walls of", None),
        ("guns.  A ring of battle stations guards", None),
        ("its vaults, and its guilds hire the best", None),
        ("fighters credits can buy.", None)],
        facts=[("Climate", "dry, golden plains"), ("Population", "220 million"),
               ("Known for", "vaults, guilds, guards")], accent=YELLOW, frame=BROWN)


def p10(cv):
    sphere(cv, 11, 19, 9, earthlike(1010, sea="ice", land="cloud", sea_level=0.55, clouds=0.0,
                                    caps=0.0, scale=3.0))
    cv.text(10, 14, "▄███▄", GREY)
    cv.text(11, 13, "█■█■█■█", LRED)
    cv.text(12, 13, "▀▀▀▀▀▀▀", GREY)


@planet(10)
def _():
    return dict(draw=p10, lines=[
        ("A frozen prison colony.  The worst of", None),
        ("three galaxies are sent to its ice mines", None),
        ("and few come back.  Those who do are not", None),
        ("people you want to meet in an alley.", None)],
        facts=[("Climate", "minus ninety, blizzards"), ("Population", "50,000 convicts"),
               ("Known for", "ice mines, escapes")], accent=WHITE, frame=CYAN)


def p11(cv):
    # the Russo Wormhole swirls beside the world
    for k in range(140):
        t = k * 0.25
        rr = 0.6 + t * 0.55
        r = int(round(6 + math.sin(t) * rr * 0.5))
        c = int(round(30 + math.cos(t) * rr))
        col = [WHITE, LCYAN, CYAN, LBLUE, BLUE, BLUE][min(5, int(rr / 2))]
        if 1 <= r <= 20 and 0 <= c <= 38:
            cv.put(r, c, "∙" if rr > 6 else "*", col)
    sphere(cv, 13, 15, 7.5, earthlike(1111, sea="blue", land="rock", sea_level=0.5, clouds=0.7,
                                      caps=0.85))


@planet(11)
def _():
    return dict(draw=p11, lines=[
        ("The last world of the Milky Way.  Above", None),
        ("it turns the Russo Wormhole, the road to", None),
        ("Palpatine.  Captains drink here before", None),
        ("the crossing, some of them for the last", None),
        ("time.", None)],
        facts=[("Climate", "cold, clear skies"), ("Population", "4 million"),
               ("Known for", "the Russo Wormhole")], accent=LCYAN)


@planet(12)
def _():
    return dict(draw=globe(earthlike(1212, sea="rust", land="desert", sea_level=0.5, clouds=0.0,
                                     caps=0.0, highland="blood", scale=3.2)), lines=[
        ("The first world past the wormhole, red", None),
        ("canyons under a white sun.  Tarsk's clans", None),
        ("test every newcomer from the Milky Way,", None),
        ("and they test hard.", None)],
        facts=[("Climate", "hot, thin air"), ("Population", "30 million clansfolk"),
               ("Known for", "canyons, blood feuds")], accent=LRED, frame=RED)


def p13(cv):
    ring(cv, 11, 19, 19, 4, fg=GREY, front=False, radius=8.5)
    sphere(cv, 11, 19, 8.5, banded(1313, ["teal", "cloud", "blue", "teal", "ice"], freq=7,
                                   storm=(0.3, 0.25, 0.18)))
    ring(cv, 11, 19, 19, 4, fg=GREY, front=True)
    cv.text(3, 33, "■", YELLOW)


@planet(13)
def _():
    return dict(draw=p13, lines=[
        ("A gas giant wrapped in storms the size", None),
        ("of worlds.  Its outpost hangs from a", None),
        ("floating platform in the upper clouds,", None),
        ("where lightning never stops.", None)],
        facts=[("Climate", "storms, no ground"), ("Population", "2 million, aloft"),
               ("Known for", "gas mining, lightning")], accent=LCYAN, frame=CYAN)


def p14(cv):
    rnd = random.Random(1414)

    def glass(x, y, z, lit):
        if lit > 0.55 and rnd.random() < 0.06:
            return ("*", WHITE, BLACK)
        return ("dark", 0.0)
    sphere(cv, 11, 19, 9, glass, ambient=0.05)


@planet(14)
def _():
    return dict(draw=p14, lines=[
        ("A world of black volcanic glass, smooth", None),
        ("as a mirror and sharp as a knife.  Its", None),
        ("sky holds the mouth of the Skywalker", None),
        ("Time Tunnel, the way to Andromeda.", None)],
        facts=[("Climate", "cold, still, silent"), ("Population", "900,000"),
               ("Known for", "the Time Tunnel, glass")], accent=GREY, frame=BLUE)


@planet(15)
def _():
    return dict(draw=globe(faceted(1515, ["ice", "teal", "blue", "ice", "cloud"])), lines=[
        ("A world of living crystal at the edge", None),
        ("of Andromeda.  Its spires ring in the", None),
        ("wind and split starlight into colours", None),
        ("no eye was made to see.", None)],
        facts=[("Climate", "cold, bright"), ("Population", "15 million"),
               ("Known for", "singing crystal")], accent=LCYAN, frame=CYAN)


def p16(cv):
    n = Noise3(1616)

    def hive(x, y, z, lit):
        v = n.fbm(x * 4 + 2, y * 4 + 2, z * 4 + 2, 3)
        if v > 0.63:
            return ("▓", YELLOW, RED) if v > 0.68 else ("▒", LRED, BLACK)
        return ("dark", 0.05) if v > 0.45 else ("rust", -0.1)
    sphere(cv, 11, 19, 9, hive)


@planet(16)
def _():
    return dict(draw=p16, lines=[
        ("A hive world that has been at war with", None),
        ("itself for a hundred years.  Its cities", None),
        ("burn by night, and every street corner", None),
        ("is somebody's front line.", None)],
        facts=[("Climate", "smoke, ash, fire"), ("Population", "2 billion, falling"),
               ("Known for", "endless war")], accent=LRED, frame=RED)


def p17(cv):
    sphere(cv, 11, 19, 9, cratered(1717, base="rock", pit="dark", count=12,
                                   glow=("▒", LRED, BLACK)))
    cv.text(10, 17, "▄▄▄", YELLOW)
    cv.text(11, 16, "█▓▓▓█", BROWN)


@planet(17)
def _():
    return dict(draw=p17, lines=[
        ("A moon hollowed out like a rotten", None),
        ("fruit.  Pirate lords hold court in the", None),
        ("caverns inside, and their ships slip", None),
        ("out through the craters.", None)],
        facts=[("Climate", "airless, caverns"), ("Population", "pirates, thousands"),
               ("Known for", "pirate courts, loot")], accent=GREY, frame=MAGENTA)


def p18(cv):
    # a dying red sun behind the burnt world
    sphere(cv, 4, 29, 4, lambda x, y, z, lit: ("blood", 0.3), light=(0, 0, 1))
    sphere(cv, 13, 17, 8.5, earthlike(1818, sea="dark", land="rock", sea_level=0.5, clouds=0.0,
                                      caps=0.0, highland="rust"), light=(0.5, -0.6, 0.6))


@planet(18)
def _():
    return dict(draw=p18, lines=[
        ("A burnt world under a dying red sun.", None),
        ("Ash falls like snow on ruined cities,", None),
        ("and the survivors fight over the last", None),
        ("working machines.", None)],
        facts=[("Climate", "ash, cold, dim"), ("Population", "a few million"),
               ("Known for", "ruins, scavengers")], accent=BROWN, frame=RED)


def p19(cv):
    sphere(cv, 11, 19, 9, banded(1919, ["cloud", "teal", "cloud", "ice", "blue"], freq=8,
                                 turbulence=0.5))
    for r, c in [(6, 10), (9, 27), (14, 14), (12, 6)]:
        cv.text(r, c, "▄■▄", YELLOW)


@planet(19)
def _():
    return dict(draw=p19, lines=[
        ("A world of endless winds and no ground", None),
        ("anyone has ever seen.  Its sky cities", None),
        ("sail the jet streams, trading from one", None),
        ("horizon to the next.", None)],
        facts=[("Climate", "gales, thin sky"), ("Population", "70 million, aloft"),
               ("Known for", "sky cities, sailors")], accent=WHITE, frame=CYAN)


def p20(cv):
    sphere(cv, 11, 19, 9, earthlike(2020, sea="dark", land="blood", sea_level=0.55, clouds=0.0,
                                    caps=0.0, lights=LRED))
    # Knull's fleet in orbit
    for r, c in [(2, 6), (3, 30), (19, 33), (20, 8), (4, 15)]:
        cv.text(r, c, "<■>", DGREY)


@planet(20)
def _():
    return dict(draw=p20, lines=[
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
                             planet.get("frame", BLUE), planet.get("extra"))
    return draw


for _n in range(1, 21):
    SCREENS[chr(ord("A") + _n - 1)] = ("planet%02d" % _n, make(_n))
