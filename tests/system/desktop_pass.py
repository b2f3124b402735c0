"""What a player relies on, on every desktop: one keyboard-only pass, and the welcome window's
close box. A test module runs these in its own session (`DesktopPass.session`).

On the way the pass checks that every dialog shown has the keyboard focus without a click
(each wait is for the active window that the window manager or compositor focuses, and each key
goes to whatever that is), that a message box takes the keys until it is closed (a letter typed
while it is open must not reach the answer field under it), that the question's close box
brings the question back as it was, and that the program ends with status 0.
"""

from desktop import start_app
from test_full_pass import JUMP_CODES, NEAR_MISS, TITLE, QuizSteps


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
        self.pass_after_the_near_miss(lambda: self.app.key("Return"))

    def test_the_close_box_of_the_welcome_window_ends_the_program(self):
        self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)
