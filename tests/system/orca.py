"""Orca, the screen reader players use, in a test session: what it speaks is read from its
debug file.

Orca speaks through speech-dispatcher. The session runs a private one, on its own socket in the
session's runtime folder (where Orca's client looks for it), with a generic output module that
only appends each text to a file: no synthesiser and no sound device is needed. Without an audio
method speech-dispatcher loads no module at all, so it is given ALSA's null device, which
nothing is ever played on. Orca's debug file lists every item it hands to speech whole
(`SPEECH OUTPUT: '...'`), also the short ones that the next item interrupts, so the transcript
is read from there. With a fresh home Orca writes its default settings, speech on.
"""

import ast
import os
import re
import shutil

from desktop import DesktopError, _wait_until

REQUIRED_TOOLS = ("orca", "speech-dispatcher")
# What Orca says when it has started and listens to the desktop.
_READY = "Screen reader on."
# An item as Python writes a string (repr), then what Orca says of the voice.
_SPOKEN = re.compile(r"SPEECH OUTPUT: (?P<text>'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\")")

_SPEECHD_CONFIG = """CommunicationMethod "unix_socket"
SocketPath "default"
Timeout 0
LogLevel 3
LogDir "{logs}"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "de"
"""
_MODULE_CONFIG = """GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
AddVoice "de" "MALE1" "velmorant"
AddVoice "en" "MALE1" "velmorant"
"""


class ScreenReader:
    """Orca and its private speech-dispatcher in a started `Session`, until the session stops."""

    def __init__(self, session):
        missing = [tool for tool in REQUIRED_TOOLS if not shutil.which(tool)]
        if missing:
            raise DesktopError(f"missing for the screen reader: {', '.join(missing)} (run scripts/install-deps)")
        self.session = session
        self.debug_file = os.path.join(session.root, "orca-debug.out")
        self._start_speech(session)
        session._spawn("orca", ["orca", "--replace", "--debug-file", self.debug_file])
        _wait_until(lambda: _READY in self.spoken(), 30, lambda: "Orca to start:\n" + self._report())
        self._mark = len(self.spoken())

    def _start_speech(self, session):
        config = os.path.join(session.root, "speechd")
        logs = os.path.join(session.root, "speechd-logs")
        os.makedirs(os.path.join(config, "modules"))
        os.makedirs(logs)
        with open(os.path.join(config, "speechd.conf"), "w") as out:
            out.write(_SPEECHD_CONFIG.format(logs=logs))
        with open(os.path.join(config, "modules", "file.conf"), "w") as out:
            out.write(_MODULE_CONFIG.format(spoken=os.path.join(session.root, "speechd-spoken.txt")))
        session._spawn("speechd", ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config])
        socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        _wait_until(lambda: os.path.exists(socket), 10, lambda: "speech-dispatcher:\n" + session.log("speechd"))

    def spoken(self):
        """Every item Orca has spoken so far, in order."""
        try:
            with open(self.debug_file, errors="replace") as debug:
                text = debug.read()
        except FileNotFoundError:
            return []
        return [ast.literal_eval(match["text"]) for match in _SPOKEN.finditer(text)]

    def heard(self):
        """What Orca has spoken since the last call (or since it started), in order."""
        items = self.spoken()
        new, self._mark = items[self._mark :], len(items)
        return new

    def wait_to_hear(self, *texts, timeout=15):
        """Waits until each of `texts` has been spoken since the last `heard` (in any order);
        returns everything spoken since then, and marks it heard."""

        def all_spoken():
            items = self.spoken()[self._mark :]
            return all(any(text in item for item in items) for text in texts) and items

        items = _wait_until(
            all_spoken,
            timeout,
            lambda: f"Orca to speak {texts!r}; it spoke since:\n" + "\n".join(self.spoken()[self._mark :]),
        )
        self._mark += len(items)
        return items

    def _report(self):
        return "\n".join(
            f"--- {name}:\n{self.session.log(name)[-3000:]}" for name in ("orca", "speechd")
        )
