"""The music when the sound server hangs, in the real program: a private PulseAudio stopped with
SIGSTOP at the congratulations and during playback. The window must keep answering (measured
over the accessibility bus), retries must cost no threads or memory and name the true cause, the
music must come once the server answers again, and the program must end while it hangs."""

import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

import test_reward
from desktop import DesktopSession
from stall import StallMeter
from test_reward import CONGRATULATIONS, Recording, organ_midi, servers, skipped

HANGING = "Die Musik kann nicht abgespielt werden, weil der Soundserver nicht antwortet."
RETRIES = 20
# The window did freeze for 1.7 s at every showing; it never stops answering for longer than this
# while the server hangs. Normal work (painting the dialog, showing the error box) takes some
# 10 ms, and the meter leaves out what a busy machine made the program wait for a CPU.
STALL_BOUND = 0.1
EXIT_BOUND = 2.0

sound_folder = None


def setUpModule():
    global sound_folder
    # Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB, which would hide
    # what the retries keep; without it the resident memory tells.
    if "ASAN_OPTIONS" in os.environ:
        os.environ["ASAN_OPTIONS"] += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    test_reward.session = unittest.enterModuleContext(DesktopSession())
    folder = tempfile.mkdtemp(prefix="velmorant-sound-faults-")
    unittest.addModuleCleanup(shutil.rmtree, folder, True)
    sound_folder = os.path.join(folder, "sound")
    test_reward.start_server("sound", "sound-server", sound_folder)


def task_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


class SoundFaultTest(unittest.TestCase):
    # The reward tests' way through the last question and out again (not their tests: the class
    # itself stays out of this module).
    start = test_reward.RewardTest.start
    wait_for_congratulations = test_reward.RewardTest.wait_for_congratulations
    end_run = test_reward.RewardTest.end_run
    assert_no_box_follows = test_reward.RewardTest.assert_no_box_follows

    def setUp(self):
        if "sound" not in servers:
            self.skipTest(skipped["sound"])
        with open(os.path.join(sound_folder, "pulseaudio.pid")) as pid_file:
            self.server_pid = int(pid_file.read())

    def stop_server(self):
        os.kill(self.server_pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.server_pid, signal.SIGCONT)

    def record(self, name):
        recording = Recording(os.path.join(self.workdir, name))
        self.addCleanup(recording.stop)
        return recording

    def test_hung_server_at_the_congratulations(self):
        self.stop_server()
        self.start(music=organ_midi(4), printing=False)
        self.assertEqual(self.app.wait_for_message(), HANGING)
        pid = self.app.process.pid
        with StallMeter(self.app) as meter:
            for retry in range(1, RETRIES + 1):
                if retry == 2:
                    tasks, resident = task_count(pid), resident_kb(pid)
                self.app.key("Return")
                self.wait_for_congratulations()
                self.app.close_active_window()  # the driver shows the dialog again: it tries again
                self.assertEqual(self.app.wait_for_message(), HANGING, f"retry {retry}")
        grown_kb = resident_kb(pid) - resident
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
        recording = self.record("after.wav")  # parecord's first frames tell that the server answers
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
        options = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0")))
        self.start(music=organ_midi(10), printing=False, environment={"ASAN_OPTIONS": options})
        recording = self.record("playing.wav")
        self.wait_for_congratulations()
        recording.wait_for_sound(0.05)
        recording.stop()
        self.assertGreater(recording.max_level(), 0.05, "the music does not play")
        self.stop_server()  # from now on every call into the server waits, the audio thread's too
        self.app.key("alt+e")
        self.app.wait_for_window("Larvinor e.V.")
        self.app.key("Return")
        self.app.wait_for_window("Info")
        self.app.key("Return")
        asked = time.monotonic()
        status = self.app.wait_exit(timeout=10)
        ended_after = time.monotonic() - asked
        print(f"\nthe program ended {ended_after * 1000:.0f} ms after the last key", file=sys.stderr)
        self.assertEqual(status, 0)
        self.assertLess(ended_after, EXIT_BOUND)


if __name__ == "__main__":
    unittest.main()
