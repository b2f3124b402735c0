"""A hung print service in the real program: the private cupsd stopped with SIGSTOP while the user
prints the certificate, and resumed with SIGCONT. The error box names the cause within seconds, the
program answers all the while, the sheet is drawn before any job can exist, and nothing prints
late: after the service is back, each "Drucken" makes exactly one page. A job the service holds
when the program ends, by its window or by a signal, is cancelled: none of ours is left. SIGTERM,
SIGINT and SIGHUP end the program as closing its main window does. A print service that is not
there is named as such. The run to the certificate is the reward tests' one (support.steps)."""

import os
import selectors
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from support.desktop import App, descendants, empty_workdir
from support.quiz import JUMP_CODE_DIALOG, SHEET, TITLE, is_welcome
from support.servers import run_script
from support.stall import StallMeter
from support.steps import RewardStage, RewardSteps

NOT_ANSWERING = "Der Druckdienst antwortet nicht. Bitte versuchen Sie es später noch einmal."
# The window never stops answering for longer while the print service hangs (the program gives a
# silent service 1 s per step, the old code waited 61 s on its first request). The meter leaves
# out what a busy machine made the program wait for a CPU.
STALL_BOUND = 0.1
# The program gives the silent service 1 s per step; the old code waited 61 s. The box comes long
# before that even where a busy machine slows every step.
ERROR_BOUND = 15.0
MAROON = (128, 0, 0)
NOT_REACHABLE = "Der Druckdienst CUPS ist nicht erreichbar."
# A program that gets a signal, or whose window is closed, while the print service hangs ends
# within this time: it gives the talk up at once and the cancelling of its job a few seconds.
END_BOUND = 10.0


class StopAtTheDocument:
    """Stands between the program and cupsd and passes everything on, until a connection carries
    the start of a PDF document towards cupsd: the job exists then, and `stop` is called (the
    test stops cupsd). The rest of that document is dropped, as a hung service would leave it."""

    def __init__(self, cups_socket, path, stop):
        self.path, self._cups_socket, self._stop = path, cups_socket, stop
        self.stopped = threading.Event()
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path)
        self._listener.listen(16)
        self._ending = False
        self._thread = threading.Thread(target=self._pass, daemon=True)
        self._thread.start()

    def close(self):
        self._ending = True
        self._thread.join()
        self._listener.close()

    def _pass(self):
        selector = selectors.DefaultSelector()
        selector.register(self._listener, selectors.EVENT_READ)
        peers, towards_cups, dropping = {}, set(), set()
        while not self._ending:
            for key, _events in selector.select(0.05):
                if key.fileobj is self._listener:
                    client, _ = self._listener.accept()
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    server.connect(self._cups_socket)  # a stopped cupsd's backlog takes it
                    peers.update({client: server, server: client})
                    towards_cups.add(client)
                    selector.register(client, selectors.EVENT_READ)
                    selector.register(server, selectors.EVENT_READ)
                    continue
                sock = key.fileobj
                if sock not in peers:
                    continue
                data = sock.recv(65536)
                if not data:
                    peer = peers.pop(sock)
                    peers.pop(peer, None)
                    for gone in (sock, peer):
                        selector.unregister(gone)
                        gone.close()
                    continue
                if sock in dropping:
                    continue
                peers[sock].sendall(data)
                if sock in towards_cups and b"%PDF-" in data and not self.stopped.is_set():
                    self._stop()
                    self.stopped.set()
                    dropping.add(sock)
        for sock in peers:
            sock.close()


stage = RewardStage()


def setUpModule():
    stage.open(printing=True)


