"""Where the real program's windows appear under a real window manager (openbox): every window
and message box is centred on the screen with its frame, title bar and borders included."""

import unittest

from support.desktop import SCREEN, DesktopSession, start_app
from support.quiz import TITLE, is_welcome

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class PlacementTest(unittest.TestCase):
    def setUp(self):
        self.app = start_app(self, session)
        self.screen_width, self.screen_height = (int(value) for value in SCREEN.split("x")[:2])

    def assert_centred(self, title, where=None):
        self.app.wait_for_window(title, where=where)
        x, y, width, height = self.app.focused_frame()
        left, right = x, self.screen_width - (x + width)
        top, bottom = y, self.screen_height - (y + height)
        # An odd difference cannot be split evenly: one pixel either way.
        self.assertLessEqual(abs(left - right), 1, f"{title!r}: frame {x},{y} {width}x{height}")
        self.assertLessEqual(abs(top - bottom), 1, f"{title!r}: frame {x},{y} {width}x{height}")

    def test_windows_and_boxes_are_centred_with_their_frames(self):
        # The first window framed, a message box, and a window framed like the first.
        self.assert_centred(TITLE, where=is_welcome)
        self.app.key("alt+n")
        self.assert_centred(TITLE, where=lambda window: list(window.buttons) == ["OK"])
        self.app.key("Return")
        self.assert_centred("Info")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)

    def test_jump_code_dialog_is_centred(self):
        self.assert_centred(TITLE, where=is_welcome)
        self.app.key("Return")
        self.assert_centred("Passworteingabe")


if __name__ == "__main__":
    unittest.main()
