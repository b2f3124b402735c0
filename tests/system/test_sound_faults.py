"""The music when the sound server hangs, in the real program: a private PulseAudio stopped with
SIGSTOP at the congratulations and during playback. The window must keep answering (measured
over the accessibility bus), retries must cost no threads or memory and name the true cause, the
music must come once the server answers again, and the program must end while it hangs."""

import os
import signal
import sys
import time
import unittest

from support.processes import NO_LEAK_CHECK, status_kb, task_count, with_asan_options
from support.quiz import CONGRATULATIONS, INFO, MEMBERSHIP
from support.stall import StallMeter
from support.steps import RewardStage, RewardSteps
from support.tunes import organ_midi

HANGING = "Die Musik kann nicht abgespielt werden, weil der Soundserver nicht antwortet."
RETRIES = 20
# The window did freeze for 1.7 s at every showing; it never stops answering for longer than this
# while the server hangs. Normal work (painting the dialog, showing the error box) takes some
# 10 ms, and the meter leaves out what a busy machine made the program wait for a CPU.
STALL_BOUND = 0.1
EXIT_BOUND = 2.0

stage = RewardStage()


def setUpModule():
    # Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB, which would hide
    # what the retries keep; without it the resident memory tells.
    if "ASAN_OPTIONS" in os.environ:
        os.environ["ASAN_OPTIONS"] += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    stage.open()


class SoundFaultTest(RewardSteps, unittest.TestCase):
    stage = stage

    def setUp(self):
        self.require("sound")
        with open(os.path.join(stage.settings("sound")["DIR"], "pulseaudio.pid")) as pid_file:
            self.server_pid = int(pid_file.read())

    def stop_server(self):
        os.kill(self.server_pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.server_pid, signal.SIGCONT)

    def test_hung_server_at_the_congratulations(self):
        self.stop_server()
        self.start(music=organ_midi(4), printing=False)
        self.assertEqual(self.app.wait_for_message(), HANGING)
        pid = self.app.process.pid
        with StallMeter(self.app) as meter:
            for retry in range(1, RETRIES + 1):
                if retry == 2:
                    tasks, resident = task_count(pid), status_kb(pid, "VmRSS")
                self.app.key("Return")
                self.wait_for_congratulations()
                self.app.close_active_window()  # the driver shows the dialog again: it tries again
                self.assertEqual(self.app.wait_for_message(), HANGING, f"retry {retry}")
        grown_kb = status_kb(pid, "VmRSS") - resident
        print(
            f"\nlongest stall {meter.longest * 1000:.0f} ms over {RETRIES} showings; threads "
            f"{tasks} -> {task_count(pid)}, resident memory {grown_kb:+d} KB",
            file=sys.stderr,
        )
        self.assertLess(meter.longest, STALL_BOUND, "the window froze while the sound server hung")
        # The program's own workers come and go (fewer at the end is no fault); retries that left
        # threads behind would add up.
        self.assertLessEqual(task_count(pid), tasks, "retries left threads behind")
        self.assertLess(grown_kb, 4096, "retries left memory behind")

        # Once the server answers again, the next showing plays.
        os.kill(self.server_pid, signal.SIGCONT)
        # parecord's first frames tell that the server answers.
        recording = self.record(os.path.join(self.workdir, "after.wav"))
        self.app.key("Return")
        self.wait_for_congratulations()
        self.app.close_active_window()
        self.wait_for_congratulations()
        self.assert_no_box_follows(CONGRATULATIONS)
        recording.wait_for_sound(0.05)
        recording.stop()
        self.assertGreater(recording.max_level(), 0.05, "no music once the sound server answered again")
        self.end_run()

    def test_program_ends_while_the_server_hangs_during_playback(self):
        # The two seconds are the program's: LeakSanitizer's scan at the exit, which a busy machine
        # stretches, stays out. tst_mediaplayer checks this ending for leaks.
        options = with_asan_options(os.environ, NO_LEAK_CHECK)["ASAN_OPTIONS"]
        self.start(music=organ_midi(10), printing=False, environment={"ASAN_OPTIONS": options})
        recording = self.record(os.path.join(self.workdir, "playing.wav"))
        self.wait_for_congratulations()
        recording.wait_for_sound(0.05)
        recording.stop()
        self.assertGreater(recording.max_level(), 0.05, "the music does not play")
        self.stop_server()  # from now on every call into the server waits, the audio thread's too
        self.app.key("alt+e")
        self.app.wait_for_window(MEMBERSHIP)
        self.app.key("Return")
        self.app.wait_for_window(INFO)
        self.app.key("Return")
        asked = time.monotonic()
        status = self.app.wait_exit(timeout=10)
        ended_after = time.monotonic() - asked
        print(f"\nthe program ended {ended_after * 1000:.0f} ms after the last key", file=sys.stderr)
        self.assertEqual(status, 0)
        self.assertLess(ended_after, EXIT_BOUND)


if __name__ == "__main__":
    unittest.main()
