"""The way through the quiz as a player takes it, for a test case whose `self.app` runs
(`QuizSteps`), and the reward of a passed test after it: the music, the name entry and the
certificate shown or printed on private servers (`RewardSteps`, with `RewardStage` for the
module's desktop session and servers)."""

import os
import sys
import tempfile
import time
import unittest

from .desktop import App, DesktopSession, empty_workdir
from .quiz import (
    ALL_RIGHT,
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
    caption,
    is_welcome,
)
from .servers import ALSA_TO_PULSE_SERVER, PrivateServers, ProgramSession, run_script
from .sound import Recording, audible_seconds, loudness_per_second


class QuizSteps:
    """The way through the quiz as a user takes it, for a test case whose `self.app` runs."""

    def start_run(self, code=""):
        """"Ja, klar!" by Enter, then the jump code (none: question 1)."""
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])
        if code:
            self.app.type(code)
            self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: len(window.fields[0]) == len(code))
        self.app.key("Return")

    def wait_for_question(self, number, where=None, what=None):
        """The question's dialog, active, with its jump-code label (question 1 has none)."""
        window = self.app.wait_for_window(caption(number), where=where, what=what)
        if number > 1:
            self.assertIn(f"Passwort für Frage {number}: {JUMP_CODES[number]}", window.labels)
        return window

    def read_messages(self, messages):
        """Each message box in turn, its text read and closed with Enter."""
        for text in messages:
            self.assertEqual(self.app.wait_for_message(text), text)
            self.check_message_box(text)
            self.app.key("Return")

    def check_message_box(self, text):
        """What a test reads of a message box besides its text, before it is closed: nothing here."""

    def move_focus(self, number, target, key):
        """Presses `key` until the control named `target` has the focus."""
        window = self.wait_for_question(number)
        for _ in range(12):
            if window.focus == target:
                return window
            before = window.focus
            self.app.key(key)
            window = self.app.wait_for_window(
                caption(number),
                where=lambda window: window.focus != before,
                what=f"the focus moving on from {before!r} towards {target!r}",
            )
        self.fail(f"{target!r} never got the focus on question {number}; it stays on {window.focus!r}")

    def type_answer(self, number, *texts):
        """Types into the answer field(s), which start with the focus, then presses Enter."""
        window = self.wait_for_question(number)
        self.assertTrue(window.focus.startswith("Antwort: "), f"the focus is on {window.focus!r}")
        for index, text in enumerate(texts):
            if index:
                self.app.key("Tab")
            self.app.type(text)
        self.app.wait_for_window(caption(number), where=lambda window: window.fields == list(texts))
        self.app.key("Return")

    def answer(self, number, how):
        """Answers question `number` as FULL_PASS says `how`."""
        kind = how[0]
        if kind == "no":
            self.assertEqual(self.wait_for_question(number).focus, "Ja")
            self.app.key("Escape")  # "Nein" is the cancel button
        elif kind == "choose":
            self.choose(number, how[1])
        elif kind == "tick":
            self.tick(number, how[1])
        else:
            self.type_answer(number, *how[1:])

    def choose(self, number, option):
        """The arrow keys onto `option`, then Enter."""
        # No option is a tab stop yet and OK is off: the focus starts on the give-up button.
        self.assertEqual(self.wait_for_question(number).focus, "Aufgeben")
        self.move_focus(number, option, "Down")
        self.app.wait_for_window(caption(number), where=lambda window: window.options[option])
        self.app.key("Return")

    def tick(self, number, boxes):
        """Tab onto each box and Space, then Enter."""
        for box in boxes:
            self.move_focus(number, box, "Tab")
            self.app.key("space")
            self.app.wait_for_window(caption(number), where=lambda window: window.options[box])
        self.app.key("Return")

    def pass_questions(self, before_answer=lambda number: None, before_messages=lambda number: None):
        """From question 1 on, every question passed at the first try with its messages read;
        `before_answer(number)` is called once the question is there, `before_messages(number)`
        once its answer is given."""
        for number, (how, messages) in enumerate(FULL_PASS, start=1):
            with self.subTest(question=number):
                before_answer(number)
                self.answer(number, how)
                before_messages(number)
                self.read_messages(messages)

    def full_pass(self, before_messages=lambda number: None):
        """From the welcome window through every question (see `pass_questions`) to the end of
        the program."""
        self.start_run()
        self.pass_questions(before_messages=before_messages)
        self.finish_passed_test()
        self.end_with_info()

    def pass_the_last_question(self):
        """From the welcome window by the last question's jump code, its answer and the message
        that says it was right: the congratulations come next."""
        self.start_run(JUMP_CODES[15])
        self.type_answer(15, "Rastatt")
        self.read_messages([ALL_RIGHT])

    def wait_for_congratulations(self):
        """The congratulations, their two buttons on."""
        window = self.app.wait_for_window(CONGRATULATIONS)
        self.assertEqual(window.buttons, {"Urkunde": True, "Ende": True})
        return window

    def enter_name(self, first, last):
        """Types the name into the name entry, which opens empty; both of its choices come on."""
        entry = self.app.wait_for_window(NAME_ENTRY, what="the name entry")
        self.assertEqual(entry.buttons, {"Drucken": False, "Nur Anzeigen": False, "Abbrechen": True})
        self.app.type(first)
        self.app.key("Tab")
        self.app.type(last)
        self.app.wait_for_window(
            NAME_ENTRY,
            where=lambda window: window.fields == [first, last]
            and window.buttons["Drucken"]
            and window.buttons["Nur Anzeigen"],
            what=f"with {first} {last} and the choices open",
        )

    def wait_for_sheet(self, name):
        """The certificate sheet showing `name`: it is read as one sentence from the name on."""
        return self.app.wait_for_window(
            SHEET, where=lambda window: any(text.startswith(name) for text in window.labels), what=f"showing {name}"
        )

    def finish_passed_test(self):
        """What follows a passed test: the congratulations, "Ende", the membership notice."""
        self.assertIn("Herzlichen Glückwunsch!!!", self.wait_for_congratulations().text)
        self.app.key("alt+e")
        self.app.wait_for_window(MEMBERSHIP)
        self.app.key("Return")

    def end_with_info(self):
        """The info dialog that ends every run; its "OK" ends the program without error."""
        self.app.wait_for_window(INFO)
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)

    def near_miss_then_pass(self):
        """The last question: a near miss, its close box, then the right answer clicked."""
        self.type_answer(15, "Raststatt")
        self.read_messages(NEAR_MISS)
        self.pass_after_the_near_miss(lambda: self.app.click("OK"))

    def pass_after_the_near_miss(self, confirm):
        """The close box, then the right answer, confirmed by `confirm`, to the end of the run."""
        # The close box brings the question back as it was, with no message.
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.close_active_window()
        self.wait_for_question(15, where=lambda window: window.fields == ["Raststatt"])
        self.app.key("ctrl+a")
        self.app.type("Rastatt")
        self.app.wait_for_window(LAST_QUESTION, where=lambda window: window.fields == ["Rastatt"])
        confirm()
        self.read_messages([ALL_RIGHT])
        self.finish_passed_test()
        self.end_with_info()


