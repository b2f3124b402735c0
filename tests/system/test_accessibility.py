"""A screen reader's walk through every window of a run: the refusal and its message, the info
dialog, the jump-code dialog with a wrong code and the three hidden lists, all fifteen questions
passed by keyboard with their messages, the congratulations, the name entry, the certificate
sheet shown and printed (no printer: the error box), the membership notice and the info dialog
that ends the program. In each window every label, button, edit field, radio button, check box
and picture must have a name (buttons without the "&", pictures described), and Tab must reach
every control that can be used; the options, no tab stops while none is chosen, are reached
with the arrow keys."""

import os
import time
import unittest

from desktop import DesktopError, DesktopSession, children, empty_workdir, start_app
from test_full_pass import FULL_PASS, JUMP_CODES, caption

WINDOW_ROLES = ("dialog", "alert", "frame", "window")
NAMED_ROLES = ("label", "push button", "text", "password text", "entry", "radio button", "check box", "image")
# Controls a user operates, each of which Tab must reach while it is enabled.
OPERATED_ROLES = ("push button", "text", "password text", "entry", "check box")
HIDDEN_LISTS = {"opentheGATE": "Die Passwörter", "showmemore": "Die Antworten", "merci": "Thanx to..."}
CONGRATULATIONS = "SIE SIND JETZT BADISCHER STAATSBÜRGER"
FOCUS_SETTLES = 1.0  # seconds a Tab may take to move the focus

session = None


class Node:
    """One control as the accessibility bus shows it."""

    def __init__(self, role, name, enabled, focused):
        self.role = role
        self.name = name
        self.enabled = enabled
        self.focused = focused

    def __repr__(self):
        return f"{self.role} {self.name!r}"


class Survey:
    """Everything showing in the active window, read at one moment."""

    def __init__(self, title, role, nodes):
        self.title = title
        self.role = role
        self.nodes = nodes

    @property
    def focus(self):
        """The control with the keyboard focus (containers report it too when a child has it)."""
        return next((node for node in self.nodes if node.focused and node.role in NAMED_ROLES), None)

    def __repr__(self):
        return f"{self.title!r} ({self.role}): {self.nodes}"


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class PrinterlessSession:
    """The desktop session, with a CUPS server address where nothing listens: no test reaches
    the machine's printers, and printing fails with the error box."""

    def __init__(self, desktop, nowhere):
        self._desktop = desktop
        self._nowhere = nowhere

    def __getattr__(self, name):
        return getattr(self._desktop, name)

    def program_env(self):
        return dict(self._desktop.program_env(), CUPS_SERVER=self._nowhere)


class AccessibilityWalkTest(unittest.TestCase):
    def setUp(self):
        workdir = empty_workdir(self)
        self.app = start_app(self, PrinterlessSession(session, os.path.join(workdir, "no-cups-here")), workdir)
        self.walked = []

    # --- reading ---------------------------------------------------------------

    def survey(self):
        """The active window as a screen reader finds it, or None."""
        import pyatspi

        try:
            window = next(
                (w for w in self.app._accessible if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE)),
                None,
            )
            if window is None:
                return None
            nodes = []

            def walk(node):
                states = node.getState()
                if not states.contains(pyatspi.STATE_SHOWING):
                    return
                nodes.append(
                    Node(
                        node.getRoleName(),
                        node.name,
                        states.contains(pyatspi.STATE_ENABLED),
                        states.contains(pyatspi.STATE_FOCUSED),
                    )
                )
                for child in children(node):
                    walk(child)

            for child in children(window):
                walk(child)
            return Survey(window.name, window.getRoleName(), nodes)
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

    def read_messages(self, texts):
        for text in texts:
            self.app.wait_for_message(text)
            self.check_window("Der Velmorant", where=lambda window, text=text: window.text == text)
            self.app.key("Return")

    def move_focus(self, title, target, key):
        for _ in range(12):
            focus = self.survey().focus
            if focus is not None and focus.name == target:
                return
            self.app.key(key)
            self.wait_for_focus_to_leave(focus.name if focus else None)
        raise DesktopError(f"{target!r} never got the focus in {title!r}")

    def answer(self, number, how):
        title = caption(number)
        kind = how[0]
        if kind == "no":
            self.app.key("Escape")
        elif kind == "choose":
            self.move_focus(title, how[1], "Down")
            self.app.wait_for_window(title, where=lambda window: window.options[how[1]])
            self.app.key("Return")
        elif kind == "tick":
            for box in how[1]:
                self.move_focus(title, box, "Tab")
                self.app.key("space")
                self.app.wait_for_window(title, where=lambda window, box=box: window.options[box])
            self.app.key("Return")
        else:
            for index, text in enumerate(how[1:]):
                if index:
                    self.app.key("Tab")
                self.app.type(text)
            self.app.wait_for_window(title, where=lambda window: window.fields == list(how[1:]))
            self.app.key("Return")

    def jump_code_dialog(self):
        return self.check_window("Passworteingabe", where=lambda window: window.fields == [""])

    # --- the walk ----------------------------------------------------------------

    def test_every_window_of_a_run_is_named_and_reachable(self):
        welcome = self.check_window("Der Velmorant", where=lambda window: "Ja, klar!" in window.buttons)
        self.assertEqual(welcome.focus.name, "Ja, klar!")
        self.app.key("alt+n")
        self.read_messages(["So feige kann nur ein Schwabe sein!"])
        self.check_window("Info")
        self.app.close_active_window()
        self.check_window("Der Velmorant", where=lambda window: "Ja, klar!" in window.buttons)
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

        for number, (how, messages) in enumerate(FULL_PASS, start=1):
            window = self.check_window(caption(number))
            if number > 1:
                self.assertIn(f"Passwort für Frage {number}: {JUMP_CODES[number]}", [n.name for n in window.nodes])
            self.answer(number, how)
            self.read_messages(messages)

        self.check_window(CONGRATULATIONS)
        self.app.key("alt+u")
        self.check_window("Velmorant")
        self.app.type("Erika")
        self.app.key("Tab")
        self.app.type("Mustermann")
        self.app.wait_for_window("Velmorant", where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+n")  # show only
        self.check_window("Urkunde")
        self.app.close_active_window()
        self.check_window(CONGRATULATIONS)
        self.app.key("alt+u")
        self.check_window("Velmorant", where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+d")  # print, with no printer: the error box over the sheet
        text = self.app.wait_for_message()
        self.assertIn("Standarddrucker", text)
        error_box = self.check_window("Der Velmorant", where=lambda window: window.text == text)
        self.assertIn(("image", "Fehler"), [(node.role, node.name) for node in error_box.nodes])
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


if __name__ == "__main__":
    unittest.main()
