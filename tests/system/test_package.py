"""The Debian package: unpacked into a fresh directory tree it has everything in the standard
places of a desktop, depends on what the program loads at run time, its program carries Debian's
hardening (hardening-check), its AppStream entry rates the jokes honestly, and the installed program
runs the short way through: "Nein" -> message -> info -> "OK" ends it. Started as its desktop
entry says, in the entry's working folder, it finds our march there and plays it (recorded from
a private PulseAudio server's null sink)."""

import configparser
import glob
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from support.desktop import App, empty_workdir
from support.quiz import TITLE, is_welcome
from support.steps import RewardStage, RewardSteps
from support.tunes import organ_midi, plain_midi_defects

# The project's version (CMakeLists.txt), handed over by CTest.
VERSION = os.environ.get("VELMORANT_VERSION")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# What the program needs at run time besides the libraries it links (dpkg-shlibdeps finds those).
RUNTIME_PACKAGES = (
    "libqt6widgets6",
    "libcups2",
    "libfluidsynth3",
    "timgm6mb-soundfont",
    "qt6-translations-l10n",
    "fonts-freefont-ttf",
    "fonts-liberation",
    "fonts-urw-base35",
    "fonts-dancingscript",
    "fonts-comic-neue",
)


def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", header[16:24])


def dependency_groups(depends):
    """'a (>= 1), b | c' -> [[('a', '>= 1')], [('b', None), ('c', None)]]"""
    groups = []
    for group in depends.split(","):
        alternatives = []
        for alternative in group.split("|"):
            name, _, version = alternative.strip().partition(" ")
            alternatives.append((name, version.strip("() ") or None))
        groups.append(alternatives)
    return groups


def installed_version(package):
    result = subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}\t${Version}", package], capture_output=True, text=True
    )
    status, _, version = result.stdout.partition("\t")
    return version if result.returncode == 0 and status == "install ok installed" else None


def satisfied(name, constraint):
    version = installed_version(name)
    if version is None:
        return False
    if constraint is None:
        return True
    operator, wanted = constraint.split()
    return subprocess.run(["dpkg", "--compare-versions", version, operator, wanted]).returncode == 0


def debian_build_flags(name):
    """Debian's standard build flag `name` with all of its hardening, as the package is built."""
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    return subprocess.run(["dpkg-buildflags", "--get", name], env=env, capture_output=True, text=True,
                          check=True).stdout


unpacked = {}  # "deb": the package file, "root": the folder it was unpacked into
stage = RewardStage()


