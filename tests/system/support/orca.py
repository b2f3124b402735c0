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

Orca runs as a user of its own, never as the driver: at start it looks for other Orcas of its
user, and `--replace` would kill them, a developer's own screen reader among them; without it, a
second Orca of one user refuses to start. So each session claims one of a few system users
made for the tests (`_claim_orca_user`), held by a lock for as long as the session runs, which
lets tests run side by side, each with an Orca of its own. That user has its own home and
runtime folders and runs speech-dispatcher too; both of the session's buses admit it by name:
the session bus through its policy, the accessibility bus through a copy of the system's bus
configuration that at-spi-bus-launcher reads in a mount namespace of its own.
"""

import contextlib
import fcntl
import os
import pty
import pwd
import re
import subprocess
import tempfile
import threading
import tty

from .desktop import DesktopError, DesktopSession, _wait_until
from .processes import NO_LEAK_CHECK, with_asan_options

# What Orca says when it has started and listens to the desktop.
_READY = "Screen reader on."
# One spoken item a line: the text in quotes, then the voice ("{...}", "[{...}]" for flat review,
# or " voice=..." first). Echoed keys and characters have a blank before the voice: a player
# hears them, but they say nothing about the program, so they are left out.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(?P<text>.*?)'(?P<echo> ?)(?=\[?\{| voice=)")
# The language Orca finds on a text it is about to speak (Orca 43 logs it, and speaks on).
_LANGUAGE = re.compile(r"voice requested with language='(?P<language>[^']*)'")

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
# The test presses keys faster than a person: no press of a key within half a second of the
# same key (or Return, then KP_Enter, which Orca takes for the same) may count as a double press,
# which Orca binds to other commands (the status bar instead of the title, spelling a line).
# The debug file keeps what Orca speaks and the languages it finds (both logged as information),
# not the dump of every event: Orca must answer each key within the 100 ms that Qt waits before
# it hands the key to the program itself (Orca's KP_Enter would press the default button).
_CUSTOMIZATIONS = """import orca.debug
import orca.settings
orca.settings.doubleClickTimeout = 0
orca.debug.debugLevel = orca.debug.LEVEL_INFO
"""


# The system users Orca runs as, one for each Orca running at once on the machine.
_ORCA_USERS = [f"velmorant-orca{slot}" for slot in range(1, 17)]
_LOCKS = os.path.join(tempfile.gettempdir(), "velmorant-orca-users")
_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The launcher reads the first of these that exists.
_ACCESSIBILITY_CONFIGS = ("/etc/at-spi2/accessibility.conf", "/usr/share/defaults/at-spi2/accessibility.conf")
_ADMIT_ROOT = '<allow user="root"/>'


def _claim_orca_user():
    """A user for one Orca: (its passwd entry, the lock that holds it until closed). A user is
    free when no other session holds its lock and none of its processes runs (one left by a
    killed test is never ours to stop: that user is passed over)."""
    if os.geteuid() != 0:
        raise DesktopError("Orca runs as a user of its own, which only root can create and switch to: run the test as root")
    try:
        os.mkdir(_LOCKS, 0o700)
    except FileExistsError:
        pass
    info = os.lstat(_LOCKS)
    if info.st_uid != 0 or (info.st_mode & 0o7777) != 0o700 or not os.path.isdir(_LOCKS) or os.path.islink(_LOCKS):
        raise DesktopError(f"{_LOCKS} is not a folder of root's alone: the Orca users cannot be claimed safely")
    for name in _ORCA_USERS:
        lock = os.open(os.path.join(_LOCKS, name), os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            os.close(lock)
            continue
        user = _system_user(name)
        if subprocess.run(["pgrep", "-u", str(user.pw_uid)], stdout=subprocess.DEVNULL).returncode == 0:
            os.close(lock)
            continue
        return user, lock
    raise DesktopError(f"all {len(_ORCA_USERS)} Orca users are busy (other tests, or processes left by killed ones)")


def _system_user(name):
    """The passwd entry of system user `name`, made if missing: no home, no login, no password."""
    try:
        return pwd.getpwnam(name)
    except KeyError:
        pass
    made = subprocess.run(
        ["useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
         "--shell", "/usr/sbin/nologin", "--comment", "Orca of the Velmorant tests", name],
        capture_output=True,
        text=True,
    )
    if made.returncode not in (0, 9):  # 9: made meanwhile by a session that has since ended
        raise DesktopError(f"the user {name} for Orca could not be made: {made.stderr.strip()}")
    return pwd.getpwnam(name)


class OrcaSession(DesktopSession):
    """Xvfb + openbox + the buses, with Orca and its private speech-dispatcher, both run as a
    user of their own."""

    required_tools = (*DesktopSession.required_tools, "orca", "speech-dispatcher", "useradd", "setpriv", "unshare", "pgrep")

    def _start(self):
        self.orca_user, self._user_lock = _claim_orca_user()
        self.bus_guests = (self.orca_user.pw_name,)
        super()._start()
        self._orca_env = self._guest_folders()
        self.debug_file = os.path.join(self.root, "orca-debug.out")
        self._items, self._languages, self._read = [], set(), 0
        self._start_speech()
        terminal = self._copy_terminal_to(self.debug_file)
        self._spawn("orca", self._as_orca(["orca", "--debug-file", terminal]), env=self._orca_env)
        _wait_until(lambda: _READY in self.spoken(), 30, lambda: "Orca to start:\n" + self._report())
        self._mark = len(self.spoken())

    def _as_orca(self, argv):
        user = self.orca_user
        return ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "--", *argv]

    def _guest_folders(self):
        """Orca's own home and runtime folder; returns its environment. The session's folders
        let it through to the buses' sockets without listing them."""
        bus_folder = os.path.dirname(re.search(r"unix:path=([^,;]+)", self.a11y_address)[1])
        for path in (self.root, self.env["XDG_RUNTIME_DIR"], bus_folder):
            os.chmod(path, 0o711)
        guest = os.path.join(self.root, "orca")
        home, runtime = os.path.join(guest, "home"), os.path.join(guest, "runtime")
        os.mkdir(guest, 0o711)
        os.mkdir(runtime)
        settings = os.path.join(home, ".local", "share", "orca")
        os.makedirs(settings)
        with open(os.path.join(settings, "orca-customizations.py"), "w") as out:
            out.write(_CUSTOMIZATIONS)
        for top in (home, runtime):
            os.chmod(top, 0o700)
            for folder, _subfolders, files in os.walk(top):
                for path in (folder, *(os.path.join(folder, name) for name in files)):
                    os.chown(path, self.orca_user.pw_uid, self.orca_user.pw_gid)
        return dict(
            self.env,
            HOME=home,
            XDG_RUNTIME_DIR=runtime,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            AT_SPI_BUS_ADDRESS=self.a11y_address,
        )

    def _accessibility_bus_command(self):
        """The launcher, with a bus configuration that admits Orca's user beside root, laid
        over the system's in a mount namespace that only the launcher and its bus see."""
        system = next((path for path in _ACCESSIBILITY_CONFIGS if os.path.exists(path)), None)
        with open(system or _ACCESSIBILITY_CONFIGS[-1]) as config:
            text = config.read()
        if _ADMIT_ROOT not in text:
            raise DesktopError(f"{system} does not admit root as expected: the bus cannot admit Orca's user")
        ours = os.path.join(self.root, "accessibility.conf")
        with open(ours, "w") as out:
            out.write(text.replace(_ADMIT_ROOT, f'{_ADMIT_ROOT}<allow user="{self.orca_user.pw_name}"/>', 1))
        os.chmod(ours, 0o644)
        script = 'mount --bind "$0" "$1" && exec "$2" --launch-immediately --a11y=1'
        return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", script, ours, system, _LAUNCHER]

    def program_env(self):
        """With a screen reader listening, Qt hands every key to it first and keeps a copy of
        the events that it answered late, below any code of ours; leaks of our own are looked
        for in the sessions without one."""
        return with_asan_options(super().program_env(), NO_LEAK_CHECK)

    def _copy_terminal_to(self, path):
        """A pseudo-terminal whose output is copied to `path` as it comes; returns its name.
        Orca buffers its debug file in blocks, and would hold back the last items spoken before
        it falls silent, except on a terminal, which Python writes line by line."""
        main, other = pty.openpty()
        tty.setraw(other)  # every byte as written: no line endings translated
        name = os.ttyname(other)
        os.fchown(other, self.orca_user.pw_uid, -1)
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
        if getattr(self, "_user_lock", None) is not None:  # its processes are gone: free for another session
            os.close(self._user_lock)
            self._user_lock = None

    def _start_speech(self):
        home = self._orca_env["HOME"]
        config = os.path.join(home, "speechd")
        logs = os.path.join(home, "speechd-logs")
        for path in (config, os.path.join(config, "modules"), logs):
            os.mkdir(path)
            os.chown(path, self.orca_user.pw_uid, self.orca_user.pw_gid)
        with open(os.path.join(config, "speechd.conf"), "w") as out:
            out.write(_SPEECHD_CONFIG.format(logs=logs))
        with open(os.path.join(config, "modules", "file.conf"), "w") as out:
            out.write(_MODULE_CONFIG.format(spoken=os.path.join(logs, "spoken.txt")))
        self._spawn(
            "speechd",
            self._as_orca(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config]),
            env=self._orca_env,
        )
        socket = os.path.join(self._orca_env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        _wait_until(lambda: os.path.exists(socket), 10, lambda: "speech-dispatcher:\n" + self.log("speechd"))

    @contextlib.contextmanager
    def holding(self, modifier):
        """Holds `modifier` down while the block presses its keys, as a player's finger stays on
        Ctrl until the word is heard. Orca takes a caret move by the modifiers of the last key it
        has seen: a Ctrl let go before it takes the move (xdotool's "ctrl+Left" lets go at once)
        makes Ctrl+Left a move by one character, and Orca says the character."""
        subprocess.run(["xdotool", "keydown", modifier], env=self.env, check=True)
        try:
            yield
        finally:
            subprocess.run(["xdotool", "keyup", modifier], env=self.env, check=True)

    def spoken(self):
        """Every item Orca has spoken so far, in order; runs of blanks as one, as they sound."""
        self._read_debug_file()
        return self._items

    def languages(self):
        """The languages Orca has found on the texts it spoke, each once ("" for none)."""
        self._read_debug_file()
        return self._languages

    def _read_debug_file(self):
        """Reads on where the last call stopped; a line still being written waits for the next."""
        try:
            with open(self.debug_file, "rb") as debug:
                debug.seek(self._read)
                chunk = debug.read()
        except FileNotFoundError:
            return
        complete = chunk.rfind(b"\n") + 1
        self._read += complete
        for line in chunk[:complete].decode(errors="replace").splitlines():
            if (match := _SPOKEN.search(line)) and not match["echo"]:
                self._items.append(" ".join(match["text"].split()))
            elif match := _LANGUAGE.search(line):
                self._languages.add(match["language"] if match["language"] != "None" else "")

    def heard(self):
        """What Orca has spoken since the last call (or since it started), in order."""
        items = self.spoken()
        new, self._mark = items[self._mark :], len(items)
        return new

    def wait_for_item(self, text, timeout=15):
        """Waits until Orca speaks `text` as an item of its own; returns the items up to it, now
        heard."""
        return self._wait_for(lambda items: items[: items.index(text) + 1] if text in items else None, repr(text), timeout)

    def wait_to_hear(self, *texts, timeout=15):
        """Waits until each of `texts` has been spoken (within one item each, in any order) since
        what was heard before; returns the items up to the last one needed, now heard."""

        def up_to_the_last_needed(items):
            missing = set(texts)
            for end, item in enumerate(items, start=1):
                missing = {text for text in missing if text not in item}
                if not missing:
                    return items[:end]
            return None

        return self._wait_for(up_to_the_last_needed, repr(texts), timeout)

    def next_item(self, timeout=15):
        """Waits for the next item Orca speaks; returns it, now heard."""
        return self._wait_for(lambda items: items[:1] or None, "anything", timeout)[0]

    def _wait_for(self, needed, what, timeout):
        """Waits until `needed` finds what it looks for in the items spoken since those heard and
        returns them (the items up to it); they are heard then."""
        items = _wait_until(
            lambda: needed(self.spoken()[self._mark :]),
            timeout,
            lambda: f"Orca to speak {what}; it spoke since:\n" + "\n".join(self.spoken()[self._mark :]),
        )
        self._mark += len(items)
        return items

    def _report(self):
        return "\n".join(
            f"--- {name}:\n{self.log(name)[-3000:]}" for name in ("orca", "speechd")
        )
