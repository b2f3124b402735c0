"""A hung print service in the real program: the private cupsd stopped with SIGSTOP while the user
prints the certificate, and resumed with SIGCONT. The error box names the cause within seconds, the
program answers all the while, the sheet is drawn before any job can exist, and nothing prints
late: after the service is back, each "Drucken" makes exactly one page. The run to the
certificate is the one of test_reward."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import test_reward as reward
from stall import StallMeter

NOT_ANSWERING = "Der Druckdienst antwortet nicht. Bitte versuchen Sie es später noch einmal."
# The window never stops answering for longer while the print service hangs (the program gives a
# silent service 1 s per step, the old code waited 61 s on its first request). The meter leaves
# out what a busy machine made the program wait for a CPU.
STALL_BOUND = 0.1
# The program gives the silent service 1 s per step; the old code waited 61 s. The box comes long
# before that even where a busy machine slows every step.
ERROR_BOUND = 15.0
MAROON = (128, 0, 0)


def setUpModule():
    reward.setUpModule()  # the desktop session and the private servers of the reward tests


class PrintFaultTest(unittest.TestCase):
    start = reward.RewardTest.start
    wait_for_congratulations = reward.RewardTest.wait_for_congratulations
    enter_name = reward.RewardTest.enter_name
    wait_for_sheet = reward.RewardTest.wait_for_sheet
    end_run = reward.RewardTest.end_run
    assert_no_box_follows = reward.RewardTest.assert_no_box_follows
    pdfs = reward.RewardTest.pdfs
    wait_for_pdfs = reward.RewardTest.wait_for_pdfs
    cups = reward.RewardTest.cups

    def setUp(self):
        if "print" not in reward.servers:
            self.skipTest(reward.skipped["print"])

    def print_server(self, command):
        folder = os.path.dirname(reward.servers["print"]["CUPS_SERVER"])
        reward.run(os.path.join(reward.SOURCE_DIR, "scripts", "print-server"), command, folder, check=True)

    def jobs(self):
        """Every job the print service knows, completed ones too."""
        return self.cups("lpstat", "-W", "all", "-o").splitlines()

    def hang_print_service(self):
        self.print_server("pause")
        self.addCleanup(self.print_server, "resume")

    def to_name_entry(self):
        self.start(sound=False)
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.enter_name("Erika", "Mustermann")

    def again_from_the_sheet(self):
        """Closes the sheet and prints once more from the congratulations."""
        self.app.close_active_window()
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.app.wait_for_window(reward.NAME_ENTRY, where=lambda window: window.fields == ["Erika", "Mustermann"])
        self.app.key("alt+d")
        self.wait_for_sheet("Erika Mustermann")

    def test_hung_service_is_an_error_box_and_nothing_prints_late(self):
        before, jobs_before = self.pdfs(), self.jobs()
        self.to_name_entry()
        self.hang_print_service()
        with StallMeter(self.app) as meter:
            pressed = time.monotonic()
            self.app.key("alt+d")
            message = self.app.wait_for_message(timeout=ERROR_BOUND)
            error_after = time.monotonic() - pressed
        print(f"\nerror box {error_after:.2f} s after Drucken, longest stall {meter.longest:.3f} s", file=sys.stderr)
        self.assertEqual(message, NOT_ANSWERING)
        self.assertLess(error_after, ERROR_BOUND)
        self.assertLess(meter.longest, STALL_BOUND, "the window froze while the print service hung")
        self.app.key("Return")
        self.wait_for_sheet("Erika Mustermann")

        self.print_server("resume")
        # The abandoned attempt's request waits in cupsd's socket, read before cupsd answers a
        # connection made after it: the answer tells whether a job came of it. Pages come from jobs.
        self.assertEqual(self.jobs(), jobs_before)
        self.assertEqual(self.pdfs(), before)
        self.again_from_the_sheet()
        self.assert_no_box_follows(reward.SHEET)
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(len(self.wait_for_pdfs(len(before) + 1)), len(before) + 1)  # one page, once

    def test_sheet_is_drawn_before_the_job_exists(self):
        before = self.pdfs()
        self.to_name_entry()
        self.hang_print_service()  # no job can exist until the service is resumed
        self.app.key("alt+d")
        self.wait_for_sheet("Erika Mustermann")
        on_screen = self.screen_of_label("Erika Mustermann")
        maroon = sum(1 for pixel in on_screen.getdata() if near(pixel, MAROON))
        self.assertGreater(maroon, 50, "the name is not drawn on the sheet while the print waits")
        self.assertEqual(self.app.wait_for_message(), NOT_ANSWERING)
        self.app.key("Return")
        self.print_server("resume")
        self.again_from_the_sheet()
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(len(self.wait_for_pdfs(len(before) + 1)), len(before) + 1)  # one page, once

    def screen_of_label(self, text):
        """What the X server shows where the label `text` of the active window is."""
        from PIL import Image

        pyatspi = self.app._pyatspi
        window = next(w for w in self.app._accessible if w is not None and w.name == reward.SHEET)
        label = pyatspi.findDescendant(
            window, lambda node: node.getRole() == pyatspi.ROLE_LABEL and node.name == text
        )
        box = label.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        with tempfile.TemporaryDirectory() as folder:
            shot = os.path.join(folder, "screen.png")
            subprocess.run(
                ["import", "-window", "root", shot], env=self.app.session.env, check=True, timeout=30
            )
            with Image.open(shot) as screen:
                return screen.convert("RGB").crop((box.x, box.y, box.x + box.width, box.y + box.height))


def near(pixel, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


if __name__ == "__main__":
    unittest.main()
