"""The private print and sound servers of scripts/ (print-server, sound-server), and the program's
environment that points at them, or at a socket where nothing listens: no test reaches the
machine's own printers or sound."""

import os
import shutil
import subprocess
import tempfile

SOURCE_DIR = os.environ.get("VELMORANT_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "..")
SCRIPTS = {"sound": "sound-server", "print": "print-server"}


def alsa_to(server=None):
    """An ALSA configuration whose default device is the PulseAudio protocol, at `server` or at
    PULSE_SERVER: ALSA, the synthesiser's second way out, then reaches no sound card either."""
    where = f' server "{server}"' if server else ""
    return f"pcm.!default {{ type pulse{where} }}\nctl.!default {{ type pulse{where} }}\n"


ALSA_TO_PULSE_SERVER = alsa_to()


def run_script(name, *arguments, check=False):
    return subprocess.run(
        [os.path.join(SOURCE_DIR, "scripts", name), *arguments],
        capture_output=True,
        text=True,
        timeout=120,
        check=check,
    )


class PrivateServers:
    """Servers started in a folder of their own, each stopped by `stop()` (or at the end of a
    `with`). `settings[kind]` holds what the script printed (KEY -> value) and DIR, its folder;
    `missing[kind]` why that server is not there."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="velmorant-servers-")
        os.chmod(self.folder, 0o755)  # CUPS runs its filters as the user lp, who must reach the spool inside
        self.settings = {}
        self.missing = {}
        self._started = []

    def start(self, kind, *arguments):
        """Starts the "sound" or "print" server, with the script's `arguments` after DIR."""
        script = SCRIPTS[kind]
        if kind == "print" and os.geteuid() != 0:
            self.missing[kind] = "the private CUPS server needs root: the cups-pdf backend runs as root"
            return
        folder = os.path.join(self.folder, kind)
        started = run_script(script, "start", folder, *arguments)
        self._started.append((script, folder))  # a failed start may leave a server behind too
        if started.returncode != 0:
            self.missing[kind] = f"{script} did not start (status {started.returncode}): {started.stderr.strip()}"
            return
        self.settings[kind] = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
        self.settings[kind]["DIR"] = folder

    def stop(self):
        while self._started:
            script, folder = self._started.pop()
            run_script(script, "stop", folder)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def program_environment(self, folder, sound=True, printing=True, alsa=ALSA_TO_PULSE_SERVER, cups_server=None):
        """The program's environment: the sound server (`sound`) and the print server (`printing`,
        its socket `cups_server` if given) where they run, else a socket in `folder` where
        nothing listens; `alsa` as ALSA's configuration, written into `folder`."""
        config, alsa_config = tempfile.mkstemp(prefix="asound-", suffix=".conf", dir=folder)
        with os.fdopen(config, "w") as out:
            out.write(alsa)
        nowhere = os.path.join(folder, "nothing-listens-here")
        sound = sound and "sound" in self.settings
        printing = printing and "print" in self.settings
        environment = {
            "ALSA_CONFIG_PATH": alsa_config,
            "PULSE_SERVER": self.settings["sound"]["PULSE_SERVER"] if sound else f"unix:{nowhere}",
            "CUPS_SERVER": (cups_server or self.settings["print"]["CUPS_SERVER"]) if printing else nowhere,
        }
        if printing:
            environment["CUPS_SERVERROOT"] = self.settings["print"]["CUPS_SERVERROOT"]
        return environment

    def cups(self, *argv):
        """A CUPS command on the private print server."""
        env = dict(os.environ, CUPS_SERVER=self.settings["print"]["CUPS_SERVER"])
        env["CUPS_SERVERROOT"] = self.settings["print"]["CUPS_SERVERROOT"]
        return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=120)


class ProgramSession:
    """A desktop session with `environment` added to the program's."""

    def __init__(self, session, environment):
        self._session = session
        self._environment = environment

    def __getattr__(self, name):
        return getattr(self._session, name)

    def program_env(self):
        return dict(self._session.program_env(), **self._environment)
