"""The music on the sound servers of today's desktops, beside the PulseAudio test of the reward
(test_reward): our march through a private PipeWire (pipewire-pulse with WirePlumber and a null
sink, recorded from its monitor), a PipeWire whose session manager hangs, and ALSA, the
synthesiser's way out when no sound server answers it: ALSA's pulse plugin still reaching the
server, or no sound card at all. Each run starts at the last question with its jump code."""

import glob
import os
import signal
import sys
import time
import unittest

from support.servers import alsa_to
from support.steps import RewardStage, RewardSteps
from support.tunes import built_march

CANNOT_PLAY = "Die Musik kann nicht abgespielt werden, weil "
# An error box must come well before the ~30 s a hanging sound server keeps a client waiting.
ERROR_BOX_WITHIN = 10


stage = RewardStage()


def setUpModule():
    stage.open(sound=("pipewire",))


class SoundServerTest(RewardSteps, unittest.TestCase):
    stage = stage

    def setUp(self):
        self.require("sound")
        self.server = stage.settings("sound")

    def assert_error_box(self, cause):
        """The error box names `cause` soon after the congratulations were called, and the dialog
        goes on: the run ends as usual."""
        called = time.monotonic()
        message = self.app.wait_for_message()
        waited = time.monotonic() - called
        print(f"\nthe error box came {waited:.1f} s after the congratulations were called", file=sys.stderr)
        self.assertEqual(message, CANNOT_PLAY + cause + ".")
        self.assertLess(waited, ERROR_BOX_WITHIN)
        self.app.key("Return")
        self.end_run()

    def test_our_march_plays_through_pipewire(self):
        recording = self.record()
        self.start(music=built_march())
        self.assert_music_plays_on(recording)
        self.end_run()

    def test_hung_session_manager_is_an_error_box(self):
        # WirePlumber links new streams; frozen, it leaves each one waiting for good.
        manager = int(self.server["SESSION_MANAGER_PID"])
        os.kill(manager, signal.SIGSTOP)
        self.addCleanup(os.kill, manager, signal.SIGCONT)
        self.start(music=built_march())
        self.assert_error_box("der Soundserver nicht antwortet")

    def test_alsa_plays_when_the_sound_server_is_out_of_reach(self):
        # The synthesiser's own PulseAudio way finds nothing at PULSE_SERVER; ALSA's default
        # device, the pulse plugin with the server's address, still reaches PipeWire.
        recording = self.record()
        self.start(music=built_march(), sound=False, alsa=alsa_to(self.server["PULSE_SERVER"]))
        self.assert_music_plays_on(recording, seconds=3)
        self.end_run()

    def test_no_sound_server_and_no_sound_card_is_an_error_box(self):
        cards = glob.glob("/dev/snd/pcmC*")
        if cards:
            self.skipTest(f"this machine has sound devices ({', '.join(cards)}): the test would play on them")
        # ALSA's default device is the first sound card, as on a desktop without a sound server.
        self.start(music=built_march(), sound=False, alsa="pcm.!default { type hw card 0 }\n")
        self.assert_error_box("weder ein Soundserver (PulseAudio oder PipeWire) noch ALSA erreichbar ist")


if __name__ == "__main__":
    unittest.main()
