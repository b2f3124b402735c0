"""Start-up of the real binary. Without a graphical session (no X server, none answering, no
Wayland compositor) it says in German what is missing, ends with status 1 and leaves no core
behind. Qt's own command-line options (-reverse, -stylesheet, -qwindowtitle, -platform) change
nothing: the welcome window shows on the session's display and looks the same as without them."""

import os
import resource
import subprocess
import tempfile
import unittest

from PIL import Image, ImageChops

from support.desktop import App, DesktopSession, empty_workdir
from support.processes import with_asan_options
from support.quiz import TITLE, is_welcome

BINARY = os.environ.get("VELMORANT_BIN")
SESSION_NEEDED = "Der Velmorant braucht eine grafische Sitzung (X11 oder Wayland) und findet keine."
# A style sheet no one could miss: magenta everywhere, green text.
LOUD_STYLE = "* { background-color: #ff00ff; color: #00ff00; }\n"


def cores(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith("core"))


def unused_x_display():
    """A display number no X server has claimed on this machine."""
    number = 90
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


def without_display(test, **settings):
    """The environment of a console login: no display variables, no Qt platform, an empty runtime
    folder of its own (so no compositor socket), then `settings` (None removes a variable)."""
    env = {
        key: value
        for key, value in os.environ.items()
        if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")
    }
    runtime = tempfile.mkdtemp(prefix="velmorant-runtime-")
    test.addCleanup(os.rmdir, runtime)
    env["XDG_RUNTIME_DIR"] = runtime
    # The sanitizers switch core dumps off for their own reasons; a crash here is to leave one.
    env = with_asan_options(env, "disable_coredump=0")
    for key, value in settings.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


def run_dumping_cores(argv, workdir, env):
    """Runs `argv` in `workdir` with no limit on the size of a core file."""

    def unlimited_cores():
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    return subprocess.run(
        argv, cwd=workdir, env=env, preexec_fn=unlimited_cores, stdin=subprocess.DEVNULL,
        capture_output=True, text=True, timeout=120,
    )


class NoDisplayTest(unittest.TestCase):
    def setUp(self):
        if not BINARY:
            self.skipTest("VELMORANT_BIN names no program to test (ctest sets it)")
        # A process that aborts here must leave a core in its folder, else "no core" proves nothing.
        workdir = empty_workdir(self)
        run_dumping_cores(["sh", "-c", "kill -s ABRT $$"], workdir, without_display(self))
        if not cores(workdir):
            with open("/proc/sys/kernel/core_pattern") as pattern:
                self.skipTest(f"an abort leaves no core in its folder here (core_pattern {pattern.read().strip()!r})")

    def test_says_what_is_missing_ends_with_status_1_and_leaves_no_core(self):
        x_display = unused_x_display()
        cases = [
            ("no DISPLAY", {}, ["X11: Die Variable DISPLAY ist nicht gesetzt.", "Wayland: Kein Compositor unter „wayland-0“ erreichbar."]),
            (f"DISPLAY={x_display}, no server", {"DISPLAY": x_display}, [f"X11: Kein X-Server unter „{x_display}“ erreichbar."]),
            ("QT_QPA_PLATFORM=wayland, no compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-7"},
             ["Wayland: Kein Compositor unter „wayland-7“ erreichbar."]),
            ("no runtime folder", {"XDG_RUNTIME_DIR": None}, ["Wayland: Die Variable XDG_RUNTIME_DIR ist nicht gesetzt."]),
        ]
        for name, settings, reasons in cases:
            with self.subTest(name):
                workdir = empty_workdir(self)
                result = run_dumping_cores([BINARY], workdir, without_display(self, **settings))
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(lines[0], SESSION_NEEDED, result.stderr)
                for reason in reasons:
                    self.assertIn(reason, lines)
                self.assertNotIn("Reinstalling", result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(cores(workdir), [])
        # Told to use Wayland alone, the program does not report on X11.
        result = run_dumping_cores([BINARY], empty_workdir(self), without_display(self, QT_QPA_PLATFORM="wayland"))
        self.assertNotIn("X11:", result.stderr)


class QtOptionsTest(unittest.TestCase):
    def test_qt_options_on_the_command_line_change_nothing(self):
        with DesktopSession() as session:
            style = os.path.join(session.root, "loud.qss")
            with open(style, "w") as out:
                out.write(LOUD_STYLE)
            plain = self.welcome_window(session, [BINARY], "plain")
            with_options = self.welcome_window(
                session,
                [BINARY, "-reverse", "-stylesheet", style, "-qwindowtitle", "Falsch", "-platform", "offscreen"],
                "options",
            )
        self.assertEqual(plain.size, with_options.size)
        self.assertIsNone(ImageChops.difference(plain, with_options).getbbox(), "the options changed the window")

    def welcome_window(self, session, command, name):
        """The welcome window of the program started by `command`, once its picture is steady."""
        app = App(session, empty_workdir(self), command=command)
        self.addCleanup(app.stop)
        app.start()
        app.wait_for_window(TITLE, where=is_welcome)
        # Shot until two shots in a row agree: the window has finished painting.
        previous = None
        for attempt in range(20):
            path = session.shoot_active_window(os.path.join(session.root, f"{name}-{attempt}.png"))
            shot = Image.open(path).convert("RGB")
            if previous is not None and ImageChops.difference(previous, shot).getbbox() is None:
                break
            previous = shot
        else:
            self.fail(f"the welcome window ({name}) kept changing")
        app.stop()
        return shot


if __name__ == "__main__":
    unittest.main()
