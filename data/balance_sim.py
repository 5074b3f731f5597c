#!/usr/bin/env python3
"""Balance simulation of Skarnoth's catalogues.

Reads the TOML catalogues (data/catalogue by default), plays a diligent computer player through the
game by the street-combat, shop, rank, bar, warp and space-combat rules, and prints what a player of
each level meets and earns and how long the road is. Many runs with different seeds are averaged.

    python3 data/balance_sim.py [--catalogue DIR] [--runs N] [--race H,K,...] [--table H]
                                [--seed S] [--markdown]

The model's simplifications are listed in data/BALANCE.md.
"""
import argparse
import os
import random
import statistics
import sys
import tomllib

# The catalogues, as the data tool reads them.


def load(directory):
    def records(name):
        with open(os.path.join(directory, name + ".toml"), "rb") as f:
            return tomllib.load(f)["record"]

    return {n: records(n) for n in ("planets", "monsters", "weapons", "armor", "ships", "items", "enemies")}


# Street combat, round by round.


def agi_adj(a):
    return -3 if a <= 13 else {14: -1, 15: 0, 16: 1, 17: 2}.get(a, 3)


def dex_adj(d):
    return 2 if d <= 13 else {14: 1, 15: 0, 16: 0, 17: -1}.get(d, -2)


def str_adj(s):
    return 2 if s >= 18 else 1 if s >= 16 else 0 if s == 15 else -1


FACTOR = {"H": 17, "K": 20, "C": 19, "R": 17, "F": 25, "V": 17}


def strike_limits(strength, level):
    if strength <= 12:
        return 2 * level, 2 * level
    if strength <= 16:
        return 2 * level, 3 * level
    if strength == 17:
        return 3 * level, 3 * level
    return 3 * level, 4 * level


def R(rng, n):
    return rng.randrange(n) if n > 0 else 0


