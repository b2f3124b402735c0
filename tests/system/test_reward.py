"""The reward of a passed test in the real program: the music through a private PulseAudio
server (its null sink recorded), the name entry, and the certificate shown or printed on a
private CUPS server whose default printer writes PDFs. Each run starts at the last question
with its jump code."""

import array
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import App, DesktopSession, empty_workdir
from test_tune import AUDIBLE, loudness_per_second

SOURCE_DIR = os.environ.get("VELMORANT_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..")
TITLE = "Der Velmorant"
CONGRATULATIONS = "SIE SIND JETZT BADISCHER STAATSBÜRGER"
NAME_ENTRY = "Velmorant"
SHEET = "Urkunde"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
# The sheet's client area under openbox, its outer 477 x 673 less the frame openbox draws around a
# sizeable window (left 1, right 1, top 20, bottom 5), and the frame lines of its border picture
# inside it (left, top, right, bottom, exclusive), in screen pixels.
SHEET_SIZE = (475, 648)
BORDER_LINES = (27, 27, 438, 616)
SAMPLE_RATE = 44100

session = None
servers = {}  # "sound" / "print": what the server scripts printed, KEY -> value
skipped = {}  # "sound" / "print": why that server is not there
locales = {}  # LOCPATH of the privately compiled locales


def run(*argv, env=None, check=False):
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=120, check=check)


def start_server(kind, script, folder, *arguments):
    started = run(os.path.join(SOURCE_DIR, "scripts", script), "start", folder, *arguments)
    if started.returncode != 0:
        skipped[kind] = f"{script} did not start (status {started.returncode}): {started.stderr.strip()}"
        return
    unittest.addModuleCleanup(run, os.path.join(SOURCE_DIR, "scripts", script), "stop", folder)
    servers[kind] = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)


def start_module_session(*sound_server):
    """For a module of reward runs: the desktop session and a private sound server, started
    with `sound_server` (scripts/sound-server's arguments after DIR), both stopped at its end.
    Returns a folder for more servers, removed at the end too."""
    global session
    session = unittest.enterModuleContext(DesktopSession())
    folder = tempfile.mkdtemp(prefix="velmorant-servers-")
    unittest.addModuleCleanup(shutil.rmtree, folder, True)
    start_server("sound", "sound-server", os.path.join(folder, "sound"), *sound_server)
    return folder


def setUpModule():
    folder = start_module_session()
    os.chmod(folder, 0o755)  # CUPS runs its filters as the user lp, who must reach the spool inside
    # The locales the tests choose, compiled privately: the program finds them through LOCPATH.
    run(os.path.join(SOURCE_DIR, "scripts", "make-locales"), os.path.join(folder, "locales"), "de_DE.UTF-8", check=True)
    locales["LOCPATH"] = os.path.join(folder, "locales")
    if os.geteuid() == 0:
        start_server("print", "print-server", os.path.join(folder, "print"))
    else:
        skipped["print"] = "the private CUPS server needs root: the cups-pdf backend runs as root"


def organ_midi(seconds):
    """A Standard MIDI File of our own: one organ chord held for `seconds` (96 ticks a beat,
    120 beats a minute)."""
    ticks = 192 * seconds
    length = bytes([0x80 | ticks >> 14 & 0x7F, 0x80 | ticks >> 7 & 0x7F, ticks & 0x7F])
    track = (
        bytes([0x00, 0xC0, 19, 0x00, 0x90, 60, 110, 0x00, 64, 110, 0x00, 67, 110])
        + length
        + bytes([0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0, 0x00, 0xFF, 0x2F, 0x00])
    )
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track


