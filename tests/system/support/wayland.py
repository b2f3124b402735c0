"""A private Wayland session for system tests of the real program: a headless sway.

Sway refuses to run as root, so the whole session (sway, the buses, the program)
runs as the unprivileged `nobody` with its own home and runtime folder; no account
is added to the machine. The driver stays root: it reaches the compositor's
sockets as root, and the session bus admits it (see `desktop.Session`).

Input. A headless seat has no keyboard; a `wtype` per key press adds and removes
a virtual keyboard each time, and the program missed keys that arrived before it
had bound the new keyboard. So the session creates one virtual keyboard before
the program starts and keeps it until the end (`VirtualKeyboard`, a minimal
client of the compositor's virtual-keyboard protocol). Its keymap holds every
character the tests type, each on a key of its own. A click is the button's
AT-SPI action: there is no pointer, and AT-SPI reports no global positions here.
"""

import array
import glob
import json
import os
import pwd
import socket
import struct
import subprocess
import tempfile

from .desktop import BUS_TOOLS, DEFAULT_TIMEOUT, DesktopError, Session, _wait_until
from .processes import NO_LEAK_CHECK, with_asan_options

SCREEN = (1280, 1024)

_SWAY_CONFIG = """output HEADLESS-1 resolution {width}x{height}
xwayland disable
focus_follows_mouse no
"""


def _nobody():
    try:
        return pwd.getpwnam("nobody").pw_uid
    except KeyError:
        return 65534


class WaylandSession(Session):
    """Headless sway + session D-Bus + accessibility bus, all run as `nobody`; input through
    one persistent virtual keyboard, the close box as sway's `kill`."""

    required_tools = ("sway", "swaymsg", "setpriv", *BUS_TOOLS)
    platform = "wayland"
    user_id = _nobody()

    def __init__(self, screen=SCREEN):
        super().__init__()
        self.screen = screen
        self.keyboard = None

    def program_env(self):
        """Qt's Wayland platform leaves its clipboard and protocol objects behind at exit, below
        any code of ours; leaks of our own are looked for in the X sessions and by the monkey."""
        return with_asan_options(super().program_env(), NO_LEAK_CHECK)

    def _start_display(self):
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as out:
            out.write(_SWAY_CONFIG.format(width=self.screen[0], height=self.screen[1]))
        os.chmod(config, 0o644)
        self.env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self._spawn("sway", ["sway", "--config", config])
        runtime = self.env["XDG_RUNTIME_DIR"]

        def sockets():
            display = [path for path in glob.glob(os.path.join(runtime, "wayland-*")) if not path.endswith(".lock")]
            ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            return display and ipc and (display[0], ipc[0])

        display, ipc = _wait_until(sockets, 10, lambda: "sway's sockets:\n" + self.log("sway"))
        self.env.update(WAYLAND_DISPLAY=os.path.basename(display), SWAYSOCK=ipc)
        _wait_until(lambda: self._sway("-t", "get_version"), 10, lambda: "sway's IPC:\n" + self.log("sway"))
        self.keyboard = VirtualKeyboard(display)

    def _sway(self, *args):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True, text=True, timeout=5)
        return result.stdout if result.returncode == 0 else ""

    def stop(self):
        if self.keyboard is not None:
            self.keyboard.close()
            self.keyboard = None
        super().stop()

    # --- reading -------------------------------------------------------------

    def _nodes(self):
        """Every node of sway's tree (outputs, workspaces, windows)."""
        tree = self._sway("-t", "get_tree", "--raw")
        pending = [json.loads(tree)] if tree else []
        while pending:
            node = pending.pop()
            yield node
            pending += node.get("nodes", []) + node.get("floating_nodes", [])

    def _focused(self):
        return next((node for node in self._nodes() if node.get("focused")), None)

    def active_title(self):
        """The title of the window that sway gives the keyboard focus (its active window)."""
        node = self._focused()
        return node.get("name") if node else None

    # --- acting --------------------------------------------------------------

    def key(self, *keys):
        """Presses keys in xdotool's notation, e.g. key("Return"), key("alt+j")."""
        for combination in keys:
            self.keyboard.key(combination)

    def type(self, text):
        self.keyboard.type(text)

    def click(self, accessible):
        """The button's AT-SPI action (it ignores modality: only for the active window)."""
        accessible.do_action(0)

    def close_active_window(self, program):
        """Sway's kill closes the focused window as its close box does; returns once that window
        has left sway's tree (or `program` has ended). A window shown again is a new node."""
        window = _wait_until(
            lambda: (node := self._focused()) and node.get("pid") and node, DEFAULT_TIMEOUT, lambda: "a window to close"
        )
        if not self._sway(f"[con_id={window['id']}] kill"):
            raise DesktopError("swaymsg kill failed:\n" + self.log("sway"))
        _wait_until(
            lambda: program.poll() is not None or all(node.get("id") != window["id"] for node in self._nodes()),
            DEFAULT_TIMEOUT,
            lambda: f"sway's window {window['id']} to close",
        )

    def focus_window(self, title):
        """Gives the keyboard focus to the window titled `title`, as a click on it would."""
        if not title.replace(" ", "").isalnum():
            raise DesktopError(f"{title!r}: only titles of letters, digits and blanks can be matched here")
        if not self._sway(f'[title="^{title}$"] focus'):
            raise DesktopError(f"sway found no window {title!r} to focus")


