"""The program heard through Orca, the screen reader blind players use, with Orca's everyday
commands, under openbox on X11, with what Orca speaks read from its debug file (see `orca.py`).

The whole pass goes from the welcome window through the three hidden lists, all fifteen
questions, the near miss of the last question and the error box of a march that cannot be
played to the name entry, the certificate, the membership notice and the info dialog. In every
window it waits for what a player needs when it appears (its caption, every text, the focused
control, for a choice question the question and that the arrow keys choose), asks Orca for the
title (Insert+KP_Enter: everything said before the title is the window's announcement), and
reads the window whole with flat review (the keypad's 7, 8 and 9 with and without Insert),
which must hold every text and control of the window. The other tests take the commands a
player checks a typed word with (Ctrl+Left and Ctrl+Right, where-am-I on KP_Enter), the retries
of a failure path read back whole, a Tab round, and the name entry's refused characters.

Over everything heard: each window is announced once per showing, nothing is said that makes no
sense to a listener (a picture without a name, an object name, a word broken in two), and the
texts carry their language, German.
"""

import os
import re
import sys
import unittest

from support.desktop import DesktopError, descendants, empty_workdir, start_app
from support.orca import OrcaSession
from support.quiz import (
    CONGRATULATIONS,
    FULL_PASS,
    INFO,
    JUMP_CODE_DIALOG,
    JUMP_CODES,
    LAST_QUESTION,
    MEMBERSHIP,
    NAME_ENTRY,
    NEAR_MISS,
    SHEET,
    TITLE,
    VERDICT,
    caption,
    is_welcome,
)
from support.steps import QuizSteps

session = None

WINDOWS = (TITLE, JUMP_CODE_DIALOG, *map(caption, range(1, 16)), CONGRATULATIONS, NAME_ENTRY, SHEET)
WINDOWS += (MEMBERSHIP, INFO, "Die Passwörter", "Die Antworten", "Thanx to...")
# What a listener cannot use: a role without a name, and the program's object names.
ROLES = ("image", "label", "panel", "filler", "push button", "check box", "radio button", "text", "dialog", "alert")
OBJECT_NAME = re.compile(r"\b(?:Label\d+|Image\d+|Btn\w+|BitBtn\d+|BB\w+|GroupBox\d+|RB\w+|CB\w+|E[A-Z][a-z]\w*|qt_\w+)\b")
# A word broken over two lines and heard in halves ("Beleidi- gungen").
# (Not a word left open for the next one, as in "Vor- und Nachname".)
BROKEN_WORD = re.compile(r"\w- (?!und\b|oder\b|bis\b)\w")
ARROWS = re.compile(r"Pfeiltaste", re.I)
# Orca's command for reading tables (Insert+F11) says this outside a table; F11 means nothing to
# the program, so where the key reaches it instead (Orca has lost the window) nothing happens.
NOT_IN_A_TABLE = "Not in a table."

# The hidden lists, each a code and the rows a player hears on moving to them (layout tables).
ANSWERS = [
    "Nein", "Karlsruhe", "Das Lied der Badner", "Mannheim", "Der Schwabe", "Frankreich, Schwaben, Schweiz",
    "Weil der Neckar hineinfließt", "Gold-Rot-Gold", "Ein Elsässer", "Morlak", "Sachsen", "Offenburg", "denge",
    "Uffschnidd (Aufschnitt)", "Rastatt",
]
HIDDEN_LISTS = [
    ("OPENTHEGATE", "Die Passwörter", [f"Frage {number}: {code}" for number, code in JUMP_CODES.items()]),
    ("SHOWMEMORE", "Die Antworten", [f"Frage {number}: {answer}" for number, answer in enumerate(ANSWERS, 1)]),
    (
        "MERCI",
        "Thanx to...",
        [
            "für die Unterstützung bei technischen Problemen",
            "für die Hilfe bei der Suche nach neuen Fragen",
            "Die Mitglieder des Larvinor für alles mögliche ;-)",
        ],
    ),
]
WRONG_AT_11 = ["Nein, ihre Antwort war leider nicht richtig!", "Ich geb ihnen aber nochmal ´ne Chance."]
THANKED = 3  # the thanked persons, each heard with what they are thanked for
ADVICE = "Achtung! Um Rechtschreibfehler zu vermeiden, geben Sie das fehlende Wort am besten in HOCHDEUTSCH ein."
# 22 characters of first name leave three for the last name: "Mustermann" gets "Mus".
FIRST_NAME, LAST_NAME, KEPT = "Hans-Joachim-Friedrich", "Mustermann", "Mus"
CERTIFICATE_TEXTS = [
    "hat den Velmorant erfolgreich", "absolviert und erhält", "hiermit die", "BADISCHE", "STAATSBÜRGERSCHAFT",
    "Sinsheim, den", "Der Larvinor e.V., i.A. der", "REPUBLIK BADEN",
]


