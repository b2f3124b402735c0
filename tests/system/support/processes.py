"""What /proc tells of a process, stopping the process groups we started, and the sanitizer
options a program is started with."""

import os
import signal
import subprocess


def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name (which may hold blanks and brackets):
    [0] the state, [1] the parent's id, ... [11] user and [12] system CPU in clock ticks.
    None when the process is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def parent_of(pid):
    fields = stat_fields(pid)
    return int(fields[1]) if fields else None


def descends_from(pid, ancestor):
    """Whether process `pid` is `ancestor` or one of its descendants."""
    while pid and pid > 1:
        if pid == ancestor:
            return True
        pid = parent_of(pid)
    return False


def children_of(parent):
    """The ids of the processes that `parent` started."""
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit() and parent_of(int(entry)) == parent]


def cpu_seconds(pid):
    """User and system CPU the process has used so far."""
    fields = stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_kb(pid, key):
    """A figure of /proc/PID/status in KB ("VmRSS", "VmHWM"), 0 when the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return next((int(line.split()[1]) for line in status if line.startswith(key + ":")), 0)
    except OSError:
        return 0


def task_count(pid):
    """The threads of the process."""
    return len(os.listdir(f"/proc/{pid}/task"))


def stop_process_group(process, grace=3.0):
    """SIGTERM to the process group we created for `process`, SIGKILL if it lingers."""
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            continue


def with_asan_options(env, *options):
    """`env` with `options` ("detect_leaks=0") added to its ASAN_OPTIONS."""
    return dict(env, ASAN_OPTIONS=":".join(filter(None, (env.get("ASAN_OPTIONS"), *options))))


# LeakSanitizer's scan at the exit: left out where what is measured is the program's own end, or
# where a platform library leaves objects behind below any code of ours.
NO_LEAK_CHECK = "detect_leaks=0"
