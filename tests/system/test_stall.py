"""The stall meter itself: near zero while the program idles, however busy the machine, and the
full length of a stop."""

import os
import signal
import threading
import time
import unittest

from support.desktop import DesktopSession, start_app
from support.stall import StallMeter

session = None


def setUpModule():
    global session
    session = unittest.enterModuleContext(DesktopSession())


class StallMeterTest(unittest.TestCase):
    def setUp(self):
        self.app = start_app(self, session)
        self.app.wait_for_window("Der Velmorant")

    def stop_for(self, seconds):
        os.kill(self.app.process.pid, signal.SIGSTOP)
        try:
            time.sleep(seconds)
        finally:
            os.kill(self.app.process.pid, signal.SIGCONT)

    def test_idle_program_reads_near_zero(self):
        with StallMeter(self.app) as meter:
            time.sleep(2)
            # pyatspi in this process goes on working beside the meter.
            self.assertEqual(self.app.active_window().title, "Der Velmorant")
        self.assertGreater(meter.answers, 20)
        self.assertLess(meter.longest, 0.1)

    def test_a_stopped_program_reads_the_length_of_the_stop(self):
        with StallMeter(self.app) as meter:
            time.sleep(0.3)
            self.stop_for(1.0)
            time.sleep(0.3)
        self.assertGreaterEqual(meter.longest, 1.0)
        self.assertLess(meter.longest, 3.0)

    def test_a_stop_going_on_at_the_end_counts_in_full(self):
        with StallMeter(self.app) as meter:
            time.sleep(0.3)
            os.kill(self.app.process.pid, signal.SIGSTOP)
            self.addCleanup(os.kill, self.app.process.pid, signal.SIGCONT)
            time.sleep(0.5)
            # Resumed only while the meter waits for the answer that ends the stall.
            timer = threading.Timer(1.0, os.kill, (self.app.process.pid, signal.SIGCONT))
            timer.start()
        timer.join()
        self.assertGreaterEqual(meter.longest, 1.5)
        self.assertEqual(self.app.active_window().title, "Der Velmorant")


if __name__ == "__main__":
    unittest.main()
