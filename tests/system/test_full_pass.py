"""The whole test in the real program, read through the accessibility bus and answered with
real keys in a private desktop: a full pass from question 1 to 15 by keyboard alone, reading
every message, and the ways a run fails: a wrong town at question 4, three wrong tries at
question 12, giving up with Escape at question 10, and the near miss of the last question."""

import unittest

from support.desktop import DesktopSession, start_app
from support.quiz import JUMP_CODES, VERDICT, caption
from support.steps import QuizSteps

session = None


def setUpModule():
    # One desktop for the whole module: each test starts the program afresh in it.
    global session
    session = unittest.enterModuleContext(DesktopSession())


class FullPassTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        # An empty working folder: no "musik1.mid", so the congratulations stay silent.
        self.app = start_app(self, session)

    # --- the tests ------------------------------------------------------------

    def test_full_pass_by_keyboard(self):
        self.full_pass()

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
