"""Every edit field of the program as a screen reader reads it over the accessibility bus: the
character, word, sentence and line at, before and after every offset from the start to the end of
the text (where a screen reader asks for the word at the caret) each get an answer that is the
field's own text between the two offsets it names, and the program answers the next question;
the text attribute runs cover the whole text; the masked jump code tells nothing but its length.
A key typed after a paste of a megabyte is still answered.

Each question over the bus waits at most libatspi's reply timeout, set here far above any
plausible answer: a field that never answers (as Qt 6.4's own line edit does at the end of its
text) fails the test instead of hanging it.
"""

import subprocess
import unittest

from support.desktop import DEFAULT_TIMEOUT, DesktopSession, _wait_until, child_count, descendants, start_app, stop_process_group
from support.quiz import JUMP_CODE_DIALOG, TITLE

REPLY_TIMEOUT_MS = 60_000  # a hang detector, not a timing
PASTE_TIMEOUT = 600  # seconds for a megabyte to arrive in the field, and for the key after it

# The answer fields, each reached by its jump code: (jump code, caption, text typed per field).
# The texts hold several words and sentences, so that every kind of unit has more than one.
QUESTION_FIELDS = [
    ("Wiesenhang", "Frage 4 von 15", ["Mann heim. Ja"]),
    ("Turnerbund1903", "Frage 10 von 15", ["Friedrich Hecker, ja."]),
    ("Hochmoorkranich", "Frage 11 von 15", ["die Sachsen. Oder?"]),
    ("FlaggeBlauGelb", "Frage 12 von 15", ["Offen burg"]),
    ("Kirschbluete", "Frage 13 von 15", ["denk e"]),
    ("TheaterMannsfeld", "Frage 14 von 15", ["Uff schnidd", "Auf schnitt. So"]),
    ("5830264", "DIE LETZE FRAGE", ["Rast att"]),
]

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class EditTextTest(unittest.TestCase):
    def setUp(self):
        import pyatspi

        self.pyatspi = pyatspi
        pyatspi.Atspi.set_timeout(REPLY_TIMEOUT_MS, -1)
        self.app = None
        self.boundaries = {
            name: getattr(pyatspi, f"TEXT_BOUNDARY_{name}")
            for name in ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END")
        }

    def start_run(self, code):
        """A fresh program, through the jump-code dialog with `code` typed (not yet confirmed)."""
        if self.app is not None:
            self.app.stop()
        self.app = start_app(self, session)
        self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        self.app.type(code)
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == ["*" * len(code)])

    # --- reading ---------------------------------------------------------------

    def fields(self):
        """The edit fields of the active window, in tree order."""
        roles = (self.pyatspi.ROLE_TEXT, self.pyatspi.ROLE_PASSWORD_TEXT)
        return [node for node in descendants(self.app.accessible_window()) if node.getRole() in roles]

    def ask(self, question, *arguments):
        from gi.repository import GLib

        try:
            return question(*arguments)
        except GLib.GError as error:
            self.fail(f"{question.__name__}{arguments} got no answer: {error}")

    def assert_every_question_answered(self, field, typed, masked=False):
        """Every text question at every offset of `field`, which holds `typed`."""
        text = field.queryText()
        length = text.characterCount
        self.assertEqual(length, len(typed))
        asks = {"at": text.getTextAtOffset, "before": text.getTextBeforeOffset, "after": text.getTextAfterOffset}
        for offset in range(length + 1):
            for name, boundary in self.boundaries.items():
                for kind, question in asks.items():
                    where = f"{kind} offset {offset} of {field.name!r} by {name}"
                    answer, start, end = self.ask(question, offset, boundary)
                    if masked:
                        self.assertEqual(answer, "", where)
                        continue
                    self.assertTrue(0 <= start <= end <= length, f"{where}: {start}..{end}")
                    self.assertEqual(answer, typed[start:end], where)
                    if kind == "at":
                        self.assertTrue(start <= offset <= end, f"{where}: {start}..{end}")
                        if name != "CHAR" and typed:
                            self.assertTrue(answer, where)  # at the end too: the last unit
            _attributes, start, end = self.ask(text.getAttributeRun, offset, False)
            self.assertEqual((start, end), (0, length), f"the attribute run at {offset} of {field.name!r}")
        # The program still answers, and takes the next key.
        self.assertGreater(child_count(self.app._accessible), 0)

    def paste_into_fields(self, title, texts):
        """Pastes each text into the next field: a blank typed at either end of a name or an
        answer vanishes at once, a pasted one inside it stays."""
        for index, text in enumerate(texts):
            if index:
                self.app.key("Tab")
            self.paste(text)
        self.app.wait_for_window(title, where=lambda window: window.fields == list(texts))

    def paste(self, text):
        """Ctrl+V with `text` on the clipboard, held by an xclip of ours."""
        self.hold(text)
        self.app.key("ctrl+v")

    def hold(self, text, selection="clipboard"):
        """`text` in X's `selection`, held by an xclip of ours."""
        self.addCleanup(stop_process_group, session.own_selection(text.encode(), selection))

    # --- the tests -------------------------------------------------------------

    def test_the_masked_jump_code_tells_only_its_length(self):
        self.start_run("opentheGATE")
        (field,) = self.fields()
        self.assertEqual(field.getRole(), self.pyatspi.ROLE_PASSWORD_TEXT)
        self.assert_every_question_answered(field, "*" * 11, masked=True)

    def test_every_answer_field(self):
        for code, title, texts in QUESTION_FIELDS:
            with self.subTest(question=title):
                self.start_run(code)
                self.app.key("Return")
                self.app.wait_for_window(title)
                self.paste_into_fields(title, texts)
                fields = self.fields()
                self.assertEqual(len(fields), len(texts))
                for field, text in zip(fields, texts):
                    self.assert_every_question_answered(field, text)

    def test_the_name_entry(self):
        self.start_run("5830264")
        self.app.key("Return")
        self.app.wait_for_window("DIE LETZE FRAGE")
        self.app.type("Rastatt")
        self.app.key("Return")
        self.app.wait_for_message("SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!")
        self.app.key("Return")
        self.app.wait_for_window("SIE SIND JETZT BADISCHER STAATSBÜRGER")
        self.app.key("alt+u")
        self.app.wait_for_window("Velmorant")
        names = ["Hans Jörg", "Müller. Ja Nein"]  # 24 of the 25 characters
        self.paste_into_fields("Velmorant", names)
        for field, text in zip(self.fields(), names):
            self.assert_every_question_answered(field, text)

    def paste_a_megabyte(self):
        """Question 4's answer field with a megabyte pasted into it: (field, its text, the megabyte)."""
        self.start_run("Wiesenhang")
        self.app.key("Return")
        self.app.wait_for_window("Frage 4 von 15")
        megabyte = ("Mannheim " * 120_000)[:1_000_000]
        (field,) = self.fields()
        text = field.queryText()
        self.paste(megabyte)
        _wait_until(lambda: text.characterCount == len(megabyte), PASTE_TIMEOUT, lambda: "the paste")
        return field, text, megabyte

    def test_a_key_after_a_megabyte_paste_is_answered(self):
        _field, text, megabyte = self.paste_a_megabyte()
        self.app.key("x")
        _wait_until(lambda: text.characterCount == len(megabyte) + 1, PASTE_TIMEOUT, lambda: "the key after it")
        length = text.characterCount
        last_word = (megabyte + "x").rsplit(" ", 1)[1]
        self.assertEqual(
            self.ask(text.getTextAtOffset, length, self.boundaries["WORD_START"]),
            (last_word, length - len(last_word), length),
        )
        self.assertEqual(tuple(self.ask(text.getAttributeRun, length, False)[1:]), (0, length))

    def mouse(self, field, offset, *actions, across=0.5):
        """Mouse `actions` (xdotool's, e.g. "click", "1") on the character at `offset` of `field`,
        `across` its width from its left."""
        x, y, width, height = field.queryText().getCharacterExtents(offset, self.pyatspi.DESKTOP_COORDS)
        self.assertGreater(width, 0, f"character {offset} on view")
        point = [str(x + int(width * across)), str(y + height // 2)]
        subprocess.run(["xdotool", "mousemove", *point, *actions], env=session.env, check=True)

    def test_the_mouse_and_the_primary_selection(self):
        """A double click takes the word under the mouse into X's primary selection, as Shift
        with the arrow keys takes the letters it selects, and a middle click pastes the primary
        selection where it points, as in any field of the desktop."""
        self.start_run("Wiesenhang")
        self.app.key("Return")
        self.app.wait_for_window("Frage 4 von 15")
        self.app.type("Mann")
        self.app.wait_for_window("Frage 4 von 15", where=lambda window: window.fields == ["Mann"])
        (field,) = self.fields()
        self.mouse(field, 1, "click", "--repeat", "2", "--delay", "80", "1")
        _wait_until(lambda: session.selection_holds(b"Mann", "primary"), DEFAULT_TIMEOUT, lambda: "the word selected")
        self.app.key("End", "shift+Left", "shift+Left")
        _wait_until(lambda: session.selection_holds(b"nn", "primary"), DEFAULT_TIMEOUT, lambda: "the letters selected")
        self.hold("heim", "primary")
        self.mouse(field, 3, "click", "2", across=0.9)  # at the right of the last letter: after it
        self.app.wait_for_window("Frage 4 von 15", where=lambda window: window.fields == ["Mannheim"])

    def test_the_caret_is_on_view_after_a_megabyte_paste(self):
        """The characters around the caret of a megabyte, at its end and at its start, are in the
        field, where a screen reader and a magnifier look for them."""
        field, text, megabyte = self.paste_a_megabyte()
        box = field.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        for key, offset in (("End", len(megabyte) - 1), ("Home", 0)):
            self.app.key(key)
            _wait_until(lambda: text.caretOffset == offset + (key == "End"), PASTE_TIMEOUT, lambda: key)
            x, y, width, _height = text.getCharacterExtents(offset, self.pyatspi.DESKTOP_COORDS)
            self.assertTrue(box.x <= x and x + width <= box.x + box.width, f"{key}: {x}+{width} in {box.x}+{box.width}")
            self.assertGreater(width, 0, key)


if __name__ == "__main__":
    unittest.main()
