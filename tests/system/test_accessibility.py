"""A screen reader's walk through every window of a run: the refusal and its message, the info
dialog, the jump-code dialog with a wrong code and the three hidden lists, all fifteen questions
passed by keyboard with their messages, the congratulations, the name entry, the certificate
sheet shown and printed (no print service: the error box), the membership notice and the info dialog
that ends the program. In each window every label, button, edit field, radio button, check box
and picture must have a name (buttons without the "&", pictures described), and Tab must reach
every control that can be used; the options, no tab stops while none is chosen, are reached
with the arrow keys. A shown window and everything on it is visible and showing, and what a
screen reader reads there tells what the eye reads: a question's topic, a choice's question and
how to choose, each row of a list, a text over several lines whole, the certificate as one
sentence, an error box as an error."""

import os
import time
import unittest

from support.desktop import DesktopSession, children, descendants, empty_workdir, start_app
from support.quiz import CONGRATULATIONS, JUMP_CODES, TITLE, caption, is_welcome
from support.servers import ProgramSession
from support.steps import QuizSteps

WINDOW_ROLES = ("dialog", "alert", "frame", "window")
NAMED_ROLES = ("label", "push button", "text", "password text", "entry", "radio button", "check box", "image")
# Controls a user operates, each of which Tab must reach while it is enabled.
OPERATED_ROLES = ("push button", "text", "password text", "entry", "check box")
HIDDEN_LISTS = {"opentheGATE": "Die Passwörter", "showmemore": "Die Antworten", "merci": "Thanx to..."}
CHOOSE = "Wählen Sie Ihre Antwort mit den Pfeiltasten."
# What a screen reader says of a question when it appears, beyond its labels: the topic, and
# for a choice the question and how to choose.
INTRODUCTIONS = {
    2: "Themengebiet: Politik/Erdkunde. Welches ist unsere Hauptstadt? " + CHOOSE,
    3: "Themengebiet Kultur/Politik. Wie lautet der Name unserer Nationalhymne ? " + CHOOSE,
    4: "Themengebiet: Kultur/Politk/Erdkunde.",
    5: 'Themengebiet: Politik. Wer ist unser "Staatsfeind Nr.1"? ' + CHOOSE,
    6: "Themengebiet: Erdkunde.",
    7: "Themengebiet: Erdkunde/Kultur. Warum ist in Mannheim der Rhein so grau? " + CHOOSE,
    8: "Themengebiet: Erdkunde/Kultur. Welche Farben trägt die badische Flagge? " + CHOOSE,
    9: 'Themengebiet: Badische Linguistik. Was ist ein "Wagges"? ' + CHOOSE,
    10: "Themengebiet: Geschichte.",
    11: "Themengebiet: Kultur.",
    12: "Themengebiet: Geschichte.",
    13: "Themengebiet: Volksweisheiten.",
    14: "Themengebiet: Badische Linguistik.",
    15: "Themengebiet: Wirtschaft.",
}
# Texts read whole that the eye reads over several labels, one of them for each window.
WHOLE_TEXTS = {
    "Der Velmorant": "wenn Sie über Beleidigungen gegenüber ihrer 'Volksgruppe'",
    "Die Passwörter": "Frage 2: Kuckucksei1965",
    "Die Antworten": "Frage 7: Weil der Neckar hineinfließt",
    "Thanx to...": "Die Velmorant-User der ersten Generation (Bernd W., Kathi R., Hans-Jörg E. und Uli S.) die den Test",
    caption(13): "Achtung! Um Rechtschreibfehler zu vermeiden, geben Sie das fehlende Wort am besten in HOCHDEUTSCH ein.",
}
FOCUS_SETTLES = 1.0  # seconds a Tab may take to move the focus

session = None


class Node:
    """One control as the accessibility bus shows it."""

    def __init__(self, role, name, enabled, focused, description="", visible=True):
        self.role = role
        self.name = name
        self.enabled = enabled
        self.focused = focused
        self.description = description
        self.visible = visible

    def __repr__(self):
        return f"{self.role} {self.name!r}"


