#!/usr/bin/python3
"""A monkey on the real program: random keys, clicks and large pastes, for as long as asked.

    tests/system/monkey.py [--events N] [--first I] [--seed S]    (VELMORANT_BIN names the program)

The program runs in a private desktop (`support.desktop.DesktopSession`) with a private print server and
sound server, so that the certificate and the music deep in a run work and nothing reaches the
machine's own printers or sound, and with a "musik1.mid" in its folder. The monkey presses keys
(Enter, Escape, Tab, arrows, Alt+letters, Alt+F4, ...), types the jump codes and answers so that
it gets deep into a run, clicks inside the active window, and pastes large texts through the
clipboard. Whenever the program ends (the monkey may well close it), it is started again.

It fails on a sanitizer report in the program's output, an exit status other than 0 (a crash
is one), or a program that does not answer the accessibility bus for `STALL_LIMIT` seconds.
Event i is drawn from a generator seeded with (seed, i) alone, so a seed replays the same draws
even where the program's timing differs (which code or answer is typed, and where a click lands,
still depend on the window active then). Without arguments it uses the fixed seed below; outside
ctest it sets the sanitizer options of the `asan` test preset for the program.
"""

import argparse
import collections
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from support.desktop import App, DesktopSession, descendants
from support.processes import stop_process_group
from support.quiz import HIDDEN_LISTS, JUMP_CODE_DIALOG, JUMP_CODES, TYPED_ANSWERS
from support.servers import SOURCE_DIR, PrivateServers, ProgramSession
from support.stall import StallMeter
from support.tunes import piano_arpeggio

DEFAULT_SEED = 20261215
DEFAULT_EVENTS = 2000
STALL_LIMIT = 5.0  # seconds without an answer from the program's main thread
STALL_PROBE_PAUSE = 0.05  # a stall of seconds needs no finer measure; the monkey runs long
START_TIMEOUT = 60.0  # the sanitized program on a busy machine
SANITIZER_REPORT = re.compile(r"ERROR: \w*Sanitizer|runtime error:|SUMMARY: \w*Sanitizer")

KEYS = (
    ["Return"] * 6
    + ["Escape"] * 3
    + ["Tab"] * 3
    + ["shift+Tab", "Up", "Down", "Left", "Right", "space", "space", "BackSpace", "Delete", "Home", "End"]
    + ["ctrl+a", "ctrl+c", "ctrl+x", "ctrl+z", "ctrl+shift+z", "shift+End", "shift+Home", "Menu", "F1"]
)
ALT_LETTERS = "abcdefghijklmnopqrstuvwxyz"  # "&" marks: Ja, OK, Abbrechen, Aufgeben, Nein, Urkunde, ...
TYPED_CHARACTERS = "abcxyzABCXYZ0189 äöüÄÖÜß´`'\"!?.,;:-_+*#/\\<>|@€$%&()[]{}=~^°µé\t"
PASTE_PIECES = (
    "Mannheim",
    "Rastatt ",
    " Uffschnidd ",
    "ÄÖÜäöüß´",
    "\t",
    "\n",
    "\r\n",
    "\x01\x1f\x7f",
    "\u00a0",
    "e\u0301",  # e and a combining accent
    "\U0001f600",  # outside the Basic Multilingual Plane: two UTF-16 units
    "\u202e",  # right-to-left override
    "\ufeff",
    "\ud7ff\ue000\uffff",
    "%s%n{0}\\",
    "A" * 64,
)
PASTE_SIZES = (1, 100, 2_000, 30_000, 100_000)


class MonkeyFailure(AssertionError):
    pass


def sanitizer_options():
    """The sanitizer options of the `asan` test preset, for runs outside ctest."""
    with open(os.path.join(SOURCE_DIR, "CMakePresets.json")) as presets:
        test_presets = json.load(presets)["testPresets"]
    environment = next(preset for preset in test_presets if preset["name"] == "asan")["environment"]
    return {key: value.replace("${sourceDir}", os.path.abspath(SOURCE_DIR)) for key, value in environment.items()}


