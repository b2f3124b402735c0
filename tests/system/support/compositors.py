"""GNOME's and KDE's window managers as private test sessions: mutter and KWin, each on X11
(on Xvfb, keys as X events like the openbox sessions) and natively on Wayland (headless).

On X11 the window manager's close command is the EWMH request `_NET_CLOSE_WINDOW` for the
active window, which is what its close box sends: neither desktop's Alt+F4 is there without the
rest of the desktop (KDE's global shortcuts are a service of their own).

On Wayland the compositor alone knows which window has the keyboard focus, and neither tells a
client. The program learns it from the compositor (the toplevel's activated state) and shows it
as the active window on the accessibility bus, so the focused title is read from there.

- mutter runs as an unprivileged user in the session's own bus. Keys go through its RemoteDesktop
  D-Bus API, in one session kept open for the whole run: stopping it removes the virtual keyboard
  and the focus with it. The first key of a new virtual keyboard is lost, so a harmless modifier
  goes first. Its close command is its own Alt+F4 binding.
- KWin runs as the driver's user; its installed binary carries a file capability that a
  container may refuse to execute, so a copy runs. Keys go through `org_kde_kwin_fake_input`, on
  one connection kept for the whole run. KWin's close command is asked for through its scripting
  D-Bus API, since its global shortcuts are off.
"""

import os
import shutil
import socket
import struct
import time

from .desktop import BUS_TOOLS, DesktopError, DesktopSession, Session, _wait_until
from .processes import NO_LEAK_CHECK, with_asan_options
from .wayland import VirtualKeyboard, _nobody

SCREEN = (1280, 1024)

# KWin's keyboard has the US layout; its keys by evdev code (the fake input speaks evdev codes).
_EVDEV = {
    **{c: 2 + i for i, c in enumerate("1234567890")},
    **{c: 16 + i for i, c in enumerate("qwertyuiop")},
    **{c: 30 + i for i, c in enumerate("asdfghjkl")},
    **{c: 44 + i for i, c in enumerate("zxcvbnm")},
    "Escape": 1,
    "BackSpace": 14,
    "Tab": 15,
    "Return": 28,
    "space": 57,
    "F4": 62,
    "shift": 42,
    "ctrl": 29,
    "alt": 56,
}
_MODIFIER_KEYSYMS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}


def _combination(combination):
    """("alt", "ctrl"), "e" from xdotool's "ctrl+alt+e"."""
    *modifiers, key = combination.split("+")
    return [modifier.lower() for modifier in modifiers], key