class StreetFight:
    """One fight of the player against a monster record, round by round. The player never runs
    (a Klingon can't, and a death costs only the healing) and picks the attack with the best
    expected damage this round."""

    def __init__(self, pl, m, rng):
        self.pl, self.m, self.rng = pl, m, rng
        self.php = pl.hp
        self.mhp = m["HitPoints"]
        self.desperation = int(m["HitPoints"] / 4)
        self.ph = self.oh = 0  # runs of hits; 3 means the other side is dizzy
        self.p_once = self.p_spent = self.o_once = self.o_spent = False
        self.punch, self.kick = strike_limits(pl.str, pl.level)
        self.special = pl.level * FACTOR[pl.race]
        self.rounds = 0

    def bonus(self):
        return 2 if self.pl.race in "CK" else 4

    def target(self, kind):
        t = 21 - self.pl.level + {1: -5, 2: -4, 3: 1, 4: 2}[kind] - self.m["ArmorClass"]
        return min(t, 20)

    def expected(self, kind):
        pl = self.pl
        avg = {1: (self.punch + 1) / 2, 2: (self.kick + 1) / 2,
               3: pl.wstep * (pl.wmult + 1) / 2, 4: (self.special + 1) / 2}[kind]
        avg = max(1, avg + str_adj(pl.str))
        need = self.target(kind) - agi_adj(pl.agi) - dex_adj(self.m["Dexterity"]) - self.bonus()
        if self.ph == 3:
            need = self.target(kind) - 20 - self.bonus()
        hit = min(1.0, max(0.0, (21 - max(need, 1)) / 20))
        return hit * avg

    def choose(self):
        kinds = [1, 2] + ([3] if self.pl.wstep > 0 else []) + ([] if self.p_spent else [4])
        return max(kinds, key=self.expected)

    def player_strike(self, kind):
        pl, m, rng = self.pl, self.m, self.rng
        roll = R(rng, 20) + 1 + agi_adj(pl.agi) + dex_adj(m["Dexterity"])
        if self.ph == 3:
            roll = 20
        target = self.target(kind)
        if kind == 4:
            if pl.level < 11 or pl.race in "CK" or self.p_once:
                self.p_spent = True
            else:
                self.p_once = True
        roll += self.bonus()
        if roll >= target:
            self.ph = 0 if self.ph == 3 else self.ph + 1
            d = {1: lambda: R(rng, self.punch) + 1, 2: lambda: R(rng, self.kick) + 1,
                 3: lambda: (R(rng, pl.wmult) + 1) * pl.wstep, 4: lambda: R(rng, self.special) + 1}[kind]()
            self.mhp -= max(1, d + str_adj(pl.str))
            if self.mhp >= 1 and self.ph == 3:
                self.oh = 0
        else:
            self.ph = 0

    def protection(self):
        if self.pl.level < 4:
            return 2
        if self.pl.race in "FHRV":
            return 2 if self.pl.level < 11 else 1
        return 0

    def opponent_strike(self):
        pl, m, rng = self.pl, self.m, self.rng
        kind = (1, 2, 3, 2, 1, 2)[R(rng, 6)]
        roll = R(rng, 20) + 1 + agi_adj(m["Agility"]) + dex_adj(pl.dex)
        if self.oh == 3:
            roll = 20
            kind = 3 if self.o_spent else 7
        if self.mhp <= self.desperation and not self.o_spent:
            kind = 7
        if self.oh == 2:
            kind = 1
        target = 21 - m["Level"] + {1: -5, 2: -4, 3: 1, 7: 2}[kind]
        if kind == 7:
            if self.o_once or m["Level"] < 11 or m["Race"] in "CK":
                self.o_spent = True
            else:
                self.o_once = True
        target = min(target - pl.ac, 20)
        roll -= self.protection()
        if roll >= target:
            self.oh = 0 if self.oh == 3 else self.oh + 1
            top = {1: m["PunchMax"], 2: m["KickMax"], 3: m["WeaponMax"], 7: m["SpecialMax"]}[kind]
            self.php -= max(1, R(rng, top) + 1 + str_adj(m["Strength"]))
            if self.php >= 1 and self.oh == 3:
                self.ph = 0
        else:
            self.oh = 0

    def run(self):
        """True when the player wins."""
        while self.rounds < 500:
            self.rounds += 1
            kind = self.choose()
            if self.oh != 3:
                self.player_strike(kind)
            if self.mhp < 1:
                return True
            if self.ph != 3:
                self.opponent_strike()
                if self.php < 1:
                    return False
        return False


# The player and the rest of the game.

RACES = {  # Str Dex Agi Vit Cha HP credits
    "H": (16, 16, 17, 15, 16, 30, 200), "K": (18, 15, 14, 18, 12, 40, 50),
    "F": (10, 12, 14, 14, 10, 27, 1000), "R": (16, 14, 16, 16, 16, 34, 200),
    "V": (16, 14, 18, 15, 17, 30, 200), "C": (17, 16, 16, 17, 12, 36, 150)}
HP_PER_LEVEL = {14: 27, 15: 30, 16: 34, 17: 36, 18: 40}
ITEM_TRADE_IN = {3: 250, 4: 400, 6: 1500, 7: 2500, 8: 2500, 9: 5000, 10: 25000, 11: 50000}
CARRY = {4: "ABCD", 6: "DEFGH", 8: "DEFGH", 9: "EFGH", 10: "GH", 11: "H", 5: "FGH"}


def need(level):
    return (level + 1) ** 2 * 250


class Player:
    def __init__(self, race):
        s, d, a, v, c, hp, cr = RACES[race]
        self.race, self.str, self.dex, self.agi, self.vit, self.cha = race, s, d, a, v, c
        self.hp = self.maxhp = hp
        self.credits = cr
        self.level, self.exp, self.planet = 1, 0, 1
        self.weapon = self.armour = -1  # catalogue index, -1 none
        self.wstep = self.wmult = self.wcost = 0
        self.ac, self.acost = 10, 0
        self.ship = -1  # ships catalogue index
        self.systems = set()  # item numbers 3,4,6..11 installed
        self.shields = 0
        self.known = 1
        self.loknars = 0


