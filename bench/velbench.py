#!/usr/bin/python3
"""Start-up, transition, music, print and memory figures of the program against a minimal Qt
dialog program (the baseline), and the cost of a key after a megabyte pasted into an answer field,
measured from outside in a private desktop session.

Runs alternate (baseline, program, baseline, program ...) so that the machine's load hits both
alike. See README.md beside this file for how each figure is seen and how to read the table.
"""

import argparse
import bisect
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE_DIR = os.environ.get("VELMORANT_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "system"))

from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import damage, xtest  # noqa: E402

from support.desktop import App, DesktopSession, _wait_until, descendants  # noqa: E402
from support.processes import cpu_seconds, status_kb, stop_process_group  # noqa: E402
from support.quiz import (  # noqa: E402
    CONGRATULATIONS,
    INFO,
    JUMP_CODES,
    LAST_QUESTION,
    MEMBERSHIP,
    NAME_ENTRY,
    SHEET,
)
from support.servers import PrivateServers, ProgramSession  # noqa: E402
from support.sound import FirstNote  # noqa: E402
from support.steps import QuizSteps  # noqa: E402
from support.tunes import organ_midi  # noqa: E402

# A first paint fills at least this share of the window manager's frame; the frame's own
# decorations are thin strips.
PAINT_SHARE = 0.5
# A key that opens a window maps it well within this (seconds); keys that open none wait as long.
OPENS_WITHIN = 0.05
MEGABYTE = ("Mannheim " * 120_000)[:1_000_000]
KEYS_AFTER_PASTE = 4
IDLE_WINDOW = 6.0  # seconds: a dozen of the caret's blinks


class XWatch(threading.Thread):
    """Every top-level map and every damaged screen rectangle, with the time it arrived.

    Openbox reparents each managed window into a frame and maps the frame on the root window,
    so a MapNotify on the root (not override-redirect) is the moment a window appears. The
    X server reports drawing into any window as damage of the root window (XDamage), so a
    rectangle covering most of a frame right after its map is the program's first paint."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.display = display.Display(name)
        root = self.display.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.damage_query_version()
        root.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self.events = []  # (time, kind, window, geometry or None)
        self.geometry = {}
        self._stopping = False

    def run(self):
        fd = self.display.fileno()
        while not self._stopping:
            if not self.display.pending_events():
                select.select([fd], [], [], 0.05)
                if not self.display.pending_events():
                    continue
            event = self.display.next_event()
            now = time.monotonic()
            if event.type in (X.CreateNotify, X.ConfigureNotify):
                self.geometry[event.window.id] = (event.x, event.y, event.width, event.height)
                if event.type == X.ConfigureNotify:  # a frame placed anew after its map
                    self.events.append((now, "configure", event.window.id, self.geometry[event.window.id]))
            elif event.type == X.MapNotify and not event.override:
                self.events.append((now, "map", event.window.id, self.geometry.get(event.window.id)))
            elif event.type == self.display.extension_event.DamageNotify:
                area = event.area
                self.events.append((now, "damage", None, (area.x, area.y, area.width, area.height)))

    def stop(self):
        self._stopping = True
        self.join(2)
        self.display.close()

    def shown_since(self, start):
        """[(map time, paint time or None)] of the windows mapped after `start`."""
        shown = []
        # Only the events since `start`: the list grows by thousands each run, and the drivers
        # ask every few milliseconds, which would keep this thread from noting arrivals in time.
        events = self.events[bisect.bisect_left(self.events, start, key=lambda event: event[0]) :]
        for index, (when, kind, window, frame) in enumerate(events):
            if kind != "map":
                continue
            painted = None
            for later, later_kind, later_window, rect in events[index + 1 :]:
                if later_kind == "configure" and later_window == window:
                    frame = rect
                elif later_kind == "damage" and frame and covers(frame, rect):
                    painted = later
                    break
                elif later_kind == "map":
                    break
            shown.append((when, painted))
        return shown

    def damaged_since(self, start):
        """Whether anything was drawn on the screen after `start`."""
        events = self.events[bisect.bisect_left(self.events, start, key=lambda event: event[0]) :]
        return any(kind == "damage" for _when, kind, _window, _rect in events)

    def wait_painted(self, start, deadline, given_up=lambda: False):
        """Waits until a window mapped after `start` is painted; False at `deadline`, or as soon
        as `given_up()`."""
        while not any(painted for _m, painted in self.shown_since(start)):
            if time.monotonic() > deadline or given_up():
                return False
            time.sleep(0.001)
        return True


def covers(frame, rect):
    fx, fy, fw, fh = frame
    x, y, w, h = rect
    inside = x >= fx and y >= fy and x + w <= fx + fw and y + h <= fy + fh
    return inside and w * h >= PAINT_SHARE * fw * fh


class Keyboard:
    """Key presses as XTest events, each with the time it was sent and an optional label."""

    MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}

    def __init__(self, name):
        self.display = display.Display(name)
        self.sent = []  # (time, keys, label)
        self.label = None

    def press(self, combo):
        names = combo.split("+")
        codes = [self._code(self.MODIFIERS.get(name, name)) for name in names]
        self.sent.append((time.monotonic(), combo, self.label))
        self.label = None
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()

    def _code(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key for {name!r}")
        return code

    def close(self):
        self.display.close()


class Driver(QuizSteps, unittest.TestCase):
    """The system tests' way through the quiz, driving a BenchApp set as its `app`."""


class BenchApp(App):
    """The program driven as the system tests drive it, its keys sent through XTest (timed) and
    its peak resident memory read before each key. The driver reaches for the program over the
    accessibility bus only once its first window is painted, and after a key only once the window
    the key opened is painted: its queries would otherwise keep the program busy during the very
    start or transition being measured, which the baseline is spared."""

    def __init__(self, session, workdir, binary, keyboard, watch):
        super().__init__(session, workdir, binary)
        self.keyboard = keyboard
        self.watch = watch
        self.peak_kb = 0
        self.forked = None

    def start(self, timeout=60):
        self.forked = time.monotonic()
        self.launch()
        # connect() says what went wrong, if anything did.
        self.watch.wait_painted(self.forked, time.monotonic() + timeout, lambda: self.process.poll() is not None)
        self.connect(timeout)

    def key(self, *keys):
        self.peak_kb = max(self.peak_kb, status_kb(self.process.pid, "VmHWM"))
        for combo in keys:
            self.keyboard.press(combo)
            self.settle(self.keyboard.sent[-1][0])

    def start_at(self, number, title):
        """Starts the program and goes by question `number`'s jump code to its window `title`."""
        self.start()
        self.driver().start_run(JUMP_CODES[number])
        self.wait_for_window(title)

    def driver(self):
        driver = Driver()
        driver.app = self
        return driver

    def settle(self, sent):
        """Returns once the window the key sent at `sent` opened is painted, or when it opened
        none within OPENS_WITHIN."""
        while not self.watch.shown_since(sent):
            if time.monotonic() > sent + OPENS_WITHIN:
                return
            time.sleep(0.001)
        self.watch.wait_painted(sent, time.monotonic() + 1)


class SpoolWatch(threading.Thread):
    """The first job file that appears in a CUPS spool folder, polled every millisecond."""

    def __init__(self, folder):
        super().__init__(daemon=True)
        self.folder = folder
        self.before = set(os.listdir(folder))
        self.first_job = None
        self._stopping = False

    def run(self):
        while not self._stopping and self.first_job is None:
            if set(os.listdir(self.folder)) - self.before:
                self.first_job = time.monotonic()
            time.sleep(0.001)

    def stop(self):
        self._stopping = True
        self.join(2)


class Bench:
    def __init__(self, args, session, servers, watch):
        self.args = args
        self.session = session
        self.servers = servers
        self.watch = watch
        self.samples = {}

    def add(self, figure, value):
        if value is not None:
            self.samples.setdefault(figure, []).append(value)

    def record_start(self, who, forked, shown):
        if shown:
            self.add(f"{who}.mapped", 1000 * (shown[0][0] - forked))
            if shown[0][1] is not None:
                self.add(f"{who}.painted", 1000 * (shown[0][1] - forked))

    def transitions(self, who, keys, shown):
        """Key → next window painted, for every key after which a window appeared."""
        found = {}
        for index, (sent, _combo, label) in enumerate(keys):
            until = keys[index + 1][0] if index + 1 < len(keys) else float("inf")
            window = next(((m, p) for m, p in shown if sent < m < until), None)
            if window is None:
                continue
            if window[1] is not None:
                self.add(f"{who}.transition", 1000 * (window[1] - sent))
            if label:
                found[label] = window
        return found

    # --- the baseline ----------------------------------------------------------------

    def run_baseline(self):
        keyboard = Keyboard(self.session.env["DISPLAY"])
        workdir = tempfile.mkdtemp(prefix="velmorant-bench-")
        try:
            forked = time.monotonic()
            process = subprocess.Popen(
                [self.args.baseline, str(self.args.transitions)], cwd=workdir, env=self.session.program_env(),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True,
            )
            peak = 0
            for count in range(1, self.args.transitions + 1):
                deadline = time.monotonic() + 30
                while sum(1 for _m, p in self.watch.shown_since(forked) if p) < count:
                    if time.monotonic() > deadline or process.poll() is not None:
                        raise RuntimeError(f"the baseline showed no dialog {count}")
                    time.sleep(0.01)
                time.sleep(0.15)  # as the driver of the program waits for a settled window
                peak = max(peak, status_kb(process.pid, "VmHWM"))
                keyboard.press("Return")
            process.wait(30)
            shown = self.watch.shown_since(forked)
            self.record_start("baseline", forked, shown)
            self.transitions("baseline", keyboard.sent, shown)
            self.add("baseline.rss", peak / 1024)
        finally:
            keyboard.close()
            shutil.rmtree(workdir, ignore_errors=True)

    # --- the program -------------------------------------------------------------------

    def program(self, environment, workdir):
        keyboard = Keyboard(self.session.env["DISPLAY"])
        app = BenchApp(ProgramSession(self.session, environment), workdir, self.args.program, keyboard, self.watch)
        return app, keyboard

    def full_pass(self, music):
        workdir = tempfile.mkdtemp(prefix="velmorant-bench-")
        listener = None
        if music:
            with open(os.path.join(workdir, "musik1.mid"), "wb") as out:
                out.write(organ_midi(2))
            listener = FirstNote(self.servers.settings["sound"])
            listener.start()
        app, keyboard = self.program(self.servers.program_environment(workdir, sound=music, printing=False), workdir)

        def before_messages(number):
            if number == 15:  # the key that closes the last message calls the congratulations
                keyboard.label = "congratulations"
                if listener:
                    listener.armed_at = time.monotonic()

        try:
            app.start()
            app.driver().full_pass(before_messages)
            shown = self.watch.shown_since(app.forked)
            self.record_start("program", app.forked, shown)
            found = self.transitions("program", keyboard.sent, shown)
            self.add("program.rss.music" if music else "program.rss", app.peak_kb / 1024)
            mapped, painted = found.get("congratulations", (None, None))
            if mapped is not None and painted is not None:
                self.add("congratulations.painted", 1000 * (painted - mapped))
            if listener and mapped is not None and listener.first_loud is not None:
                self.add("congratulations.note", 1000 * (listener.first_loud - mapped))
        finally:
            app.stop()
            keyboard.close()
            if listener:
                listener.stop()
            shutil.rmtree(workdir, ignore_errors=True)

    def print_run(self):
        """From the last question's jump code to "&Drucken", the sheet and the end."""
        workdir = tempfile.mkdtemp(prefix="velmorant-bench-")
        app, keyboard = self.program(self.servers.program_environment(workdir, sound=False), workdir)
        spool = SpoolWatch(os.path.join(self.servers.settings["print"]["DIR"], "spool"))
        try:
            app.start_at(15, LAST_QUESTION)
            app.type("Rastatt")
            app.key("Return")
            app.wait_for_message()
            app.key("Return")
            app.wait_for_window(CONGRATULATIONS)
            app.key("alt+u")
            app.wait_for_window(NAME_ENTRY)
            app.type("Erika")
            app.key("Tab")
            app.type("Mustermann")
            app.wait_for_window(NAME_ENTRY, where=lambda window: window.buttons.get("Drucken"))
            spool.start()
            keyboard.label = "certificate"
            app.key("alt+d")
            app.wait_for_window(SHEET)
            deadline = time.monotonic() + 10
            while spool.first_job is None and time.monotonic() < deadline:
                time.sleep(0.01)
            app.close_active_window()
            app.wait_for_window(CONGRATULATIONS)
            app.key("alt+e")
            app.wait_for_window(MEMBERSHIP)
            app.key("Return")
            app.wait_for_window(INFO)
            app.key("Return")
            app.wait_exit()
            shown = self.watch.shown_since(app.forked)
            self.record_start("program", app.forked, shown)
            found = self.transitions("program", keyboard.sent, shown)
            pressed = next(sent for sent, _combo, label in keyboard.sent if label == "certificate")
            if spool.first_job is not None:
                self.add("print.job", 1000 * (spool.first_job - pressed))
                painted = found.get("certificate", (None, None))[1]
                self.add("print.sheet_first", 1.0 if painted is not None and painted < spool.first_job else 0.0)
        finally:
            spool.stop()
            app.stop()
            keyboard.close()
            shutil.rmtree(workdir, ignore_errors=True)

    def paste_run(self):
        """A megabyte pasted into question 4's answer field: CPU per key typed after it, and CPU
        while the field only has the focus."""
        workdir = tempfile.mkdtemp(prefix="velmorant-bench-")
        app, keyboard = self.program(self.servers.program_environment(workdir, sound=False, printing=False), workdir)
        clipboard = None
        try:
            app.start_at(4, "Frage 4 von 15")
            text_role = app._pyatspi.ROLE_TEXT
            (field,) = [node for node in descendants(app.accessible_window()) if node.getRole() == text_role]
            text = field.queryText()
            clipboard = self.session.own_selection(MEGABYTE.encode(), timeout=60)
            app.key("ctrl+v")
            _wait_until(lambda: text.characterCount == len(MEGABYTE), 600, lambda: "the paste")
            pid = app.process.pid
            started, spent = time.monotonic(), cpu_seconds(pid)
            time.sleep(IDLE_WINDOW)
            idle = (cpu_seconds(pid) - spent) / (time.monotonic() - started)
            self.add("paste.idle", 100 * idle)
            # A key's CPU runs until its paint reaches the screen; the key restarts the caret's
            # blink, so no blink falls in between.
            for count in range(1, KEYS_AFTER_PASTE + 1):
                spent = cpu_seconds(pid)
                keyboard.press("x")
                sent = keyboard.sent[-1][0]
                grown = len(MEGABYTE) + count
                _wait_until(lambda: text.characterCount == grown, 600, lambda: "the key after the paste")
                _wait_until(lambda: self.watch.damaged_since(sent), 600, lambda: "paint after the key")
                self.add("paste.key", 1000 * (cpu_seconds(pid) - spent))
        finally:
            app.stop()
            keyboard.close()
            if clipboard:
                stop_process_group(clipboard)
            shutil.rmtree(workdir, ignore_errors=True)

    def start_only(self, binary, who):
        """Fork → first window mapped and painted, then the program is stopped."""
        workdir = tempfile.mkdtemp(prefix="velmorant-bench-")
        forked = time.monotonic()
        process = subprocess.Popen(
            [binary], cwd=workdir, env=self.session.program_env(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
        )
        try:
            if not self.watch.wait_painted(forked, time.monotonic() + 30):
                raise RuntimeError(f"{binary} showed no window")
            self.record_start(who, forked, self.watch.shown_since(forked))
        finally:
            stop_process_group(process)
            shutil.rmtree(workdir, ignore_errors=True)

    def run(self):
        for index in range(self.args.runs):
            print(f"run {index + 1} of {self.args.runs}", file=sys.stderr, flush=True)
            if self.args.paste_only:
                self.paste_run()
                continue
            if self.args.start_only:
                self.start_only(self.args.baseline, "baseline")
                self.start_only(self.args.program, "program")
                continue
            # Starts alone, a few pairs a round: the start-up figures need more samples than the
            # runs below give.
            for _pair in range(self.args.start_pairs):
                self.start_only(self.args.baseline, "baseline")
                self.start_only(self.args.program, "program")
            steps = [lambda: self.full_pass(music=False)]
            steps.append(lambda: self.full_pass(music=True) if "sound" in self.servers.settings else None)
            steps.append(lambda: self.print_run() if "print" in self.servers.settings else None)
            for step in steps:
                self.run_baseline()
                step()
            self.paste_run()  # against its own goal, with no baseline to pair


def median(values):
    return statistics.median(values) if values else None


def p90(values):
    if not values:
        return None
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.9 * len(ordered)))]