class PrintFaultTest(RewardSteps, unittest.TestCase):
    stage = stage

    def setUp(self):
        self.require("print")

    def print_server(self, command):
        run_script("print-server", command, stage.settings("print")["DIR"], check=True)

    def jobs(self):
        """Every job the print service knows, completed ones too."""
        return self.cups("lpstat", "-W", "all", "-o").splitlines()

    def hang_print_service(self):
        self.print_server("pause")
        self.addCleanup(self.print_server, "resume")

    def to_name_entry(self, cups_server=None):
        self.start(sound=False, cups_server=cups_server)
        self.wait_for_congratulations()
        self.app.key("alt+u")
        self.enter_name("Erika", "Mustermann")

    def test_hung_service_is_an_error_box_and_nothing_prints_late(self):
        before, jobs_before = self.pdfs(), self.jobs()
        self.to_name_entry()
        self.hang_print_service()
        with StallMeter(self.app) as meter:
            pressed = time.monotonic()
            self.app.key("alt+d")
            message = self.app.wait_for_message(timeout=ERROR_BOUND)
            error_after = time.monotonic() - pressed
        print(f"\nerror box {error_after:.2f} s after Drucken, longest stall {meter.longest:.3f} s", file=sys.stderr)
        self.assertEqual(message, NOT_ANSWERING)
        self.assertLess(error_after, ERROR_BOUND)
        self.assertLess(meter.longest, STALL_BOUND, "the window froze while the print service hung")
        self.app.key("Return")
        self.wait_for_sheet("Erika Mustermann")

        self.print_server("resume")
        # The abandoned attempt's request waits in cupsd's socket, read before cupsd answers a
        # connection made after it: the answer tells whether a job came of it. Pages come from jobs.
        self.assertEqual(self.jobs(), jobs_before)
        self.assertEqual(self.pdfs(), before)
        self.again_from_the_sheet()
        self.assert_no_box_follows(SHEET)
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(len(self.wait_for_pdfs(len(before) + 1)), len(before) + 1)  # one page, once

    def test_sheet_is_drawn_before_the_job_exists(self):
        before = self.pdfs()
        self.to_name_entry()
        self.hang_print_service()  # no job can exist until the service is resumed
        self.app.key("alt+d")
        self.wait_for_sheet("Erika Mustermann")
        on_screen = self.screen_of_label("Erika Mustermann")
        maroon = sum(1 for pixel in on_screen.getdata() if near(pixel, MAROON))
        self.assertGreater(maroon, 50, "the name is not drawn on the sheet while the print waits")
        self.assertEqual(self.app.wait_for_message(), NOT_ANSWERING)
        self.app.key("Return")
        self.print_server("resume")
        self.again_from_the_sheet()
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(len(self.wait_for_pdfs(len(before) + 1)), len(before) + 1)  # one page, once

    def wait_for_jobs(self, expected, timeout=15):
        """The job list once it is `expected`, or after `timeout`: a resumed cupsd carries out the
        requests that waited in its socket while it was stopped."""
        deadline = time.monotonic() + timeout
        while self.jobs() != expected and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.jobs()

    def test_no_job_of_ours_outlives_the_program(self):
        def close_the_windows():
            self.assertEqual(self.app.wait_for_message(timeout=ERROR_BOUND), NOT_ANSWERING)
            self.app.key("Return")
            self.wait_for_sheet("Erika Mustermann")
            self.app.close_active_window()
            self.end_run()

        def terminate():
            self.app.process.send_signal(signal.SIGTERM)
            self.assertEqual(self.app.wait_exit(timeout=END_BOUND), 0)

        for name, end in (("closing the windows", close_the_windows), ("SIGTERM", terminate)):
            with self.subTest(name):
                before, jobs_before = self.pdfs(), self.jobs()
                folder = tempfile.mkdtemp(prefix="velmorant-proxy-")
                self.addCleanup(subprocess.run, ["rm", "-rf", folder])
                proxy = StopAtTheDocument(
                    stage.settings("print")["CUPS_SERVER"],
                    os.path.join(folder, "cups.sock"),
                    lambda: self.print_server("pause"),
                )
                self.addCleanup(proxy.close)
                self.to_name_entry(cups_server=proxy.path)
                self.app.key("alt+d")
                self.assertTrue(proxy.stopped.wait(ERROR_BOUND), "the program sent no document")
                self.addCleanup(self.print_server, "resume")
                stopped = time.monotonic()
                end()
                ended_after = time.monotonic() - stopped
                print(f"\n{name}: the program ended {ended_after:.2f} s after cupsd stopped", file=sys.stderr)
                self.print_server("resume")
                self.assertEqual(self.wait_for_jobs(jobs_before), jobs_before, "a job of ours is left")
                self.print_server("restart")  # nor does one come back from what cupsd saved
                self.assertEqual(self.jobs(), jobs_before, "a job of ours is back")
                self.assertEqual(self.wait_for_pdfs(len(before) + 1, timeout=2), before)  # nothing printed
                self.assertFalse([name for name in os.listdir(self.workdir) if name.startswith("core")])

    def test_a_signal_ends_the_program_as_closing_its_window_does(self):
        # A dialog is open (the jump-code dialog): it ends with Cancel, no other window follows, and
        # the program ends with the status of a closed main window. (During a print: above.)
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal.Signals(number).name, where="jump-code dialog"):
                self.start_to_the_jump_codes()
                self.app.process.send_signal(number)
                self.assertEqual(self.app.wait_exit(timeout=END_BOUND), 0)
                self.assertFalse([name for name in os.listdir(self.workdir) if name.startswith("core")])

    def start_to_the_jump_codes(self):
        self.workdir = empty_workdir(self)
        self.app = App(stage.session, self.workdir)
        self.addCleanup(self.app.stop)
        self.app.start()
        self.app.wait_for_window(TITLE, where=is_welcome)
        self.app.key("Return")
        self.app.wait_for_window(JUMP_CODE_DIALOG, where=lambda window: window.fields == [""])

    def test_a_print_service_that_is_not_there_is_named(self):
        before = self.pdfs()
        self.to_name_entry(cups_server=os.path.join(tempfile.gettempdir(), "velmorant-no-cupsd", "cups.sock"))
        self.app.key("alt+d")
        self.assertEqual(self.app.wait_for_message(), NOT_REACHABLE)
        self.app.key("Return")
        self.wait_for_sheet("Erika Mustermann")
        self.app.close_active_window()
        self.end_run()
        self.assertEqual(self.pdfs(), before)

    def screen_of_label(self, text):
        """What the X server shows where the label that starts the text `text` of the active
        window is (a screen reader reads the whole sentence from its first label)."""
        from PIL import Image

        pyatspi = self.app._pyatspi
        window = self.app.accessible_window(SHEET, active=False)
        label = next(
            node for node in descendants(window) if node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith(text)
        )
        box = label.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        with tempfile.TemporaryDirectory() as folder:
            with Image.open(self.app.session.shoot(os.path.join(folder, "screen.png"))) as screen:
                return screen.convert("RGB").crop((box.x, box.y, box.x + box.width, box.y + box.height))


def near(pixel, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


if __name__ == "__main__":
    unittest.main()
