"""A private desktop session for system tests of the real program.

`Session` holds what every desktop of the tests shares: a temporary folder with
its own home and runtime folder, a session D-Bus and the accessibility bus, and
stopping every process it started by its id when it ends. `DesktopSession` adds
its own X server (Xvfb, German keyboard layout) and window manager (openbox);
`wayland.WaylandSession` a headless sway. `App` starts the program in a session
and drives it the way a user with a screen reader would: it reads windows,
labels and buttons through AT-SPI and acts through the session's input, on X
only real key and mouse events (xdotool), because AT-SPI actions ignore modality.
Keys go out only once the window manager has made the awaited window the active
one (on X its _NET_ACTIVE_WINDOW, with the input focus on it), and a close waits
until the window is really gone from the screen.

pyatspi is imported only after the session's buses are up: without a reachable
bus libatspi aborts the whole Python process instead of raising.
"""

import os
import shutil
import subprocess
import tempfile
import time
import warnings

from .processes import descends_from, stop_process_group

SCREEN = "1280x1024x24"
DEFAULT_TIMEOUT = float(os.environ.get("VELMORANT_UI_TIMEOUT", "15"))
POLL_INTERVAL = 0.05
BUS_TOOLS = ("dbus-daemon", "dbus-send", "/usr/libexec/at-spi-bus-launcher", "/usr/libexec/at-spi2-registryd")

_SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <!-- No service directories: nothing may be started behind our back, so that
       every process of the session is one we started and can stop. -->
  <policy context="default">
    <!-- The driver runs as root, also where the session runs as another user. -->
    <allow user="root"/>{guests}
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class DesktopError(AssertionError):
    """The desktop or the program did not do what the test waited for."""


class BusError(DesktopError):
    """The accessibility bus gave no answer."""