def table(samples, skipped):
    def figure(name, stat=median):
        return stat(samples.get(name, []))

    def ms(value):
        return "–" if value is None else f"{value:.1f} ms"

    def ratio(value, base):
        return "–" if value is None or not base else f"{value / base:.2f}×"

    def count(name):
        return len(samples.get(name, []))

    rows = []
    for what, name in (("fork → welcome window mapped", "mapped"), ("fork → welcome window painted", "painted")):
        base, mine = figure(f"baseline.{name}"), figure(f"program.{name}")
        rows.append(
            (what, f"{ms(base)} (p90 {ms(figure(f'baseline.{name}', p90))})",
             f"{ms(mine)} (p90 {ms(figure(f'program.{name}', p90))})", ratio(mine, base),
             f"{count(f'baseline.{name}')}/{count(f'program.{name}')}")
        )
    rows.append(
        ("key → next dialog painted, median / p90",
         f"{ms(figure('baseline.transition'))} / {ms(figure('baseline.transition', p90))}",
         f"{ms(figure('program.transition'))} / {ms(figure('program.transition', p90))}",
         f"{ratio(figure('program.transition'), figure('baseline.transition'))} / "
         f"{ratio(figure('program.transition', p90), figure('baseline.transition', p90))}",
         f"{count('baseline.transition')}/{count('program.transition')}")
    )
    rows.append(
        ("congratulations mapped → painted", "–",
         f"{ms(figure('congratulations.painted'))} (p90 {ms(figure('congratulations.painted', p90))})", "–",
         str(count("congratulations.painted")))
    )
    rows.append(
        ("congratulations mapped → first note heard", "–",
         f"{ms(figure('congratulations.note'))} (p90 {ms(figure('congratulations.note', p90))})", "–",
         str(count("congratulations.note")) + (f" ({skipped['sound']})" if "sound" in skipped else ""))
    )
    base_rss = figure("baseline.rss")
    music_rss, plain_rss = figure("program.rss.music"), figure("program.rss")

    def mb(value):
        return "–" if value is None else f"{value:.1f} MB"

    rows.append(
        ("peak RSS over a passing run, with music / without", mb(base_rss), f"{mb(music_rss)} / {mb(plain_rss)}",
         f"{ratio(music_rss, base_rss)} / {ratio(plain_rss, base_rss)}",
         f"{count('baseline.rss')}/{count('program.rss.music')}/{count('program.rss')}")
    )
    first = samples.get("print.sheet_first", [])
    rows.append(
        ('"&Drucken" → job in the spool / sheet painted first', "–",
         f"{ms(figure('print.job'))} (p90 {ms(figure('print.job', p90))}) / "
         f"{int(sum(first))} of {len(first)} runs", "–",
         str(count("print.job")) + (f" ({skipped['print']})" if "print" in skipped else ""))
    )
    rows.append(
        ("a key after a 1 MB paste: CPU per key / CPU with the focus, idle", "–",
         f"{ms(figure('paste.key'))} (p90 {ms(figure('paste.key', p90))}) / "
         + ("–" if figure("paste.idle") is None else f"{figure('paste.idle'):.1f} % of a core"), "–",
         f"{count('paste.key')}/{count('paste.idle')}")
    )
    goals = goal_verdicts(samples)
    rows = [row + (goals[index],) for index, row in enumerate(rows)]
    header = ("figure", "minimal Qt", "velmorant", "ratio", "samples", "goal")
    widths = [max(len(row[column]) for row in rows + [header]) for column in range(len(header))]
    lines = ["| " + " | ".join(cell.ljust(width) for cell, width in zip(header, widths)) + " |"]
    lines.append("|" + "|".join("-" * (width + 2) for width in widths) + "|")
    lines += ["| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |" for row in rows]
    return "\n".join(lines)


