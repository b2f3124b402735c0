"""The keyboard-only pass under GNOME's compositor on Wayland (headless mutter).

mutter places every window and decides which one has the keyboard focus; the program can
only ask. Its client-side decorations: mutter draws no frames, Qt draws its own."""

import unittest

from compositors import MutterWaylandSession
from desktop_pass import DesktopPass


def setUpModule():
    GnomeWaylandTest.session = unittest.enterModuleContext(MutterWaylandSession())


class GnomeWaylandTest(DesktopPass, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
