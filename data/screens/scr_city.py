"""The title, the main menu and the city locations."""

from ansiart import *  # noqa: F401,F403
from scr_common import *  # noqa: F401,F403

# -- the title and its menu -----------------------------------------------------------------------

def fortress(cv, r, c, lit=LRED, body=DGREY, dark=BLACK):
    """The Fortress of Darkness: a spiked citadel on a rock."""
    art = r"""
           ^         ^
          ▐█▌   ^   ▐█▌
      ^   ███  ▐█▌  ███   ^
     ▐█▌ ▄███▄▄███▄▄███▄ ▐█▌
     ███▄█████████████████▄███
   ▄███████▀▀▀█████▀▀▀███████▄
  ████████  ■  ███  ■  ████████
 ▄█████████▄▄▄█████▄▄▄██████████▄
▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀
"""
    mask = r"""
           r         r
          aba   r   aba
      r   bbb  aba  bbb   r
     aba bbbbbbbbbbbbbbbbb aba
     bbbbbbbbbbbbbbbbbbbbbbbbb
   bbbbbbbbbbbbbbbbbbbbbbbbbbb
  bbbbbbbb  y  bbb  y  bbbbbbbb
 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
ggggggggggggggggggggggggggggggggggg
"""
    cv.sprite(r, c, art, mask, {"r": lit, "a": GREY, "b": body, "y": YELLOW, "g": BROWN})


@screen("a", "title")
def title():
    cv = Canvas(23)
    place(cv, 0, 0, "title-stars")
    # a red giant low on the left, the fortress black against it
    sphere(cv, 15, 18, 6.5, lambda x, y, z, lit: ("rust", 0.15 if y < -0.5 else 0.0),
           clip=(10, 0, 20, 78))
    w = logo_width("SKARNOTH")
    logo(cv, 1, (79 - w) // 2, "SKARNOTH",
         [WHITE, WHITE, YELLOW, YELLOW, YELLOW, BROWN, BROWN, RED, RED], shadow=MAGENTA)
    cv.center(7, "─═════════════════════════════════════════════════════════─", BLUE)
    cv.center(8, "A   S T R E E T   F I G H T I N G   S P A C E   O P E R A", LCYAN)
    cv.center(9, "─═════════════════════════════════════════════════════════─", BLUE)
    fortress(cv, 12, 1)
    cv.hline(21, 0, 78, "▀", BROWN)
    lines = [
        ("Six races.  Twenty-one worlds.", WHITE),
        ("One fortress at the end of the stars.", WHITE),
        ("", GREY),
        ("Fight your way up through the city", GREY),
        ("streets, buy a starship, cross three", GREY),
        ("galaxies and bring down Lord Knull in", GREY),
        ("the Fortress of Darkness.", GREY),
    ]
    for i, (t, f) in enumerate(lines):
        cv.text(11 + i, 38, t, f)
    cv.text(19, 38, "a multi-node door game", DGREY)
    cv.text(22, 2, "Milky Way  ·  Palpatine  ·  Andromeda", DGREY)
    return cv