class _X11Manager(DesktopSession):
    """Xvfb with another window manager than openbox."""

    def _start_window_manager(self):
        self._spawn(self.name, self.manager_command)
        _wait_until(self._manager_running, 30, lambda: f"{self.name}:\n" + self.log(self.name)[-3000:])

    def _manager_running(self):
        """Whether a window manager announces itself on the root window (EWMH)."""
        return bool(self.x_property(self._x().screen().root, "_NET_SUPPORTING_WM_CHECK"))

    def _close(self, window):
        """The EWMH close request, as a pager or a close box sends it."""
        from Xlib import X, protocol

        x = self._x()
        close = protocol.event.ClientMessage(
            window=window,
            client_type=x.intern_atom("_NET_CLOSE_WINDOW"),
            data=(32, [X.CurrentTime, 2, 0, 0, 0]),  # 2: asked for by the user
        )
        x.screen().root.send_event(close, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        x.sync()


class MutterX11Session(_X11Manager):
    """GNOME's window manager on X11."""

    name = "mutter"
    required_tools = ("mutter", "Xvfb", "setxkbmap", "xdotool", *BUS_TOOLS)
    manager_command = ["mutter", "--x11", "--replace", "--sm-disable"]


class KWinX11Session(_X11Manager):
    """KDE's window manager on X11."""

    name = "kwin"
    required_tools = ("kwin_x11", "Xvfb", "setxkbmap", "xdotool", *BUS_TOOLS)
    manager_command = ["kwin_x11", "--replace"]


class _WaylandCompositor(Session):
    """A headless compositor."""

    platform = "wayland"

    def program_env(self):
        """Qt's Wayland platform leaves protocol objects behind at exit, below any code of ours
        (see wayland.WaylandSession)."""
        return with_asan_options(super().program_env(), NO_LEAK_CHECK)

    def _start_display(self):
        if self.user_id is not None and os.geteuid() != 0:
            raise DesktopError(f"{self.name} runs as nobody here, and only root can start it so: run the test as root")
        self._spawn(self.name, self.compositor_command())
        display = os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-0")
        _wait_until(lambda: os.path.exists(display), 30, lambda: f"{self.name}:\n" + self.log(self.name)[-3000:])
        self.env["WAYLAND_DISPLAY"] = "wayland-0"
        self._start_keyboard()

    def active_title(self):
        """The title of the window the compositor has activated, as the program reports it."""
        import pyatspi

        desktop = pyatspi.Registry.getDesktop(0)
        for app in filter(None, (desktop.getChildAtIndex(i) for i in range(desktop.childCount))):
            try:
                for window in filter(None, (app.getChildAtIndex(i) for i in range(app.childCount))):
                    if window.getState().contains(pyatspi.STATE_ACTIVE):
                        return window.name
            except Exception:  # an application that ends meanwhile
                continue
        return None

    def type(self, text):
        for character in text:
            self.key(character)


class MutterWaylandSession(_WaylandCompositor):
    """GNOME's compositor, headless, keys through its RemoteDesktop D-Bus API."""

    name = "mutter"
    required_tools = ("mutter", "setpriv", *Session.required_tools)
    user_id = _nobody()

    def compositor_command(self):
        self._turn_key_repeat_off()
        width, height = SCREEN
        return ["mutter", "--wayland", "--headless", "--virtual-monitor", f"{width}x{height}", "--no-x11"]

    def _turn_key_repeat_off(self):
        """On Wayland the client repeats a held key, at the rate the compositor gives. Each of
        our key events is a D-Bus call of its own; on a busy machine a release could come later
        than mutter's repeat delay, and the program would type 'RRRRRastatt'. mutter reads the
        setting through GSettings, here from a key file of the session's own."""
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(folder)
        with open(os.path.join(folder, "keyfile"), "w") as out:
            out.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        for path in (self.env["XDG_CONFIG_HOME"], os.path.dirname(folder), folder):
            os.chown(path, self.user_id, self.user_id)
        self.env["GSETTINGS_BACKEND"] = "keyfile"

    def _start_keyboard(self):
        from gi.repository import Gio

        self._bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None,
            None,
        )
        _wait_until(self._remote_desktop_offered, 10, lambda: "mutter's RemoteDesktop:\n" + self.log("mutter"))
        (path,) = self._call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession")
        self._remote = path
        self._call(path, "org.gnome.Mutter.RemoteDesktop.Session", "Start")
        self._keysym("Shift_L")  # swallowed: the first key of a new virtual keyboard

    def _remote_desktop_offered(self):
        (names,) = self._call(
            "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", destination="org.freedesktop.DBus"
        )
        return "org.gnome.Mutter.RemoteDesktop" in names

    def _call(self, path, interface, method, parameters=None, destination="org.gnome.Mutter.RemoteDesktop"):
        from gi.repository import Gio

        reply = self._bus.call_sync(
            destination, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE, 5000, None
        )
        return reply.unpack() if reply is not None else ()

    def _keysym(self, name, pressed=(True, False)):
        from gi.repository import GLib
        from Xlib import XK

        keysym = XK.string_to_keysym(name) or (ord(name) if len(name) == 1 else 0)
        if not keysym:
            raise DesktopError(f"no keysym for {name!r}")
        for state in pressed:
            self._call(
                self._remote,
                "org.gnome.Mutter.RemoteDesktop.Session",
                "NotifyKeyboardKeysym",
                GLib.Variant("(ub)", (keysym, state)),
            )

    def key(self, *keys):
        for combination in keys:
            modifiers, key = _combination(combination)
            for modifier in modifiers:
                self._keysym(_MODIFIER_KEYSYMS[modifier], (True,))
            self._keysym(key)
            for modifier in reversed(modifiers):
                self._keysym(_MODIFIER_KEYSYMS[modifier], (False,))

    def close_active_window(self, program):
        """mutter's own close binding; the waits that follow tell whether it acted (neither
        compositor tells a client which window was closed)."""
        self.key("alt+F4")

    def stop(self):
        self._bus = None
        super().stop()