class Monkey:
    def __init__(self, session, environment, seed, events, log=sys.stderr):
        self.session = session
        self.program_session = ProgramSession(session, environment)
        self.seed = seed
        self.events = events  # the range of event numbers to draw
        self.log = log
        self.workdir = tempfile.mkdtemp(prefix="velmorant-monkey-work-")
        with open(os.path.join(self.workdir, "musik1.mid"), "wb") as out:
            out.write(piano_arpeggio())
        self.app = None
        self.meter = None  # the stall meter on the running program
        self.longest_stall = 0.0
        self.clipboard = None  # the xclip that owns the clipboard
        self.recent = collections.deque(maxlen=25)  # (index, event) for the failure report
        self.failures = []
        self.done = events.start  # the number of the next event
        self.starts = 0
        self.crashes = 0
        self.reports = 0
        self.stalls = 0
        self.titles = collections.Counter()  # active window at each event

    # --- the program -----------------------------------------------------------

    def start_program(self):
        self.app = App(self.program_session, self.workdir)
        self.app.start(timeout=START_TIMEOUT)
        self.starts += 1
        meter = StallMeter(self.app, pause=STALL_PROBE_PAUSE)
        try:
            self.meter = meter.__enter__()
        except AssertionError:
            if self.app.process.poll() is None:
                raise
            # Ended at once (the monkey closed it, say): the status and output tell the rest.

    def stall(self):
        """The longest main-thread stall of the running program so far, one going on included."""
        if self.meter is None or self.app.process.poll() is not None:
            return 0.0
        longest = self.meter.longest
        # Once the program has ended, the meter would count its end as a stall.
        if self.app.process.poll() is None:
            self.longest_stall = max(self.longest_stall, longest)
        return longest

    def stop_meter(self):
        if self.meter is not None:
            self.meter.__exit__(None, None, None)
            self.meter = None

    def fail(self, what, details=""):
        recent = "\n".join(f"  event {index}: {event}" for index, event in self.recent)
        self.failures.append(
            f"{what} at event {self.done} of seed {self.seed}, program start {self.starts}\n"
            f"last events:\n{recent}\n{details}"
        )
        print(f"monkey: {what} at event {self.done}", file=self.log, flush=True)

    def check_output(self):
        """Fails on a sanitizer report in the program's output; says whether there was one."""
        output = self.app.output()
        found = SANITIZER_REPORT.search(output)
        if found:
            self.reports += 1
            line = output[found.start() :].split("\n", 1)[0]
            status = self.app.process.poll()
            self.fail(f"a sanitizer report ({line}; status {status})", "program output:\n" + output[:20_000])
        return bool(found)

    def program_ended(self):
        """After the program ended by itself: its status and output are checked."""
        self.stop_meter()
        status = self.app.process.returncode
        if status != 0:
            self.crashes += 1
        if not self.check_output() and status != 0:
            self.fail(f"the program ended with status {status}", "program output:\n" + self.app.output()[-3000:])

    def stalled(self, stall):
        self.stalls += 1
        try:
            stack = subprocess.run(
                ["gdb", "-p", str(self.app.process.pid), "-batch", "-ex", "thread apply all bt 30"],
                capture_output=True,
                text=True,
                timeout=120,
            ).stdout
        except (OSError, subprocess.TimeoutExpired) as error:
            stack = f"(gdb: {error})"
        self.fail(f"no answer from the program for {stall:.1f} s", "its threads:\n" + stack)
        self.stop_program()

    def stop_program(self):
        self.stop_meter()
        if self.app is not None:
            self.app.stop()
            self.check_output()
            self.app = None

    # --- the events --------------------------------------------------------------

    def xdotool(self, *argv):
        return subprocess.run(["xdotool", *argv], env=self.session.env, capture_output=True, text=True, timeout=60)

    def active_window(self):
        """(title, x, y, width, height) of the active window, or None."""
        window = self.session.active_x_window()
        title = window and self.session.title_of(window)
        geometry = window and self.session.geometry_of(window)
        return (title, *geometry) if title is not None and geometry else None

    def bring_back_focus(self):
        """When no window has the focus (the monkey closed one, say), the program's last
        visible window gets it, as a user would click it; when the monkey has minimised the
        program's window, it is restored, as from a task bar."""
        ours = self.session.windows_of(self.app.process.pid)
        windows = [window for window in ours if self.session.viewable(window)]
        if not windows:
            windows = [window for window in ours if self.session.minimised(window)]
        if windows:
            self.xdotool("windowactivate", str(windows[-1].id))

    def click_first_field(self):
        """Clicks into the first edit field of the active window, as a user about to type."""
        pyatspi = self.app._pyatspi
        fields = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)
        try:
            field = next(node for node in descendants(self.app.accessible_window()) if node.getRole() in fields)
            box = field.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        except Exception:  # no such window or field, or it went away meanwhile
            return
        self.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")

    def wait_for_active_window(self, timeout=1.0):
        """The active window; without one, the program's window gets the focus back, and the
        monkey waits a moment, as a user would, instead of typing into nothing."""
        deadline = time.monotonic() + timeout
        window = self.active_window()
        while window is None and time.monotonic() < deadline and self.app.process.poll() is None:
            self.bring_back_focus()
            time.sleep(0.1)
            window = self.active_window()
        return window

    def paste(self, text, how):
        if self.clipboard is not None:
            stop_process_group(self.clipboard)
        selection = "primary" if how == "middle click" else "clipboard"
        self.clipboard = self.session.own_selection(text.encode("utf-8", "surrogatepass"), selection)
        if how == "middle click":
            self.xdotool("click", "2")
        else:
            self.xdotool("key", how)

    def event(self, index):
        """Draws event `index` and sends it; returns what it did, for the report."""
        draw = random.Random(f"{self.seed}:{index}")
        kind = draw.choices(
            ("key", "alt", "close", "word", "click", "paste", "burst"), weights=(42, 14, 4, 14, 18, 4, 4)
        )[0]
        window = self.wait_for_active_window()
        title = window[0] if window else None
        self.titles[title] += 1
        if kind == "key":
            key = draw.choice(KEYS)
            self.xdotool("key", key)
            return f"key {key}"
        if kind == "alt":
            key = "alt+" + draw.choice(ALT_LETTERS)
            self.xdotool("key", key)
            return f"key {key}"
        if kind == "close":
            self.xdotool("key", "alt+F4")
            return "key alt+F4"
        if kind == "word":
            # The jump codes, mostly those of late questions, and the answers, so runs get deep.
            codes = [JUMP_CODES[15]] * 4 + [JUMP_CODES[14], JUMP_CODES[13], *JUMP_CODES.values(), *HIDDEN_LISTS]
            if title == JUMP_CODE_DIALOG:
                words = [draw.choice(codes)]
            elif title in TYPED_ANSWERS and draw.random() < 0.6:
                words = list(TYPED_ANSWERS[title])
            else:
                words = [draw.choice(list(TYPED_ANSWERS.values()))[0]]
            enter = draw.random() < 0.8
            self.click_first_field()
            for number, word in enumerate(words):
                self.xdotool("key", *(["Tab"] if number else []), "ctrl+a")
                self.xdotool("type", "--delay", "5", "--", word)
            if enter:
                self.xdotool("key", "Return")
            return f"typed {words} in {title!r}" + (" and Enter" if enter else "")
        if kind == "click":
            fx, fy = draw.random(), draw.random()
            button = draw.choices(("1", "3"), weights=(9, 1))[0]
            if window is None:
                return "click, but no window is active"
            _title, x, y, width, height = window
            at = (x + int(fx * width), y + int(fy * height))
            self.xdotool("mousemove", str(at[0]), str(at[1]), "click", button)
            return f"click {button} at {at} in {title!r}"
        if kind == "paste":
            size = draw.choice(PASTE_SIZES)
            pieces, length = [], 0
            while length < size:
                pieces.append(draw.choice(PASTE_PIECES) if draw.random() < 0.3 else draw.choice(TYPED_CHARACTERS))
                length += len(pieces[-1])
            how = draw.choice(("ctrl+v", "shift+Insert", "middle click"))
            self.paste("".join(pieces)[:size], how)
            return f"paste of {size} characters by {how} in {title!r}"
        text = "".join(draw.choice(TYPED_CHARACTERS) for _ in range(draw.randint(20, 200)))
        self.xdotool("type", "--delay", "2", "--", text)
        return f"typed a burst of {len(text)} characters in {title!r}"

    # --- the run ----------------------------------------------------------------

    def print_figures(self, began):
        print(
            f"monkey: seed {self.seed}: {self.done - self.events.start} events, {self.starts} program starts, {self.crashes} crashes, "
            f"{self.reports} sanitizer reports, {self.stalls} stalls over {STALL_LIMIT:.0f} s, "
            f"longest stall {self.longest_stall:.2f} s, {len(self.failures)} failures, "
            f"{time.monotonic() - began:.0f} s",
            file=self.log,
            flush=True,
        )

    def run(self):
        print(
            f"monkey: seed {self.seed}, events {self.events.start} to {self.events.stop - 1}", file=self.log, flush=True
        )
        began = time.monotonic()
        try:
            self.start_program()
            while self.done < self.events.stop:
                if self.app.process.poll() is not None:
                    self.program_ended()
                    self.start_program()
                stall = self.stall()
                if stall > STALL_LIMIT:
                    self.stalled(stall)
                    self.start_program()
                    continue
                self.recent.append((self.done, self.event(self.done)))
                self.done += 1
                if self.done % 250 == 0:
                    self.print_figures(began)
                time.sleep(0.02)
            # The last events' answers.
            deadline = time.monotonic() + STALL_LIMIT + 1
            while time.monotonic() < deadline and self.stall() <= STALL_LIMIT:
                if self.app.process.poll() is not None:
                    self.program_ended()
                    self.app = None
                    break
                time.sleep(0.1)
            else:
                if self.stall() > STALL_LIMIT:
                    self.stalled(self.stall())
        finally:
            self.stop_program()
            if self.clipboard is not None:
                stop_process_group(self.clipboard)
            shutil.rmtree(self.workdir, ignore_errors=True)
            self.print_figures(began)  # also when stopped early
        seen = ", ".join(f"{title!r} {count}" for title, count in self.titles.most_common())
        print(f"monkey: events per active window: {seen}", file=self.log, flush=True)
        return self.failures


def run_monkey(seed=DEFAULT_SEED, events=range(DEFAULT_EVENTS), log=sys.stderr):
    """Runs the monkey on the event numbers `events` in a private desktop with private servers;
    returns its failures."""
    with DesktopSession() as session, PrivateServers() as servers:
        servers.start("sound")
        servers.start("print")
        for why in servers.missing.values():
            print(f"monkey: {why}", file=log)
        environment = servers.program_environment(servers.folder)
        return Monkey(session, environment, seed, events, log).run()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--events", type=int, default=DEFAULT_EVENTS)
    parser.add_argument("--first", type=int, default=0, help="the number of the first event (to replay a part)")
    arguments = parser.parse_args()
    for key, value in sanitizer_options().items():
        os.environ.setdefault(key, value)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # cleanups run, every server stops
    failures = run_monkey(arguments.seed, range(arguments.first, arguments.first + arguments.events))
    for failure in failures:
        print("\n" + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
