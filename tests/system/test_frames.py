"""The frames the real window manager (openbox) gives the real program's windows: the dialogs can
be minimised but neither maximised nor resized; the certificate sheet can be resized and
maximised, and its whole window, frame and title bar included, has the size it is designed with."""

import sys
import unittest

from support.desktop import DesktopSession, start_app
from support.quiz import ALL_RIGHT, JUMP_CODE_DIALOG, JUMP_CODES, LAST_QUESTION, NAME_ENTRY, TITLE, is_welcome
from support.steps import QuizSteps
SHEET_OUTER_SIZE = (477, 673)
# The bits of _MOTIF_WM_HINTS that matter here.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x08, 0x10
MWM_DECOR_MENU, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x10, 0x20, 0x40

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class FramesTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        self.app = start_app(self, session)
        self.app.wait_for_window(TITLE, where=is_welcome)

    def focused_property(self, name):
        """The value of an X property of the window that has the focus."""
        window = session.focused_x_window()
        self.assertIsNotNone(window, "no window has the focus")
        found = session.x_property(window, name)
        self.assertTrue(found, f"the focused window has no {name}")
        return found

    def allowed_actions(self):
        """What the window manager lets the user do with the window that has the focus."""
        return {action.removeprefix("_NET_WM_ACTION_") for action in self.focused_property("_NET_WM_ALLOWED_ACTIONS")}

    def motif_hints(self):
        """The functions and decorations the focused window asks for (_MOTIF_WM_HINTS)."""
        hints = self.focused_property("_MOTIF_WM_HINTS")
        flags, functions, decorations = hints[:3]
        self.assertEqual(flags & 3, 3, f"functions and decorations not both given: {hints}")
        return functions, decorations

    def assert_fixed_dialog(self, title):
        # What the window manager lets the user do...
        actions = self.allowed_actions()
        self.assertIn("MINIMIZE", actions, f"{title!r} cannot be minimised: {sorted(actions)}")
        self.assertIn("CLOSE", actions, f"{title!r} cannot be closed: {sorted(actions)}")
        for forbidden in ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"):
            self.assertNotIn(forbidden, actions, f"{title!r} allows {forbidden}: {sorted(actions)}")
        # ...and what the program asks of any window manager: a system menu and a minimise box,
        # no maximise box, and no maximising. Openbox alone would refuse to maximise a window of
        # fixed size even when asked to.
        functions, decorations = self.motif_hints()
        self.assertEqual(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), MWM_FUNC_MINIMIZE, f"{title!r}")
        wanted = MWM_DECOR_MENU | MWM_DECOR_MINIMIZE
        self.assertEqual(decorations & (wanted | MWM_DECOR_MAXIMIZE), wanted, f"{title!r}")

    def open_sheet(self):
        """Passes the test at its last question and shows the certificate without printing."""
        self.start_run(JUMP_CODES[15])
        self.wait_for_question(15)
        self.assert_fixed_dialog(LAST_QUESTION)
        self.type_answer(15, "Rastatt")
        self.read_messages([ALL_RIGHT])
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.app.wait_for_window(NAME_ENTRY, where=lambda window: window.fields == ["", ""])
        self.enter_name("Erika", "Mustermann")
        self.app.key("alt+n")
        self.wait_for_sheet("Erika Mustermann")

    def test_dialogs_can_be_minimised_not_maximised(self):
        self.assert_fixed_dialog(TITLE)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG)
        self.assert_fixed_dialog(JUMP_CODE_DIALOG)

    def test_certificate_sheet_can_be_resized_and_maximised(self):
        self.open_sheet()
        actions = self.allowed_actions()
        for wanted in ("MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE", "CLOSE"):
            self.assertIn(wanted, actions, f"the sheet does not allow {wanted}: {sorted(actions)}")

    # The sheet's client area is what the frame the window manager really draws leaves of its
    # designed outer size.
    def test_certificate_sheet_has_its_designed_outer_size(self):
        self.open_sheet()
        _x, _y, width, height = self.app.focused_frame()
        print(f"\nthe sheet's whole window: {width} x {height}", file=sys.stderr)
        self.assertEqual((width, height), SHEET_OUTER_SIZE)


if __name__ == "__main__":
    unittest.main()
