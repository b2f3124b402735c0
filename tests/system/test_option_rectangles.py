"""What a screen reader is told of the real program's options and check boxes on a real screen
(Xvfb under openbox): each one's rectangle is the whole designed one, not only its box and text."""

import unittest

from support.desktop import DesktopSession, descendants, start_app
from support.quiz import TITLE, is_welcome

# Question 6's check boxes, 97 x 17 each, 16 px apart; question 3's radio buttons as designed.
CASES = [
    (
        "DAMPFNUDELEI",
        "Frage 6 von 15",
        "check box",
        [
            ("Frankreich", 97),
            ("Liechtenstein", 97),
            ("Württemberg", 97),
            ("Österreich", 97),
            ("Polen", 97),
            ("Luxemburg", 97),
            ("Schweiz", 97),
        ],
    ),
    (
        "STADTTOR",
        "Frage 3 von 15",
        "radio button",
        [
            ("Das Lied der Deutschen", 209),
            ("Das Lied der Badner (Badnerlied)", 217),
            ("La Marseillaise (oder wie man des schreibt)", 225),
            ("Die, Die my Schwob", 129),
        ],
    ),
]

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class OptionRectanglesTest(unittest.TestCase):
    def test_options_report_their_designed_rectangles(self):
        for code, title, role, options in CASES:
            with self.subTest(title):
                app = start_app(self, session)
                app.wait_for_window(TITLE, where=is_welcome)
                app.key("Return")
                app.wait_for_window("Passworteingabe")
                app.type(code)
                app.key("Return")
                app.wait_for_window(title)
                pyatspi = app._pyatspi
                found = [node for node in descendants(app.accessible_window()) if node.getRoleName() == role]
                boxes = {}
                for node in found:
                    box = node.get_extents(pyatspi.Atspi.CoordType.SCREEN)
                    boxes[node.name] = (box.y, box.width, box.height)
                self.assertEqual(sorted(boxes), sorted(name for name, _ in options))
                tops = []
                for name, width in options:
                    top, *size = boxes[name]
                    self.assertEqual(size, [width, 17], name)
                    tops.append(top)
                self.assertEqual([b - a for a, b in zip(tops, tops[1:])], [16] * (len(tops) - 1))
                app.stop()


if __name__ == "__main__":
    unittest.main()