def goal_verdicts(samples):
    """Each table row's goal, as ratios to the baseline of the same run where the figure has one
    (bench/README.md), with "held" or "MISSED" ("–" without samples); one per row, in order."""

    def figure(name, stat=median):
        return stat(samples.get(name, []))

    def verdict(goal, value, bound):
        if value is None or bound is None:
            return f"{goal}: –"
        return f"{goal}: {'held' if value <= bound else 'MISSED'}"

    def quotient(name, base_name, stat=median):
        mine, base = figure(name, stat), figure(base_name, stat)
        return None if mine is None or not base else mine / base

    first = samples.get("print.sheet_first", [])
    jobs = samples.get("print.job", [])
    return [
        verdict("≤ 1.15×", quotient("program.mapped", "baseline.mapped"), 1.15),
        verdict("≤ 1.15×", quotient("program.painted", "baseline.painted"), 1.15),
        verdict("p90 ≤ 1.3×", quotient("program.transition", "baseline.transition", p90), 1.3),
        verdict("≤ minimal Qt's transition p90", figure("congratulations.painted"), figure("baseline.transition", p90)),
        verdict("≤ 40 ms", figure("congratulations.note"), 40),
        " / ".join((verdict("≤ 1.8×", quotient("program.rss.music", "baseline.rss"), 1.8),
                    verdict("≤ 1.3×", quotient("program.rss", "baseline.rss"), 1.3))),
        " / ".join((verdict("every job ≤ 500 ms", max(jobs) if jobs else None, 500),
                    verdict("sheet first", -sum(first) if first else None, -len(first)))),
        " / ".join((verdict("≤ 50 ms", figure("paste.key"), 50),
                    verdict("≤ 2 %", figure("paste.idle"), 2))),
    ]


