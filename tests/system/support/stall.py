"""How long the program's user-interface thread stops answering while a test does something.

    with StallMeter(app) as meter:
        ...                      # press keys, stop a server, ...
    meter.longest                # the longest time between two answers, in seconds, less the
                                 # time the processes on the way waited for a busy CPU

Qt answers the accessibility bus on its user-interface thread, so a question that is cheap to
answer (the role of the application object) asked again and again shows every stretch in which
that thread did not run its event loop: the time between two answers. The questions come from a
separate process with a D-Bus connection of its own (GDBus from python3-gi): libatspi is not
thread-safe, and pyatspi in the test's own process must not notice the meter. The probe stamps
every answer with the system's monotonic clock, the same clock as time.monotonic() here, so
neither the pipe nor this process's scheduling adds to what it measures.

On a busy machine a thread that is ready to run waits for a CPU, and the time between two answers
grows by what the threads on the way waited so: the program's user-interface thread and its D-Bus
thread, the accessibility bus and the probe. The kernel counts that wait for every thread
(/proc/PID/task/TID/schedstat): the probe stamps each answer with those counts, and the meter takes
off each stretch what the bus and the probe waited, and the longer of the program's two threads'
waits (both are woken at once when the program resumes, and wait side by side). What remains is
the program's own: its work and its waits for others, such as a hung server.

Run as a module, this file is that probe: `python3 -m support.stall BUS_ADDRESS PID PAUSE
BUS_PID` prints "ready" and then, one a line, the monotonic time of each answer from the program
with process id PID, and the seconds that the bus's (BUS_PID) and the probe's threads, the
program's main thread and its D-Bus thread have waited for a CPU so far; it asks again PAUSE
seconds after each answer.
"""

import os
import subprocess
import sys
import threading
import time

from .processes import children_of

# Between an answer and the next question: resolution enough for bounds of a tenth of a second.
# Every question costs the program, the bus and the probe some CPU; a meter that watches for
# stalls of seconds for a long time asks less often.
PROBE_PAUSE = 0.005
START_TIMEOUT = 10.0
# After the measured block, how long to wait for the answer that ends a stall still going on.
SETTLE_TIMEOUT = 5.0


def program_bus_threads(pid):
    """The program's D-Bus thread (Qt's "QDBusConnection"), which every question and answer pass
    through on their way to and from the user-interface thread."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as comm:
                if comm.read().startswith("QDBus"):
                    found.append(f"/proc/{pid}/task/{task}")
        except OSError:
            continue
    return found


def waited_for_cpu(threads):
    """Seconds that the `threads` (/proc/PID/task/TID folders) have spent ready to run but waiting
    for a CPU; a thread that has ended no longer counts."""
    total = 0
    for thread in threads:
        try:
            with open(os.path.join(thread, "schedstat")) as stat:
                total += int(stat.read().split()[1])
        except (OSError, ValueError, IndexError):
            continue
    return total / 1e9


class StallMeter:
    """Measures the longest stall of `app` (a desktop.App) over a `with` block."""

    def __init__(self, app, pause=PROBE_PAUSE):
        self._app = app
        self._pause = pause
        self._probe = None
        self._reader = None
        self._lock = threading.Condition()
        self._last_answer = None  # monotonic time of the latest answer
        self._last_waited = None  # the waits for a CPU at the latest answer (see _probe)
        self._longest = 0.0  # the longest time between two answers so far
        self._answers = 0
        self._ended = None  # why the probe stopped answering, once it has
        self._frozen = None  # `longest` as measured at the end of the block

    def __enter__(self):
        # The accessibility bus is the daemon that the session's bus launcher started.
        launcher = next(process.pid for name, process in self._app.session._processes if name == "atspi-bus")
        self._probe = subprocess.Popen(
            [
                sys.executable,
                "-m",
                __name__,
                self._app.session.a11y_address,
                str(self._app.process.pid),
                str(self._pause),
                *map(str, children_of(launcher)),
            ],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
            start_new_session=True,
            cwd=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),  # where the package is found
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
        """The longest time in seconds between two answers less what the processes on the way
        waited for a CPU meanwhile (a stall in progress included, as it stands)."""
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
            answered, *waited = map(float, line.split())
            with self._lock:
                if self._last_answer is not None:
                    # Negative when a thread has ended.
                    path, main, dbus = (max(0.0, now - before) for now, before in zip(waited, self._last_waited))
                    load = path + max(main, dbus)
                    self._longest = max(self._longest, answered - self._last_answer - load)
                self._last_answer = answered
                self._last_waited = waited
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


def _probe(address, pid, pause, bus_pids):
    """Asks the program `pid` on the accessibility bus at `address` for its role, again and again
    (`pause` seconds after each answer); counts what the bus (`bus_pids`), the probe and the
    program's main and D-Bus threads waited for a CPU."""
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
    buses = [f"/proc/{bus}/task/{bus}" for bus in bus_pids]
    program_main, program_dbus = [f"/proc/{pid}/task/{pid}"], program_bus_threads(pid)
    print("ready", flush=True)
    while True:
        ask_role(name)
        answered = time.monotonic()
        own = [f"/proc/self/task/{task}" for task in os.listdir("/proc/self/task")]
        waits = (waited_for_cpu(buses + own), waited_for_cpu(program_main), waited_for_cpu(program_dbus))
        print(answered, *waits, flush=True)
        time.sleep(pause)


if __name__ == "__main__":
    try:
        _probe(sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), [int(pid) for pid in sys.argv[4:]])
    except BrokenPipeError:  # the meter stopped listening
        pass
