"""The reward of a passed test in the real program: the music through a private PulseAudio
server (its null sink recorded), the name entry, and the certificate shown or printed on a
private CUPS server whose default printer writes PDFs. Each run starts at the last question
with its jump code."""

import math
import os
import re
import subprocess
import sys
import time
import unittest

from support.quiz import CONGRATULATIONS, SHEET
from support.sound import SAMPLE_RATE
from support.steps import RewardStage, RewardSteps
from support.tunes import built_march, organ_midi

PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
# The sheet's client area under openbox, its outer 477 x 673 less the frame openbox draws around a
# sizeable window (left 1, right 1, top 20, bottom 5), and the frame lines of its border picture
# inside it (left, top, right, bottom, exclusive), in screen pixels.
SHEET_SIZE = (475, 648)
BORDER_LINES = (27, 27, 438, 616)

stage = RewardStage()


def setUpModule():
    stage.open(printing=True, locales=True)


def run(*argv, check=False):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, check=check)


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


class RewardTest(RewardSteps, unittest.TestCase):
    stage = stage

    # --- music ---------------------------------------------------------------

    def test_music_plays_through_the_sound_server(self):
        self.require("sound")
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

    def test_march_plays_at_a_normal_loudness_without_clipping(self):
        """Our march as the player hears it on the sound server: as loud as ordinary desktop music
        (RMS -20 to -16 dBFS over the piece) with its peaks below full scale."""
        self.require("sound")
        recording = self.record()
        self.start(music=built_march())
        self.wait_for_congratulations()
        piece = recording.wait_for_the_end_of_the_music()
        recording.stop()
        peak = max(map(abs, piece))
        rms = math.sqrt(sum(sample * sample for sample in piece) / len(piece))
        clipped = sum(1 for sample in piece if sample >= 32767 or sample <= -32768)
        peak_db, rms_db = 20 * math.log10(peak / 32768), 20 * math.log10(rms / 32768)
        print(
            f"\nthe march: {len(piece) / 2 / SAMPLE_RATE:.1f} s, peak {peak_db:.1f} dBFS, "
            f"RMS {rms_db:.1f} dBFS, {clipped} clipped samples",
            file=sys.stderr,
        )
        self.assertGreater(len(piece) / 2 / SAMPLE_RATE, 20, "not the whole march was recorded")
        self.assertGreaterEqual(rms_db, -20)
        self.assertLessEqual(rms_db, -16)
        self.assertLess(peak_db, 0)
        self.assertEqual(clipped, 0)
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

    def test_shown_certificate_carries_name_and_date(self):
        self.require("print")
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
        self.require("print")
        before, first = self.print_certificate()
        self.assert_no_box_follows(SHEET)
        # Again from the congratulations: the name is still there, "Drucken" prints once more.
        self.again_from_the_sheet()
        self.app.close_active_window()
        self.end_run()
        printed = [pdf for pdf in self.wait_for_pdfs(len(before) + 2) if pdf not in before]
        self.assertEqual(len(printed), 2)

        pdf = os.path.join(stage.settings("print")["PDF_DIR"], first)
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
        # The sheet's screen pixels, each drawn as 6 x 6 image pixels: 345 dots per inch on A4.
        images = run("pdfimages", "-list", pdf, check=True).stdout.splitlines()[2:]
        print(f"\nthe page's picture: {images}", file=sys.stderr)
        self.assertEqual(len(images), 1, images)
        columns = images[0].split()
        self.assertEqual((int(columns[3]), int(columns[4])), (6 * SHEET_SIZE[0], 6 * SHEET_SIZE[1]))
        self.assertGreaterEqual(min(int(columns[12]), int(columns[13])), 300)

    # The printed sheet is the filled-in one: the name in maroon at its place, the date in black
    # beside "Sinsheim, den". The sheet is printed as a picture, so the page is read as one.
    def test_printed_page_carries_name_and_date(self):
        self.require("print")
        _before, printed = self.print_certificate()
        self.app.close_active_window()
        self.end_run()

        dpi = 144
        base = os.path.join(self.workdir, "colour-page")
        pdf = os.path.join(stage.settings("print")["PDF_DIR"], printed)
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
        self.require("print")
        printer = stage.settings("print")["PRINTER"]
        self.cups("cupsreject", printer)
        self.addCleanup(self.cups, "cupsaccept", printer)
        self.print_fails(f"Der Drucker „{printer}“ nimmt zurzeit keine Druckaufträge an.")

    def test_no_default_printer_is_an_error_box(self):
        self.require("print")
        printer = stage.settings("print")["PRINTER"]
        # Another printer stays, but none is the default any more.
        self.cups("lpadmin", "-p", "velmorant-other", "-v", "cups-pdf:/", "-E", "-P", PPD)
        self.addCleanup(self.cups, "lpadmin", "-x", "velmorant-other")
        self.cups("lpadmin", "-x", printer)
        self.addCleanup(self.cups, "lpadmin", "-d", printer)
        self.addCleanup(self.cups, "lpadmin", "-p", printer, "-v", "cups-pdf:/", "-E", "-P", PPD)
        self.print_fails("Es ist kein Standarddrucker eingerichtet.")


if __name__ == "__main__":
    unittest.main()
