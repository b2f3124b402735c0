"""The real program's way in: the welcome window, the jump-code dialog and the info dialog,
read through the accessibility bus and driven with real keys in a private desktop."""

import unittest

from support.desktop import DesktopSession, start_app
from support.quiz import JUMP_CODE_DIALOG, TITLE, is_welcome

WRONG_CODE = "Falsches Passwort!"

session = None


def setUpModule():
    # One desktop for the whole module: each test starts the program afresh in it.
    global session
    session = unittest.enterModuleContext(DesktopSession())


def is_emptied(window):
    """The jump-code dialog after its activation: the entry holds nothing."""
    return window.fields == [""]


class EntryFlowTest(unittest.TestCase):
    def setUp(self):
        # An empty working folder: no "musik1.mid".
        self.app = start_app(self, session)

    def expect_message(self, text):
        self.assertEqual(self.app.wait_for_message(text), text)

    def wait_for_welcome(self):
        return self.app.wait_for_window(TITLE, where=is_welcome, what="the welcome window")

    def wait_for_jump_code_dialog(self):
        return self.app.wait_for_window(JUMP_CODE_DIALOG, where=is_emptied, what="with an empty entry")

    def enter_code(self, code):
        self.wait_for_jump_code_dialog()
        self.app.type(code)
        self.app.key("Return")

    def end_with_info_ok(self):
        """The info dialog that ends every run; its "OK" ends the program without error."""
        info = self.app.wait_for_window("Info")
        self.assertIn(TITLE, info.text)
        self.assertEqual(info.buttons, {"OK": True})
        self.app.key("Return")  # "OK" has the focus
        self.assertEqual(self.app.wait_exit(), 0)

    def test_welcome_window_reads_as_written(self):
        welcome = self.wait_for_welcome()
        self.assertCountEqual(
            welcome.labels,
            [
                "Hallo! Sie sind ein Badner oder möchten sich zumindest Badner nennen?",
                "Dann haben Sie bitte Verständnis dafür, dass der Staat Baden nicht jedem",
                "dahergelaufenen Deppen seine Staatsbürgerschaft aushändigt.",
                "Wenn Sie die badische Staatsbürgerschaft erhalten möchten, so müssen",
                "Sie zuerst einige Fragen zu unserem geliebten Land richtig beantworten!",
                "Doch zuvor noch eine (durchaus ernst gemeinte) WARNUNG:",
                # The warning is read whole from its first line, the word broken over two lines as one.
                "Der Velmorant ist nur ein Gag! Wenn Sie ein Schwabe sind, dann machen Sie den Test bitte nur, wenn "
                "Sie über Beleidigungen gegenüber ihrer 'Volksgruppe' mit Spaß hinwegsehen können Ansonsten "
                "beenden sie besser gleich das Programm...",
                "dann machen Sie den Test bitte nur, wenn Sie über Beleidi-",
                "gungen gegenüber ihrer 'Volksgruppe' mit Spaß hinwegsehen",
                "können Ansonsten beenden sie besser gleich das Programm...",
                "Sind Sie bereit?",
            ],
        )
        self.assertEqual(welcome.buttons, {"Ja, klar!": True, "Nein, lieber doch nicht!": True})
        self.assertEqual(welcome.focus, "Ja, klar!")
        # The close box of the main window ends the program at once, without any message.
        self.app.close_active_window()
        self.assertEqual(self.app.wait_exit(), 0)

    def test_no_then_yes_then_hidden_list_then_cancel(self):
        self.wait_for_welcome()
        self.app.key("alt+n")
        self.expect_message("So feige kann nur ein Schwabe sein!")
        self.app.key("Return")
        self.app.wait_for_window("Info")
        # Its close box only closes the info dialog: the welcome window is back and usable.
        self.app.close_active_window()
        self.wait_for_welcome()
        self.app.key("Return")  # "Ja, klar!" has the focus
        self.enter_code("opentheGATE")
        passwords = self.app.wait_for_window("Die Passwörter")
        for label in ("Hier die Passwörter für die Velmorant-Fragen:", "Frage 2: Kuckucksei1965", "Kuckucksei1965", "5830264"):
            self.assertIn(label, passwords.labels)
        self.app.key("Return")
        self.wait_for_jump_code_dialog()
        self.app.key("Escape")  # "Abbrechen": no message, the run ends
        self.end_with_info_ok()

    def test_fifth_wrong_code_ends_the_program(self):
        # Only a whole code matches: blanks around it or inside it make it wrong.
        wrong_codes = ["falsch", " Stadttor", "Stadttor ", "   ", "Kuckucksei 1965"]
        self.wait_for_welcome()
        self.app.key("alt+j")
        for attempt, code in enumerate(wrong_codes, start=1):
            with self.subTest(attempt=attempt, code=code):
                self.enter_code(code)
                self.expect_message(WRONG_CODE)
                self.app.key("Return")
        self.expect_message("Verarschen kann ich mich selbst!")
        self.app.key("Return")
        self.end_with_info_ok()

    def test_umlaut_code_is_wrong(self):
        self.wait_for_welcome()
        self.app.key("Return")
        dialog = self.wait_for_jump_code_dialog()
        self.assertIn("Sie somit direkt zu der Frage springen, an der Sie gescheitert sind.", dialog.labels)
        self.assertEqual(dialog.buttons, {"OK": True, "Abbrechen": True})
        self.assertEqual(dialog.focus, "Passwort")  # the entry, first in tab order, by its accessible name
        self.app.type("Stadttör")
        # Eight characters: the German layout typed the umlaut as one key.
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == ["*" * 8])
        self.app.key("Return")
        self.expect_message(WRONG_CODE)
        self.app.key("Return")
        self.wait_for_jump_code_dialog()
        self.app.click("Abbrechen")
        self.end_with_info_ok()


if __name__ == "__main__":
    unittest.main()