class RewardStage:
    """A module's desktop session and private servers for runs to the reward, set up by `open()`
    in its setUpModule and stopped at its end. `servers` are the `PrivateServers`; `locales`
    the environment that finds the locales compiled for the tests."""

    def __init__(self):
        self.session = None
        self.servers = None
        self.locales = {}

    def open(self, sound=(), printing=False, locales=False, session=None):
        """Enters `session` (else a new DesktopSession) and starts the sound server (with
        scripts/sound-server's arguments `sound` after DIR), and if asked the locales and the
        print server."""
        self.session = unittest.enterModuleContext(session or DesktopSession())
        self.servers = unittest.enterModuleContext(PrivateServers())
        self.servers.start("sound", *sound)
        if locales:
            # The program finds the privately compiled locales through LOCPATH.
            folder = os.path.join(self.servers.folder, "locales")
            run_script("make-locales", folder, "de_DE.UTF-8", check=True)
            self.locales["LOCPATH"] = folder
        if printing:
            self.servers.start("print")

    def settings(self, kind):
        return self.servers.settings[kind]


class RewardSteps(QuizSteps):
    """Runs of the program that pass the test at question 15, with the steps after it, for a
    test case whose class names its module's `RewardStage` as `stage`."""

    stage = None

    def require(self, kind):
        """Skips the test when the module's "sound" or "print" server is not there."""
        if kind not in self.stage.servers.settings:
            self.skipTest(self.stage.servers.missing[kind])

    def start(
        self,
        music=None,
        sound=True,
        printing=True,
        locale=None,
        alsa=ALSA_TO_PULSE_SERVER,
        workdir=None,
        binary=None,
        environment=None,
        cups_server=None,
    ):
        """Starts the program (`binary`, else the one under test) in `workdir`, else in an empty
        working folder with "musik1.mid" if given, with `alsa` as the ALSA configuration,
        `cups_server` as the print service's socket (else the private server's) and
        `environment` added to its own, and passes the test at question 15; returns when the
        congratulations are about to appear."""
        self.workdir = workdir or empty_workdir(self)
        if music is not None:
            with open(os.path.join(self.workdir, "musik1.mid"), "wb") as out:
                out.write(music)
        environment = {
            **(environment or {}),
            **self.stage.servers.program_environment(self.stage.session.root, sound, printing, alsa, cups_server),
        }
        if locale:
            environment.update(self.stage.locales, LC_ALL=locale)
        self.app = App(ProgramSession(self.stage.session, environment), self.workdir, binary)
        self.addCleanup(self.app.stop)
        self.app.start()
        self.pass_the_last_question()

    def record(self, path=None):
        """Records the sound server's null sink until the test ends or `stop()`."""
        path = path or os.path.join(tempfile.gettempdir(), f"velmorant-music-{os.getpid()}.wav")
        recording = Recording(self.stage.settings("sound"), path)
        self.addCleanup(lambda: os.path.exists(recording.path) and os.remove(recording.path))
        self.addCleanup(recording.stop)
        return recording

    def listen(self, recording, seconds):
        """Records on for `seconds` once the congratulations are there; returns the loudest sample
        of each second recorded and the seconds that were not silent."""
        window = self.wait_for_congratulations()
        self.assertIn("Herzlichen Glückwunsch!!!", window.text)
        time.sleep(seconds)
        recording.stop()
        loudness = loudness_per_second(recording.path)
        print(f"\nloudest sample of each second recorded: {loudness}", file=sys.stderr)
        audible = audible_seconds(loudness)
        self.assertTrue(audible, f"the recording is silent: {loudness}")
        return loudness, audible

    def assert_music_plays_on(self, recording, seconds=4):
        """From the congratulations on, the recording holds music that goes on without a pause."""
        loudness, audible = self.listen(recording, seconds)
        self.assertEqual(audible, list(range(audible[0], len(loudness))), f"the music broke off: {loudness}")
        self.assertGreaterEqual(len(audible), seconds - 1, loudness)

    def press_drucken(self):
        """A run up to the congratulations, the name entry and "Drucken". Returns the PDFs
        that were there before."""
        before = self.pdfs()
        self.start()
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.enter_name("Erika", "Mustermann")
        self.app.key("alt+d")
        return before

    def print_certificate(self):
        """"Drucken" shows the filled-in sheet and prints one PDF. Returns the PDFs there before
        and the new one."""
        before = self.press_drucken()
        self.wait_for_sheet("Erika Mustermann")
        printed = [pdf for pdf in self.wait_for_pdfs(len(before) + 1) if pdf not in before]
        self.assertEqual(len(printed), 1)
        return before, printed[0]

    def again_from_the_sheet(self):
        """Closes the sheet and prints once more from the congratulations: the name is still there."""
        self.app.close_active_window()
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.app.wait_for_window(NAME_ENTRY, where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+d")
        self.wait_for_sheet("Erika Mustermann")

    def end_run(self):
        """From the congratulations: "Ende", the membership notice, the info dialog, the end."""
        self.finish_passed_test()
        self.end_with_info()

    def assert_no_box_follows(self, title):
        """For a second, the window `title` stays the active one: no message claims anything."""
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            window = self.app.active_window()
            self.assertTrue(window is None or window.title == title, f"{window and window.describe()}")
            time.sleep(0.05)

    # --- the private print server -------------------------------------------------

    def pdfs(self):
        return sorted(name for name in os.listdir(self.stage.settings("print")["PDF_DIR"]) if name.endswith(".pdf"))

    def wait_for_pdfs(self, count, timeout=20):
        """The PDFs, once there are `count` (or `timeout` has passed) and cupsd has seen every job
        through: cups-pdf has then written them whole, and nothing more comes."""
        deadline = time.monotonic() + timeout
        while len(self.pdfs()) < count and time.monotonic() < deadline:
            time.sleep(0.1)
        deadline = time.monotonic() + 30
        while self.cups("lpstat", "-o"):  # the jobs not yet completed
            self.assertLess(time.monotonic(), deadline, "cupsd did not finish its jobs")
            time.sleep(0.1)
        return self.pdfs()

    def cups(self, *argv):
        result = self.stage.servers.cups(*argv)
        self.assertEqual(result.returncode, 0, f"{argv}: {result.stderr}")
        return result.stdout.strip()
