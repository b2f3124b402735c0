"""MIDI files: small ones of our own written for a test, our march as the build composes it
beside the program, what makes a file a plain Standard MIDI File, and FluidSynth's rendering."""

import os
import struct
import subprocess
import unittest

SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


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


def midi_file(track, ticks_per_beat=96):
    """A Standard MIDI File of format 0 with the one `track` (its events, end of track included)."""
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat) + b"MTrk" + struct.pack(">I", len(track)) + track


def organ_midi(seconds):
    """One organ chord held for `seconds` (96 ticks a beat, 120 beats a minute)."""
    ticks = 192 * seconds
    length = bytes([0x80 | ticks >> 14 & 0x7F, 0x80 | ticks >> 7 & 0x7F, ticks & 0x7F])
    return midi_file(
        bytes([0x00, 0xC0, 19, 0x00, 0x90, 60, 110, 0x00, 64, 110, 0x00, 67, 110])
        + length
        + bytes([0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0, 0x00, 0xFF, 0x2F, 0x00])
    )


def piano_arpeggio():
    """C, E, G on a piano, a quarter note each."""
    notes = b"".join(bytes([0x00, 0x90, key, 100, 0x60, 0x80, key, 0]) for key in (60, 64, 67))
    return midi_file(bytes([0x00, 0xC0, 0]) + notes + bytes([0x00, 0xFF, 0x2F, 0x00]))
