"""The README's first command on a clean copy of the tree: `make run` installs what is missing,
builds the program alone (no test suite) and starts it; the welcome window appears, and closing
it ends the program and the command without error."""

import os
import shutil
import subprocess
import tempfile
import unittest

from support.desktop import App, DesktopSession
from support.quiz import TITLE, is_welcome

SOURCE_DIR = os.path.realpath(os.environ.get("VELMORANT_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", ".."))
# Configuring and compiling the program from nothing; a compiler cache makes it much quicker.
BUILD_TIMEOUT = 1200


def copy_of_tree(destination):
    """The files a clean clone would have (tracked and new ones, as they are in the work tree), else everything
    but the build folders."""
    listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], capture_output=True)
    if listed.returncode != 0:
        shutil.copytree(SOURCE_DIR, destination, ignore=shutil.ignore_patterns("build*", ".git"))
        return
    for name in filter(None, listed.stdout.decode().split("\0")):
        source = os.path.join(SOURCE_DIR, name)
        if os.path.isfile(source):
            target = os.path.join(destination, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(source, target)


class MakeRunTest(unittest.TestCase):
    def test_make_run_shows_the_welcome_window(self):
        tree = tempfile.mkdtemp(prefix="velmorant-clean-tree-")
        self.addCleanup(shutil.rmtree, tree, True)
        copy_of_tree(tree)
        with DesktopSession() as session:
            # The session has a home of its own, and with it an empty compiler cache: the build
            # uses ours, which this tree's own build has filled, in the locale that build ran in
            # (the cache tells compilations in another language apart).
            cache = subprocess.run(["ccache", "--get-config", "cache_dir"], capture_output=True, text=True)
            if cache.returncode == 0:
                session.env["CCACHE_DIR"] = cache.stdout.strip()
                for name in ("LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"):
                    session.env.pop(name, None)
                    if name in os.environ:
                        session.env[name] = os.environ[name]
            app = App(session, tree, command=["make", "run", f"JOBS={os.cpu_count() or 2}"])
            self.addCleanup(app.stop)
            app.start(timeout=BUILD_TIMEOUT)
            welcome = app.wait_for_window(TITLE, where=is_welcome)
            self.assertIn("Sind Sie bereit?", welcome.labels)
            # The program (in the process group make leads) runs where our march lies.
            program = subprocess.run(["pgrep", "-g", str(app.process.pid), "-x", "velmorant"], capture_output=True, text=True)
            workdir = os.readlink(f"/proc/{program.stdout.split()[0]}/cwd")
            self.assertTrue(os.path.isfile(os.path.join(workdir, "musik1.mid")), workdir)
            app.close_active_window()
            self.assertEqual(app.wait_exit(), 0, app.output()[-3000:])
        self.assertTrue(os.path.isfile(os.path.join(tree, "build", "velmorant")))
        self.assertFalse(os.path.exists(os.path.join(tree, "build", "tests", "tst_form")), "make run built the tests")


if __name__ == "__main__":
    unittest.main()