def setUpModule():
    folder = os.environ.get("VELMORANT_PACKAGE_DIR")
    if not folder or not VERSION:
        raise unittest.SkipTest("VELMORANT_PACKAGE_DIR and VELMORANT_VERSION name no package (ctest sets them)")
    packages = glob.glob(os.path.join(folder, "velmorant_*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"expected one velmorant_*.deb in {folder}, found {packages}")
    root = tempfile.mkdtemp(prefix="velmorant-root-")
    unittest.addModuleCleanup(shutil.rmtree, root, True)
    run("dpkg-deb", "-x", packages[0], root)
    unpacked.update(deb=packages[0], root=root)
    # The installed program's runs share one desktop session (a process reads one accessibility bus).
    stage.open()


def installed(path):
    """Where the package's absolute `path` lies in the unpacked tree."""
    return os.path.join(unpacked["root"], path.lstrip("/"))


def desktop_entry():
    """The "Desktop Entry" section of the installed desktop entry, validated."""
    entry_path = installed("/usr/share/applications/velmorant.desktop")
    subprocess.run(["desktop-file-validate", entry_path], check=True)
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(entry_path, encoding="utf-8")
    return entry["Desktop Entry"]


class PackageTest(unittest.TestCase):
    def setUp(self):
        self.deb = unpacked["deb"]

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def path(self, relative):
        return installed(relative)

    def test_name_version_and_architecture(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.deb), f"velmorant_{VERSION}_{architecture}.deb")
        self.assertEqual(self.field("Package"), "velmorant")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), architecture)

    def test_depends_on_what_runs_the_program_and_all_of_it_exists(self):
        groups = dependency_groups(self.field("Depends"))
        names = {name for group in groups for name, _ in group}
        for package in RUNTIME_PACKAGES:
            self.assertIn(package, names)
        for group in groups:
            self.assertTrue(
                any(satisfied(name, constraint) for name, constraint in group),
                f"no installed package satisfies {group}",
            )

    def test_files_in_standard_places(self):
        program = self.path("usr/games/velmorant")
        self.assertTrue(os.access(program, os.X_OK), program)
        for size in ICON_SIZES:
            icon = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/velmorant.png")
            self.assertEqual(png_size(icon), (size, size), icon)
        with open(self.path("usr/share/icons/hicolor/scalable/apps/velmorant.svg")) as svg:
            self.assertIn("<svg", svg.read())
        for relative in (
            "usr/share/man/man6/velmorant.6.gz",
            "usr/share/doc/velmorant/copyright",
            "usr/share/doc/velmorant/changelog.gz",
        ):
            self.assertTrue(os.path.isfile(self.path(relative)), relative)
        # Nothing outside /usr, nothing of the build or the tests.
        self.assertEqual(os.listdir(unpacked["root"]), ["usr"])
        self.assertEqual(sorted(os.listdir(self.path("usr"))), ["games", "share"])
        self.assertEqual(os.listdir(self.path("usr/games")), ["velmorant"])
        self.assertEqual(os.listdir(self.path("usr/share/games/velmorant")), ["musik1.mid"])

    def test_desktop_entry_in_german_starts_the_installed_program(self):
        section = desktop_entry()
        self.assertEqual(section["Name"], "Der Velmorant")
        self.assertIn("Einbürgerungstest", section["Comment"])
        self.assertIn("Game", section["Categories"].split(";"))
        self.assertEqual(section["Exec"], "/usr/games/velmorant")
        self.assertEqual(section["Icon"], "velmorant")
        self.assertEqual(section["Path"], "/usr/share/games/velmorant")

    def test_metainfo_is_valid_and_describes_the_installed_tree(self):
        metainfo = glob.glob(self.path("usr/share/metainfo/*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1, metainfo)
        with open(metainfo[0], encoding="utf-8") as xml:
            text = xml.read()
        for expected in ("<launchable type=\"desktop-id\">velmorant.desktop</launchable>", "<screenshot",
                         "Staatsbürger", f"<release version=\"{VERSION}\""):
            self.assertIn(expected, text)
        # An honest content rating (not the empty one, "nothing objectionable") and the language.
        component = ElementTree.fromstring(text)
        rating = component.find("content_rating")
        self.assertEqual(rating.get("type"), "oars-1.1")
        attributes = {attribute.get("id"): attribute.text for attribute in rating.findall("content_attribute")}
        self.assertEqual(attributes, {"language-profanity": "mild", "language-humor": "moderate",
                                      "language-discrimination": "mild", "money-advertising": "mild"})
        self.assertEqual([lang.text for lang in component.findall("languages/lang")], ["de"])
        # Checks the metainfo against the desktop entry and the icons it finds beside it.
        result = subprocess.run(
            ["appstreamcli", "validate-tree", "--no-net", self.path("usr")], capture_output=True, text=True
        )
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_program_carries_the_hardening_of_debians_build_flags(self):
        # hardening-check passes every check that Debian's flags (hardening=+all) cover; this
        # dpkg's flags decide whether control-flow protection is among them.
        flags = debian_build_flags("CXXFLAGS")
        options = ["--nofortify"] + ([] if "-fcf-protection" in flags else ["--nocfprotection"])
        result = subprocess.run(["hardening-check", *options, self.path("usr/games/velmorant")],
                                capture_output=True, text=True)
        report = result.stdout + result.stderr
        for check in ("Position Independent Executable", "Stack protected", "Read-only relocations",
                      "Immediate binding"):
            self.assertRegex(report, rf"\n {check}: yes", report)
        self.assertEqual(result.returncode, 0, report)
        # A fortified call shows in the program only where the compiler knows the buffer's size;
        # the program's few libc calls (read, memcpy, memmove) all fill buffers sized at run time,
        # which hardening-check, as its manual says, reports as "only unprotected functions". So
        # where it finds none, every file of the program was compiled with fortification.
        if "Fortify Source functions: yes" not in report:
            with open(os.path.join(os.environ["VELMORANT_PACKAGE_DIR"], "compile_commands.json")) as commands:
                for command in json.load(commands):
                    self.assertRegex(command["command"], r" -D_FORTIFY_SOURCE=[23] .* -O2 ", command["file"])

    def test_installed_program_runs_no_then_info_then_ok(self):
        with App(stage.session, empty_workdir(self), self.path("usr/games/velmorant")) as app:
            welcome = app.wait_for_window(TITLE, where=is_welcome)
            self.assertIn("Sind Sie bereit?", welcome.labels)
            app.key("alt+n")
            self.assertEqual(app.wait_for_message(), "So feige kann nur ein Schwabe sein!")
            app.key("Return")
            info = app.wait_for_window("Info")
            self.assertEqual(info.buttons, {"OK": True})
            app.key("Return")
            self.assertEqual(app.wait_exit(), 0)


class DesktopStartTest(RewardSteps, unittest.TestCase):
    stage = stage

    def setUp(self):
        self.require("sound")

    def test_working_folder_of_the_desktop_entry_holds_our_march_and_it_plays(self):
        entry = desktop_entry()
        workdir = installed(entry["Path"])
        with open(os.path.join(workdir, "musik1.mid"), "rb") as march:
            self.assertEqual(plain_midi_defects(march.read()), [])
        recording = self.record()
        self.start(workdir=workdir, binary=installed(entry["Exec"]))
        self.assert_music_plays_on(recording)
        self.end_run()

    def test_a_players_own_musik1_mid_where_they_start_it_is_played_instead(self):
        recording = self.record()
        self.start(music=organ_midi(1), binary=installed(desktop_entry()["Exec"]))
        loudness, audible = self.listen(recording, 12)
        # One second of organ and its fading, which a busy machine may stretch to a few, then
        # silence: our march would sound on for 20 s and more.
        self.assertLess(audible[-1], len(loudness) - 2, loudness)
        self.end_run()


if __name__ == "__main__":
    unittest.main()
