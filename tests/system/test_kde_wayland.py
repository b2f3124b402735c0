"""The keyboard-only pass under KDE's compositor on Wayland (headless kwin_wayland).

KWin places every window, draws the frames and decides which window has the keyboard focus;
the program can only ask."""

import unittest

from compositors import KWinWaylandSession
from desktop_pass import DesktopPass


def setUpModule():
    KdeWaylandTest.session = unittest.enterModuleContext(KWinWaylandSession())


class KdeWaylandTest(DesktopPass, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