def _wait_until(predicate, timeout, describe):
    """Polls `predicate` until it returns something truthy; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise DesktopError(f"timed out after {timeout:.0f} s waiting for {describe()}")
        time.sleep(POLL_INTERVAL)


def empty_workdir(test):
    """A fresh working folder for the program (so no "musik1.mid"), removed after `test`."""
    workdir = tempfile.mkdtemp(prefix="velmorant-work-")
    test.addCleanup(shutil.rmtree, workdir, True)
    return workdir


def start_app(test, session, workdir=None):
    """Starts the program in `session` and in an empty working folder; stopped after `test`."""
    app = App(session, workdir or empty_workdir(test))
    test.addCleanup(app.stop)
    app.start()
    return app


def child_count(accessible):
    """How many children an accessible object has; libatspi answers -1 when the bus did not."""
    count = accessible.childCount
    if count < 0:
        raise BusError("the accessibility bus did not answer")
    return count


def children(accessible):
    """The children of an accessible object that are still there."""
    for index in range(child_count(accessible)):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


def descendants(accessible, keep=None):
    """Everything below an accessible object that is still there, depth first in tree order;
    with `keep`, only the objects it holds for, and nothing below one it does not."""
    for child in children(accessible):
        if keep is None or keep(child):
            yield child
            yield from descendants(child, keep)


class Session:
    """Session D-Bus + accessibility bus in a temporary home, for a display server that a
    subclass starts (`_start_display`) and the input it offers (`key`, `type`, ...).
    Everything of the session runs as `user_id`, the driver's own by default."""

    required_tools = BUS_TOOLS
    user_id = None  # None: the driver's own user
    bus_guests = ()  # other users whom the session bus admits (see orca.OrcaSession)

    def __init__(self):
        self.root = None
        self.env = None
        self._processes = []  # (name, Popen), stopped in reverse order
        self._saved_environ = {}

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def _start(self):
        missing = [tool for tool in self.required_tools if not shutil.which(tool)]
        if missing:
            raise DesktopError(f"missing for the test desktop: {', '.join(missing)} (run scripts/install-deps)")
        self.root = tempfile.mkdtemp(prefix="velmorant-desktop-")
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        for path in (home, runtime):
            os.makedirs(path, mode=0o700)
        if self.user_id is not None:
            # The session's user reaches its folders through the root folder and owns them.
            os.chmod(self.root, 0o755)
            for path in (home, runtime):
                os.chown(path, self.user_id, self.user_id)
        env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("DBUS_", "AT_SPI_", "XDG_", "QT_", "WAYLAND_", "GTK_"))
            and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "HOME")
        }
        env.update(
            HOME=home,
            XDG_RUNTIME_DIR=runtime,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            # Settings are only read here; keep dconf from looking for its service.
            GSETTINGS_BACKEND="memory",
        )
        self.env = env
        # The bus first: GNOME's and KDE's compositors register on it as they start.
        self._start_dbus()
        self._start_display()
        self._start_accessibility()

    def _start_display(self):
        raise NotImplementedError

    def user_command(self, argv):
        """`argv` run as the session's user."""
        if self.user_id is None:
            return list(argv)
        return ["setpriv", f"--reuid={self.user_id}", f"--regid={self.user_id}", "--clear-groups", "--", *argv]

    def admit(self, binary, workdir):
        """Lets the session's user run `binary` in `workdir`; returns the program's path for it."""
        if self.user_id is None:
            return binary
        os.chown(workdir, self.user_id, self.user_id)
        if subprocess.run(self.user_command(["test", "-x", binary])).returncode == 0:
            return binary
        # A build in a closed folder (a private checkout): the session runs a copy.
        copy = os.path.join(self.root, os.path.basename(binary))
        if not os.path.exists(copy):
            shutil.copy(binary, copy)
            os.chmod(copy, 0o755)
        return copy

    def _spawn(self, name, argv, **kwargs):
        log = open(os.path.join(self.root, f"{name}.log"), "wb")
        process = subprocess.Popen(
            self.user_command(argv),
            env=kwargs.pop("env", self.env),
            stdin=subprocess.DEVNULL,
            stdout=kwargs.pop("stdout", log),
            stderr=log,
            start_new_session=True,  # its own process group, stopped as a whole
            **kwargs,
        )
        log.close()
        self._processes.append((name, process))
        return process

    def _start_dbus(self):
        config = os.path.join(self.root, "session-bus.conf")
        with open(config, "w") as out:
            out.write(
                _SESSION_BUS_CONFIG.format(
                    socket=os.path.join(self.env["XDG_RUNTIME_DIR"], "session-bus"),
                    guests="".join(f'\n    <allow user="{user}"/>' for user in self.bus_guests),
                )
            )
        bus = self._spawn(
            "dbus",
            ["dbus-daemon", "--nofork", "--nopidfile", "--print-address=1", f"--config-file={config}"],
            stdout=subprocess.PIPE,
        )
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        if not address:
            raise DesktopError("dbus-daemon did not start:\n" + self.log("dbus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility(self):
        self._spawn("atspi-bus", self._accessibility_bus_command())
        self.a11y_address = _wait_until(
            self._accessibility_bus_address, 10, lambda: "the accessibility bus:\n" + self.log("atspi-bus")
        )
        self._spawn("atspi-registry", ["/usr/libexec/at-spi2-registryd"])
        _wait_until(
            self._registry_running, 10, lambda: "the accessibility registry:\n" + self.log("atspi-registry")
        )
        # The driver (this process) talks to the same buses as the program. libatspi
        # connects once per process, so a process runs one session at a time.
        self._export_to_driver("DBUS_SESSION_BUS_ADDRESS", self.env["DBUS_SESSION_BUS_ADDRESS"])
        self._export_to_driver("AT_SPI_BUS_ADDRESS", self.a11y_address)

    def _export_to_driver(self, key, value):
        """Sets a variable of the driver's own environment until the session stops."""
        self._saved_environ.setdefault(key, os.environ.get(key))
        os.environ[key] = value

    def _bus_call(self, address, *args):
        result = subprocess.run(
            ["dbus-send", f"--bus={address}", "--print-reply=literal", *args],
            env=self.env,
            capture_output=True,
            text=True,
            timeout=5,
        )
        return result.stdout.strip() if result.returncode == 0 else ""

    def _accessibility_bus_command(self):
        return ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"]

    def _accessibility_bus_address(self):
        return self._bus_call(
            self.env["DBUS_SESSION_BUS_ADDRESS"], "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"
        )

    def _registry_running(self):
        return "org.a11y.atspi.Registry" in self._bus_call(
            self.a11y_address, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"
        )

    def program_env(self):
        """The environment for a Qt program in this session: it finds the accessibility bus
        through the session bus (an AT_SPI_BUS_ADDRESS keeps it off the bus)."""
        return dict(self.env, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM=self.platform)

    def log(self, name):
        try:
            with open(os.path.join(self.root, f"{name}.log"), errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def stop(self):
        """Stops every process this session started, newest first, then removes its folder."""
        while self._processes:
            _name, process = self._processes.pop()
            stop_process_group(process)
        for key, value in self._saved_environ.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
        self._saved_environ = {}
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None


class DesktopSession(Session):
    """Xvfb + openbox + session D-Bus + accessibility bus in a temporary home; input as X
    events (xdotool)."""

    required_tools = ("Xvfb", "setxkbmap", "openbox", "xdotool", *BUS_TOOLS)
    platform = "xcb"

    def __init__(self, screen=SCREEN):
        super().__init__()
        self.screen = screen  # WIDTHxHEIGHTxDEPTH
        self._display = None

    def _start_display(self):
        read_fd, write_fd = os.pipe()
        self._spawn(
            "xvfb",
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,),
        )
        os.close(write_fd)
        with os.fdopen(read_fd) as announced:
            display = announced.readline().strip()
        if not display:
            raise DesktopError("Xvfb did not start:\n" + self.log("xvfb"))
        self.env["DISPLAY"] = ":" + display
        subprocess.run(["setxkbmap", "de"], env=self.env, check=True)
        self._start_window_manager()
        self._export_to_driver("DISPLAY", self.env["DISPLAY"])

    def _start_window_manager(self):
        ready = os.path.join(self.root, "openbox-ready")
        self._spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch {ready}"])
        _wait_until(lambda: os.path.exists(ready), 10, lambda: "openbox:\n" + self.log("openbox"))

    def _x(self):
        """The driver's own connection to the X server, for the window manager's state and events."""
        if self._display is None:
            from Xlib import display

            self._display = display.Display(self.env["DISPLAY"])
        return self._display

    def _active(self):
        """The X window that openbox has made active (_NET_ACTIVE_WINDOW) once the X input focus
        has arrived on it too, else None. Openbox sets the property when the focus comes in."""
        from Xlib import X

        x = self._x()
        active = x.screen().root.get_full_property(x.intern_atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
        if active is None or not len(active.value) or active.value[0] == X.NONE:
            return None
        focus = x.get_input_focus().focus
        if isinstance(focus, int) or focus.id != active.value[0]:
            return None
        return focus

    def active_title(self):
        """The title of the window the window manager has made active, None while there is none."""
        window = self._active()
        return None if window is None else self.title_of(window)

    # --- the X windows' state, read with the driver's own connection -------------------

    def x_property(self, window, name):
        """X property `name` of `window`: atoms as their names, 8-bit data as text, else a list
        of numbers; None when the window lacks it or is gone."""
        from Xlib import Xatom, error

        x = self._x()
        try:
            value = window.get_full_property(x.intern_atom(name), 0)  # 0: AnyPropertyType
        except error.XError:
            return None
        if value is None:
            return None
        if value.property_type == Xatom.ATOM:
            return [x.get_atom_name(atom) for atom in value.value]
        if value.format == 8:
            return value.value.decode(errors="replace") if isinstance(value.value, bytes) else value.value
        return list(value.value)

    def focused_x_window(self):
        """The X window with the input focus, None while there is none."""
        focus = self._x().get_input_focus().focus
        return None if isinstance(focus, int) else focus

    def active_x_window(self):
        """The window the window manager names active (_NET_ACTIVE_WINDOW), None while there is none."""
        x = self._x()
        active = self.x_property(x.screen().root, "_NET_ACTIVE_WINDOW")
        return x.create_resource_object("window", active[0]) if active and active[0] else None

    def title_of(self, window):
        """A window's title (_NET_WM_NAME, else WM_NAME), None when it is gone."""
        from Xlib import error

        try:
            return self.x_property(window, "_NET_WM_NAME") or window.get_wm_name()
        except error.XError:
            return None

    def geometry_of(self, window):
        """(x, y, width, height) of a window's inside on the screen; None when it is gone."""
        from Xlib import error

        x = self._x()
        try:
            size = window.get_geometry()
            origin = x.screen().root.translate_coords(window, 0, 0)
        except error.XError:
            return None
        return origin.x, origin.y, size.width, size.height

    def frame_of(self, window):
        """The outer frame (x, y, width, height) of a window, title bar and borders included, as
        the window manager reports them (_NET_FRAME_EXTENTS)."""
        extents = self.x_property(window, "_NET_FRAME_EXTENTS")
        if not extents or len(extents) != 4:
            raise DesktopError(f"the window manager reports no frame for window {window.id:#x}: {extents}")
        left, right, top, bottom = extents
        x, y, width, height = self.geometry_of(window)
        return x - left, y - top, width + left + right, height + top + bottom

    def windows_of(self, pid):
        """The X windows of process `pid` (_NET_WM_PID), in the order of the window tree."""
        from Xlib import error

        found = []

        def walk(window):
            try:
                below = window.query_tree().children
            except error.XError:
                return
            for child in below:
                if self.x_property(child, "_NET_WM_PID") == [pid]:
                    found.append(child)
                walk(child)

        walk(self._x().screen().root)
        return found

    def viewable(self, window):
        from Xlib import X, error

        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def minimised(self, window):
        """Whether the window manager has iconified the window (WM_STATE)."""
        state = self.x_property(window, "WM_STATE")
        return bool(state) and state[0] == 3  # IconicState

    def caption_ink(self):
        """The window manager's frame around the active window: its outer width and the pixels of
        its title bar drawn in pure white (openbox's Clearlooks draws an active caption's text in
        #ffffff and nothing else of the bar), the window icon's corner left out. A caption drawn
        whole has as many such pixels wherever the bar centres it; one cut short has fewer."""
        from Xlib import X

        window = _wait_until(self._active, DEFAULT_TIMEOUT, lambda: "an active window")
        x = self._x()
        frame = window
        while (parent := frame.query_tree().parent).id != x.screen().root.id:
            frame = parent
        width = frame.get_geometry().width
        icon_corner = 24
        pixels = frame.get_image(icon_corner, 0, width - icon_corner, 20, X.ZPixmap, 0xFFFFFFFF).data
        white = sum(1 for at in range(0, len(pixels), 4) if pixels[at : at + 3] == b"\xff\xff\xff")
        return width, white

    def show_plain_window(self, title, width, height=60):
        """Maps a plain X window of the driver's own with `title` and a fixed size, and waits until
        the window manager has made it active. Returns it; `destroy()` takes it away."""
        from Xlib import Xutil

        x = self._x()
        screen = x.screen()
        window = screen.root.create_window(0, 0, width, height, 0, screen.root_depth, background_pixel=screen.white_pixel)
        window.set_wm_name(title)
        window.set_wm_normal_hints(
            flags=Xutil.PMinSize | Xutil.PMaxSize, min_width=width, max_width=width, min_height=height, max_height=height
        )
        window.map()
        x.sync()
        _wait_until(lambda: self.active_title() == title, DEFAULT_TIMEOUT, lambda: f"the plain window {title!r}")
        return window

    def key(self, *keys):
        """Presses keys as X events, e.g. key("Return"), key("alt+j")."""
        subprocess.run(["xdotool", "key", "--delay", "20", *keys], env=self.env, check=True)

    def type(self, text):
        """Types text as X key events, with the session's German layout."""
        subprocess.run(["xdotool", "type", "--delay", "20", "--", text], env=self.env, check=True)

    def own_selection(self, data, selection="clipboard", timeout=DEFAULT_TIMEOUT):
        """An xclip of ours that holds the bytes `data` as the X `selection`, returned once it
        hands them out (it owns the selection when it has read all of them); stop it with
        stop_process_group."""
        holder = subprocess.Popen(
            ["xclip", "-quiet", "-selection", selection, "-in"],
            env=self.env,
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        holder.stdin.write(data)
        holder.stdin.close()

        try:
            _wait_until(lambda: self.selection_holds(data, selection), timeout, lambda: f"xclip to own the {selection}")
        except BaseException:
            stop_process_group(holder)
            raise
        return holder

    def selection_holds(self, data, selection="clipboard"):
        """Whether the X `selection` hands out exactly the bytes `data`."""
        out = subprocess.run(["xclip", "-selection", selection, "-o"], env=self.env, capture_output=True, timeout=60)
        return out.returncode == 0 and out.stdout == data

    def click(self, accessible):
        """A mouse click in the middle of an accessible object."""
        import pyatspi

        box = accessible.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env, check=True)

    def close_active_window(self, program):
        """The window manager's close command (Alt+F4 under openbox) on the active window, as the
        close box does; returns once that window has left the screen (or `program` has ended).
        The key is sent once: openbox binds it and acts on the window it has made active."""
        window = self.watch_active_window()
        self._close(window)
        self.wait_gone(window, program)

    def watch_active_window(self):
        """The active X window, from now on watched for leaving the screen (see `wait_gone`)."""
        from Xlib import X

        window = _wait_until(self._active, DEFAULT_TIMEOUT, lambda: "an active window")
        x = self._x()
        while x.pending_events():  # left from an earlier watch
            x.next_event()
        window.change_attributes(event_mask=X.StructureNotifyMask)
        x.sync()
        return window

    def wait_gone(self, window, program=None):
        """Waits until a watched window has left the screen (or `program` has ended); it is no
        longer watched. A dialog closed and at once shown again comes back in another X window."""
        from Xlib import X, error

        x = self._x()

        def gone():
            if program is not None and program.poll() is not None:
                return True
            while x.pending_events():
                event = x.next_event()
                if event.type in (X.UnmapNotify, X.DestroyNotify) and event.window.id == window.id:
                    return True
            return False

        _wait_until(gone, DEFAULT_TIMEOUT, lambda: f"window {window.id:#x} to leave the screen")
        window.change_attributes(event_mask=X.NoEventMask, onerror=error.CatchError())  # it may be gone
        x.flush()

    def _close(self, window):
        """Asks the window manager to close `window`, the active one: openbox's key binding."""
        self.key("alt+F4")

    def shoot_active_window(self, path):
        """Saves the client area of the active window, as the X server holds it, to `path`."""
        window = _wait_until(self._active, DEFAULT_TIMEOUT, lambda: "an active window to shoot")
        return self.shoot(path, window.id)

    def shoot(self, path, window="root"):
        """Saves what the X server shows of `window` (its id; the whole screen by default) to `path`."""
        subprocess.run(["import", "-window", str(window), path], env=self.env, check=True, timeout=60)
        return path

    def stop(self):
        if self._display is not None:
            self._display.close()
            self._display = None
        super().stop()


class Window:
    """What a screen reader sees of one top-level window, read at one moment."""

    def __init__(self, title, role, active):
        self.title = title
        self.role = role  # "dialog", "alert", "frame", ...
        self.active = active
        self.labels = []  # texts of all labels, in tree order
        self.buttons = {}  # {name: enabled}, names without the "&" marks
        self.options = {}  # radio buttons and check boxes: {name: checked}
        self.fields = []  # texts of the edit fields in tree order; masked ones as "*" per character
        self.focus = None  # name (or, if it has none, role) of the control with the keyboard focus

    @property
    def text(self):
        """The labels' texts, one a line; empty labels (such as a picture's) say nothing."""
        return "\n".join(label for label in self.labels if label)

    def describe(self):
        lines = [f"  {'*' if self.active else '-'} {self.title!r} ({self.role})"]
        lines += [f"      label {label!r}" for label in self.labels]
        lines += [f"      button {name!r}{'' if enabled else ' (disabled)'}" for name, enabled in self.buttons.items()]
        lines += [f"      option {name!r}{' (checked)' if checked else ''}" for name, checked in self.options.items()]
        lines += [f"      field {text!r}" for text in self.fields]
        lines.append(f"      focus on {self.focus!r}")
        return "\n".join(lines)


class App:
    """The program under test, running in a `Session`."""

    def __init__(self, session, workdir, binary=None, command=None):
        """`command`, if given, is what starts the program (such as `make run`); it may start
        it as a child of its own."""
        self.session = session
        self.workdir = workdir
        self.binary = binary or os.environ.get("VELMORANT_BIN")
        self.command = command
        if not command and not self.binary:
            raise DesktopError("VELMORANT_BIN names no program to test (ctest sets it)")
        self.process = None
        self._accessible = None
        self._log_path = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self, timeout=DEFAULT_TIMEOUT):
        self.launch()
        self.connect(timeout)

    def launch(self):
        """Starts the program; `connect` then finds it on the accessibility bus."""
        command = self.command or [self.session.admit(self.binary, self.workdir)]
        fd, self._log_path = tempfile.mkstemp(prefix="app-", suffix=".log", dir=self.session.root)
        with os.fdopen(fd, "wb") as log:
            self.process = subprocess.Popen(
                self.session.user_command(command),
                cwd=self.workdir,
                env=self.session.program_env(),
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=log,
                start_new_session=True,
            )

    def connect(self, timeout=DEFAULT_TIMEOUT):
        with warnings.catch_warnings():  # its importer predates Python 3.4's import protocol
            warnings.simplefilter("ignore", ImportWarning)
            import pyatspi  # only now: the session's buses are up

        self._pyatspi = pyatspi
        self._accessible = _wait_until(
            self._find_on_bus, timeout, lambda: "the program on the accessibility bus" + self._state_report()
        )
        # Read states and children afresh each time: a cached tree lags behind the program.
        self._accessible.set_cache_mask(pyatspi.Atspi.Cache.NONE)

    def _find_on_bus(self):
        if self.process.poll() is not None:
            raise DesktopError(f"the program ended with status {self.process.returncode} at start" + self._state_report())
        desktop = self._pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and descends_from(app.get_process_id(), self.process.pid):
                    return app
            except Exception:  # an application that went away meanwhile
                continue
        return None

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            stop_process_group(self.process)

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        with open(self._log_path, errors="replace") as log:
            return log.read()

    # --- reading -------------------------------------------------------------

    def _read(self, read):
        """`read()` over the accessibility bus. A window that closes while it is read fails that
        read, so it is read again; an ended program has nothing (None); a bus that keeps failing
        is an error, not an empty screen. libatspi answers a failed question with an empty
        value, so an empty result holds only if the program still answers."""
        from gi.repository import GLib

        for _attempt in range(3):
            try:
                result = read()
                if not result:
                    child_count(self._accessible)
                return result
            except (GLib.GError, BusError) as error:
                if self.process.poll() is not None:
                    return None
                failure = error
        raise DesktopError(f"the program's windows cannot be read over the accessibility bus: {failure}")

    def windows(self):
        """Snapshots of the program's windows that are on screen."""

        def read():
            snapshots = (self._snapshot(window) for window in children(self._accessible))
            return [snapshot for snapshot in snapshots if snapshot is not None]

        return self._read(read) or []

    def _snapshot(self, window):
        pyatspi = self._pyatspi
        states = window.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            return None
        snapshot = Window(window.name, window.getRoleName(), states.contains(pyatspi.STATE_ACTIVE))

        for node in descendants(window):
            role = node.getRole()
            states = node.getState()
            if role == pyatspi.ROLE_LABEL:
                snapshot.labels.append(node.name)
            elif role == pyatspi.ROLE_PUSH_BUTTON:
                snapshot.buttons[node.name] = states.contains(pyatspi.STATE_ENABLED)
            elif role in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX):
                snapshot.options[node.name] = states.contains(pyatspi.STATE_CHECKED)
            elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY):
                # A masked field hides its text from assistive tools too; its length stays readable.
                snapshot.fields.append(node.get_text(0, -1) or "*" * node.get_character_count())
            if states.contains(pyatspi.STATE_FOCUSED) and role != pyatspi.ROLE_PANEL:
                snapshot.focus = node.name or node.getRoleName()
        return snapshot

    def active_window(self):
        """A snapshot of the program's active window on screen; only that one is read."""
        return self._read(lambda: (window := self.accessible_window()) and self._snapshot(window))

    def accessible_window(self, title=None, active=True):
        """The program's window titled `title` (any title if None) that is active (or, with
        `active` false, whichever), as an accessible object; None without one."""
        for window in children(self._accessible):
            if (title is None or window.name == title) and (
                not active or window.getState().contains(self._pyatspi.STATE_ACTIVE)
            ):
                return window
        return None

    def focused_frame(self):
        """The outer frame (x, y, width, height) of the X window with the keyboard focus, title
        bar and borders included, as the window manager reports them."""
        window = self.session.focused_x_window()
        if window is None:
            raise DesktopError("no window has the keyboard focus" + self._state_report())
        return self.session.frame_of(window)

    def _state_report(self):
        lines = []
        if self.process.poll() is not None:
            lines.append(f"the program has ended with status {self.process.returncode}")
        if self._accessible is not None:
            try:
                windows = self.windows()
            except DesktopError as error:
                windows = []
                lines.append(str(error))
            lines.append("windows on screen (* = active):" if windows else "no window on screen")
            lines += [window.describe() for window in windows]
        lines.append(f"active window: {self.session.active_title()!r}")
        output = self.output().strip()
        if output:
            lines.append("program output:\n" + output[-3000:])
        return "\n" + "\n".join(lines)

    def wait_for_window(self, title, where=None, what=None, timeout=DEFAULT_TIMEOUT):
        """Waits until the program's active window has `title` (and satisfies `where`, a
        predicate on a `Window`) and the window manager has made a window of that title the
        active one, so that keys sent next reach it. Returns its snapshot."""

        def matching():
            if self.process.poll() is not None:
                raise DesktopError(f"the program ended while waiting for {describe()}" + self._state_report())
            window = self.active_window()
            if window is None or window.title != title or (where is not None and not where(window)):
                return None
            return window if self.session.active_title() == title else None

        def describe():
            return f"the active window {title!r}" + (f" ({what})" if what else "")

        return _wait_until(matching, timeout, lambda: describe() + self._state_report())

    def wait_for_message(self, text=None, timeout=DEFAULT_TIMEOUT):
        """Waits for a message box (caption "Der Velmorant", one button "OK"), showing `text`
        if given, and returns its text. Waiting for the text tells two boxes in a row apart."""

        def is_message_box(window):
            return list(window.buttons) == ["OK"] and (text is None or window.text == text)

        what = "a message box" + (f" saying {text!r}" if text is not None else "")
        return self.wait_for_window("Der Velmorant", where=is_message_box, what=what, timeout=timeout).text

    # --- acting --------------------------------------------------------------

    def key(self, *keys):
        """Presses keys, e.g. key("Return"), key("alt+j")."""
        self.session.key(*keys)

    def type(self, text):
        self.session.type(text)

    def click(self, button):
        """Clicks the button named `button` in the active window."""
        window = self.accessible_window()
        push_button = self._pyatspi.ROLE_PUSH_BUTTON
        found = window and next(
            (node for node in descendants(window) if node.getRole() == push_button and node.name == button), None
        )
        if not found:
            raise DesktopError(f"no button {button!r} in the active window" + self._state_report())
        self.session.click(found)

    def close_active_window(self):
        """The compositor's or window manager's close command, as the close box does; returns
        once the window has left the screen."""
        self.session.close_active_window(self.process)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end and returns its exit status; a program killed by a signal
        (a crash, or a sanitizer's abort) fails with what it wrote."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"the program did not end within {timeout:.0f} s" + self._state_report()) from None
        if status < 0:
            raise DesktopError(f"the program died of signal {-status}:\n" + self.output()[-6000:])
        return status
