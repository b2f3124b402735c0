"""The whole test in the real program, read through the accessibility bus and answered with
real keys in a private desktop: a full pass from question 1 to 15 by keyboard alone, reading
every message, and the ways a run fails: a wrong town at question 4, three wrong tries at
question 12, giving up with Escape at question 10, and the near miss of the last question."""

import unittest

from desktop import DesktopSession, start_app

TITLE = "Der Velmorant"
JUMP_CODE_DIALOG = "Passworteingabe"
LAST_QUESTION = "DIE LETZE FRAGE"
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
    (("type", "Rastatt"), ["SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"]),
]

session = None


def setUpModule():
    # One desktop for the whole module: each test starts the program afresh in it.
    global session
    session = unittest.enterModuleContext(DesktopSession())


def caption(number):
    return LAST_QUESTION if number == 15 else f"Frage {number} von 15"


class QuizSteps:
    """The way through the quiz as a user takes it, for a test case whose `self.app` runs."""

    # --- the way through ------------------------------------------------------

    def start_run(self, code=""):
        """"Ja, klar!" by Enter, then the jump code (none: question 1)."""
        self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        if code:
            self.app.type(code)
            self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: len(window.fields[0]) == len(code))
        self.app.key("Return")

    def wait_for_question(self, number, where=None, what=None):
        """The question's dialog, active, with its jump-code label (question 1 has none)."""
        window = self.app.wait_for_window(caption(number), where=where, what=what)
        if number > 1:
            self.assertIn(f"Passwort für Frage {number}: {JUMP_CODES[number]}", window.labels)
        return window

    def read_messages(self, messages):
        """Each message box in turn, its text read and closed with Enter."""
        for text in messages:
            self.assertEqual(self.app.wait_for_message(text), text)
            self.app.key("Return")

    def move_focus(self, number, target, key):
        """Presses `key` until the control named `target` has the focus."""
        window = self.wait_for_question(number)
        for _ in range(12):
            if window.focus == target:
                return window
            before = window.focus
            self.app.key(key)
            window = self.app.wait_for_window(
                caption(number),
                where=lambda window: window.focus != before,
                what=f"the focus moving on from {before!r} towards {target!r}",
            )
        self.fail(f"{target!r} never got the focus on question {number}; it stays on {window.focus!r}")

    def type_answer(self, number, *texts):
        """Types into the answer field(s), which start with the focus, then presses Enter."""
        window = self.wait_for_question(number)
        self.assertTrue(window.focus.startswith("Antwort: "), f"the focus is on {window.focus!r}")
        for index, text in enumerate(texts):
            if index:
                self.app.key("Tab")
            self.app.type(text)
        self.app.wait_for_window(caption(number), where=lambda window: window.fields == list(texts))
        self.app.key("Return")

    def answer(self, number, how):
        kind = how[0]
        if kind == "no":
            self.assertEqual(self.wait_for_question(number).focus, "Ja")
            self.app.key("Escape")
        elif kind == "choose":
            # No option is a tab stop yet and OK is off: the focus starts on the give-up button.
            self.assertEqual(self.wait_for_question(number).focus, "Aufgeben")
            self.move_focus(number, how[1], "Down")
            self.app.wait_for_window(caption(number), where=lambda window: window.options[how[1]])
            self.app.key("Return")
        elif kind == "tick":
            for box in how[1]:
                self.move_focus(number, box, "Tab")
                self.app.key("space")
                self.app.wait_for_window(caption(number), where=lambda window: window.options[box])
            self.app.key("Return")
        else:
            self.type_answer(number, *how[1:])

    def finish_passed_test(self):
        """What follows a passed test: the congratulations, "Ende", the membership notice."""
        congratulations = self.app.wait_for_window("SIE SIND JETZT BADISCHER STAATSBÜRGER")
        self.assertIn("Herzlichen Glückwunsch!!!", congratulations.text)
        self.app.key("alt+e")
        self.app.wait_for_window("Larvinor e.V.")
        self.app.key("Return")

    def end_with_info(self):
        """The info dialog that ends every run; its "OK" ends the program without error."""
        self.app.wait_for_window("Info")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)

    def near_miss_then_pass(self):
        """The last question: a near miss, its close box, then the right answer clicked."""
        self.type_answer(15, "Raststatt")
        self.read_messages(NEAR_MISS)
        self.pass_after_the_near_miss(lambda: self.app.click("OK"))

    def pass_after_the_near_miss(self, confirm):
        """The close box, then the right answer, confirmed by `confirm`, to the end of the run."""
        # The close box brings the question back as it was, with no message.
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.close_active_window()
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.key("ctrl+a")
        self.app.type("Rastatt")
        self.app.wait_for_window(LAST_QUESTION, where=lambda window: window.fields == ["Rastatt"])
        confirm()
        self.read_messages(["SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"])
        self.finish_passed_test()
        self.end_with_info()


class FullPassTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        # An empty working folder: no "musik1.mid", so the congratulations stay silent.
        self.app = start_app(self, session)

    # --- the tests ------------------------------------------------------------

    def test_full_pass_by_keyboard(self):
        self.start_run()
        for number, (how, messages) in enumerate(FULL_PASS, start=1):
            with self.subTest(question=number):
                self.answer(number, how)
                self.read_messages(messages)
        self.finish_passed_test()
        self.end_with_info()

    def test_wrong_town_at_question_4_fails_with_the_verdict(self):
        self.start_run(JUMP_CODES[4])
        window = self.wait_for_question(4)
        self.assertEqual(window.buttons, {"OK": False, "Aufgeben": True})
        self.app.key("Escape")  # the give-up button is of kind Abort: Escape does nothing
        self.type_answer(4, "Heidelberg")
        self.read_messages(["Nein, das war´s nicht!", VERDICT])
        self.end_with_info()

    def test_three_wrong_tries_at_question_12(self):
        again = "Nein, das war´s nicht! Sie haben aber noch `nen Versuch"
        self.start_run(JUMP_CODES[12])
        self.type_answer(12, "Freiburg")
        self.read_messages([again])
        # The retry shows the wrong answer still there and OK on: Enter repeats it, a second try.
        window = self.wait_for_question(12)
        self.assertEqual(window.fields, ["Freiburg"])
        self.assertEqual(window.buttons["OK"], True)
        self.app.key("Return")
        self.read_messages([again])
        self.wait_for_question(12)
        self.app.key("ctrl+a")
        self.type_answer(12, "Konstanz")
        self.read_messages(
            [
                "Hier zeigt sich, wer ein RICHTIGER Badner ist! - Sie sind keiner.",
                "Tipp für´s nächste mal: Die Stadt liegt einige Kilometer von der Grenze zu Frankreich entfernt, "
                "in der Nähe von Straßburg",
                VERDICT,
            ]
        )
        self.end_with_info()

    def test_escape_gives_up_at_question_10(self):
        self.start_run(JUMP_CODES[10])
        self.wait_for_question(10)
        self.app.type("Hecker")
        self.app.wait_for_window(caption(10), where=lambda window: window.fields == ["Hecker"])
        self.app.key("Escape")
        self.read_messages(["Tja, die leichten Fragen sind vorbei..."])
        self.end_with_info()

    def test_near_miss_and_close_box_at_the_last_question(self):
        self.start_run(JUMP_CODES[15])
        self.near_miss_then_pass()


if __name__ == "__main__":
    unittest.main()
