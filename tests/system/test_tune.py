"""Our march, musik1.mid as the build composes it beside the program: a plain Standard MIDI File
that every reader takes, and, rendered by FluidSynth with the SoundFont the program uses, 20 to
40 seconds of music without a silent stretch."""

import os
import subprocess
import tempfile
import unittest

from support.sound import audible_seconds, loudness_per_second
from support.tunes import built_march, plain_midi_defects, render


class MarchTest(unittest.TestCase):
    def test_is_a_plain_standard_midi_file(self):
        self.assertEqual(plain_midi_defects(built_march()), [])

    def test_the_check_finds_what_a_plain_file_must_not_have(self):
        good = built_march()
        tempo = good.index(b"\xff\x51\x03")
        cases = (
            (good[:8] + b"\x00\x02" + good[10:], "format 2"),
            (good[:tempo] + b"\xff\x51\x04" + good[tempo + 3 :], "tempo event of 4 bytes"),
            (good[:tempo] + good[tempo + 1 :], "without a status"),  # running status after a meta event
            (good[:-10], "there)"),
        )
        for data, complaint in cases:
            with self.subTest(complaint):
                self.assertIn(complaint, " ".join(plain_midi_defects(data)))

    def test_fluidsynth_plays_20_to_40_seconds_without_silent_stretches(self):
        folder = tempfile.mkdtemp(prefix="velmorant-march-")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        midi, wav = os.path.join(folder, "musik1.mid"), os.path.join(folder, "musik1.wav")
        with open(midi, "wb") as out:
            out.write(built_march())
        render(midi, wav)
        loudness = loudness_per_second(wav)
        sounding = audible_seconds(loudness)
        self.assertTrue(sounding, "the rendering is silent")
        length = sounding[-1] + 1
        print(f"\nthe march sounds for {length} s, loudest sample {max(loudness)} of 32767", flush=True)
        self.assertGreaterEqual(length, 20)
        self.assertLessEqual(length, 40)
        self.assertEqual(sounding, list(range(length)), "a silent second inside the march")
        self.assertGreater(max(loudness), 0.05 * 32767)


if __name__ == "__main__":
    unittest.main()
