"""Orca, the screen reader players use, in a test session: what it speaks is read from its
debug file.

Orca speaks through speech-dispatcher. The session runs a private one, on its own socket in the
session's runtime folder (where Orca's client looks for it), with a generic output module that
only appends each text to a file: no synthesiser and no sound device is needed. Without an audio
method speech-dispatcher loads no module at all, so it is given ALSA's null device, which
nothing is ever played on. Orca's debug file (see `_copy_terminal_to`) lists every item it
hands to speech whole (`SPEECH OUTPUT: '...'`), also the short ones that the next item
interrupts, so the transcript is read from there. With a fresh home Orca writes its default
settings, speech on.
"""

import os
import pty
import re
import threading
import tty

from desktop import DesktopSession, _wait_until

# What Orca says when it has started and listens to the desktop.
_READY = "Screen reader on."
# One spoken item a line: the text in quotes, then the voice ("{...}", or " voice=..." first).
# Echoed keys and characters have a blank before the voice: a player hears them, but they say
# nothing about the program, so they are left out.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(?P<text>.*?)'(?=\{| voice=)", re.M)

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


class OrcaSession(DesktopSession):
    """Xvfb + openbox + the buses, with Orca and its private speech-dispatcher."""

    required_tools = (*DesktopSession.required_tools, "orca", "speech-dispatcher")

    def _start(self):
        super()._start()
        self.debug_file = os.path.join(self.root, "orca-debug.out")
        self._start_speech()
        terminal = self._copy_terminal_to(self.debug_file)
        self._spawn("orca", ["orca", "--replace", "--debug-file", terminal])
        _wait_until(lambda: _READY in self.spoken(), 30, lambda: "Orca to start:\n" + self._report())
        self._mark = len(self.spoken())

    def program_env(self):
        """With a screen reader listening, Qt hands every key to it first and keeps a copy of
        the events that it answered late, below any code of ours; leaks of our own are looked
        for in the sessions without one."""
        env = super().program_env()
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        return env

    def _copy_terminal_to(self, path):
        """A pseudo-terminal whose output is copied to `path` as it comes; returns its name.
        Orca buffers its debug file in blocks, and would hold back the last items spoken before
        it falls silent, except on a terminal, which Python writes line by line."""
        main, other = pty.openpty()
        tty.setraw(other)  # every byte as written: no line endings translated
        name = os.ttyname(other)
        self._terminal = other  # kept open: the copy must not end before Orca opens it

        def copy():
            with open(path, "ab") as out:
                while True:
                    try:
                        chunk = os.read(main, 65536)
                    except OSError:  # every writer has closed it
                        break
                    out.write(chunk)
                    out.flush()
            os.close(main)

        threading.Thread(target=copy, daemon=True).start()
        return name

    def stop(self):
        super().stop()
        if getattr(self, "_terminal", None) is not None:
            os.close(self._terminal)
            self._terminal = None

    def _start_speech(self):
        config = os.path.join(self.root, "speechd")
        logs = os.path.join(self.root, "speechd-logs")
        os.makedirs(os.path.join(config, "modules"))
        os.makedirs(logs)
        with open(os.path.join(config, "speechd.conf"), "w") as out:
            out.write(_SPEECHD_CONFIG.format(logs=logs))
        with open(os.path.join(config, "modules", "file.conf"), "w") as out:
            out.write(_MODULE_CONFIG.format(spoken=os.path.join(self.root, "speechd-spoken.txt")))
        self._spawn("speechd", ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        _wait_until(lambda: os.path.exists(socket), 10, lambda: "speech-dispatcher:\n" + self.log("speechd"))

    def spoken(self):
        """Every item Orca has spoken so far, in order; runs of blanks as one, as they sound."""
        try:
            with open(self.debug_file, errors="replace") as debug:
                text = debug.read()
        except FileNotFoundError:
            return []
        return [" ".join(match["text"].split()) for match in _SPOKEN.finditer(text)]

    def heard(self):
        """What Orca has spoken since the last call (or since it started), in order."""
        items = self.spoken()
        new, self._mark = items[self._mark :], len(items)
        return new

    def wait_to_hear(self, *texts, timeout=15):
        """Waits until each of `texts` has been spoken (within one item each, in any order) since
        what was heard before; returns the items up to the last one needed, now heard."""

        def spoken_up_to_the_last_needed():
            items = self.spoken()[self._mark :]
            missing = set(texts)
            for end, item in enumerate(items, start=1):
                missing = {text for text in missing if text not in item}
                if not missing:
                    return items[:end]
            return None

        items = _wait_until(
            spoken_up_to_the_last_needed,
            timeout,
            lambda: f"Orca to speak {texts!r}; it spoke since:\n" + "\n".join(self.spoken()[self._mark :]),
        )
        self._mark += len(items)
        return items

    def _report(self):
        return "\n".join(
            f"--- {name}:\n{self.log(name)[-3000:]}" for name in ("orca", "speechd")
        )