def expected_figures(args, servers):
    """The figures a round must have produced: a missing one means the harness saw nothing."""
    if args.paste_only:
        return ["paste.key", "paste.idle"]
    figures = [f"{who}.{what}" for who in ("baseline", "program") for what in ("mapped", "painted")]
    if args.start_only:
        return figures
    figures += ["baseline.transition", "program.transition", "baseline.rss", "program.rss", "congratulations.painted"]
    figures += ["paste.key", "paste.idle"]
    if "sound" in servers:
        figures += ["program.rss.music", "congratulations.note"]
    if "print" in servers:
        figures += ["print.job", "print.sheet_first"]
    return figures


def main():
    # The watcher thread dates each event only once it holds the interpreter: the drivers' own
    # Python work (accessibility queries, above all) must not hold it back for the default 5 ms.
    sys.setswitchinterval(0.0005)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=int(os.environ.get("N", "10")), help="rounds (N)")
    parser.add_argument("--program", default=os.path.join(SOURCE_DIR, "build", "velmorant"))
    parser.add_argument("--baseline", default=os.path.join(SOURCE_DIR, "build", "bench", "velmorant_baseline"))
    parser.add_argument("--transitions", type=int, default=36, help="dialogs the baseline shows in a row")
    parser.add_argument("--start-only", action="store_true", help="only the start-up figures, many rounds fast")
    parser.add_argument("--paste-only", action="store_true", help="only the key after a megabyte paste")
    parser.add_argument("--start-pairs", type=int, default=5, help="starts alone per round besides the runs")
    args = parser.parse_args()

    with DesktopSession() as session, PrivateServers() as servers:
        servers.start("sound")
        servers.start("print")
        watch = XWatch(session.env["DISPLAY"])
        watch.start()
        bench = Bench(args, session, servers, watch)
        try:
            bench.run()
        finally:
            watch.stop()
        print(table(bench.samples, servers.missing))
        missing = [name for name in expected_figures(args, servers.settings) if not bench.samples.get(name)]
        if missing:
            sys.exit(f"velbench: no samples of {', '.join(missing)}")


if __name__ == "__main__":
    main()
