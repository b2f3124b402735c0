"""The quiz as the player meets it: window titles, the jump codes, the answers of a pass at the
first try with the messages each brings, and the texts of its endings."""

TITLE = "Der Velmorant"
JUMP_CODE_DIALOG = "Passworteingabe"
LAST_QUESTION = "DIE LETZE FRAGE"
CONGRATULATIONS = "SIE SIND JETZT BADISCHER STAATSBÜRGER"
NAME_ENTRY = "Velmorant"
SHEET = "Urkunde"
MEMBERSHIP = "Larvinor e.V."
INFO = "Info"
ALL_RIGHT = "SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"
VERDICT = (
    "SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, "
    "DIE BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"
)
NEAR_MISS = [
    "Im Prinzip war die Antwort richtig.",
    "Aber Rastatt schreibt man mit einem -st-.",
    "Jetzt tippen Sie das Wort bitte nochmal richtig ein - damit Sie´s lernen...",
]
JUMP_CODES = {
    2: "kuckucksei1965",
    3: "Stadttor",
    4: "Wiesenhang",
    5: "Sommerfest",
    6: "Dampfnudelei",
    7: "wohlgemut",
    8: "TSVLindach",
    9: "Albtalweg",
    10: "Turnerbund1903",
    11: "Hochmoorkranich",
    12: "FlaggeBlauGelb",
    13: "Kirschbluete",
    14: "TheaterMannsfeld",
    15: "5830264",
}

# Every question passed at the first try: (how to answer, messages in order).
#   ("no",)                Escape, which answers "Nein" on question 1
#   ("choose", option)     the arrow keys onto the option, then Enter
#   ("tick", boxes)        Tab onto each box and Space, then Enter
#   ("type", text)         typed into the answer field, then Enter
#   ("two", dialect, std)  typed into both fields of question 14, Tab between, then Enter
FULL_PASS = [
    (("no",), []),
    (("choose", "Karlsruhe"), ["Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"]),
    (("choose", "Das Lied der Badner (Badnerlied)"), ["Keine Angst, es wird schon noch schwerer!"]),
    (("type", "Mannheim"), ["Gut! Und weiter geht´s!"]),
    (
        ("choose", "Der Schwabe"),
        [
            "Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, als der Schwabe. "
            "Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. Die Aufgabe war aber auch nicht "
            "schwer, oder?"
        ],
    ),
    (
        ("tick", ["Frankreich", "Württemberg", "Schweiz"]),
        ["Sie haben scheinbar einen guten Erdkundelehrer gehabt - Alles richtg - !"],
    ),
    (
        ("choose", "Weil der Neckar hineinfließt"),
        [
            "In Maxau ist der Rhein noch blau, in Mannheim wird er grau - Da fließt ja auch der Neckar rein, "
            "die alte Schwabensau!"
        ],
    ),
    (("choose", "Gold-Rot-Gold"), ["Richtig! - Jetzt kommt die letzte leichte Frage!"]),
    (("choose", "Ein Elsässer"), ["Der Kandidat hat 99 Punkte!"]),
    (("type", "Morlak"), ["Sie haben wohl auch einen guten Geschichtslehrer gehabt!"]),
    (
        ("type", "sachsen"),
        [
            "Ja! Kaum sind die Ossis nichtmehr eingemauert, denken sie, sie könnten alles für sich "
            "beanspruchen!!!"
        ],
    ),
    (("type", "Offenburg"), ["Sehr Gut! Die Frage war wirklich nicht ganz einfach!"]),
    (("type", "denge"), ["Richtig! Noch zwei Fragen!"]),
    (
        ("two", "Uffschnidd", "Aufschnitt"),
        ["Sie haben die richtige Lösung gefunden!", "Halten Sie sich fest: Hier kommt die letzte Frage!"],
    ),
    (("type", "Rastatt"), [ALL_RIGHT]),
]


def caption(number):
    return LAST_QUESTION if number == 15 else f"Frage {number} von 15"


def is_welcome(window):
    """The welcome window, as the first window of a run and the message boxes' owner share its title."""
    return "Ja, klar!" in window.buttons


# The typed answers of the questions that take text, by window title.
TYPED_ANSWERS = {
    caption(number): how[1:] for number, (how, _messages) in enumerate(FULL_PASS, start=1) if how[0] in ("type", "two")
}

# The hidden lists: the code that opens each in the jump-code dialog, and its title.
HIDDEN_LISTS = {"OPENTHEGATE": "Die Passwörter", "SHOWMEMORE": "Die Antworten", "MERCI": "Thanx to..."}
