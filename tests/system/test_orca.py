"""The program heard through Orca, the screen reader blind players use: a whole keyboard-only
pass from the welcome window through all fifteen questions to the end (the yes/no buttons,
check boxes, radio buttons, answer fields, the near miss of the last question, the error box of
a march that cannot be played), under openbox on X11, with what Orca speaks read from its debug
file (see `orca.py`).

At each step the test waits until Orca has said what a player needs there: a dialog's caption
and the texts of its labels when it appears (the question, the jump-code hint, the verdicts),
the focused control's name and role, the state of a check box or radio button when it is reached
and when it changes, and the text of every message box and of the error box. Over the whole pass
nothing may be spoken that makes no sense to a listener: a picture without a name, a control
named by its object name, the same text twice in a row.
"""

import os
import re
import sys
import unittest

from desktop import children, empty_workdir, start_app
from orca import OrcaSession
from test_full_pass import (
    FULL_PASS,
    JUMP_CODE_DIALOG,
    JUMP_CODES,
    LAST_QUESTION,
    NEAR_MISS,
    TITLE,
    QuizSteps,
    caption,
)

session = None

# What a listener cannot use: a role without a name, and the program's object names.
ROLES = ("image", "label", "panel", "filler", "push button", "check box", "radio button", "text", "dialog", "alert")
OBJECT_NAME = re.compile(r"\b(?:Label\d+|Image\d+|Btn\w+|BitBtn\d+|BB\w+|GroupBox\d+|RB\w+|CB\w+|E[A-Z]\w+|qt_\w+)\b")
# A label of one dialog that a player must hear when it appears (Orca reads a dialog's labels of
# three words or more).
KEY_LABEL = {
    TITLE: "Sind Sie bereit?",
    JUMP_CODE_DIALOG: "Mit 'Abbrechen' beenden Sie den Velmorant.",
    "SIE SIND JETZT BADISCHER STAATSBÜRGER": "Sie haben alle 15 Fragen richtig beantwortet und",
    "Larvinor e.V.": "WERDEN SIE MITGLIED IM LARVINOR e.V. !!!",
    "Info": "Verbesserungsvorschläge und Fragen an:",
    caption(1): "Sind Sie ein Schwabe, Bayer oder Sachse?",
    **{caption(number): f"Passwort für Frage {number}: {code}" for number, code in JUMP_CODES.items()},
}


def spoken_form(text):
    """A text as Orca speaks it: lines and runs of blanks as one blank."""
    return " ".join(text.split())


def setUpModule():
    global session
    session = unittest.enterModuleContext(OrcaSession())


class OrcaTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        workdir = empty_workdir(self)
        # A march that cannot be played: the congratulations show the error box.
        with open(os.path.join(workdir, "musik1.mid"), "wb") as march:
            march.write(b"not a MIDI file")
        self.app = start_app(self, session, workdir)
        self.transcript = []
        self.addCleanup(self.print_transcript)

    def print_transcript(self):
        self.transcript += session.heard()
        print("\nWhat Orca spoke:\n" + "\n".join(f"  {item}" for item in self.transcript), file=sys.stderr)

    def hear(self, *texts):
        """Waits until Orca has spoken each of `texts` (each within one spoken item); returns the
        items heard meanwhile."""
        items = session.wait_to_hear(*map(spoken_form, texts))
        self.transcript += items
        return items

    # --- what is heard at each step -----------------------------------------------

    def dialog(self, title, focus, where=None):
        """A dialog appears: its caption and every label Orca reads, then the focused control.
        No label is left unheard: a short line is read as part of the text it goes on with."""
        window = self.app.wait_for_window(title, where=where)
        heard = " ".join(self.hear(f"{title} dialog", KEY_LABEL[title], *self.dialog_labels(title)))
        self.assertEqual(self.unheard_labels(title, heard), [], f"labels of {title!r} that a listener never hears")
        self.hear(focus(window) if callable(focus) else focus)
        return window

    def unheard_labels(self, title, heard):
        """The texts of the active dialog's own labels that are not in what was `heard`. Left out:
        a line read as part of another label's text (Orca leaves out a label that has a relation),
        the topic (heading and topic: Orca reads no label of fewer than three words in a dialog)
        and a field's caption, which the field's own name says."""
        pyatspi = self.app._pyatspi
        window = self.active_dialog(title)
        controls = list(children(window))
        fields = [child.name for child in controls if child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)]
        labels = [child for child in controls if child.getRole() == pyatspi.ROLE_LABEL]
        # The heading "Themengebiet:" and the label made after it, the topic.
        topic = {index + offset for index, label in enumerate(labels) if "Themengebiet" in label.name for offset in (0, 1)}
        unheard = []
        for index, label in enumerate(labels):
            text = spoken_form(label.name)
            if not text or text in heard or label.getRelationSet() or index in topic:
                continue
            if any(text.rstrip(":") in field for field in fields):
                continue
            unheard.append(text)
        return unheard

    def dialog_labels(self, title):
        """The texts of the active dialog's own labels that Orca reads when it appears: those of
        three words or more (labels in a group are read with the group), but for a line that
        goes on with another's text (it has a relation to it), which is read with that one."""
        pyatspi = self.app._pyatspi
        labels = [
            child.name
            for child in children(self.active_dialog(title))
            if child.getRole() == pyatspi.ROLE_LABEL and not child.getRelationSet()
        ]
        return [label for label in labels if len(label.split()) >= 3]

    def dialog_children(self, title, role):
        """The names of the active dialog's own controls of `role`."""
        return [child.name for child in children(self.active_dialog(title)) if child.getRole() == role]

    def active_dialog(self, title):
        pyatspi = self.app._pyatspi
        for window in children(self.app._accessible):
            if window.name == title and window.getState().contains(pyatspi.STATE_ACTIVE):
                return window
        self.fail(f"{title!r} is no longer the active window")

    def message(self, text=None):
        """A message box (or the error box) appears: its caption, its text, its button."""
        text = self.app.wait_for_message(text)
        self.hear(f"alert {TITLE}", text, "OK push button")
        self.app.key("Return")

    def choose(self, number, option):
        """The arrow keys onto `option`: each option reached is heard with its state, the first
        one with the question, the caption of the group the options are in or laid over."""
        window = self.wait_for_question(number)
        (question,) = self.dialog_children(caption(number), self.app._pyatspi.ROLE_PANEL)
        while window.focus != option:
            before = window.focus
            self.app.key("Down")
            window = self.wait_for_question(number, where=lambda window: window.focus != before)
            self.assertTrue(window.options[window.focus], f"{window.focus!r} is reached but not chosen")
            self.hear(question, window.focus, "selected radio button")
        self.app.key("Return")

    def tick(self, number, boxes):
        """Tab onto each box, heard unchecked; Space, heard checked."""
        for box in boxes:
            if self.wait_for_question(number).focus != box:  # the first box starts with the focus
                self.move_focus(number, box, "Tab")
                self.hear(f"{box} check box not checked")
            self.app.key("space")
            self.wait_for_question(number, where=lambda window: window.options[box])
            self.hear("checked")
        self.app.key("Return")

    def type_into(self, number, *texts):
        """Types into the answer field(s), each heard with its name and role, then Enter."""
        window = self.wait_for_question(number)
        for index, text in enumerate(texts):
            if index:  # the first field is heard with its dialog
                self.app.key("Tab")
                window = self.wait_for_question(number, where=lambda window: window.focus != before)
                self.hear(f"{window.focus} text")
            before = window.focus
            self.app.type(text)
            self.wait_for_question(number, where=lambda window: window.fields[index] == text)
        self.app.key("Return")

    def question(self, number, how):
        kind = how[0]
        focus = {"no": "Ja push button", "choose": "Aufgeben push button", "tick": "check box not checked"}.get(
            kind, lambda window: f"{window.focus} text"
        )
        self.dialog(caption(number), focus)
        if kind == "no":
            self.app.key("Escape")  # "Nein" is the cancel button
        elif kind == "choose":
            self.choose(number, how[1])
        elif kind == "tick":
            self.tick(number, how[1])
        else:
            self.type_into(number, *how[1:])

    # --- the test -----------------------------------------------------------------

    def test_what_a_blind_player_hears(self):
        self.dialog(TITLE, "Ja, klar! push button", where=lambda window: "Ja, klar!" in window.buttons)
        self.app.key("Return")
        self.dialog(JUMP_CODE_DIALOG, "Passwort password text", where=lambda window: window.fields == [""])
        self.app.key("Return")  # no jump code: question 1
        for number, (how, messages) in enumerate(FULL_PASS[:14], start=1):
            self.question(number, how)
            for text in messages:
                self.message(text)
        # The near miss of the last question: the question comes back, heard again.
        self.question(15, ("type", "Raststatt"))
        for text in NEAR_MISS:
            self.message(text)
        self.dialog(
            LAST_QUESTION, lambda window: f"{window.focus} text", where=lambda window: window.fields == ["Raststatt"]
        )
        self.app.key("ctrl+a")
        self.app.type("Rastatt")
        self.wait_for_question(15, where=lambda window: window.fields == ["Rastatt"])
        self.app.key("Return")
        self.message("SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!")
        self.message()  # the error box: the march cannot be played
        self.assertTrue(self.transcript[-2].startswith("Die Datei „musik1.mid“"), self.transcript[-2])
        self.dialog("SIE SIND JETZT BADISCHER STAATSBÜRGER", "Urkunde push button")
        self.app.key("alt+e")
        self.dialog("Larvinor e.V.", "OK push button")
        self.app.key("Return")
        self.dialog("Info", "OK push button")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)
        self.transcript += session.heard()

        for item in self.transcript:
            with self.subTest(item=item):
                self.assertTrue(item.strip(" ."), "an item that says nothing")
                self.assertFalse(item.rstrip(".") in ROLES, "a role without a name")
                self.assertIsNone(OBJECT_NAME.search(item), "a control named by its object name")
        # After the near miss the program hides the last question and shows it again: Orca reads
        # it as the last box closes and once more as it reappears. Any other repeat is a fault.
        repeated = [
            a
            for a, b in zip(self.transcript, self.transcript[1:])
            if a == b and not a.startswith(f"{LAST_QUESTION} dialog")
        ]
        self.assertEqual(repeated, [], "spoken twice in a row")
