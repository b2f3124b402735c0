"""The keyboard-only pass under KDE's window manager on X11 (kwin_x11 on Xvfb).

KWin places new windows by its own policy and draws their frames (with its fallback
decoration here: the Breeze theme is part of the Plasma desktop, not of KWin)."""

import unittest

from compositors import KWinX11Session
from desktop_pass import DesktopPass


def setUpModule():
    KdeX11Test.session = unittest.enterModuleContext(KWinX11Session())


class KdeX11Test(DesktopPass, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