@screen("r", "titlemenu")
def title_menu():
    cv = Canvas(19)
    cv.box(0, 0, 18, 78, "double", BLUE, clear=False)
    # three-row logo on the top lines; row 5 carries the version after the label
    w = half_width("SKARNOTH")
    shaded_half_text(cv, 1, (79 - w) // 2, "SKARNOTH", [WHITE, YELLOW, YELLOW, BROWN, RED])
    cv.fill(4, 1, 4, 77, " ")
    cv.text(4, 31, "Version ", MAGENTA)        # the game writes the version at column 40, row 5
    cv.fill(4, 39, 4, 46, " ")
    cv.fill(5, 1, 5, 77, " ")
    cv.center(6, "Lord Knull waits in the Fortress of Darkness.", DGREY, left=1, right=77)
    cv.tee(7, 0, 78, "double-single", BLUE)
    cv.fill(8, 1, 10, 77, " ")             # row 10 is where the game names the BBS
    cv.tee(11, 0, 78, "double-single", BLUE)
    cv.fill(12, 1, 17, 77, " ")
    opts = [("C", "Continue into the game"), ("I", "Instructions and rules"),
            ("R", "Read the story so far"), ("Q", "Quit back to the BBS")]
    for i, (k, s) in enumerate(opts):
        rr = 13 + (i // 2) * 2
        cc = 12 if i % 2 == 0 else 44
        key_item(cv, rr, cc, k, s, WHITE, MAGENTA, LMAGENTA, "<", ">")
    cv.center(17, " press a key ", DGREY, left=1, right=77)
    place(cv, 0, 0, "titlemenu-stars")
    return cv


# -- the main menu --------------------------------------------------------------------------------

@screen("b", "mainmenu")
def main_menu():
    cv = Canvas(21)
    place(cv, 0, 0, "mainstreet")
    title_bar(cv, 6, " THE CITY  ·  MAIN STREET ", YELLOW, BLUE)
    cv.box(7, 0, 19, 78, "single", BLUE)
    cv.vline(39, 8, 18, "│", DGREY)
    left = [("A", "Look for a Street Fight"), ("B", "Bellox's Bar"),
            ("G", "Griedo's Restaurant"), ("M", "Medical Centre"),
            ("U", "Universal Savings Bank"), ("W", "Weapons World"),
            ("K", "The Armour Shop"), ("L", "Latinum Lodge"),
            ("F", "The Loknar Master"), ("P", "Planet Information"),
            ("Y", "Your Status")]
    right = [("S", "The Shipyard"), ("E", "Star Blazers Outfitting"),
             ("D", "Space Docks  (board ship)"), ("I", "Challenge Online Player"),
             ("T", "Page Another Player"), ("O", "Who Is Online"),
             ("R", "Universe Today  (news)"), ("C", "Check Time Left"),
             ("H", "Help, Story and Heroes"), ("?", "Show This Menu Again"),
             ("Q", "Quit the Game")]
    for i, (k, t) in enumerate(left):
        key_item(cv, 8 + i, 3, k, t, WHITE, LBLUE, LCYAN)
    for i, (k, t) in enumerate(right):
        key_item(cv, 8 + i, 42, k, t, WHITE, LBLUE, LGREEN if k in "SEDITO" else LCYAN)
    footer_hint(cv, 20, "the city on the left  ·  ships, other players and the rest on the right")
    return cv


# -- status ---------------------------------------------------------------------------------------

def label(cv, r, end_col, text, fg=LCYAN, colon_fg=BLUE):
    """A label whose colon sits at screen column end_col (1-based); the value the game writes
    starts two columns to its right."""
    c = end_col - 1 - len(text)
    cv.text(r, c, text, fg)
    cv.put(r, end_col - 1, ":", colon_fg)


def field(cv, r, end_col, text, fg=LCYAN):
    """A label whose last letter sits at screen column end_col (1-based), no colon: the value the
    game writes starts two columns to its right. The values' places are fixed, so a long label
    keeps a blank between itself and a frame this way."""
    cv.text(r, end_col - len(text), text, fg)


EMBLEM = [
    "......ww......",
    ".....wyyw.....",
    "....wyyyyw....",
    "...wyyrryyw...",
    "..wyyrrrryyw..",
    ".wyyrrwwrryyw.",
    "wyyrrwwwwrryyw",
    ".wyyrrwwrryyw.",
    "..wyyrrrryyw..",
    "...wyyrryyw...",
    "....wyyyyw....",
    ".....wyyw.....",
    "......ww......",
]


@screen("c", "status")
def status():
    # values land at fixed places: alias (18,2); columns 13 and 52 on rows 5..13;
    # column 21 on rows 15..17 and 19..21
    cv = Canvas(22)
    fr = BLUE
    cv.box(0, 0, 21, 78, "double", fr, clear=False)
    cv.text(0, 3, " PERSONNEL FILE ", YELLOW)
    cv.put(1, 2, "■", LRED)
    label(cv, 1, 16, "Character", WHITE, LBLUE)
    cv.text(1, 40, "Galactic Registry of Warriors", DGREY)
    cv.tee(2, 0, 78, "double-single", fr)
    # Each row pairs two values of one kind, so the columns take no headings of their own.
    cv.vline(34, 3, 12, "│", DGREY)
    cv.put(2, 34, "┬", fr)
    rows = [("Hitpoints", "Max Hitpoints"), ("Strength", "Dexterity"), ("Agility", "Vitality"),
            ("Charisma", "Intelligence"), ("Weapon", "Armour"), ("Credits", "In The Bank"),
            ("Sex", "Experience"), ("Wins", "Losses"), ("Level", "Loknars")]
    for i, (a, b) in enumerate(rows):
        field(cv, 4 + i, 11, a)
        field(cv, 4 + i, 50, b)
    cv.tee(13, 0, 78, "double-single", fr)
    cv.put(13, 34, "┴", fr)
    field(cv, 14, 19, "Race", LGREEN)
    field(cv, 15, 19, "Ship Name", LGREEN)
    field(cv, 16, 19, "Ship Model", LGREEN)
    cv.text(17, 2, "─ Left Today ─────", BROWN)
    field(cv, 18, 19, "Street Fights", LMAGENTA)
    field(cv, 19, 19, "Hyperspace Jumps", LMAGENTA)
    field(cv, 20, 19, "Player Fights", LMAGENTA)
    cv.vline(44, 14, 20, "│", DGREY)
    cv.put(13, 44, "┬", fr)
    cv.put(21, 44, "╧", fr)
    icon(cv, 14, 47, EMBLEM, {"w": WHITE, "y": YELLOW, "r": RED})
    cv.text(15, 63, "Rise through", GREY)
    cv.text(16, 63, "21 levels at", GREY)
    cv.text(17, 63, "Griedo's (G).", GREY)
    cv.text(19, 63, "Loknars raise", GREY)
    cv.text(20, 63, "stats (F).", GREY)
    return cv


# -- help and news -------------------------------------------------------------------------------

@screen("v", "help")
def help_menu():
    cv = Canvas(21)
    half_text(cv, 0, 1, "HELP", LCYAN)
    cv.text(1, 27, "The archives of the city library", GREY)
    place(cv, 0, 0, "library")
    place(cv, 8, 30, "book")
    cv.box(12, 14, 18, 64, "double", CYAN)
    title_bar(cv, 12, " THE ARCHIVES ", WHITE, CYAN, 30, 48)
    items = [("I", "Instructions: how the game works"), ("S", "The story of the Skarnoth"),
             ("H", "The galactic heroes"), ("?", "Show this menu again"),
             ("Q", "Back to the city")]
    for i, (k, t) in enumerate(items):
        key_item(cv, 13 + i, 19, k, t, WHITE, CYAN, LCYAN)
    cv.center(20, "Those who beat Lord Knull are written into the heroes list forever.", DGREY)
    return cv


@screen("m", "news")
def news_menu():
    cv = Canvas(21)
    half_text(cv, 0, 1, "UNIVERSE", YELLOW)
    half_text(cv, 0, 49, "TODAY", LRED)
    place(cv, 3, 0, "newspaper")
    place(cv, 7, 35, "newsphoto")
    cv.text(13, 2, "Every fight, every level, every ship battle of the day is on the wire.", GREY)
    cv.box(14, 18, 19, 60, "single", BROWN)
    key_item(cv, 15, 22, "T", "Today's news", WHITE, BROWN, YELLOW)
    key_item(cv, 16, 22, "Y", "Yesterday's news", WHITE, BROWN, YELLOW)
    key_item(cv, 17, 22, "?", "Show this menu again", WHITE, BROWN, YELLOW)
    key_item(cv, 18, 22, "Q", "Back to the city", WHITE, BROWN, YELLOW)
    cv.text(20, 2, "Yesterday's news is cleared by the first caller of a new day.", DGREY)
    return cv


# -- medical centre and bank -----------------------------------------------------------------------

@screen("d", "medical")
def medical():
    # the game writes three value lines and a blank line under it, then its prompt
    cv = Canvas(16)
    half_text(cv, 0, 2, "MEDICAL", LRED)
    place(cv, 0, 44, "redcross")
    cv.text(0, 56, "centre  ·  ward seven", GREY)
    cv.text(1, 56, "ONE CREDIT A HITPOINT.", LCYAN)
    cv.text(2, 56, "NO CREDIT, NO CURE.", LCYAN)
    place(cv, 3, 0, "ward")
    place(cv, 4, 1, "bed")
    place(cv, 3, 60, "droid")
    key_item(cv, 13, 2, "H", "Heal all my wounds", WHITE, RED, LRED)
    key_item(cv, 13, 27, "P", "Partial healing", WHITE, RED, LRED)
    key_item(cv, 13, 49, "?", "This menu", WHITE, RED, LRED)
    key_item(cv, 13, 66, "Q", "Leave", WHITE, RED, LRED)
    cv.hline(15, 0, 78, "─", RED)
    return cv


@screen("e", "bank")
def bank():
    # the game writes two balance lines and a blank line under it, then its prompt
    cv = Canvas(17)
    place(cv, 0, 1, "vault")
    half_text(cv, 0, 28, "UNIVERSAL", YELLOW)
    cv.text(3, 28, "savings bank  ·  latinum held safe since the war", GREY)
    cv.box(5, 29, 10, 53, "dh", BROWN)
    cv.text(5, 33, " TELLER ", YELLOW)
    for i, t in enumerate(["Credits in the vault", "can't be taken from", "you in a fight."]):
        cv.text(6 + i, 31, t, GREY)
    cv.text(9, 31, "Credits you carry can.", LRED)
    place(cv, 6, 54, "goldbars")
    cv.hline(11, 0, 78, "═", BROWN)
    key_item(cv, 12, 2, "D", "Deposit credits", WHITE, BROWN, YELLOW)
    key_item(cv, 12, 24, "W", "Withdraw credits", WHITE, BROWN, YELLOW)
    key_item(cv, 12, 47, "?", "This menu", WHITE, BROWN, YELLOW)
    key_item(cv, 12, 64, "Q", "Leave", WHITE, BROWN, YELLOW)
    cv.text(14, 2, "type ! for the whole amount", DGREY)
    cv.hline(16, 0, 78, "═", BROWN)
    return cv


# -- shops -----------------------------------------------------------------------------------

@screen("j", "weapons")
def weapon_shop():
    cv = Canvas(21)
    half_text(cv, 0, 1, "WEAPONS", LRED)
    cv.text(0, 45, "world", LRED)
    cv.text(1, 45, "one to a citizen,", GREY)
    cv.text(2, 45, "by regulation", GREY)
    # the rack on the wall, a peg under every piece
    cv.box(3, 0, 11, 78, "double", BROWN)
    place(cv, 4, 2, "rifle")
    place(cv, 4, 50, "pistol")
    place(cv, 8, 2, "blade")
    place(cv, 8, 42, "knife")
    place(cv, 8, 62, "pistol")
    cv.text(12, 2, "Blasters, pulse rifles and blades line the walls.  The clerk buys back what", GREY)
    cv.text(13, 2, "you carry for half of what you paid.", GREY)
    cv.box(14, 0, 19, 78, "single", RED)
    key_item(cv, 15, 3, "L", "List the weapons in stock", WHITE, RED, LRED)
    key_item(cv, 16, 3, "B", "Buy a weapon", WHITE, RED, LRED)
    key_item(cv, 17, 3, "S", "Sell the weapon you carry", WHITE, RED, LRED)
    key_item(cv, 15, 44, "?", "Show this menu again", WHITE, RED, LRED)
    key_item(cv, 16, 44, "Q", "Back to the street", WHITE, RED, LRED)
    cv.text(20, 2, "Max damage is min damage times the weapon's multiple.", DGREY)
    return cv


@screen("k", "armour")
def armour_shop():
    cv = Canvas(21)
    half_text(cv, 0, 1, "ARMOUR", LGREEN)
    cv.text(1, 40, "shop", LGREEN)
    cv.text(2, 40, "the Klingon saleswoman bites", GREY)
    # three suits on their stands, the saleswoman behind the counter on the right
    place(cv, 3, 2, "suit-plate")
    place(cv, 3, 17, "suit-mesh")
    place(cv, 3, 32, "suit-force")
    cv.text(11, 2, "plate", DGREY)
    cv.text(11, 17, "mesh", DGREY)
    cv.text(11, 31, "force field", DGREY)
    place(cv, 4, 56, "klingon")
    cv.hline(11, 48, 78, "▀", GREEN)
    cv.box(4, 72, 10, 78, "single", DGREY)
    cv.text(5, 73, "AC", LGREEN)
    cv.text(6, 73, "low", GREY)
    cv.text(7, 73, "is", GREY)
    cv.text(8, 73, "good", GREY)
    cv.text(12, 2, "Plates, mesh and force harnesses hang from hooks.  The Klingon saleswoman", GREY)
    cv.text(13, 2, "glares at you.  She buys back for half the price.", GREY)
    cv.box(14, 0, 19, 78, "single", GREEN)
    key_item(cv, 15, 3, "L", "List the armour on the racks", WHITE, GREEN, LGREEN)
    key_item(cv, 16, 3, "B", "Buy a suit of armour", WHITE, GREEN, LGREEN)
    key_item(cv, 17, 3, "S", "Sell the armour you wear", WHITE, GREEN, LGREEN)
    key_item(cv, 15, 44, "?", "Show this menu again", WHITE, GREEN, LGREEN)
    key_item(cv, 16, 44, "Q", "Back to the street", WHITE, GREEN, LGREEN)
    cv.text(20, 2, "The lower the armour class, the harder you are to hit.", DGREY)
    return cv


@screen("l", "restaurant")
def restaurant():
    cv = Canvas(21)
    half_text(cv, 0, 1, "GRIEDO'S", LMAGENTA)
    cv.text(3, 1, "restaurant  ·  the rank official dines at table six", GREY)
    place(cv, 4, 2, "dinner")
    place(cv, 2, 58, "official")
    cv.text(9, 62, "SIX", YELLOW)
    cv.text(10, 50, "he decides who is ready", DGREY)
    cv.box(11, 0, 19, 78, "double", MAGENTA)
    items = [("R", "Request advancement to the next level"),
             ("C", "Change your alias"),
             ("S", "Rename your ship"),
             ("T", "Take an odd job at Bellox's Bar"),
             ("O", "Order a meal")]
    for i, (k, t) in enumerate(items):
        key_item(cv, 12 + i, 3, k, t, WHITE, MAGENTA, LMAGENTA)
    key_item(cv, 18, 3, "!", "Reset your character and start over", WHITE, RED, LRED)
    key_item(cv, 12, 56, "?", "This menu", WHITE, MAGENTA, LMAGENTA)
    key_item(cv, 13, 56, "Q", "Leave", WHITE, MAGENTA, LMAGENTA)
    cv.text(20, 2, "Level L+1 needs (L+1) x (L+1) x 250 experience points.", DGREY)
    return cv


# -- the bar --------------------------------------------------------------------------------

@screen("h", "bar")
def bar():
    # the game writes "Girls" or "Guys" at column 22, row 16 and its prompt on row 20
    cv = Canvas(19)
    place(cv, 0, 0, "bar")
    half_text(cv, 0, 1, "BELLOX'S", LMAGENTA)
    place(cv, 0, 48, "ferrengi")
    cv.box(9, 0, 17, 38, "double", BROWN)
    cv.text(9, 3, " on the slate tonight ", YELLOW)
    left = [("C", "Talk to the bartender"), ("T", "Trivia machine"), ("N", "Number guess"),
            ("A", "The attack room"), ("U", "The restroom")]
    for i, (k, t) in enumerate(left):
        key_item(cv, 10 + i, 3, k, t, WHITE, MAGENTA, LMAGENTA)
    key_item(cv, 15, 3, "S", "Scam the Dabo ", WHITE, MAGENTA, LMAGENTA)
    cv.fill(15, 21, 15, 32, " ")
    key_item(cv, 16, 3, "?", "Menu", WHITE, MAGENTA, LMAGENTA)
    key_item(cv, 16, 14, "Q", "Back to the street", WHITE, MAGENTA, LMAGENTA)
    place(cv, 9, 40, "bar-dabo")
    cv.text(13, 68, "once a day", DGREY)
    cv.center(18, "The Ferrengi sells planet coordinates to captains who own a ship.", DGREY)
    return cv


@screen("i", "restroom")
def restroom():
    cv = Canvas(21)
    place(cv, 0, 0, "restroom")
    half_text(cv, 0, 1, "RESTROOM", LCYAN)
    cv.text(3, 1, "at the back of Bellox's Bar", GREY)
    place(cv, 4, 46, "wc-sign")
    place(cv, 1, 61, "sink")
    # the Net-Wall's regulars, written on the tiles
    cv.text(5, 2, "SKARNOTH GO HOME", LRED)
    cv.text(5, 25, "Vex + Tarra <3", YELLOW)
    cv.text(7, 8, "the Borg smell funny", LMAGENTA)
    cv.text(7, 33, "Knull sux", LGREEN)
    cv.text(9, 4, "call 555-DABO", LCYAN)
    cv.text(9, 23, "I WAS HERE  -Q", WHITE)
    cv.text(13, 2, "The famous Net-Wall covers every tile: one-line messages from every warrior", GREY)
    cv.text(14, 2, "who ever stood here.  It is scrubbed clean on the first day of each month.", GREY)
    cv.box(15, 0, 19, 78, "single", CYAN)
    key_item(cv, 16, 3, "R", "Read the Net-Wall", WHITE, CYAN, LCYAN)
    key_item(cv, 17, 3, "W", "Write on the Net-Wall", WHITE, CYAN, LCYAN)
    key_item(cv, 18, 3, "U", "Use the facilities", WHITE, CYAN, LCYAN)
    key_item(cv, 16, 44, "?", "Show this menu again", WHITE, CYAN, LCYAN)
    key_item(cv, 17, 44, "Q", "Back to the bar", WHITE, CYAN, LCYAN)
    return cv


@screen("n", "attackroom")
def attack_room():
    cv = Canvas(21)
    place(cv, 0, 0, "attackroom")
    half_text(cv, 0, 24, "ATTACK", LRED)
    cv.text(3, 28, "the room behind the curtain", DGREY)
    cv.text(10, 20, "5,000 cr", YELLOW)
    cv.text(10, 37, "dead or", YELLOW)
    cv.text(10, 54, "alive", YELLOW)
    cv.text(12, 2, "Warriors who are not in the game, not in the lodge and not aboard a ship can", GREY)
    cv.text(13, 2, "be hunted down here, if they stand on this planet.", GREY)
    cv.box(14, 14, 19, 64, "double", RED)
    items = [("L", "List the players you can attack"), ("A", "Attack a player"),
             ("?", "Show this menu again"), ("Q", "Back to the bar")]
    for i, (k, t) in enumerate(items):
        key_item(cv, 15 + i, 19, k, t, WHITE, RED, LRED)
    cv.text(20, 2, "The winner takes the loser's credits on hand.  Bank your latinum.", DGREY)
    return cv


# -- lodge, mail and the Loknar master --------------------------------------------------------------

@screen("f", "lodge")
def lodge():
    cv = Canvas(21)
    half_text(cv, 0, 1, "LATINUM", YELLOW)
    cv.text(0, 42, "lodge", YELLOW)
    # The lift's frame begins at column 59 of the third row.
    cv.text(1, 42, "rooms for the night, safe", GREY)
    cv.text(2, 42, "from attack", GREY)
    place(cv, 0, 0, "lodge")
    place(cv, 4, 31, "clerk")
    cv.text(12, 2, "Guests who take a room are safe from other warriors until they come back.", GREY)
    cv.text(13, 2, "No vacancy on the 3rd, 6th, 9th ... of every month.", GREY)
    cv.box(14, 0, 19, 78, "double", BROWN)
    key_item(cv, 15, 3, "R", "Rent a room and leave the game", WHITE, BROWN, YELLOW)
    key_item(cv, 16, 3, "M", "Your mailbox", WHITE, BROWN, YELLOW)
    key_item(cv, 17, 3, "L", "List all players", WHITE, BROWN, YELLOW)
    key_item(cv, 15, 44, "?", "Show this menu again", WHITE, BROWN, YELLOW)
    key_item(cv, 16, 44, "Q", "Back to the street", WHITE, BROWN, YELLOW)
    cv.text(20, 2, "A room costs 200 credits a level; Ferrengi stay free.", DGREY)
    return cv


def mail(cv, frame, fg):
    cv.text(11, 2, "Private mail goes to one warrior by alias; public mail is for ALL.", GREY)
    cv.text(12, 2, "Automatic messages tell you who attacked you while you were away.", GREY)
    cv.box(13, 0, 17, 78, "single", frame)
    key_item(cv, 14, 3, "R", "Read messages", WHITE, frame, fg)
    key_item(cv, 15, 3, "W", "Write a message", WHITE, frame, fg)
    key_item(cv, 16, 3, "Q", "Leave the mailbox", WHITE, frame, fg)
    cv.text(14, 40, "Changing your alias loses the", DGREY)
    cv.text(15, 40, "mail addressed to the old one.", DGREY)
    return cv


@screen("g", "mail-lodge")
def mail_lodge():
    cv = Canvas(19)
    place(cv, 0, 1, "mailboxes")
    half_text(cv, 0, 40, "MAILBOX", YELLOW)
    cv.text(4, 40, "at the Latinum Lodge front desk", GREY)
    place(cv, 6, 50, "envelope")
    return mail(cv, BROWN, YELLOW)


@screen("s", "mail-ship")
def mail_ship():
    cv = Canvas(19)
    half_text(cv, 0, 1, "MAILBOX", LCYAN)
    cv.text(4, 1, "on the ship's computer", GREY)
    cv.text(6, 1, "messages wait here", DGREY)
    cv.text(7, 1, "until you read them", DGREY)
    place(cv, 0, 41, "relay")
    place(cv, 3, 44, "envelope")
    cv.text(4, 64, "incoming", LGREEN)
    cv.text(5, 64, "transmission", GREY)
    return mail(cv, CYAN, LCYAN)


CRYSTAL = [
    "......gg......",
    ".....gwwg.....",
    "....gwggwg....",
    "...gwggggwg...",
    "..gwggggggwg..",
    "..gggggggggg..",
    "...gggggggg...",
    "....gggggg....",
    ".....gggg.....",
    "......gg......",
]


@screen("u", "loknar")
def loknar_master():
    # bars of the six stats are drawn from column 19 on rows 6..11; the prompt goes on row 14
    cv = Canvas(13)
    cv.text(0, 2, "THE LOKNAR MASTER", LGREEN)
    cv.text(0, 20, " ·  an old Vulcan who takes Loknar crystals, never credits", GREY)
    cv.hline(1, 0, 78, "─", GREEN)
    cv.text(2, 2, "Each crystal raises one stat by one point,", GREY)
    cv.text(3, 2, "to at most 18.", GREY)
    cv.text(4, 2, "Stat", GREEN)
    # scale over the bars: 1 at column 19, 18 at column 36
    cv.text(4, 18, "1", DGREY)
    cv.text(4, 22, "5", DGREY)
    cv.text(4, 26, "9", DGREY)
    cv.text(4, 30, "13", DGREY)
    cv.text(4, 34, "18", DGREY)
    stats = ["Strength", "Dexterity", "Agility", "Vitality", "Charisma", "Intelligence"]
    for i, t in enumerate(stats):
        key_item(cv, 5 + i, 1, str(i + 1), t, WHITE, GREEN, LGREEN)
        cv.put(5 + i, 36, "│", DGREY)
    key_item(cv, 12, 1, "0", "Leave the master", WHITE, GREEN, LGREEN)
    place(cv, 2, 43, "master")
    cv.text(4, 62, "Strength, Dex-", GREY)
    cv.text(5, 62, "terity and", GREY)
    cv.text(6, 62, "Agility fight.", GREY)
    cv.text(7, 62, "Vitality brings", GREY)
    cv.text(8, 62, "hitpoints with", GREY)
    cv.text(9, 62, "each new level.", GREY)
    cv.text(10, 62, "Charisma charms.", GREY)
    return cv


# -- shipyard and Star Blazers ---------------------------------------------------------------------

@screen("o", "shipyard")
def shipyard():
    cv = Canvas(21)
    half_text(cv, 0, 1, "SHIPYARD", LCYAN)
    cv.text(1, 50, "eight classes of hull,", GREY)
    cv.text(2, 50, "A to H, built to order", GREY)
    place(cv, 3, 0, "dock")
    place(cv, 7, 29, "hull")
    for i, t in enumerate(["Gantries and welding", "light.  A ship comes", "bare: shields, weapons",
                           "and systems are sold", "at Star Blazers across", "the road."]):
        cv.text(5 + i, 1, t, GREY)
    cv.box(14, 0, 19, 78, "single", CYAN)
    key_item(cv, 15, 3, "L", "List the ships for sale", WHITE, CYAN, LCYAN)
    key_item(cv, 16, 3, "I", "Information on a class  (A-H)", WHITE, CYAN, LCYAN)
    key_item(cv, 17, 3, "B", "Buy a ship", WHITE, CYAN, LCYAN)
    key_item(cv, 15, 44, "S", "Sell your ship", WHITE, CYAN, LCYAN)
    key_item(cv, 16, 44, "?", "Show this menu again", WHITE, CYAN, LCYAN)
    key_item(cv, 17, 44, "Q", "Back to the street", WHITE, CYAN, LCYAN)
    cv.text(20, 2, "One ship per citizen.  Trade-in: half the price plus what is installed.", DGREY)
    return cv


@screen("p", "starblazers")
def star_blazers():
    cv = Canvas(21)
    half_text(cv, 0, 1, "STAR", YELLOW)
    half_text(cv, 0, 25, "BLAZERS", LRED)
    cv.text(3, 1, "outfitters to the fleet  ·  across the road from the shipyard", GREY)
    # the showroom floor: torpedoes on their cradles, a shield emitter, an astrofighter
    cv.box(4, 0, 11, 78, "single", RED)
    for i in range(2):
        place(cv, 5 + i * 2, 2, "torpedo")
    place(cv, 5, 29, "emitter")
    place(cv, 6, 50, "fighter")
    cv.text(10, 2, "torpedoes", DGREY)
    cv.text(10, 29, "shields", DGREY)
    cv.text(10, 50, "astrofighters", DGREY)
    cv.box(6, 69, 9, 78, "dh", YELLOW)
    cv.text(7, 71, "NO", LRED)
    cv.text(8, 70, "REFUNDS", LRED)
    cv.text(12, 2, "Shields, astrofighters, torpedoes and eight ship systems.  What fits depends", GREY)
    cv.text(13, 2, "on your ship's class.  Nothing is bought back here.", GREY)
    cv.box(14, 0, 19, 78, "double", RED)
    key_item(cv, 15, 3, "L", "List the items for sale", WHITE, RED, YELLOW)
    key_item(cv, 16, 3, "I", "Information on an item", WHITE, RED, YELLOW)
    key_item(cv, 17, 3, "B", "Buy an item", WHITE, RED, YELLOW)
    key_item(cv, 15, 44, "?", "Show this menu again", WHITE, RED, YELLOW)
    key_item(cv, 16, 44, "Q", "Back to the street", WHITE, RED, YELLOW)
    cv.text(20, 2, "Only Romulans and Klingons may buy cloaking technology.", DGREY)
    return cv
