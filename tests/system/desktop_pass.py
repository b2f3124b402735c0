"""What a player relies on, on every desktop: one keyboard-only pass, and the welcome window's
close box. A test module runs these in its own session (`DesktopPass.session`).

On the way the pass checks that every dialog shown has the keyboard focus without a click
(each wait is for the active window that the window manager or compositor focuses, and each key
goes to whatever that is), that a message box takes the keys until it is closed (a letter typed
while it is open must not reach the answer field under it), that the question's close box
brings the question back as it was, and that the program ends with status 0.
"""

from desktop import start_app
from test_full_pass import JUMP_CODES, LAST_QUESTION, TITLE, QuizSteps

NEAR_MISS = [
    "Im Prinzip war die Antwort richtig.",
    "Aber Rastatt schreibt man mit einem -st-.",
    "Jetzt tippen Sie das Wort bitte nochmal richtig ein - damit Sie´s lernen...",
]


class DesktopPass(QuizSteps):
    session = None  # set by the test module

    def setUp(self):
        # An empty working folder: no "musik1.mid", so the congratulations stay silent.
        self.app = start_app(self, self.session)

    def test_a_keyboard_only_pass(self):
        welcome = self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.assertEqual(welcome.focus, "Ja, klar!")
        self.start_run(JUMP_CODES[15])
        self.type_answer(15, "Raststatt")
        first, *rest = NEAR_MISS
        self.app.wait_for_message(first)
        self.app.key("x", "Return")  # the box has no use for the letter; the answer under it must not get it
        self.read_messages(rest)
        # The close box brings the question back as it was, with no message.
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.close_active_window()
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.key("ctrl+a")
        self.app.type("Rastatt")
        self.app.wait_for_window(LAST_QUESTION, where=lambda window: window.fields == ["Rastatt"])
        self.app.key("Return")
        self.read_messages(["SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"])
        self.finish_passed_test()
        self.end_with_info()

    def test_the_close_box_of_the_welcome_window_ends_the_program(self):
        self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)
