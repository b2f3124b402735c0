"""What a player relies on, on GNOME's and KDE's desktops, each on X11 and on Wayland: one
keyboard-only pass, and the welcome window's close box. VELMORANT_DESKTOP names the desktop
(a key of DESKTOPS); CTest runs each as a test of its own (system.test_gnome_wayland, ...).
One process runs one desktop: libatspi connects to one accessibility bus per process.

On the way the pass checks that every dialog shown has the keyboard focus without a click
(each wait is for the active window that the window manager or compositor focuses, and each key
goes to whatever that is), that a message box takes the keys until it is closed (a letter typed
while it is open must not reach the answer field under it), that the question's close box
brings the question back as it was, and that the program ends with status 0.

On every one of them the window manager or compositor places the windows and decides which one
has the keyboard focus; the program can only ask. What the program promises there is the focus,
not the place.
"""

import os
import unittest

from support.compositors import KWinWaylandSession, KWinX11Session, MutterWaylandSession, MutterX11Session
from support.desktop import start_app
from support.quiz import JUMP_CODES, NEAR_MISS, TITLE, is_welcome
from support.steps import QuizSteps

DESKTOPS = {
    # Headless mutter; client-side decorations: mutter draws no frames, Qt draws its own.
    "gnome_wayland": MutterWaylandSession,
    # mutter on Xvfb places new dialogs itself (centred on their parent, or on the screen) and
    # draws their frames.
    "gnome_x11": MutterX11Session,
    # Headless kwin_wayland; KWin draws the frames.
    "kde_wayland": KWinWaylandSession,
    # kwin_x11 on Xvfb places new windows by its own policy and draws their frames (with its
    # fallback decoration here: the Breeze theme is part of the Plasma desktop, not of KWin).
    "kde_x11": KWinX11Session,
}


def setUpModule():
    desktop = os.environ.get("VELMORANT_DESKTOP")
    if desktop not in DESKTOPS:
        raise ValueError(f"VELMORANT_DESKTOP={desktop!r}: name one of {', '.join(DESKTOPS)}")
    DesktopTest.session = unittest.enterModuleContext(DESKTOPS[desktop]())


class DesktopTest(QuizSteps, unittest.TestCase):
    session = None  # set by setUpModule

    def setUp(self):
        # An empty working folder: no "musik1.mid", so the congratulations stay silent.
        self.app = start_app(self, self.session)

    def test_a_keyboard_only_pass(self):
        welcome = self.app.wait_for_window(TITLE, where=is_welcome)
        self.assertEqual(welcome.focus, "Ja, klar!")
        self.start_run(JUMP_CODES[15])
        self.type_answer(15, "Raststatt")
        first, *rest = NEAR_MISS
        self.app.wait_for_message(first)
        self.app.key("x", "Return")  # the box has no use for the letter; the answer under it must not get it
        self.read_messages(rest)
        self.pass_after_the_near_miss(lambda: self.app.key("Return"))

    def test_the_close_box_of_the_welcome_window_ends_the_program(self):
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