class Game:
    def __init__(self, cat, race, rng, wmg_hit=0.5):
        self.cat, self.rng, self.wmg_hit = cat, rng, wmg_hit
        self.pl = Player(race)
        self.day = 0
        self.won = False
        self.log = []  # per level: dict of what happened while at that level
        self.level_start(1)
        self.enemy_fights = self.enemy_wins = self.borgs = self.odd_jobs = 0
        self.cost = {i + 1: it["Cost"] for i, it in enumerate(cat["items"])}

    # ---- bookkeeping
    def level_start(self, level):
        pl = getattr(self, "pl", None)
        self.cur = dict(level=level, day0=self.day, fights=0, wins=0, earned=0, healed=0, dmg=0.0,
                        rounds=0, weapon=pl.weapon if pl else -1, armour=pl.armour if pl else -1,
                        ship=pl.ship if pl else -1)
        self.log.append(self.cur)

    def tier(self):
        return self.cat["planets"][self.pl.planet - 1]["MonsterTier"]

    # ---- money
    def weapon_upgrade(self):
        """Index of the best weapon the player can pay for, keeping a reserve."""
        pl, ws = self.pl, self.cat["weapons"]
        best = None
        for j, w in enumerate(ws):
            better = w["WeaponDamage"] * (w["WeaponMultiplier"] + 1) > pl.wstep * (pl.wmult + 1)
            if better and w["WeaponCost"] <= pl.credits + pl.wcost // 2 - self.reserve():
                best = j
        return best

    def armour_upgrade(self):
        pl, ar = self.pl, self.cat["armor"]
        best = None
        for j, a in enumerate(ar):
            if a["ArmorClass"] < pl.ac and a["ArmorCost"] <= pl.credits + pl.acost // 2 - self.reserve():
                if best is None or a["ArmorClass"] < ar[best]["ArmorClass"]:
                    best = j
        return best

    def reserve(self):
        """Credits kept back: three full healings, and the road to the next planet when it is due."""
        pl = self.pl
        r = 3 * pl.maxhp
        if pl.planet < pl.level and pl.planet < 20:
            if pl.ship < 0:
                r += self.cat["ships"][0]["Cost"]
            r += pl.level * 100
        return r

    def shop(self):
        pl = self.pl
        for _ in range(4):
            w, a = self.weapon_upgrade(), self.armour_upgrade()
            if w is None and a is None:
                break
            # the cheaper upgrade first, so both keep pace
            wc = self.cat["weapons"][w]["WeaponCost"] if w is not None else 1 << 60
            ac = self.cat["armor"][a]["ArmorCost"] if a is not None else 1 << 60
            if wc <= ac:
                rec = self.cat["weapons"][w]
                pl.credits += pl.wcost // 2 - rec["WeaponCost"]
                pl.weapon, pl.wstep, pl.wmult, pl.wcost = w, rec["WeaponDamage"], rec["WeaponMultiplier"], rec["WeaponCost"]
            else:
                rec = self.cat["armor"][a]
                pl.credits += pl.acost // 2 - rec["ArmorCost"]
                pl.armour, pl.ac, pl.acost = a, rec["ArmorClass"], rec["ArmorCost"]
        self.ship_shop()

    def ship_value(self):
        pl = self.pl
        v = self.cat["ships"][pl.ship]["Cost"] // 2 if pl.ship >= 0 else 0
        return v + sum(ITEM_TRADE_IN[i] for i in pl.systems) + 5 * pl.shields

    def ship_class(self):
        return self.cat["ships"][self.pl.ship]["Class"] if self.pl.ship >= 0 else None

    def spare(self):
        return self.pl.credits - self.reserve()

    def outfit(self):
        """Buys the systems of the ship's class that fight best, each when it costs at most half
        of the spare credits, then fills the shields."""
        pl = self.pl
        cls = self.ship_class()
        for item in (10, 9, 8, 6, 4):
            if item in pl.systems or cls not in CARRY[item]:
                continue
            if item == 4 and pl.systems & {8, 9, 10}:
                continue
            if item == 6 and 8 not in pl.systems:
                continue
            if self.cost[item] * 2 <= self.spare():
                pl.credits -= self.cost[item]
                pl.systems.add(item)
        self.refill_shields()

    def refill_shields(self):
        pl = self.pl
        if pl.ship < 0:
            return
        room = self.cat["ships"][pl.ship]["ShieldCapacity"] - pl.shields
        n = max(0, min(room, self.spare() // self.cost[1]))
        pl.shields += n
        pl.credits -= n * self.cost[1]

    def ship_shop(self):
        """A class step when it costs at most half of the spare credits and the gear is current;
        at level 21 the last class and the WaveMotion Gun with everything the player has."""
        pl, ships = self.pl, self.cat["ships"]
        if pl.ship < 0:
            return
        nxt = pl.ship + 1
        if nxt < len(ships):
            price = ships[nxt]["Cost"] - self.ship_value()
            final = nxt == len(ships) - 1
            ok = price * 2 <= self.spare() and self.weapon_upgrade() is None and self.armour_upgrade() is None
            if final and pl.level == 21:
                ok = price + self.cost[11] <= self.spare()
            if ok:
                pl.credits -= price
                pl.ship, pl.systems, pl.shields = nxt, set(), 0
        if self.ship_class() == "H" and 11 not in pl.systems and self.cost[11] <= self.spare():
            pl.credits -= self.cost[11]
            pl.systems.add(11)
        self.outfit()

    def geared_for(self, tier):
        """The gear is at most two catalogue steps behind the tier (the catalogues hold about one
        weapon and one suit per level)."""
        pl = self.pl
        need_w = min(tier - 2, len(self.cat["weapons"]))
        need_a = min(tier - 2, len(self.cat["armor"]))
        return pl.weapon + 1 >= need_w and pl.armour + 1 >= need_a

    def heal(self):
        pl = self.pl
        n = min(pl.maxhp - pl.hp, max(0, pl.credits))
        pl.hp += n
        pl.credits -= n
        self.cur["healed"] += n

    # ---- one street fight
    def street_fight(self, counts=True):
        pl, rng = self.pl, self.rng
        pick = R(rng, 4) if pl.exp < 150 else R(rng, 10)
        m = self.cat["monsters"][(self.tier() - 1) * 10 + pick]
        f = StreetFight(pl, m, rng)
        won = f.run()
        if counts:
            self.cur["fights"] += 1
            self.cur["rounds"] += f.rounds
            self.cur["dmg"] += (pl.hp - max(f.php, 0)) / pl.maxhp
        pl.hp = max(f.php, 1) if won else 1
        if won:
            self.cur["wins"] += counts
            pl.credits += m["Credits"]
            self.cur["earned"] += m["Credits"]
            cap = (self.tier() + 1) ** 2 * 250
            if pl.exp < cap:
                pl.exp += m["ExperienceAward"]
        return won

    def advance(self):
        pl = self.pl
        while pl.level < 21 and pl.exp >= need(pl.level):
            pl.level += 1
            gain = HP_PER_LEVEL.get(pl.vit, 27)
            pl.hp += gain
            pl.maxhp += gain
            if pl.level % 6 == 0:
                pl.loknars += 1
                # Agility first (to-hit), then Strength (damage), then Dexterity (being hit)
                for stat in ("agi", "str", "dex", "vit"):
                    if getattr(pl, stat) < 18:
                        setattr(pl, stat, getattr(pl, stat) + 1)
                        break
            self.level_start(pl.level)

    # ---- space
    def player_gun(self):
        s = self.pl.systems
        if 10 in s and 4 not in s:
            return 550.5
        if 9 in s:
            return 275.5
        if 8 in s:
            return 55.5
        if 4 in s:
            return 13.0
        return 0.0

    def player_shot(self):
        """One shot of the gun player_gun chose (key L fires lasers whenever they are fitted)."""
        s, rng = self.pl.systems, self.rng
        if 10 in s and 4 not in s:
            return R(rng, 900) + 101
        if 9 in s:
            return R(rng, 450) + 51
        if 8 in s:
            return R(rng, 90) + 11
        if 4 in s:
            return R(rng, 15) + 6
        return 0

    @staticmethod
    def enemy_shot(e, rng, torps):
        if e["HasTurbolasers"]:
            return R(rng, 900) + 101, torps
        if e["HasShockCannons"]:
            return R(rng, 450) + 51, torps
        if torps > 0:
            return R(rng, 580) + 21, torps - 1
        if e["HasPhaserBanks"]:
            return R(rng, 90) + 11, torps
        if e.get("HasLaserCannons"):
            return R(rng, 18) + 3, torps
        return 0, torps

    @staticmethod
    def enemy_avg(e):
        for key, avg in (("HasTurbolasers", 550.5), ("HasShockCannons", 275.5)):
            if e.get(key):
                return avg
        if e.get("Torpedoes", 0) > 0:
            return 310.5
        if e.get("HasPhaserBanks"):
            return 55.5
        if e.get("HasLaserCannons"):
            return 11.5
        return 0.0

    def encounter(self, k):
        """Returns True when the jump goes on."""
        pl, rng = self.pl, self.rng
        e = self.cat["enemies"][k - 1]
        self.enemy_fights += 1
        gun = self.player_gun()
        eshields, torps = e["ShieldPoints"], e.get("Torpedoes", 0)
        speed = self.cat["ships"][pl.ship]["Speed"]
        fight = False
        if gun > 0:
            rounds = -(-eshields // int(gun))
            fight = (rounds - 1) * self.enemy_avg(e) < 0.6 * pl.shields
        while True:
            if fight:
                eshields -= self.player_shot()
                if eshields < 1:
                    pl.credits += e["ShipCost"]
                    self.enemy_wins += 1
                    self.cur["earned"] += e["ShipCost"]
                    return True
            else:
                if R(rng, speed) + 1 <= 4:
                    return False
            d, torps = self.enemy_shot(e, rng, torps)
            pl.shields -= d
            if pl.shields < 1:
                pl.shields = 0
                self.street_fight(counts=False)  # the boarding party
                return False

    def borg(self):
        pl = self.pl
        self.borgs += 1
        if {6, 8} <= pl.systems:
            return True
        pl.shields = 0
        for item in (11, 10, 9, 8, 7, 6, 5, 4, 3):
            if item in pl.systems:
                pl.systems.discard(item)
                break
        return False

    def jump(self, dest):
        pl, rng = self.pl, self.rng
        speed = self.cat["ships"][pl.ship]["Speed"]
        low = min(dest, pl.planet)
        met = False
        for _ in range(speed):
            roll = R(rng, 100) + 1
            if met:
                roll = 99
            if roll <= 7:
                met = True
                if not self.encounter(low):
                    return False
            elif roll == 66 and pl.level > 6:
                met = True
                if not self.borg():
                    return False
        pl.planet = dest
        return True

    def travel(self, jumps):
        """Uses the day's jumps to move on. Returns the jumps left."""
        pl = self.pl
        self.heal()
        while jumps > 0:
            # the Fortress: coordinates only at planet 20, then a jump from wherever a miss left us
            if pl.level == 21 and (pl.planet == 20 or pl.known == 21):
                if not (self.ship_class() == "H" and 11 in pl.systems):
                    return jumps
                if pl.known < 21:
                    if pl.credits < pl.level * 100:
                        return jumps
                    pl.credits -= pl.level * 100
                    pl.known = 21
                jumps -= 1
                self.refill_shields()
                if self.jump(21):
                    if self.rng.random() < self.wmg_hit:
                        self.won = True
                        return jumps
                    pl.shields = 0
                    pl.planet = R(self.rng, 20) + 1
                    self.refill_shields()
                continue
            if not (pl.planet < pl.level and pl.planet < 20):
                return jumps
            if not self.geared_for(pl.planet + 1):
                return jumps  # stay and earn: a lagging player moves on only when equipped
            if pl.ship < 0:
                if pl.credits < self.cat["ships"][0]["Cost"] + pl.level * 100:
                    return jumps
                pl.credits -= self.cat["ships"][0]["Cost"]
                pl.ship = 0
            if pl.known < pl.planet + 1:
                if pl.credits < pl.level * 100:
                    return jumps
                pl.credits -= pl.level * 100
                pl.known = pl.planet + 1
            jumps -= 1
            self.jump(pl.planet + 1)
            self.refill_shields()
        return jumps

    def play_day(self, fights_per_day=15, jumps_per_day=5):
        pl, rng = self.pl, self.rng
        self.day += 1
        jumps = jumps_per_day
        if not (pl.race == "V") and R(rng, 19) + 1 <= pl.cha and R(rng, 3) == R(rng, 3):
            pl.exp += 100
        for _ in range(fights_per_day):
            self.advance()
            jumps = self.travel(jumps)
            if self.won:
                return
            self.heal()
            self.shop()
            if pl.hp * 2 < pl.maxhp:
                pl.credits += 30  # too hurt and too poor to fight: the odd job at the bar
                self.odd_jobs += 1
                continue
            self.street_fight()
        self.advance()
        self.shop()
        self.travel(jumps)

    def play(self, max_days=400):
        while not self.won and self.day < max_days:
            self.play_day()
        return self


# Reports.


def run_many(cat, race, runs, seed):
    return [Game(cat, race, random.Random(seed + i)).play() for i in range(runs)]


def level_rows(cat, games):
    """Per level: what the player met and earned there and how long the level took."""
    rows = []
    for level in range(1, 22):
        logs = [lg for g in games for lg in g.log if lg["level"] == level]
        if not logs:
            continue
        fights = sum(lg["fights"] for lg in logs)
        spans = [n["day0"] - lg["day0"] for g in games for lg, n in zip(g.log, g.log[1:])
                 if lg["level"] == level]
        wins = sum(lg["wins"] for lg in logs)
        # the planet where most of the level's fights happen is the level's own tier (or 1 at level 1)
        tier = min(level, 20)
        group = cat["monsters"][(tier - 1) * 10:tier * 10]
        weapon = int(statistics.median(lg["weapon"] for lg in logs))
        armour = int(statistics.median(lg["armour"] for lg in logs))
        ship = int(statistics.median(lg["ship"] for lg in logs))

        def nxt(table, index, key):
            return table[index + 1][key] if index + 1 < len(table) else None

        rows.append(dict(
            level=level, tier=tier,
            hp=(min(m["HitPoints"] for m in group), max(m["HitPoints"] for m in group)),
            mlevel=(min(m["Level"] for m in group), max(m["Level"] for m in group)),
            credits=(min(m["Credits"] for m in group), max(m["Credits"] for m in group)),
            xp=(min(m["ExperienceAward"] for m in group), max(m["ExperienceAward"] for m in group)),
            fights=fights / len(logs), win=wins / max(1, fights),
            dmg=sum(lg["dmg"] for lg in logs) / max(1, fights),
            rounds=sum(lg["rounds"] for lg in logs) / max(1, fights),
            days=statistics.mean(spans) if spans else 0.0,
            earned=sum(lg["earned"] for lg in logs) / len(logs),
            healed=sum(lg["healed"] for lg in logs) / len(logs),
            weapon=weapon, armour=armour, ship=ship,
            next_weapon=nxt(cat["weapons"], weapon, "WeaponCost"),
            next_armour=nxt(cat["armor"], armour, "ArmorCost"),
            next_ship=nxt(cat["ships"], ship, "Cost")))
    return rows


def day_reached(g, level):
    lg = next((x for x in g.log if x["level"] == level), None)
    return lg["day0"] if lg else None


def race_line(race, games):
    won = [g.day for g in games if g.won]
    top = [d for d in (day_reached(g, 21) for g in games) if d is not None]
    return dict(race=race, runs=len(games), won=len(won),
                level21=statistics.mean(top) if top else float("nan"),
                day=statistics.mean(won) if won else float("nan"),
                low=min(won, default=0), high=max(won, default=0),
                enemies=statistics.mean(g.enemy_fights for g in games),
                beaten=statistics.mean(g.enemy_wins for g in games))


def price(v):
    return "-" if v is None else f"{v:,}"


def print_markdown(cat, rows, races):
    print("| Race | Runs | Won | Level 21 on day | Won on day (min-max) | Raiders met / beaten |")
    print("|---|---|---|---|---|---|")
    for r in races:
        print(f"| {r['race']} | {r['runs']} | {r['won']} | {r['level21']:.1f} | {r['day']:.1f} "
              f"({r['low']}-{r['high']}) | {r['enemies']:.1f} / {r['beaten']:.1f} |")
    print()
    print("| Lvl | Tier | Opponents: level, HP | Credits / XP per win | Win % | HP lost per fight "
          "| Fights | Days | Earned | Healing | Carries: weapon, armour, ship | Next weapon / armour / ship |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        carry = (f"{r['weapon'] + 1 if r['weapon'] >= 0 else '-'}, {r['armour'] + 1 if r['armour'] >= 0 else '-'}, "
                 f"{cat['ships'][r['ship']]['Class'] if r['ship'] >= 0 else '-'}")
        print(f"| {r['level']} | {r['tier']} | {r['mlevel'][0]}-{r['mlevel'][1]}, {r['hp'][0]}-{r['hp'][1]} "
              f"| {r['credits'][0]}-{r['credits'][1]} / {r['xp'][0]}-{r['xp'][1]} | {r['win'] * 100:.0f} "
              f"| {r['dmg'] * 100:.0f}% | {r['fights']:.0f} | {r['days']:.1f} | {r['earned']:,.0f} "
              f"| {r['healed']:,.0f} | {carry} | {price(r['next_weapon'])} / {price(r['next_armour'])} "
              f"/ {price(r['next_ship'])} |")


def print_plain(cat, rows, race):
    r = race
    print(f"race {r['race']}: {r['won']}/{r['runs']} won; level 21 on day {r['level21']:.1f}; won on day "
          f"{r['day']:.1f} ({r['low']}-{r['high']}); raiders met {r['enemies']:.1f}, beaten {r['beaten']:.1f}")
    print("lvl win% lost% rounds fights days   earned  healing  wpn arm ship  next: weapon armour ship")
    for x in rows:
        print(f"{x['level']:3d} {x['win'] * 100:4.0f} {x['dmg'] * 100:5.0f} {x['rounds']:6.1f} {x['fights']:6.1f} "
              f"{x['days']:4.1f} {x['earned']:8.0f} {x['healed']:8.0f} {x['weapon'] + 1:4d} {x['armour'] + 1:3d} "
              f"{x['ship'] + 1:4d}  {price(x['next_weapon']):>12} {price(x['next_armour']):>7} {price(x['next_ship']):>7}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--catalogue", default=os.path.join(here, "catalogue"))
    ap.add_argument("--runs", type=int, default=20, help="games per race")
    ap.add_argument("--race", default="H,K,C,R,F,V", help="races, comma-separated")
    ap.add_argument("--table", default="H", help="race of the per-level table")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--markdown", action="store_true")
    args = ap.parse_args()
    cat = load(args.catalogue)
    races, rows = [], None
    for race in args.race.split(","):
        games = run_many(cat, race, args.runs, args.seed)
        races.append(race_line(race, games))
        if race == args.table or not args.markdown:
            r = level_rows(cat, games)
            if race == args.table:
                rows = r
            if not args.markdown:
                print_plain(cat, r, races[-1])
    if args.markdown:
        print_markdown(cat, rows or [], races)
    return 0


if __name__ == "__main__":
    sys.exit(main())
