"""The real program's message boxes on a real screen (Xvfb, 1280 px wide, under openbox): a long
text wraps at half the screen's width, and a box with a short text is still wide enough for the
window manager to show its caption whole."""

import unittest

from support.desktop import DEFAULT_TIMEOUT, SCREEN, DesktopSession, _wait_until, descendants, start_app
from support.quiz import TITLE, is_welcome

PRAISE = (
    "Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, als der Schwabe. "
    "Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. Die Aufgabe war aber auch nicht "
    "schwer, oder?"
)

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


def settled_caption_ink():
    """The active frame's caption ink once two readings in a row agree (the bar is drawn)."""
    readings = [session.caption_ink()]

    def settled():
        readings.append(session.caption_ink())
        return readings[-1][1] > 0 and readings[-1] == readings[-2]

    _wait_until(settled, DEFAULT_TIMEOUT, lambda: f"a drawn title bar, read {readings[-2:]}")
    return readings[-1]


class MessageBoxTest(unittest.TestCase):
    def setUp(self):
        self.app = start_app(self, session)
        self.half_screen = int(SCREEN.split("x")[0]) // 2

    def open_jump_code_dialog(self):
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.key("Return")
        self.app.wait_for_window("Passworteingabe")

    def find_in_active_window(self, predicate):
        return next((node for node in descendants(self.app.accessible_window()) if predicate(node)), None)

    def test_long_text_wraps_at_half_the_screen(self):
        self.open_jump_code_dialog()
        self.app.type("SOMMERFEST")
        self.app.key("Return")
        self.app.wait_for_window("Frage 5 von 15")
        pyatspi = self.app._pyatspi
        session.click(self.find_in_active_window(lambda node: node.name == "Der Schwabe"))
        self.app.wait_for_window("Frage 5 von 15", where=lambda window: window.options.get("Der Schwabe"))
        self.app.key("alt+o")
        self.app.wait_for_message(PRAISE)
        label = self.find_in_active_window(lambda node: node.getRole() == pyatspi.ROLE_LABEL and node.name)
        box = label.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        line_height = 13
        # Qt alone gives 457-px lines in a 500-px box.
        self.assertEqual(box.width, self.half_screen, f"label {box.width} x {box.height}")
        self.assertGreaterEqual(box.height, 2 * line_height)
        self.assertLess(box.height, 4 * line_height, "wrapped into more lines than half the screen needs")
        _, _, frame_width, _ = self.app.focused_frame()
        self.assertLess(frame_width, self.half_screen + 100)

    def test_short_box_shows_its_caption_whole(self):
        # The caption as openbox draws it in a frame wide enough for any caption.
        probe = session.show_plain_window(TITLE, 600)
        _, whole = settled_caption_ink()
        probe.destroy()
        self.open_jump_code_dialog()
        self.app.type("falsch")
        self.app.key("Return")
        self.app.wait_for_message("Falsches Passwort!")
        width, drawn = settled_caption_ink()
        self.assertEqual(drawn, whole, f"the caption is cut short in a frame {width} px wide")
        # Far from the 137 px Qt gives a box of that text.
        self.assertGreater(width, 200)


if __name__ == "__main__":
    unittest.main()
