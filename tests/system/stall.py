"""How long the program's user-interface thread stops answering while a test does something.

    with StallMeter(app) as meter:
        ...                      # press keys, stop a server, ...
    meter.longest                # the longest time between two answers, in seconds

Qt answers the accessibility bus on its user-interface thread, so a question that is cheap to
answer (the role of the application object) asked again and again shows every stretch in which
that thread did not run its event loop: the time between two answers. The questions come from a
separate process with a D-Bus connection of its own (GDBus from python3-gi): libatspi is not
thread-safe, and pyatspi in the test's own process must not notice the meter. The probe stamps
every answer with the system's monotonic clock, the same clock as time.monotonic() here, so
neither the pipe nor this process's scheduling adds to what it measures.

Run as a script, this file is that probe: `stall.py BUS_ADDRESS PID` prints "ready" and then the
monotonic time of each answer from the program with process id PID, one a line.
"""

import os
import subprocess
import sys
import threading
import time

PROBE_PAUSE = 0.005  # between an answer and the next question: enough resolution, little load
START_TIMEOUT = 10.0
# After the measured block, how long to wait for the answer that ends a stall still going on.
SETTLE_TIMEOUT = 5.0


class StallMeter:
    """Measures the longest stall of `app` (a desktop.App) over a `with` block."""

    def __init__(self, app):
        self._app = app
        self._probe = None
        self._reader = None
        self._lock = threading.Condition()
        self._last_answer = None  # monotonic time of the latest answer
        self._longest = 0.0  # the longest time between two answers so far
        self._answers = 0
        self._ended = None  # why the probe stopped answering, once it has
        self._frozen = None  # `longest` as measured at the end of the block

    def __enter__(self):
        self._probe = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), self._app.session.a11y_address, str(self._app.process.pid)],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
            start_new_session=True,
        )
        try:
            if self._probe.stdout.readline().strip() != "ready":
                raise AssertionError("the stall probe did not start: " + self._probe_error())
            self._reader = threading.Thread(target=self._read_answers, name="stall-meter", daemon=True)
            self._reader.start()
            with self._lock:
                if not self._lock.wait_for(lambda: self._answers or self._ended, START_TIMEOUT) or self._ended:
                    raise AssertionError(f"the program does not answer the stall probe: {self._ended}")
        except BaseException:
            self._stop_probe()
            raise
        return self

    def __exit__(self, *exc):
        end = time.monotonic()
        with self._lock:
            # A stall still going on at the end counts in full once the program answers again,
            # and as far as it went if it never does.
            self._lock.wait_for(lambda: self._last_answer >= end or self._ended, SETTLE_TIMEOUT)
            self._frozen = self._longest_at(time.monotonic())
        self._stop_probe()
        return False

    @property
    def longest(self):
        """The longest time in seconds between two answers (a stall in progress included)."""
        if self._frozen is not None:
            return self._frozen
        with self._lock:
            return self._longest_at(time.monotonic())

    @property
    def answers(self):
        return self._answers

    def _longest_at(self, now):
        return max(self._longest, now - self._last_answer)

    def _read_answers(self):
        for line in self._probe.stdout:
            answered = float(line)
            with self._lock:
                if self._last_answer is not None:
                    self._longest = max(self._longest, answered - self._last_answer)
                self._last_answer = answered
                self._answers += 1
                self._lock.notify_all()
        with self._lock:
            self._ended = "the probe ended: " + self._probe_error()
            self._lock.notify_all()

    def _probe_error(self):
        if self._probe.poll() is None:
            return "no answer"
        return f"status {self._probe.returncode}: {self._probe.stderr.read().strip()}"

    def _stop_probe(self):
        if self._probe.poll() is None:
            self._probe.terminate()
            try:
                self._probe.wait(5)
            except subprocess.TimeoutExpired:
                self._probe.kill()
                self._probe.wait()
        if self._reader is not None:
            self._reader.join(5)
        self._probe.stdout.close()
        self._probe.stderr.close()


def _probe(address, pid):
    """Asks the program `pid` on the accessibility bus at `address` for its role, again and again."""
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib

    bus = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None,
        None,
    )
    no_timeout = GLib.MAXINT

    def call(destination, path, interface, method, arguments=None):
        return bus.call_sync(destination, path, interface, method, arguments, None, 0, no_timeout, None).unpack()

    def ask_role(name):
        return call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetRole")

    def program_connection():
        for name in call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames")[0]:
            if not name.startswith(":"):
                continue
            owner = call(
                "org.freedesktop.DBus",
                "/org/freedesktop/DBus",
                "org.freedesktop.DBus",
                "GetConnectionUnixProcessID",
                GLib.Variant("(s)", (name,)),
            )[0]
            if owner == pid:
                try:
                    ask_role(name)
                    return name
                except GLib.Error:  # another connection of the program, without the tree
                    continue
        sys.exit(f"no connection of process {pid} answers on the accessibility bus")

    name = program_connection()
    print("ready", flush=True)
    while True:
        ask_role(name)
        print(time.monotonic(), flush=True)
        time.sleep(PROBE_PAUSE)


if __name__ == "__main__":
    try:
        _probe(sys.argv[1], int(sys.argv[2]))
    except BrokenPipeError:  # the meter stopped listening
        pass
