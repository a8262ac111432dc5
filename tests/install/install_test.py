#!/usr/bin/python3
"""The installed game: a relocated prefix that plays, manual pages that match --help, and the
Debian package with its contents and lintian's verdict.

Run by CTest, one test a run:

    install_test.py SOURCE BUILD CMAKE CPACK TEST   (TEST: relocated_prefix, manual_pages or
                                                    debian_package)

Exit 0 passed, 1 failed, 77 skipped (a tool the test needs is not installed).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD, CMAKE, CPACK = (os.path.realpath(p) for p in sys.argv[1:5])
TEST = sys.argv[5] if len(sys.argv) > 5 else ""
SKIPPED = 77

# Every file the prefix must hold, relative to it.
INSTALLED = [
    "bin/knucklebout",
    "games/knucklebout",
    "bin/knucklebout-pack-bundle",
    "bin/knucklebout-fetch-bundle",
    "share/knucklebout/winrate_chart.py",
    "share/knucklebout/assets/Resources/GameConstants.json",
    "share/knucklebout/assets/Resources/GameData.json",
    "share/knucklebout/assets/fonts/DejaVuSans-Bold.ttf",
    "share/man/man6/knucklebout.6.gz",
    "share/man/man1/knucklebout-pack-bundle.1.gz",
    "share/man/man1/knucklebout-fetch-bundle.1.gz",
    "share/applications/com.tarnwickplay.knucklebout.desktop",
    "share/metainfo/com.tarnwickplay.knucklebout.metainfo.xml",
    "share/icons/hicolor/64x64/apps/knucklebout.png",
    "share/icons/hicolor/128x128/apps/knucklebout.png",
    "share/icons/hicolor/256x256/apps/knucklebout.png",
    "share/doc/knucklebout/copyright",
    "share/doc/knucklebout/changelog.gz",
]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def files_naming(tree, needles):
    """The files under `tree` whose bytes hold any of `needles` (the source or build folder)."""
    found = []
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                target = os.readlink(path)
                if any(n in target for n in needles):
                    found.append(os.path.relpath(path, tree))
                continue
            with open(path, "rb") as f:
                data = f.read()
            if any(n.encode() in data for n in needles):
                found.append(os.path.relpath(path, tree))
    return found


def folder_names():
    """The source and build folders as given and as resolved, which a file must not name."""
    names = {SOURCE, BUILD, os.path.realpath(SOURCE), os.path.realpath(BUILD)}
    return sorted(names)


def expected_commit():
    top = run(["git", "-C", SOURCE, "rev-parse", "--show-toplevel"])
    if top.returncode != 0 or os.path.realpath(top.stdout.strip()) != SOURCE:
        return "unknown"
    return run(["git", "-C", SOURCE, "rev-parse", "--short=12", "HEAD"]).stdout.strip()


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(knucklebout VERSION ([0-9.]+)", f.read()).group(1)


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="kb-install-")
        self.addCleanup(shutil.rmtree, self.temp)

    def game(self, program, *args, env=None):
        data = os.path.join(self.temp, "data")
        return run([program, *args, "--data-dir", data], env=env, cwd=self.temp)

    def test_relocated_prefix(self):
        first = os.path.join(self.temp, "first")
        installed = run([CMAKE, "--install", BUILD, "--prefix", first])
        self.assertEqual(installed.returncode, 0, installed.stderr)
        # Moved whole to another folder, as a user moving an unpacked prefix would.
        prefix = os.path.join(self.temp, "moved")
        os.rename(first, prefix)
        for path in INSTALLED:
            self.assertTrue(os.path.lexists(os.path.join(prefix, path)), path)
        self.assertEqual(files_naming(prefix, folder_names()), [])

        game = os.path.join(prefix, "bin", "knucklebout")
        version = self.game(game, "--version")
        # The commit is asked of git at every build: a different one means a build older than
        # the checkout's last commit.
        self.assertEqual(version.stdout,
                         "knucklebout %s (commit %s)\n" % (project_version(), expected_commit()),
                         "the installed program names another commit than the checkout's HEAD "
                         "(built before the last commit? build again)")

        frames = self.game(game, "--headless", "--frames", "10")
        self.assertEqual(frames.returncode, 0, frames.stderr)
        self.assertIn("ran 10 frames", frames.stderr)

        # The same picture as the build tree's program draws from the checkout's assets.
        shots = {}
        for label, program in (("installed", game), ("built", os.path.join(BUILD, "knucklebout"))):
            shot = os.path.join(self.temp, label + ".png")
            drawn = self.game(program, "--headless", "--screenshot", shot, "--frames", "10",
                              "--size", "270x480", "--scene", "1")
            self.assertEqual(drawn.returncode, 0, drawn.stderr)
            with open(shot, "rb") as f:
                shots[label] = f.read()
        self.assertTrue(shots["installed"].startswith(b"\x89PNG"))
        self.assertEqual(shots["installed"], shots["built"])

        out = os.path.join(self.temp, "sweep")
        sweep = self.game(game, "--headless", "--sweep", "gameTime=10:20:10", "--matches", "1",
                          "--jobs", "2", "--out", out)
        self.assertEqual(sweep.returncode, 0, sweep.stderr)
        self.assertNotIn("not drawn", sweep.stderr)
        with open(os.path.join(out, "winrate.png"), "rb") as f:
            self.assertTrue(f.read().startswith(b"\x89PNG"))

        # The installed packer works from there too.
        assets = os.path.join(self.temp, "bundle-src")
        os.makedirs(assets)
        with open(os.path.join(assets, "greeting.txt"), "w", encoding="utf-8") as f:
            f.write("hello")
        bundle = os.path.join(self.temp, "ui.bundle")
        packed = run([os.path.join(prefix, "bin", "knucklebout-pack-bundle"), "-q", assets, bundle])
        self.assertEqual(packed.returncode, 0, packed.stderr)
        self.assertGreater(os.path.getsize(bundle), 0)

    def test_manual_pages(self):
        """Every flag of a program's --help has its entry in the manual page, and no entry is
        left of a flag that is gone."""
        pages = [
            ("knucklebout", "knucklebout.6"),
            ("tools/knucklebout-pack-bundle", "knucklebout-pack-bundle.1"),
            ("tools/knucklebout-fetch-bundle", "knucklebout-fetch-bundle.1"),
        ]
        for program, page in pages:
            with self.subTest(page=page):
                helped = run([os.path.join(BUILD, program), "--help"])
                self.assertEqual(helped.returncode, 0, helped.stderr)
                help_flags = set()
                for tag in re.findall(r"^ {2}((?:-\w,)?--[\w-]+)", helped.stdout, re.M):
                    help_flags.update(tag.split(","))
                with open(os.path.join(SOURCE, "packaging", page), encoding="utf-8") as f:
                    man = f.read()
                options = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", man, re.M | re.S).group(1)
                man_flags = set()
                for tag in re.findall(r"^\.TP\n(.*)$", options, re.M):
                    man_flags.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*",
                                                tag.replace("\\-", "-")))
                self.assertTrue(help_flags, helped.stdout)
                self.assertEqual(sorted(help_flags - man_flags), [],
                                 "flags of --help without an entry in packaging/" + page)
                self.assertEqual(sorted(man_flags - help_flags), [],
                                 "entries of packaging/%s for flags --help does not list" % page)

    def test_debian_package(self):
        if not shutil.which("dpkg-deb") or not shutil.which("dpkg-shlibdeps"):
            self.skipTest("dpkg-deb and dpkg-shlibdeps (dpkg-dev) are not installed")
        made = run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", self.temp])
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        debs = [n for n in os.listdir(self.temp) if n.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        deb = os.path.join(self.temp, debs[0])
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(debs[0], "knucklebout_%s_%s.deb" % (project_version(), arch))

        listing = run(["dpkg-deb", "--contents", deb]).stdout
        for path in INSTALLED:
            self.assertIn("./usr/" + path, listing)
        fields = run(["dpkg-deb", "--field", deb, "Depends", "Recommends", "Section"]).stdout
        # Computed from the binaries: the libraries the program links, by their packages.
        for library in ("libsdl2-2.0-0", "libbox2d", "libavcodec", "libcurl4", "libc6"):
            self.assertIn(library, fields)
        self.assertIn("python3-matplotlib", fields)
        self.assertIn("Section: games", fields)

        tree = os.path.join(self.temp, "tree")
        unpacked = run(["dpkg-deb", "--extract", deb, tree])
        self.assertEqual(unpacked.returncode, 0, unpacked.stderr)
        self.assertEqual(files_naming(tree, folder_names()), [])
        self.assertEqual(os.readlink(os.path.join(tree, "usr/bin/knucklebout")),
                         "../games/knucklebout")

        if shutil.which("appstreamcli"):
            metainfo = os.path.join(tree, "usr/share/metainfo",
                                    "com.tarnwickplay.knucklebout.metainfo.xml")
            checked = run(["appstreamcli", "validate", "--no-net", metainfo])
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        if shutil.which("desktop-file-validate"):
            entry = os.path.join(tree, "usr/share/applications",
                                 "com.tarnwickplay.knucklebout.desktop")
            checked = run(["desktop-file-validate", entry])
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed: the package was not checked by it")
        # Lintian refuses nothing for running as root but says so; errors are "E:" lines.
        linted = run(["lintian", "--no-tag-display-limit", deb])
        errors = [line for line in linted.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], linted.stdout + linted.stderr)
        self.assertNotIn(linted.returncode, (2,), linted.stderr)  # 2: lintian itself failed


if __name__ == "__main__":
    suite = unittest.TestLoader().loadTestsFromName("InstallTest.test_" + TEST,
                                                    sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if result.wasSuccessful():
        sys.exit(SKIPPED if result.skipped else 0)
    sys.exit(1)