def spoken_form(text):
    """A text as Orca speaks it: lines and runs of blanks as one blank."""
    return " ".join(text.split())


def in_order(words, heard):
    """Whether the words of `words` come in `heard` in this order (other words between them). A
    word broken at a line's end ("Beleidi-") is found in its halves and in the whole word."""
    def bare(word):  # Orca ends items with a full stop
        return word.rstrip(".,;:!?") or word

    rest = iter(bare(word) for word in spoken_form(heard).casefold().split())

    def found(index, word):
        stem = word.rstrip("-") if word.endswith("-") and len(word) > 1 else None
        return any(
            other == word or (stem and other.startswith(stem)) or (index == 0 and other.endswith(word)) for other in rest
        )

    expected = [bare(word) for word in spoken_form(words).casefold().split()]
    return all(found(index, word) for index, word in enumerate(expected))


def setUpModule():
    global session
    session = unittest.enterModuleContext(OrcaSession())


class OrcaTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        workdir = empty_workdir(self)
        # A march that cannot be played: the congratulations show the error box.
        with open(os.path.join(workdir, "musik1.mid"), "wb") as march:
            march.write(b"not a MIDI file")
        session.heard()  # what the last test's program said is no part of this one
        self.app = start_app(self, session, workdir)
        self.transcript = []
        self.reviewed = set()  # where flat review's lines stand in it: they break words as the screen does
        self.addCleanup(self.check_transcript)
        self.addCleanup(self.print_transcript)

    def print_transcript(self):
        self.transcript += session.heard()
        lines = [f"  {'review: ' if index in self.reviewed else ''}{item}" for index, item in enumerate(self.transcript)]
        print(f"\nWhat Orca spoke in {self.id()}:\n" + "\n".join(lines), file=sys.stderr)

    # --- listening ----------------------------------------------------------------

    def hear(self, *texts):
        """Waits until Orca has spoken each of `texts` (each within one spoken item); returns the
        items heard meanwhile."""
        items = session.wait_to_hear(*map(spoken_form, texts))
        self.transcript += items
        return items

    def listen(self):
        """Waits until Orca takes its own commands in the window (Insert+F11 says it is not in a
        table): returns what Orca said before, which ends what the last action made it say. A
        command Orca does not take goes on to the program, so Orca's other commands (KP_Enter)
        are sent only once it has taken this one."""
        for _attempt in range(5):
            self.app.key("Insert+F11")
            try:
                items = session.wait_for_item(NOT_IN_A_TABLE, timeout=3)
            except DesktopError:
                continue
            self.transcript += items
            return items[:-1]
        self.fail(
            "Orca takes none of its commands in this window: the program hands it no keys (it hangs?) or"
            " Orca has lost the window, and its keys go on to the program. Orca spoke since:\n" + "\n".join(session.heard())
        )

    def until_title(self, title):
        """Once Orca takes its commands, asks it for the title (read-title, Insert+KP_Enter) and
        waits for it: returns what was said before."""
        before = self.listen()
        self.app.key("Insert+KP_Enter")
        items = session.wait_for_item(spoken_form(title))
        self.transcript += items
        return before + items[:-1]

    def review(self, title):
        """Flat review of the active window, line by line: the first (Insert+KP_7), then each next
        one (KP_9), each followed by read-title, until a line goes by without a word (at the
        last line KP_9 says nothing)."""
        lines = []
        key = "Insert+KP_Home"
        self.listen()
        while len(lines) < 60:
            self.app.key(key)
            said = self.listen()
            if not said:
                break
            self.reviewed.update(range(len(self.transcript) - 1 - len(said), len(self.transcript) - 1))
            lines += said
            key = "KP_Page_Up"
        return lines

    def check_review(self, title, expected):
        """Flat review lists every one of `expected` (texts and control names), and reads each
        line of text of three words or more once (a text that runs on over several lines is
        not read whole at its first line and again line by line)."""
        lines = self.review(title)
        whole = " ".join(lines)
        with self.subTest(flat_review=title):
            missing = [text for text in expected if not in_order(text, whole)]
            self.assertEqual(missing, [], f"flat review of {title!r} lacks these; it read:\n" + "\n".join(lines))
        with self.subTest(flat_review_once=title):
            said = [spoken_form(line).casefold() for line in lines]
            # A line of an option's text is read with the option, and again where it stands.
            pyatspi = self.app._pyatspi
            options = [name for role, name in self.controls(title) if role == pyatspi.ROLE_RADIO_BUTTON]
            twice = [
                text
                for text in dict.fromkeys(expected)
                if len(text.split()) >= 3
                and sum(line.count(text.casefold()) for line in said) > 1
                and not any(text != option and in_order(text, option) for option in options)
            ]
            self.assertEqual(twice, [], f"lines flat review of {title!r} reads more than once; it read:\n" + "\n".join(lines))
        return lines

    # --- what the program shows, over the accessibility bus -------------------------

    def active_dialog(self, title):
        window = self.app.accessible_window(title)
        if window is None:
            self.fail(f"{title!r} is no longer the active window")
        return window

    def controls(self, title, shown=False):
        """(role, name) of every control of the active dialog, in tree order; with `shown`, a
        label's own text (its text interface) in place of its name."""

        def own_text(label):
            # A label's name is the whole text when the label starts a text that runs on into
            # the lines below it; its text interface holds only its own line.
            if label.getRole() != self.app._pyatspi.ROLE_LABEL:
                return label.name
            try:
                return label.queryText().getText(0, -1)
            except NotImplementedError:
                return label.name

        return [(node.getRole(), own_text(node) if shown else node.name) for node in descendants(self.active_dialog(title))]

    def texts(self, title, roles=(), shown=False):
        """The texts of a dialog's labels (and of its controls of `roles`): as heard when the
        dialog appears (a text that runs on over several labels whole), or with `shown` each
        label's own line, as read line by line; a field's caption is left out, the field's
        name says it."""
        pyatspi = self.app._pyatspi
        controls = self.controls(title, shown)
        fields = [name for role, name in controls if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)]
        return [
            spoken_form(name)
            for role, name in controls
            if role in (pyatspi.ROLE_LABEL, *roles)
            and name.strip()
            and not (role == pyatspi.ROLE_LABEL and any(name.strip().rstrip(":") in field for field in fields))
        ]

    def texts_and_controls(self, title):
        """What flat review must read of a dialog: every label's own line, group box caption,
        button and option."""
        pyatspi = self.app._pyatspi
        roles = (pyatspi.ROLE_PANEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX)
        return self.texts(title, roles, True)

    def group(self, number):
        """The name of the group of a choice question's options: the question."""
        (question,) = [name for role, name in self.controls(caption(number)) if role == self.app._pyatspi.ROLE_PANEL]
        return spoken_form(question)

    def topic(self, title):
        """A question's topic heading and topic, as one text is heard."""
        labels = self.texts(title)
        index = next(index for index, label in enumerate(labels) if label.startswith("Themengebiet"))
        return re.compile(r"\bThemengebiet:? " + re.escape(labels[index + 1]))

    # --- what is heard at each step -----------------------------------------------

    def window(self, title, focus, where=None, review=(), heard_on_appearance=True):
        """A window appears: its caption, then the focused control; read-title says the
        caption. Every text is heard on appearance (unless its rows are heard on moving to
        them); flat review reads `review` and every text and control of the window."""
        window = self.app.wait_for_window(title, where=where)
        start = len(self.transcript)
        self.hear(f"{title} dialog")
        with self.subTest(focus_heard=title):
            self.hear(focus(window) if callable(focus) else focus)
        self.until_title(title)
        items = self.transcript[start:]
        if heard_on_appearance:
            with self.subTest(heard_on_appearance=title):
                heard = " ".join(items)
                # A line of an option's text is heard with the option, when the arrows reach it.
                pyatspi = self.app._pyatspi
                options = self.texts(title, (pyatspi.ROLE_RADIO_BUTTON,))
                unheard = [
                    text
                    for text in self.texts(title)
                    if not in_order(text, heard) and not any(text != option and in_order(text, option) for option in options)
                ]
                self.assertEqual(unheard, [], f"texts of {title!r} that a listener never hears")
        self.check_review(title, [*self.texts_and_controls(title), *review])
        return window, items

    def retry(self, title, messages):
        """Enter on a wrong answer: its messages, then the dialog closes and comes back at once
        as the player left it, its focus heard once it is back (Orca takes its own commands in
        a window only once it has presented it: before, KP_Enter would reach the program)."""
        window = self.app.session.watch_active_window()
        self.app.key("Return")
        for text in messages:
            self.message(text)
        self.app.session.wait_gone(window)
        snapshot = self.app.wait_for_window(title)
        self.hear(f"{snapshot.focus} text")
        return snapshot

    def message(self, text=None, error=False):
        """A message box (or the error box) appears: its caption, its text, its button; an
        error box says it is one."""
        text = self.app.wait_for_message(text)
        items = self.hear(f"alert {TITLE}", text, "OK push button")
        if error:
            items += self.listen()
            with self.subTest(error_box=text):
                self.assertTrue(any("Fehler" in item for item in items), "the error box sounds like a message box")
        self.app.key("Return")
        return text

    def choose(self, number, option):
        """The arrow keys onto `option`: each option reached is heard with its state, the first
        one with the question (once), the caption of the group the options are in or laid over."""
        window = self.wait_for_question(number)
        question = self.group(number)
        first = True
        while window.focus != option:
            before = window.focus
            self.app.key("Down")
            window = self.wait_for_question(number, where=lambda window: window.focus != before)
            self.assertTrue(window.options[window.focus], f"{window.focus!r} is reached but not chosen")
            items = self.hear(*([question] if first else []), window.focus, "selected radio button")
            if first:
                with self.subTest(question_once=number):
                    said = [item for item in items + self.listen() if question in item]
                    self.assertEqual(len(said), 1, f"the question on entering the options: {said}")
            first = False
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

    def type_answer(self, number, *texts):
        self.type_into(number, *texts)

    def type_into(self, number, *texts, enter=True):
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
        if enter:
            self.app.key("Return")

    def question(self, number, how, enter=True):
        """A question appears, heard whole with its topic (a choice question with its question
        and that the arrow keys choose), read whole by flat review, and is answered."""
        kind = how[0]
        focus = {"no": "Ja push button", "choose": "Aufgeben push button", "tick": "check box not checked"}.get(
            kind, lambda window: f"{window.focus} text"
        )
        _window, items = self.window(caption(number), focus)
        heard = " ".join(items)
        if number > 1:
            with self.subTest(topic=number):
                topic = self.topic(caption(number))
                self.assertTrue(any(topic.search(item) for item in items), f"the topic with its heading, {topic.pattern}")
        if kind == "choose":
            with self.subTest(choice_question=number):
                self.assertIn(self.group(number), heard, "the question on appearance")
                self.assertRegex(heard, ARROWS, "that the arrow keys choose")
        if number == 13:
            with self.subTest(advice=number):
                self.assertTrue(in_order(ADVICE, heard), "question 13's advice")
        if enter:
            self.answer(number, how)
        else:
            self.type_into(number, *how[1:], enter=False)

    def start_run(self, code):
        """"Ja, klar!" by Enter, then the jump code, taken as a listener takes it."""
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        self.enter_code(code)

    def enter_code(self, code):
        """Types a jump code and takes it with Enter once Orca has followed the typing, as a
        listener who hears each key echoed does. xdotool types faster than Orca follows, and
        past Qt's wait for the screen reader the program runs ahead: a key Orca takes only once
        the next window is up makes that window its active one unannounced (its description is
        never heard) or moves its focus to the focused control unannounced (the control is
        never heard)."""
        self.app.type(code)
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: len(window.fields[0]) == len(code))
        self.listen()
        self.app.key("Return")

    def hidden_list(self, code, title, rows):
        """The jump-code dialog takes a hidden code; the list is announced, its rows heard whole
        when flat review moves to them, and OK brings the jump-code dialog back."""
        self.enter_code(code)
        self.window(title, "OK push button", heard_on_appearance=False)
        lines = [self.transcript[index].casefold() for index in sorted(self.reviewed)[-20:]]
        with self.subTest(rows=title):
            unheard = [row for row in rows if not any(row.casefold() in line for line in lines)]
            self.assertEqual(unheard, [], "rows not heard whole")
            values = [row.split(": ", 1)[1].casefold() for row in rows if row.startswith("Frage ")]
            twice = [
                value
                for value in values
                if sum(len(re.findall(rf"(?<!\S){re.escape(value)}(?!\S)", line)) for line in lines) > 1
            ]
            self.assertEqual(twice, [], "values heard twice in their row")
        if title == "Thanx to...":
            with self.subTest(thanked="each person with what they are thanked for"):
                lines = [self.transcript[index] for index in sorted(self.reviewed)[-20:]]
                persons = [line for line in lines if re.search(r"\w.* für die ", line) and not line.startswith("für")]
                self.assertGreaterEqual(len(persons), THANKED, f"lines of the thanks list: {lines}")
        self.app.key("Return")
        self.window(JUMP_CODE_DIALOG, "Passwort password text", where=lambda window: window.fields == [""])

    def check_transcript(self):
        """What was heard in the whole test: nothing a listener cannot use, each window announced
        once per showing, no word broken in two, the texts in German."""
        spoken = self.transcript + session.heard()
        for item in spoken:
            with self.subTest(item=item):
                self.assertTrue(item.strip(" ."), "an item that says nothing")
                self.assertFalse(item.rstrip(".") in ROLES, "a role without a name")
                self.assertIsNone(OBJECT_NAME.search(item), "a control named by its object name")
        broken = [item for index, item in enumerate(spoken) if BROKEN_WORD.search(item) and index not in self.reviewed]
        with self.subTest(split_words=True):
            self.assertEqual(broken, [], "words broken over two lines, heard in halves")
        # Each showing of a window is announced once: between two announcements of one window
        # another window (a message box, say) has been announced.
        shown = [match for item, after in zip(spoken, spoken[1:] + [""]) if (match := self.announced(item, after))]
        twice = [a for a, b in zip(shown, shown[1:]) if a == b]
        with self.subTest(announced_once=True):
            self.assertEqual(twice, [], "windows announced twice in one showing")

    @staticmethod
    def announced(item, after):
        """The window an item announces (a message box by the text that follows), or None."""
        if item.startswith("alert "):
            return f"alert: {after}"
        return next((title for title in WINDOWS if item.startswith(f"{title} dialog") or item == f"{title} frame"), None)

    # --- the tests ----------------------------------------------------------------

    def test_a_whole_pass_with_the_lists_and_the_certificate(self):
        self.window(TITLE, "Ja, klar! push button", where=is_welcome)
        self.app.key("Return")
        self.window(JUMP_CODE_DIALOG, "Passwort password text", where=lambda window: window.fields == [""])
        for code, title, rows in HIDDEN_LISTS:
            self.hidden_list(code, title, rows)
        self.app.key("Return")  # no jump code: question 1
        for number, (how, messages) in enumerate(FULL_PASS[:14], start=1):
            self.question(number, how)
            for text in messages:
                self.message(text)
        # The near miss of the last question: the question comes back, its answer heard whole.
        self.question(15, ("type", "Raststatt"), enter=False)
        self.retry(LAST_QUESTION, NEAR_MISS)
        with self.subTest(read_back="Raststatt"):
            self.assertRegex(" ".join(self.listen()), r"\bRaststatt\b", "the answer read back")
        self.app.key("ctrl+a")
        self.app.type("Rastatt")
        self.wait_for_question(15, where=lambda window: window.fields == ["Rastatt"])
        self.app.key("Return")
        self.message("SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!")
        text = self.message(error=True)  # the march cannot be played
        self.assertTrue(text.startswith("Die Datei „musik1.mid“"), text)
        self.window(CONGRATULATIONS, "Urkunde push button")
        self.app.key("alt+u")
        self.name_entry()
        self.certificate()
        self.message(error=True)  # the congratulations try the march at each showing
        self.window(CONGRATULATIONS, "Urkunde push button")
        self.app.key("alt+e")
        self.window("Larvinor e.V.", "OK push button")
        self.app.key("Return")
        self.window("Info", "OK push button")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)
        # Orca 43 logs the language it finds on each text, though it speaks on in its own.
        self.assertEqual(session.languages() - {""}, {"de"}, "the languages Orca found on the texts")

    def name_entry(self):
        """The name entry: 22 characters of first name, then the last name, of which the budget
        keeps three: each refused character is heard as refused. The disabled buttons are in
        flat review (at the first showing both are)."""
        self.window(NAME_ENTRY, lambda window: f"{window.focus} text", review=["Drucken", "Nur Anzeigen"])
        self.app.type(FIRST_NAME)
        window = self.app.wait_for_window(NAME_ENTRY, where=lambda window: window.fields == [FIRST_NAME, ""])
        self.app.key("Tab")
        window = self.app.wait_for_window(NAME_ENTRY, where=lambda now: now.focus != window.focus)
        self.hear(f"{window.focus} text")
        self.app.type(KEPT)
        self.app.wait_for_window(NAME_ENTRY, where=lambda window: window.fields == [FIRST_NAME, KEPT])
        self.listen()
        # The refused characters are heard as refused: Orca may say so only after its next command.
        refused = LAST_NAME[len(KEPT) :]
        said = []
        for character in refused:
            self.app.type(character)
            said += self.listen()
        self.assertEqual(self.app.wait_for_window(NAME_ENTRY).fields, [FIRST_NAME, KEPT])
        self.app.key("KP_Enter")  # where-am-I: the field, whole
        said += self.hear(f"{window.focus} text")[:-1]
        said += self.hear(KEPT)[:-1] + self.listen()
        # Orca takes refusals that come close together for one, as a fast typist hears them.
        with self.subTest(refused=refused):
            self.assertTrue(said, f"the {len(refused)} refused characters went by without a word")
            self.assertLessEqual(len(said), len(refused), f"what was said of the refused characters: {said}")
        self.app.key("Return")  # "Nur Anzeigen"

    def certificate(self):
        """The certificate is heard as a sentence from the name to place and date; read-title
        names it; flat review reads it whole; its close box brings the congratulations back."""
        self.app.wait_for_window(SHEET)
        name = f"{FIRST_NAME} {KEPT}"
        labels = self.texts(SHEET)
        date = next(label for label in labels if re.fullmatch(r"[\d./-]+", label))
        items = []
        with self.subTest(certificate="read-title"):
            items = self.until_title(SHEET)
        with self.subTest(certificate="heard"):
            sentences = [item.split(f"{SHEET} dialog ", 1)[-1].rstrip(".") for item in items]
            sentence = next((text for text in sentences if text.startswith(name)), "")
            self.assertTrue(sentence.endswith(f"Sinsheim, den {date}"), f"one sentence from name to place and date: {items}")
            unheard = [text for text in CERTIFICATE_TEXTS if not in_order(text, sentence)]
            self.assertEqual(unheard, [], f"texts of the certificate not in {sentence!r}")
        self.check_review(SHEET, [name, *CERTIFICATE_TEXTS, date])
        self.app.close_active_window()

    # Fields checked word by word: the jump code that leads to the question, typed into the
    # masked field, then the question's answer(s).
    CTRL_CASES = [
        (4, ["Mannheim"], "Gut! Und weiter geht´s!"),
        (14, ["Uffschnidd", "Aufschnitt"], "Sie haben die richtige Lösung gefunden!"),
    ]

    def test_ctrl_left_and_right_in_filled_fields(self):
        """A typed word checked with Ctrl+Left and Ctrl+Right: Orca reads the word and the
        program goes on answering (where-am-I reads the field whole, Enter takes the answer);
        in the jump-code field Orca may say the mask, never the code."""
        for index, (number, words, message) in enumerate(self.CTRL_CASES):
            with self.subTest(question=number):
                if index:
                    self.app.stop()
                    self.app = start_app(self, session)
                self.app.wait_for_window(TITLE, where=is_welcome)
                self.hear("Ja, klar! push button")
                self.app.key("Return")
                self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
                self.hear("Passwort password text")
                code = JUMP_CODES[number]
                self.app.type(code)
                self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: len(window.fields[0]) == len(code))
                said = self.listen()
                self.app.key("ctrl+Left", "ctrl+Right", "KP_Enter")  # where-am-I: the field
                said += self.hear("password text")
                self.app.key("Return")
                window = self.app.wait_for_window(caption(number))
                said += self.hear(f"{caption(number)} dialog")  # the question shows the code
                told = [item for item in said[:-1] if code.casefold() in item.casefold()]
                self.assertEqual(told, [], "the jump-code field told its code")
                self.hear(f"{window.focus} text")
                for field, word in enumerate(words):
                    if field:
                        before = window.focus
                        self.app.key("Tab")
                        window = self.app.wait_for_window(caption(number), where=lambda window: window.focus != before)
                        self.hear(f"{window.focus} text")
                    self.app.type(word)
                    self.app.wait_for_window(caption(number), where=lambda window: window.fields[field] == word)
                    self.listen()  # Orca has followed the typing: the caret's move is news to it
                    # Orca reads the word it lands on (before any other key, which would be
                    # taken for the key that moved the caret); at the end of the text it may say
                    # "blank", as it follows the caret. Then where-am-I reads the field whole.
                    with session.holding("ctrl"):
                        self.app.key("Left")
                        self.assertRegex(" ".join(self.hear(word)), rf"\b{word}\b", f"Ctrl+Left in {window.focus!r}")
                    with session.holding("ctrl"):
                        self.app.key("Right")
                        said = session.next_item()
                    self.transcript.append(said)
                    self.assertIn(said.rstrip("."), (word, "blank"), f"Ctrl+Right in {window.focus!r}")
                    self.app.key("KP_Enter")
                    self.hear(f"{window.focus} text")
                    self.assertRegex(" ".join(self.hear(word)), rf"\b{word}\b", f"where-am-I in {window.focus!r}")
                self.app.key("Return")
                self.message(message)

    def test_retries_read_back_whole_until_the_verdict(self):
        """A failure path: three wrong towns at question 11. Each retry is announced once and
        reads the answer back whole; where-am-I and a Tab round say it too."""
        self.start_run(JUMP_CODES[11])
        self.window(caption(11), lambda window: f"{window.focus} text")
        self.type_into(11, "Bayern", enter=False)
        for attempt in range(2):  # Enter again on the same answer
            window = self.retry(caption(11), WRONG_AT_11)
            self.assertEqual(window.fields, ["Bayern"])
            with self.subTest(attempt=attempt, read_back="on appearance"):
                self.assertRegex(" ".join(self.listen()), r"\bBayern\b", "the answer read back")
            self.app.key("KP_Enter")
            with self.subTest(attempt=attempt, read_back="where-am-I"):
                self.assertRegex(" ".join(self.listen()), r"\bBayern\b", "where-am-I")
            if attempt == 0:
                self.tab_round(window)
        self.app.key("Return")
        self.message("Schon wieder falsch...")
        self.message(VERDICT)
        self.window("Info", "OK push button")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)

    def tab_round(self, window):
        """Tab from the answer field round the dialog's tab stops back to it: each heard once
        with its role, the field with its answer whole."""
        start = window.focus
        stops = []
        while True:
            before = window.focus
            self.app.key("Tab")
            window = self.app.wait_for_window(caption(11), where=lambda window: window.focus != before)
            stops.append(window.focus)
            said = " ".join(self.listen())
            with self.subTest(tab=window.focus):
                role = "text" if window.focus == start else "push button"
                self.assertIn(f"{window.focus} {role}", said)
                if window.focus == start:
                    self.assertRegex(said, r"\bBayern\b", "the answer read back")
            if window.focus == start or len(stops) > 5:
                break
        self.assertEqual(stops, ["OK", "Aufgeben", start], "the tab round")


if __name__ == "__main__":
    unittest.main()
