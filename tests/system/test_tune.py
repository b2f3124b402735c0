"""Our march, musik1.mid as the build composes it beside the program: a plain Standard MIDI File
that every reader takes, and, rendered by FluidSynth with the SoundFont the program uses, 20 to
40 seconds of music without a silent stretch."""

import array
import os
import struct
import subprocess
import tempfile
import unittest
import wave

SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
# About -40 dB of full scale in 16-bit samples: quieter counts as silence.
AUDIBLE = 330


def built_march():
    """The bytes of musik1.mid beside the program under test."""
    binary = os.environ.get("VELMORANT_BIN")
    if not binary:
        raise unittest.SkipTest("VELMORANT_BIN names no program build (ctest sets it)")
    path = os.path.join(os.path.dirname(binary), "musik1.mid")
    if not os.path.isfile(path):
        raise AssertionError(f"the build composes musik1.mid beside the program, and {path} is missing")
    with open(path, "rb") as march:
        return march.read()


def plain_midi_defects(data):
    """What keeps `data` from being a plain Standard MIDI File: format 0 or 1, ticks per quarter,
    every track ending in its end event, tempo events of three bytes, running status only between
    channel events, no system-exclusive data. Returns a list of complaints."""
    defects = []
    if data[:4] != b"MThd" or struct.unpack(">I", data[4:8])[0] != 6:
        return ["no MIDI header"]
    midi_format, track_count, division = struct.unpack(">HHH", data[8:14])
    if midi_format not in (0, 1) or (midi_format == 0 and track_count != 1):
        defects.append(f"format {midi_format} with {track_count} tracks")
    if division == 0 or division & 0x8000:
        defects.append(f"time base {division:#x}")
    pos, tracks = 14, 0
    while pos < len(data):
        kind, length = data[pos : pos + 4], struct.unpack(">I", data[pos + 4 : pos + 8])[0]
        body, pos = data[pos + 8 : pos + 8 + length], pos + 8 + length
        if kind != b"MTrk" or len(body) != length:
            defects.append(f"chunk {kind!r} of {length} bytes ({len(body)} there)")
            continue
        tracks += 1
        defects += [f"track {tracks}: {defect}" for defect in _track_defects(body)]
    if tracks != track_count:
        defects.append(f"{tracks} tracks, the header says {track_count}")
    return defects


def _track_defects(track):
    def variable_length():
        nonlocal pos
        value = 0
        for _ in range(4):
            byte = track[pos]
            pos += 1
            value = value << 7 | byte & 0x7F
            if not byte & 0x80:
                return value
        raise IndexError("variable length of more than four bytes")

    pos, running, ended = 0, None, False
    try:
        while pos < len(track) and not ended:
            variable_length()
            status = track[pos]
            if status & 0x80:
                pos += 1
            elif running is None:
                return [f"data byte {status:#x} without a status at byte {pos}"]
            else:
                status = running
            if status == 0xFF:
                kind = track[pos]
                pos += 1
                length = variable_length()
                if kind == 0x51 and length != 3:
                    return [f"tempo event of {length} bytes"]
                pos += length
                ended = kind == 0x2F
                running = None  # a meta event ends running status in a plain file
            elif status >= 0xF0:
                return [f"system event {status:#x}"]
            else:
                running = status
                pos += 1 if status & 0xE0 == 0xC0 else 2
    except IndexError as error:
        return [f"cut short ({error})"]
    if not ended:
        return ["no end of track"]
    return [] if pos == len(track) else [f"{len(track) - pos} bytes after the end of track"]


def render(midi_path, wav_path):
    """FluidSynth renders the file as fast as it can, without a sound device."""
    subprocess.run(
        ["fluidsynth", "-n", "-i", "-q", "-r", "44100", "-F", wav_path, SOUND_FONT, midi_path],
        capture_output=True,
        check=True,
        timeout=120,
    )


def loudness_per_second(wav_path):
    """The loudest sample of each whole second of a 16-bit WAV file."""
    with wave.open(wav_path) as recording:
        rate, channels = recording.getframerate(), recording.getnchannels()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    second = rate * channels
    return [max(map(abs, samples[at : at + second])) for at in range(0, len(samples) - second + 1, second)]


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
        sounding = [second for second, loudest in enumerate(loudness) if loudest > AUDIBLE]
        self.assertTrue(sounding, "the rendering is silent")
        length = sounding[-1] + 1
        print(f"\nthe march sounds for {length} s, loudest sample {max(loudness)} of 32767", flush=True)
        self.assertGreaterEqual(length, 20)
        self.assertLessEqual(length, 40)
        self.assertEqual(sounding, list(range(length)), "a silent second inside the march")
        self.assertGreater(max(loudness), 0.05 * 32767)


if __name__ == "__main__":
    unittest.main()
