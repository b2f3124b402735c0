"""The private sound server's null sink, recorded: a WAV file to measure (`Recording`), or a
stream timed as it arrives (`FirstNote`); and what counts as sound."""

import array
import re
import subprocess
import threading
import time
import wave

from .processes import stop_process_group

SAMPLE_RATE = 44100
# About -40 dB of full scale in 16-bit samples: quieter counts as silence.
AUDIBLE = 330


def first_loud(data):
    """The index of the first 16-bit little-endian sample in `data` louder than AUDIBLE, or None."""
    samples = array.array("h", data[: len(data) // 2 * 2])
    return next((index for index, sample in enumerate(samples) if abs(sample) > AUDIBLE), None)


def loudness_per_second(wav_path):
    """The loudest sample of each whole second of a 16-bit WAV file."""
    with wave.open(wav_path) as recording:
        rate, channels = recording.getframerate(), recording.getnchannels()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    second = rate * channels
    return [max(map(abs, samples[at : at + second])) for at in range(0, len(samples) - second + 1, second)]


def audible_seconds(loudness):
    """The seconds of `loudness_per_second` that are not silent."""
    return [second for second, loudest in enumerate(loudness) if loudest > AUDIBLE]


class Recording:
    """parecord on the null sink's monitor of the sound server `sound` (what scripts/sound-server
    printed), into a WAV file; returns once it records."""

    def __init__(self, sound, path):
        self.path = path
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
        stats = subprocess.run(["sox", self.path, "-n", "stats"], capture_output=True, text=True, timeout=120)
        match = re.search(r"Max level\s+([0-9.]+)", stats.stderr)
        return float(match.group(1)) if match else -1.0

    def wait_for_the_end_of_the_music(self, silence=2.0, timeout=90):
        """Waits until sound has been recorded and `silence` seconds of silence have followed it.
        Returns the 16-bit samples of the piece: from its first to its last above AUDIBLE."""
        deadline = time.monotonic() + timeout
        while True:
            samples = array.array("h", (self._samples() or b"")[: self.frames_so_far() * 4])
            loud = [index for index, sample in enumerate(samples) if abs(sample) > AUDIBLE]
            if loud and len(samples) - loud[-1] >= silence * SAMPLE_RATE * 2:
                return samples[loud[0] : loud[-1] + 1]
            if time.monotonic() > deadline:
                raise AssertionError(f"the music did not end within {timeout} s")
            time.sleep(0.5)

    def first_loud_frame(self):
        """The first frame louder than AUDIBLE, or None."""
        index = first_loud(self._samples() or b"")
        return None if index is None else index // 2


class FirstNote(threading.Thread):
    """The null sink's monitor as a raw stream, read as it comes: the time the first loud sample
    after `armed_at` was played. (A WAV file tells what was played, not when.)"""

    def __init__(self, sound):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(
            ["parec", f"--server={sound['PULSE_SERVER']}", f"--device={sound['SOUND_SINK']}.monitor", "--raw",
             "--format=s16le", "--channels=1", f"--rate={SAMPLE_RATE}", "--latency-msec=5"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True,
        )
        self.first_loud = None
        self.armed_at = None

    def run(self):
        while True:
            chunk = self.process.stdout.read1(4096)
            now = time.monotonic()
            if not chunk:
                return
            if self.first_loud is not None or self.armed_at is None:
                continue
            index = first_loud(chunk)
            if index is not None:
                self.first_loud = now - (len(chunk) // 2 - index) / SAMPLE_RATE

    def stop(self):
        stop_process_group(self.process)
        self.join(2)