class KWinWaylandSession(_WaylandCompositor):
    """KDE's compositor, headless, keys through KWin's fake input."""

    name = "kwin"
    required_tools = ("kwin_wayland", *Session.required_tools)

    def compositor_command(self):
        # KWin's restricted interfaces, the fake input among them, go only to clients it trusts:
        # through a desktop file naming the client's executable, looked up in KDE's cache of
        # desktop files, which missed a fresh file in about every third start here. The session
        # has no clients but the program and ours: the checks are off. KWin must still be able
        # to tell who a client is, so it runs as the driver's user.
        self.env["KWIN_WAYLAND_NO_PERMISSION_CHECKS"] = "1"
        # A copy without the file capability, which a container may refuse to execute.
        copy = os.path.join(self.root, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        os.chmod(copy, 0o755)
        width, height = SCREEN
        size = ["--width", str(width), "--height", str(height)]
        return [copy, "--virtual", *size, "--no-lockscreen", "--no-global-shortcuts"]

    def _start_keyboard(self):
        self._keyboard = _FakeInput(os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-0"))

    def stop(self):
        keyboard, self._keyboard = getattr(self, "_keyboard", None), None
        if keyboard is not None:
            keyboard.close()
        super().stop()

    def key(self, *keys):
        for combination in keys:
            modifiers, key = _combination(combination)
            if len(key) == 1 and key.isupper():
                modifiers, key = [*modifiers, "shift"], key.lower()
            if key not in _EVDEV:
                raise DesktopError(f"the test keyboard has no key {key!r}")
            self._keyboard.press([*(_EVDEV[modifier] for modifier in modifiers), _EVDEV[key]])

    def close_active_window(self, program):
        """KWin's close command for the active window, as a script run through its scripting
        D-Bus API (a script is loaded once under its name, so each close is one of its own)."""
        self._closes = getattr(self, "_closes", 0) + 1
        name = f"velmorant-close-{self._closes}"
        script = os.path.join(self.root, f"{name}.js")
        with open(script, "w") as out:
            out.write("workspace.activeClient.closeWindow();\n")
        os.chmod(script, 0o644)
        bus = self.env["DBUS_SESSION_BUS_ADDRESS"]
        scripting = ("--dest=org.kde.KWin", "/Scripting")
        loaded = self._bus_call(bus, *scripting, "org.kde.kwin.Scripting.loadScript", f"string:{script}", f"string:{name}")
        if not loaded or loaded.split()[-1] == "-1":
            raise DesktopError(f"KWin did not load the close command ({loaded!r}):\n" + self.log("kwin")[-3000:])
        self._bus_call(bus, *scripting, "org.kde.kwin.Scripting.start")


class _FakeInput(VirtualKeyboard):
    """KWin's org_kde_kwin_fake_input, spoken directly on the Wayland socket: keys by evdev code."""

    def __init__(self, socket_path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(socket_path)
        self._last_id = 1  # the wl_display object
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))  # get_registry
        offered = self._roundtrip(registry)
        while "org_kde_kwin_fake_input" not in offered:  # KWin adds it after its socket is up
            time.sleep(0.05)
            offered.update(self._roundtrip(registry))
        self._input = self._bind(registry, offered, "org_kde_kwin_fake_input", 4)
        self._send(self._input, 0, _string(b"velmorant tests") + _string(b"keyboard"))  # authenticate
        self._roundtrip()

    def press(self, codes):
        """Holds the keys down in order, lets them go in reverse; returns once KWin has them."""
        for code in codes:
            self._send(self._input, 10, struct.pack("<II", code, 1))  # keyboard_key
        for code in reversed(codes):
            self._send(self._input, 10, struct.pack("<II", code, 0))
        self._roundtrip()


def _string(text):
    """A Wayland string argument: length with the terminating zero, padded to 32 bits."""
    text += b"\0"
    return struct.pack("<I", len(text)) + text + b"\0" * (-len(text) % 4)
