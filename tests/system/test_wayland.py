"""The real program natively on Wayland: a headless sway, the program on Qt's Wayland platform,
read through the accessibility bus and answered through one persistent virtual keyboard (see
`wayland.py`). A run from the welcome window to the end, with the close box, Alt+letter and a
click; a message box that blocks the dialog under it even when the compositor focuses that
dialog, and the focus back on the control that had it; the close box of the main window.

The rules of the keys themselves are tested on X (test_full_pass, test_flow_entry). What Wayland
does differently:
- The compositor places the windows. A program cannot move a window or learn where it is:
  centring a dialog at its first showing is only a request, and sway centres floating dialogs
  itself. AT-SPI reports no global positions, so clicks are the buttons' AT-SPI actions, which
  ignore modality: they are used only on the active window.
- The compositor decides which window has the keyboard focus (sway: the newest window, and the
  previous one when it closes); a program cannot take it. Sway's `focus` command stands for a
  user clicking a window, its `kill` command for the close box.
- Sway runs only as an unprivileged user: the session runs as `nobody`, the driver as root.
"""

import os
import unittest

from support.desktop import start_app
from support.quiz import INFO, JUMP_CODE_DIALOG, JUMP_CODES, TITLE, is_welcome
from support.steps import QuizSteps
from support.wayland import WaylandSession

WRONG_CODE = "Falsches Passwort!"

session = None


def setUpModule():
    if os.geteuid() != 0:
        raise unittest.SkipTest("the Wayland session needs root to run sway and the program as nobody")
    global session
    session = unittest.enterModuleContext(WaylandSession())


class WaylandTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        # An empty working folder: no "musik1.mid", so the congratulations stay silent.
        self.app = start_app(self, session)

    def test_a_run_from_the_welcome_window_to_the_end(self):
        welcome = self.app.wait_for_window(TITLE, where=is_welcome)
        self.assertIn("Sind Sie bereit?", welcome.labels)
        self.assertEqual(welcome.focus, "Ja, klar!")
        self.app.key("Return")
        dialog = self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        self.assertIn("Sie somit direkt zu der Frage springen, an der Sie gescheitert sind.", dialog.labels)
        self.assertEqual(dialog.focus, "Passwort")
        code = JUMP_CODES[15]
        self.app.type(code)
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == ["*" * len(code)])
        self.app.key("Return")
        self.near_miss_then_pass()

    def test_a_message_box_blocks_the_dialog_under_it_and_the_focus_returns(self):
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.key("alt+j")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        self.app.type("falsch")
        self.app.key("Tab")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.focus == "OK")
        self.app.key("Return")
        self.app.wait_for_message(WRONG_CODE)
        # The user brings the dialog to the front: its keys must do nothing while the box is open.
        # Escape or Alt+A would press "Abbrechen" and end the run, Return another wrong code.
        session.focus_window(JUMP_CODE_DIALOG)
        self.app.wait_for_window(JUMP_CODE_DIALOG)
        self.app.key("Escape", "alt+a", "Return")
        # The box's focus comes to the program after those keys, on the same connection: once the
        # box has it, the program has handled them.
        session.focus_window(TITLE)
        self.app.wait_for_message(WRONG_CODE)
        on_screen = [(window.title, window.text) for window in self.app.windows()]
        self.assertEqual(on_screen, [(JUMP_CODE_DIALOG, on_screen[0][1]), (TITLE, WRONG_CODE)])
        self.app.key("Return")
        # Shown again, emptied by its activation, with the focus on "OK", which had it.
        dialog = self.app.wait_for_window(
            JUMP_CODE_DIALOG, where=lambda window: window.fields == [""], what="with an empty entry"
        )
        self.assertEqual(dialog.focus, "OK")
        self.app.key("Tab")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.focus == "Abbrechen")
        self.app.key("Return")  # presses the focused "Abbrechen": the run ends
        # At the end of a run the info dialog's close box ends the program too.
        self.app.wait_for_window(INFO)
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)

    def test_the_close_box_of_the_welcome_window_ends_the_program(self):
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
