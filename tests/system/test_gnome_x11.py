"""The keyboard-only pass under GNOME's window manager on X11 (mutter on Xvfb).

mutter places new dialogs itself (centred on their parent, or on the screen), and draws their
frames; what the program promises there is the focus, not the place."""

import unittest

from compositors import MutterX11Session
from desktop_pass import DesktopPass


def setUpModule():
    GnomeX11Test.session = unittest.enterModuleContext(MutterX11Session())


class GnomeX11Test(DesktopPass, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