class Recording:
    """parecord on the null sink's monitor, into a WAV file."""

    def __init__(self, path):
        self.path = path
        sound = servers["sound"]
        self.process = subprocess.Popen(
            [
                "parecord",
                f"--server={sound['PULSE_SERVER']}",
                f"--device={sound['SOUND_SINK']}.monitor",
                "--file-format=wav",
                "--latency-msec=10",
                path,
            ],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        deadline = time.monotonic() + 5
        while self.frames_so_far() <= 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("parecord records nothing")
            time.sleep(0.005)

    def _samples(self):
        """The 16-bit samples recorded so far, as bytes (None before the WAV header is written)."""
        try:
            with open(self.path, "rb") as recording:
                data = recording.read()
        except OSError:
            return None
        at = data.find(b"data", 0, 512)
        return None if at < 0 else data[at + 8 :]

    def frames_so_far(self):
        """16-bit stereo frames written so far."""
        samples = self._samples()
        return -1 if samples is None else len(samples) // 4

    def wait_for_sound(self, level, timeout=20):
        """Waits until the recording holds a sample above `level` of full scale, as sox's "Max
        level" reads it: the highest sample value."""
        deadline = time.monotonic() + timeout
        while max(array.array("h", (self._samples() or b"")[: self.frames_so_far() * 4]), default=0) <= level * 32768:
            if time.monotonic() > deadline:
                raise AssertionError(f"no sample above {level} was recorded")
            time.sleep(0.02)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()  # parecord completes the WAV header on SIGTERM
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def max_level(self):
        """sox's "Max level": 0 for silence, up to 1 at full scale."""
        stats = run("sox", self.path, "-n", "stats")
        match = re.search(r"Max level\s+([0-9.]+)", stats.stderr)
        return float(match.group(1)) if match else -1.0

    def first_loud_frame(self):
        """The first frame louder than about -40 dB, or None."""
        samples = self._samples() or b""
        for index, (sample,) in enumerate(struct.iter_unpack("<h", samples[: len(samples) // 2 * 2])):
            if abs(sample) > 330:
                return index // 2
        return None


class ProgramSession:
    """The desktop session with the private servers in the program's environment."""

    def __init__(self, session, environment):
        self._session = session
        self._environment = environment

    def __getattr__(self, name):
        return getattr(self._session, name)

    def program_env(self):
        return dict(self._session.program_env(), **self._environment)


def read_gray_page(pgm):
    """A binary PGM as (width, height, rows)."""
    with open(pgm, "rb") as image:
        data = image.read()
    magic, width, height, _maxval, pixels = re.match(rb"(P5)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", data, re.S).groups()
    width, height = int(width), int(height)
    return width, height, [pixels[y * width : (y + 1) * width] for y in range(height)]


def dark_bounds(rows):
    """(left, top, right, bottom), right and bottom exclusive, of the pixels darker than mid-grey."""
    dark = re.compile(rb"[\x00-\x7f]")
    left = top = right = bottom = None
    for y, row in enumerate(rows):
        first = dark.search(row)
        if not first:
            continue
        last = len(row) - dark.search(row[::-1]).start()
        top = y if top is None else top
        bottom = y + 1
        left = first.start() if left is None else min(left, first.start())
        right = last if right is None else max(right, last)
    return left, top, right, bottom


def read_colour_page(ppm):
    """A binary PPM as (width, height, rows of bytes, three per pixel)."""
    with open(ppm, "rb") as image:
        data = image.read()
    _magic, width, height, _maxval, pixels = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", data, re.S).groups()
    width, height = int(width), int(height)
    return width, height, [pixels[y * width * 3 : (y + 1) * width * 3] for y in range(height)]


def ink_extent(rows, box, is_ink):
    """(leftmost, rightmost, count) of the pixels inside box (left, top, right, bottom, in
    pixels of the page picture) for which is_ink(r, g, b) holds; (None, None, 0) when none."""
    left, top, right, bottom = box
    first = last = None
    count = 0
    for row in rows[top:bottom]:
        for x in range(left, right):
            if is_ink(row[3 * x], row[3 * x + 1], row[3 * x + 2]):
                first = x if first is None else min(first, x)
                last = x if last is None else max(last, x)
                count += 1
    return first, last, count


# ALSA, the synthesiser's second way out, goes through PULSE_SERVER too: no test reaches the
# machine's own sound, and "no sound server" means none at all.
ALSA_TO_PULSE_SERVER = "pcm.!default { type pulse }\nctl.!default { type pulse }\n"


class RewardRun(unittest.TestCase):
    """A run of the program that passes the test at question 15, with the steps after it."""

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
    ):
        """Starts the program (`binary`, else the one under test) in `workdir`, else in an empty
        working folder with "musik1.mid" if given, with `alsa` as the ALSA configuration and
        `environment` added to its own, and passes the test at question 15; returns when the
        congratulations are about to appear."""
        printing = printing and "print" in servers  # a module without a print server prints nowhere
        self.workdir = workdir or empty_workdir(self)
        if music is not None:
            with open(os.path.join(self.workdir, "musik1.mid"), "wb") as out:
                out.write(music)
        config, alsa_config = tempfile.mkstemp(prefix="asound-", suffix=".conf", dir=session.root)
        with os.fdopen(config, "w") as out:
            out.write(alsa)
        nowhere = os.path.join(self.workdir, "nothing-listens-here")
        environment = {
            **(environment or {}),
            "ALSA_CONFIG_PATH": alsa_config,
            "PULSE_SERVER": servers["sound"]["PULSE_SERVER"] if sound else f"unix:{nowhere}",
            "CUPS_SERVER": servers["print"]["CUPS_SERVER"] if printing else nowhere,
        }
        if printing:
            environment["CUPS_SERVERROOT"] = servers["print"]["CUPS_SERVERROOT"]
        if locale:
            environment.update(locales, LC_ALL=locale)
        self.app = App(ProgramSession(session, environment), self.workdir, binary)
        self.addCleanup(self.app.stop)
        self.app.start()
        self.app.wait_for_window(TITLE, where=lambda window: "Ja, klar!" in window.buttons)
        self.app.key("Return")
        self.app.wait_for_window("Passworteingabe", where=lambda window: window.fields == [""])
        self.app.type("5830264")
        self.app.key("Return")
        self.app.wait_for_window("DIE LETZE FRAGE")
        self.app.type("Rastatt")
        self.app.key("Return")
        self.assertEqual(self.app.wait_for_message(), "SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!")
        self.app.key("Return")

    def record(self):
        """Records the sound server's null sink until the test ends or `stop()`."""
        recording = Recording(os.path.join(tempfile.gettempdir(), f"velmorant-music-{os.getpid()}.wav"))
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
        audible = [second for second, loudest in enumerate(loudness) if loudest > AUDIBLE]
        self.assertTrue(audible, f"the recording is silent: {loudness}")
        return loudness, audible

    def assert_music_plays_on(self, recording, seconds=4):
        """From the congratulations on, the recording holds music that goes on without a pause."""
        loudness, audible = self.listen(recording, seconds)
        self.assertEqual(audible, list(range(audible[0], len(loudness))), f"the music broke off: {loudness}")
        self.assertGreaterEqual(len(audible), seconds - 1, loudness)

    def wait_for_congratulations(self):
        window = self.app.wait_for_window(CONGRATULATIONS)
        self.assertEqual(window.buttons, {"Urkunde": True, "Ende": True})
        return window

    def enter_name(self, first, last):
        entry = self.app.wait_for_window(NAME_ENTRY, what="the name entry")
        self.assertEqual(entry.buttons, {"Drucken": False, "Nur Anzeigen": False, "Abbrechen": True})
        self.app.type(first)
        self.app.key("Tab")
        self.app.type(last)
        self.app.wait_for_window(
            NAME_ENTRY,
            where=lambda window: window.fields == [first, last] and window.buttons["Drucken"],
            what=f"with {first} {last} and the choices open",
        )

    def wait_for_sheet(self, name):
        # The sheet is read as one sentence from the name on.
        return self.app.wait_for_window(
            SHEET, where=lambda window: any(text.startswith(name) for text in window.labels), what=f"showing {name}"
        )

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

    def end_run(self):
        """From the congratulations: "Ende", the membership notice, the info dialog, the end."""
        self.wait_for_congratulations()
        self.app.key("alt+e")
        self.app.wait_for_window("Larvinor e.V.")
        self.app.key("Return")
        self.app.wait_for_window("Info")
        self.app.key("Return")
        self.assertEqual(self.app.wait_exit(), 0)

    def assert_no_box_follows(self, title):
        """For a second, the window `title` stays the active one: no message claims anything."""
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            window = self.app.active_window()
            self.assertTrue(window is None or window.title == title, f"{window and window.describe()}")
            time.sleep(0.05)


class RewardTest(RewardRun):
    # --- music ---------------------------------------------------------------

    def test_music_plays_through_the_sound_server(self):
        if "sound" not in servers:
            self.skipTest(skipped["sound"])
        recording = self.record()
        self.start(music=organ_midi(4))
        pressed_frames = recording.frames_so_far()
        deadline = time.monotonic() + 15
        while getattr(self.app.active_window(), "title", None) != CONGRATULATIONS:
            self.assertLess(time.monotonic(), deadline, "no congratulations")
            time.sleep(0.01)
        shown_frames = recording.frames_so_far()
        recording.wait_for_sound(0.05)
        recording.stop()

        level = recording.max_level()
        self.assertGreater(level, 0.05, f"the recording is silent (sox max level {level})")
        first_loud = recording.first_loud_frame()
        self.assertIsNotNone(first_loud)
        print(
            f"\nfirst note {1000 * (first_loud - shown_frames) / SAMPLE_RATE:.0f} ms after the congratulations "
            f"were seen on the accessibility bus, {1000 * (first_loud - pressed_frames) / SAMPLE_RATE:.0f} ms "
            f"after the key that closed the last message; sox max level {level:.3f}",
            file=sys.stderr,
        )
        self.assertLess(first_loud - pressed_frames, 2 * SAMPLE_RATE, "the music came late")

        window = self.wait_for_congratulations()
        self.assertIn("Herzlichen Glückwunsch!!!", window.text)
        self.assertEqual(window.focus, "Urkunde")
        self.end_run()

    def test_no_sound_server_is_an_error_box(self):
        started = time.monotonic()
        self.start(music=organ_midi(1), sound=False)
        message = self.app.wait_for_message()
        self.assertTrue(message.startswith("Die Musik kann nicht abgespielt werden"), message)
        self.assertTrue(message.endswith("."), message)
        self.assertLess(time.monotonic() - started, 30)
        self.app.key("Return")
        self.end_run()

    # --- certificate -----------------------------------------------------------

    def pdfs(self):
        return sorted(name for name in os.listdir(servers["print"]["PDF_DIR"]) if name.endswith(".pdf"))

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
        env = dict(os.environ, CUPS_SERVER=servers["print"]["CUPS_SERVER"])
        env["CUPS_SERVERROOT"] = servers["print"]["CUPS_SERVERROOT"]
        result = run(*argv, env=env)
        self.assertEqual(result.returncode, 0, f"{argv}: {result.stderr}")
        return result.stdout.strip()

    def test_shown_certificate_carries_name_and_date(self):
        if "print" not in servers:
            self.skipTest(skipped["print"])
        before = self.pdfs()
        self.start(locale="de_DE.UTF-8")
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.enter_name("Erika", "Mustermann")
        self.app.key("alt+n")
        sheet = self.wait_for_sheet("Erika Mustermann")
        self.assertIn(time.strftime("%d.%m.%Y"), sheet.labels)  # the German short date, as `date +%x` has it
        for text in ("hat den Velmorant erfolgreich", "STAATSBÜRGERSCHAFT", "Sinsheim, den", "REPUBLIK BADEN"):
            self.assertIn(text, sheet.labels)
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(self.wait_for_pdfs(len(before) + 1, timeout=2), before)  # nothing printed

    def test_each_print_is_one_page_fitted_to_the_printable_area(self):
        if "print" not in servers:
            self.skipTest(skipped["print"])
        before, first = self.print_certificate()
        self.assert_no_box_follows(SHEET)
        # Again from the congratulations: the name is still there, "Drucken" prints once more.
        self.app.close_active_window()
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.app.wait_for_window(NAME_ENTRY, where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+d")
        self.wait_for_sheet("Erika Mustermann")
        self.app.close_active_window()
        self.end_run()
        printed = [pdf for pdf in self.wait_for_pdfs(len(before) + 2) if pdf not in before]
        self.assertEqual(len(printed), 2)

        pdf = os.path.join(servers["print"]["PDF_DIR"], first)
        info = run("pdfinfo", pdf, check=True).stdout
        self.assertRegex(info, r"(?m)^Pages:\s+1$")
        self.assertRegex(info, r"(?m)^Page size:\s+595(\.\d+)? x 842(\.\d+)? pts")
        dpi = 144
        base = os.path.join(self.workdir, "page")
        run("pdftoppm", "-gray", "-r", str(dpi), "-singlefile", pdf, base, check=True)
        _width, _height, rows = read_gray_page(base + ".pgm")
        found = [value * 72 / dpi for value in dark_bounds(rows)]
        # cups-pdf prints to the paper's edges: the printable area is the whole A4 page, 595 pt
        # wide. The sheet is narrower than A4 in proportion, so it fills the width.
        scale = 595 / SHEET_SIZE[0]
        expected = [edge * scale for edge in BORDER_LINES]
        print(f"\nborder lines expected at {expected} pt, found at {found} pt", file=sys.stderr)
        for found_edge, expected_edge in zip(found, expected):
            self.assertAlmostEqual(found_edge, expected_edge, delta=1.5)

    # The printed sheet is the filled-in one: the name in maroon at its place, the date in black
    # beside "Sinsheim, den". The sheet is printed as a picture, so the page is read as one.
    def test_printed_page_carries_name_and_date(self):
        if "print" not in servers:
            self.skipTest(skipped["print"])
        _before, printed = self.print_certificate()
        self.app.close_active_window()
        self.end_run()

        dpi = 144
        base = os.path.join(self.workdir, "colour-page")
        pdf = os.path.join(servers["print"]["PDF_DIR"], printed)
        run("pdftoppm", "-r", str(dpi), "-singlefile", pdf, base, check=True)
        _width, _height, rows = read_colour_page(base + ".ppm")
        # Sheet pixels to page pixels: the sheet fills the page's width (595 pt).
        scale = 595 / SHEET_SIZE[0] * dpi / 72

        def box(left, top, right, bottom):
            return tuple(round(edge * scale) for edge in (left, top, right, bottom))

        def maroon(r, g, b):
            return 96 <= r <= 176 and g < 48 and b < 48

        def black(r, g, b):
            return r < 96 and g < 96 and b < 96

        # The name label starts at 48, 48 and is 32 high; the date label at 200, 528, 22 high.
        # Nothing else maroon lies in the name's band, nothing else black in the date's.
        name = ink_extent(rows, box(40, 44, 430, 84), maroon)
        date = ink_extent(rows, box(190, 524, 425, 554), black)
        self.assertGreater(name[2], 0, "no name on the page")
        self.assertGreater(date[2], 0, "no date on the page")
        print(f"\nname ink from {name[0] / scale:.0f} to {name[1] / scale:.0f} px, "
              f"date ink from {date[0] / scale:.0f} to {date[1] / scale:.0f} px", file=sys.stderr)
        self.assertAlmostEqual(name[0] / scale, 49, delta=5)
        self.assertGreater((name[1] - name[0]) / scale, 150, "the name is too short for Erika Mustermann")
        self.assertAlmostEqual(date[0] / scale, 201, delta=5)
        self.assertGreater((date[1] - date[0]) / scale, 80, "the date is too short")

    def print_fails(self, expected_error):
        before = self.press_drucken()
        self.assertEqual(self.app.wait_for_message(), expected_error)
        self.app.key("Return")
        # The sheet stays, filled in, and nothing claims a print.
        self.wait_for_sheet("Erika Mustermann")
        self.assert_no_box_follows(SHEET)
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(self.wait_for_pdfs(len(before) + 1, timeout=2), before)

    def test_rejecting_queue_is_an_error_box(self):
        if "print" not in servers:
            self.skipTest(skipped["print"])
        printer = servers["print"]["PRINTER"]
        self.cups("cupsreject", printer)
        self.addCleanup(self.cups, "cupsaccept", printer)
        self.print_fails(f"Der Drucker „{printer}“ nimmt zurzeit keine Druckaufträge an.")

    def test_no_default_printer_is_an_error_box(self):
        if "print" not in servers:
            self.skipTest(skipped["print"])
        printer = servers["print"]["PRINTER"]
        # Another printer stays, but none is the default any more.
        self.cups("lpadmin", "-p", "velmorant-other", "-v", "cups-pdf:/", "-E", "-P", PPD)
        self.addCleanup(self.cups, "lpadmin", "-x", "velmorant-other")
        self.cups("lpadmin", "-x", printer)
        self.addCleanup(self.cups, "lpadmin", "-d", printer)
        self.addCleanup(self.cups, "lpadmin", "-p", printer, "-v", "cups-pdf:/", "-E", "-P", PPD)
        self.print_fails("Es ist kein Standarddrucker eingerichtet.")


if __name__ == "__main__":
    unittest.main()