class Survey:
    """Everything showing in the active window, read at one moment."""

    def __init__(self, title, role, nodes, description="", shown=True):
        self.title = title
        self.role = role
        self.nodes = nodes
        self.description = description
        self.shown = shown  # visible and showing

    @property
    def focus(self):
        """The control with the keyboard focus (containers report it too when a child has it)."""
        return next((node for node in self.nodes if node.focused and node.role in NAMED_ROLES), None)

    def __repr__(self):
        return f"{self.title!r} ({self.role}): {self.nodes}"


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class AccessibilityWalkTest(QuizSteps, unittest.TestCase):
    def setUp(self):
        # A CUPS server address where nothing listens: no test reaches the machine's printers,
        # and printing fails with the error box.
        workdir = empty_workdir(self)
        printerless = ProgramSession(session, {"CUPS_SERVER": os.path.join(workdir, "no-cups-here")})
        self.app = start_app(self, printerless, workdir)
        self.walked = []

    # --- reading ---------------------------------------------------------------

    def survey(self):
        """The active window as a screen reader finds it, or None."""
        import pyatspi

        try:
            window = self.app.accessible_window()
            if window is None:
                return None
            nodes = []
            for node in descendants(window, lambda node: node.getState().contains(pyatspi.STATE_SHOWING)):
                states = node.getState()
                nodes.append(
                    Node(
                        node.getRoleName(),
                        node.name,
                        states.contains(pyatspi.STATE_ENABLED),
                        states.contains(pyatspi.STATE_FOCUSED),
                        node.description,
                        states.contains(pyatspi.STATE_VISIBLE),
                    )
                )
            states = window.getState()
            shown = states.contains(pyatspi.STATE_VISIBLE) and states.contains(pyatspi.STATE_SHOWING)
            return Survey(window.name, window.getRoleName(), nodes, window.description, shown)
        except Exception:  # a window closed while we read it
            return None

    # --- checking ----------------------------------------------------------------

    def check_window(self, title, where=None):
        """Waits for the window, checks its names and that Tab reaches every control; the focus
        ends where it started."""
        self.app.wait_for_window(title, where=where)
        survey = self.survey()
        self.assertIsNotNone(survey, f"{title!r} vanished while it was read")
        self.walked.append(title)
        with self.subTest(window=title):
            self.check_names(survey)
            self.check_shown(survey)
            self.check_whole_texts(survey)
            self.check_keyboard_reach(survey)
        return survey

    def check_names(self, survey):
        self.assertIn(survey.role, WINDOW_ROLES)
        self.assertTrue(survey.title.strip(), "a window without a title")
        unnamed = [node for node in survey.nodes if node.role in NAMED_ROLES and not node.name.strip()]
        self.assertEqual(unnamed, [], f"controls without a name in {survey}")
        for node in survey.nodes:
            if node.role == "push button":
                self.assertNotIn("&", node.name)
            if node.role == "image":
                # A description in words, not a file name.
                self.assertRegex(node.name, r"^[A-ZÄÖÜ][^/]*$", "a picture's name")
                self.assertNotRegex(node.name, r"\.(png|svg)$", "a picture's name")

    def check_shown(self, survey):
        """A screen reader reading the window whole finds it and everything on it shown."""
        self.assertTrue(survey.shown, f"{survey.title!r} is not visible and showing")
        hidden = [node for node in survey.nodes if not node.visible]
        self.assertEqual(hidden, [], f"showing but not visible in {survey.title!r}")

    def check_whole_texts(self, survey):
        if survey.title in WHOLE_TEXTS and survey.role != "alert":  # message boxes: the program's title
            names = [node.name for node in survey.nodes if node.role == "label"]
            self.assertTrue(any(WHOLE_TEXTS[survey.title] in name for name in names), names)

    def check_keyboard_reach(self, survey):
        operated = {node.name for node in survey.nodes if node.role in OPERATED_ROLES and node.enabled}
        if not operated:
            return
        start = survey.focus
        self.assertIsNotNone(start, f"nothing has the keyboard focus in {survey}")
        reached = [start.name]
        if len(operated) > 1:
            for _ in range(len(survey.nodes) + 1):
                self.app.key("Tab")
                focus = self.wait_for_focus_to_leave(reached[-1])
                if focus is None or focus.name == start.name:
                    break
                reached.append(focus.name)
        for name in operated:
            self.assertIn(name, reached, f"Tab never reaches {name!r} in {survey.title!r}; it visits {reached}")
        # A group of options with nothing selected is no tab stop: the arrow keys reach it from
        # the buttons, which answer() proves by choosing every option with them.
        self.assertEqual(self.survey().focus.name, start.name, "a round of Tab ends where it began")

    def wait_for_focus_to_leave(self, name):
        deadline = time.monotonic() + FOCUS_SETTLES
        while time.monotonic() < deadline:
            survey = self.survey()
            focus = survey and survey.focus
            if focus is not None and focus.name != name:
                return focus
            time.sleep(0.05)
        return None

    # --- acting ------------------------------------------------------------------

    def check_message_box(self, text):
        self.check_window("Der Velmorant", where=lambda window: window.text == text)

    def check_certificate(self, sheet, name):
        """One sentence from the name to place and date; the frame has the focus and says how
        the sheet is left."""
        (sentence,) = [node.name for node in sheet.nodes if node.role == "label" and node.name.startswith(name)]
        self.assertRegex(sentence, rf"^{name} hat den Velmorant .* STAATSBÜRGERSCHAFT .* Sinsheim, den \S*\d$")
        self.assertIsNotNone(sheet.focus, "nothing on the certificate has the focus")
        self.assertEqual((sheet.focus.role, sheet.focus.name), ("image", "Urkundenrahmen"))
        self.assertEqual(sheet.focus.description, "Mit Alt+F4 schließen Sie die Urkunde.")

    def check_question(self, number):
        window = self.check_window(caption(number))
        if number > 1:
            self.assertIn(f"Passwort für Frage {number}: {JUMP_CODES[number]}", [n.name for n in window.nodes])
            self.assertEqual(window.description, INTRODUCTIONS[number])

    def jump_code_dialog(self):
        return self.check_window("Passworteingabe", where=lambda window: window.fields == [""])

    # --- the walk ----------------------------------------------------------------

    def test_every_window_of_a_run_is_named_and_reachable(self):
        welcome = self.check_window(TITLE, where=is_welcome)
        self.assertEqual(welcome.focus.name, "Ja, klar!")
        self.app.key("alt+n")
        self.read_messages(["So feige kann nur ein Schwabe sein!"])
        self.check_window("Info")
        self.app.close_active_window()
        self.check_window(TITLE, where=is_welcome)
        self.app.key("Return")

        self.jump_code_dialog()
        self.app.type("falsch")
        self.app.key("Return")
        self.read_messages(["Falsches Passwort!"])
        for code, title in HIDDEN_LISTS.items():
            self.jump_code_dialog()
            self.app.type(code)
            self.app.key("Return")
            self.check_window(title)
            self.app.key("Return")
        self.jump_code_dialog()
        self.app.key("Return")

        self.pass_questions(before_answer=self.check_question)

        self.check_window(CONGRATULATIONS)
        self.app.key("alt+u")
        self.check_window("Velmorant")
        self.app.type("Erika")
        self.app.key("Tab")
        self.app.type("Mustermann")
        self.app.wait_for_window("Velmorant", where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+n")  # show only
        sheet = self.check_window("Urkunde")
        self.check_certificate(sheet, "Erika Mustermann")
        self.app.close_active_window()
        self.check_window(CONGRATULATIONS)
        self.app.key("alt+u")
        self.check_window("Velmorant", where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+d")  # print, with no print service: the error box over the sheet
        text = self.app.wait_for_message()
        self.assertEqual(text, "Der Druckdienst CUPS ist nicht erreichbar.")
        error_box = self.check_window("Der Velmorant", where=lambda window: window.text == text)
        self.assertIn(("image", "Fehler"), [(node.role, node.name) for node in error_box.nodes])
        self.assertEqual((error_box.focus.name, error_box.focus.description), ("OK", "Fehler"))
        self.app.key("Return")
        self.check_window("Urkunde")
        self.app.close_active_window()
        self.check_window(CONGRATULATIONS)
        self.app.key("alt+e")
        self.check_window("Larvinor e.V.")
        self.app.key("Return")
        self.check_window("Info")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)
        # All 25 windows of the program were read (message boxes share the welcome's caption).
        every_window = {"Der Velmorant", "Info", "Passworteingabe", "Velmorant", "Urkunde", "Larvinor e.V."}
        every_window |= {CONGRATULATIONS, *HIDDEN_LISTS.values(), *(caption(n) for n in range(1, 16))}
        self.assertEqual(set(self.walked), every_window)


# Lines as the eye reads them in a list, with the start of the text a screen reader announces there.
LINES = {
    "Die Passwörter": [("Frage 2:", "Frage 2: Kuckucksei1965"), ("Kuckucksei1965", "Kuckucksei1965")],
    "Thanx to...": [
        ("Dank an...", "Dank an..."),
        ("Jörg E. und Uli S.)", "Jörg E. und Uli S.)"),
        ("Die Velmorant-User der ersten Generation (Bernd W., Kathi R., Hans-", WHOLE_TEXTS["Thanx to..."]),
    ],
}


class LineByLineTest(unittest.TestCase):
    """Reading a window line by line (flat review), a screen reader reads each label's own text;
    a text that runs on over several labels is the first one's name, announced whole when the
    window appears. Every text is German to it, and the thanks list's heading, too short to be
    announced as a label, is part of the list's description."""

    def test_lists_read_line_by_line_in_german(self):
        app = start_app(self, session, empty_workdir(self))
        app.wait_for_window(TITLE, where=is_welcome)
        app.key("Return")
        for code, title in (("opentheGATE", "Die Passwörter"), ("merci", "Thanx to...")):
            with self.subTest(title):
                app.wait_for_window("Passworteingabe", where=lambda window: window.fields == [""])
                app.type(code)
                app.key("Return")
                app.wait_for_window(title)
                (window,) = [w for w in children(app._accessible) if w.name == title]
                labels = {}
                for node in descendants(window):
                    if node.getRoleName() == "label":
                        text = node.queryText()
                        line = text.getText(0, text.characterCount)
                        labels[line] = (node.name, text.getAttributeRun(0, False))
                for line, name in LINES[title]:
                    self.assertTrue(labels[line][0].startswith(name), (line, labels[line][0]))
                for line, (_name, run) in labels.items():
                    self.assertEqual((run[0], run[1], run[2]), (["language:de"], 0, len(line)), line)
                if title == "Thanx to...":
                    self.assertEqual(window.description, "Dank an...")
                app.key("Return")


# Retries that show their dialog again at once after a message box: how to get there, what to do
# wrong, and the message.
RETRIES = [
    ("jump-code dialog", "Passworteingabe", [], [("type", "falsch"), ("key", "Return")], "Falsches Passwort!"),
    (
        "question 2",
        caption(2),
        [("type", JUMP_CODES[2]), ("key", "Return")],
        [("key", "Down", "Down", "Down", "Down", "Return")],
        "Na ja, wenigstens das Land hat noch gestimmt... Ich geb Ihnen noch `ne Chance!",
    ),
]


class AnnouncedOnceTest(unittest.TestCase):
    """A screen reader announces a window when it is activated. A dialog shown again at once after
    the message box of a wrong answer is activated once on its way back, not also for the moment
    between the box closing and the showing ending."""

    def act(self, action):
        if action[0] == "type":
            self.app.type(action[1])
        else:
            self.app.key(*action[1:])

    def activations_of(self, title, wrong, message):
        """How often `title` is activated from the wrong answer until it is shown and activated
        again. Listening starts first, as a screen reader listens from its start: Qt puts a new
        listener's filter ahead of the program's own."""
        import pyatspi
        from gi.repository import GLib

        events = []
        loop = GLib.MainLoop()

        def heard(event):
            try:
                events.append((event.type, event.source.name))
            except Exception:  # an object gone by now: a message box closing
                events.append((event.type, None))
            showings = [i for i, e in enumerate(events) if e == ("object:state-changed:showing", title)]
            if showings and ("window:activate", title) in events[showings[-1] :]:
                loop.quit()

        kinds = ("window:activate", "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(heard, *kinds)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, *kinds)
        for step in wrong:
            self.act(step)
        self.app.wait_for_message(message)
        GLib.timeout_add_seconds(30, loop.quit)  # safety net
        GLib.idle_add(lambda: self.app.key("Return") and False)
        loop.run()
        return events.count(("window:activate", title))

    def test_a_dialog_shown_again_is_announced_once(self):
        for what, title, steps, wrong, message in RETRIES:
            with self.subTest(what):
                self.app = start_app(self, session, empty_workdir(self))
                self.app.wait_for_window(TITLE, where=is_welcome)
                self.app.key("Return")
                self.app.wait_for_window("Passworteingabe")
                for step in steps:
                    self.act(step)
                self.app.wait_for_window(title)
                self.assertEqual(self.activations_of(title, wrong, message), 1)
                self.app.stop()


if __name__ == "__main__":
    unittest.main()