# Keys by their keysym names (xdotool's notation); every other key types one character.
_NAMED_KEYS = ("Return", "Tab", "Escape", "BackSpace", "Delete", "space", "Up", "Down", "Left", "Right", "Home", "End")
# The characters a test may type: printable Latin-1.
_CHARACTERS = [chr(code) for code in (*range(0x21, 0x7F), *range(0xA0, 0x100))]
# Modifier masks of the keymap's real modifiers (Shift, Control, Mod1).
_MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}
_DISPLAY = 1  # the wl_display object


class VirtualKeyboard:
    """One virtual keyboard on the compositor's seat, kept for the session (the
    zwp_virtual_keyboard_v1 protocol, spoken directly on the Wayland socket)."""

    def __init__(self, socket_path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(socket_path)
        self._last_id = _DISPLAY
        self._time = 0
        self._keysyms = [*_NAMED_KEYS, *(self._keysym(c) for c in _CHARACTERS)]
        registry = self._new_id()
        self._send(_DISPLAY, 1, struct.pack("<I", registry))  # get_registry
        offered = self._roundtrip(registry)
        seat = self._bind(registry, offered, "wl_seat", 1)
        manager = self._bind(registry, offered, "zwp_virtual_keyboard_manager_v1", 1)
        self._keyboard = self._new_id()
        self._send(manager, 0, struct.pack("<II", seat, self._keyboard))  # create_virtual_keyboard
        self._send_keymap()
        self._roundtrip()

    def close(self):
        self._socket.close()

    @staticmethod
    def _keysym(character):
        return f"U{ord(character):04X}"  # Latin-1 keysyms by their Unicode names

    def _new_id(self):
        self._last_id += 1
        return self._last_id

    def _send(self, target, opcode, arguments, fds=()):
        message = struct.pack("<II", target, (8 + len(arguments)) << 16 | opcode) + arguments
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
        self._socket.sendmsg([message], ancillary)

    def _bind(self, registry, offered, interface, version):
        if interface not in offered:
            raise DesktopError(f"the compositor offers no {interface}")
        name = interface.encode() + b"\0"
        new = self._new_id()
        arguments = struct.pack("<II", offered[interface], len(name)) + name + b"\0" * (-len(name) % 4)
        self._send(registry, 0, arguments + struct.pack("<II", version, new))  # bind
        return new

    def _roundtrip(self, registry=None):
        """Waits until the compositor has handled every request so far; returns the globals
        that `registry` announced meanwhile ({interface: name})."""
        callback = self._new_id()
        self._send(_DISPLAY, 0, struct.pack("<I", callback))  # sync
        offered = {}
        pending = b""
        while True:
            chunk = self._socket.recv(65536)
            if not chunk:
                raise DesktopError("the compositor closed the virtual keyboard's connection")
            pending += chunk
            while len(pending) >= 8:
                target, size_opcode = struct.unpack_from("<II", pending)
                size, opcode = size_opcode >> 16, size_opcode & 0xFFFF
                if len(pending) < size:
                    break
                body, pending = pending[8:size], pending[size:]
                if target == _DISPLAY and opcode == 0:  # error
                    length = struct.unpack_from("<I", body, 8)[0]
                    raise DesktopError("Wayland error: " + body[12 : 12 + length - 1].decode(errors="replace"))
                if target == registry and opcode == 0:  # global
                    name, length = struct.unpack_from("<II", body)
                    offered[body[8 : 8 + length - 1].decode()] = name
                if target == callback and opcode == 0:  # done
                    return offered

    def _send_keymap(self):
        keycodes = "".join(f"<K{index}> = {index + 9};\n" for index in range(len(self._keysyms)))
        symbols = "".join(f"key <K{index}> {{[{keysym}]}};\n" for index, keysym in enumerate(self._keysyms))
        keymap = (
            "xkb_keymap {\n"
            f'xkb_keycodes "velmorant" {{ minimum = 8; maximum = {len(self._keysyms) + 9};\n{keycodes}}};\n'
            'xkb_types "velmorant" { include "complete" };\n'
            'xkb_compatibility "velmorant" { include "complete" };\n'
            f'xkb_symbols "velmorant" {{\n{symbols}}};\n'
            "};\n"
        ).encode() + b"\0"
        with tempfile.TemporaryFile() as file:
            file.write(keymap)
            file.flush()
            self._send(self._keyboard, 0, struct.pack("<II", 1, len(keymap)), fds=[file.fileno()])  # XKB v1

    def _modifiers(self, mask):
        self._send(self._keyboard, 2, struct.pack("<IIII", mask, 0, 0, 0))

    def _stroke(self, keysym, mask=0):
        if keysym not in self._keysyms:
            raise DesktopError(f"the virtual keyboard has no key for {keysym!r}")
        code = self._keysyms.index(keysym) + 1  # evdev codes are the keymap's minus 8
        if mask:
            self._modifiers(mask)
        for pressed in (1, 0):
            self._time += 10
            self._send(self._keyboard, 1, struct.pack("<III", self._time, code, pressed))
        if mask:
            self._modifiers(0)
        self._roundtrip()

    def key(self, combination):
        *modifiers, name = combination.split("+")
        mask = 0
        for modifier in modifiers:
            mask |= _MODIFIERS[modifier.lower()]
        self._stroke(name if len(name) > 1 else self._keysym(name), mask)

    def type(self, text):
        for character in text:
            self._stroke("space" if character == " " else self._keysym(character))
