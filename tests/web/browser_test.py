#!/usr/bin/python3
"""The browser build in headless Chromium, over loopback, played by touch as on a phone.

    tests/web/browser_test.py build/web/site [-k NAME]

Each test serves its own copy of the staged folder on its own port (so its own origin: its own
service worker, cache and stored preferences). Waits are on what the page and the game expose
(the game's frame counter and screen, the page's status), each with a bound; none is a sleep.
"""

import os
import shutil
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "web"))

import browser  # noqa: E402
import serve  # noqa: E402
import stage  # noqa: E402

BUILD = None  # the staged folder, from the command line

# The phone: a common Android portrait screen in CSS pixels.
PHONE = (412, 915)
FIELD = (1080, 1920)  # the game's reference field

# The game's palette (the UI kit's colours), as 0..255.
ACCENT = (255, 158, 51)
FINGER = (54, 214, 153)
TOE = (69, 184, 240)
BLACK = (0, 0, 0)

# The share of a region the finger's sprite (about 100 x 80 field units of mint) fills in the
# regions the tests watch (about 400 x 360), with margin; the field itself shows no mint there.
FINGER_SHOWS = 0.008

# Bounds for waits: swiftshader draws on the CPU, and CI's machine is shared.
LOAD_S = 60
STEP_S = 30


def field_box(width, height):
    """(left, top, scale) of the letterboxed field in a width x height view."""
    scale = min(width / FIELD[0], height / FIELD[1])
    return (width - FIELD[0] * scale) / 2, (height - FIELD[1] * scale) / 2, scale


def share_near(picture, region, colour, tolerance=24):
    """The share of pixels within `tolerance` of `colour` in `region` (left, top, right,
    bottom as fractions of the field)."""
    left, top, scale = field_box(*picture.size)
    x0 = int(left + region[0] * FIELD[0] * scale)
    x1 = int(left + region[2] * FIELD[0] * scale)
    y0 = int(top + region[1] * FIELD[1] * scale)
    y1 = int(top + region[3] * FIELD[1] * scale)
    near = total = 0
    pixels = picture.load()
    for y in range(max(0, y0), min(picture.size[1], y1)):
        for x in range(max(0, x0), min(picture.size[0], x1)):
            total += 1
            p = pixels[x, y]
            if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)):
                near += 1
    return near / total if total else 0.0


def difference(a, b):
    """The mean difference of two same-sized pictures, per channel, 0..255."""
    total = sum(abs(p - q) for pa, pb in zip(a.getdata(), b.getdata()) for p, q in zip(pa, pb))
    return total / (3 * a.size[0] * a.size[1])


class Site:
    """A copy of the staged folder served on its own loopback port."""

    def __init__(self, leave_out=()):
        self.temp = tempfile.TemporaryDirectory(prefix="knucklebout-browser-test-")
        self.root = os.path.join(self.temp.name, "web")
        shutil.copytree(BUILD, self.root, ignore=shutil.ignore_patterns(*leave_out))
        self.port = 0
        self.start()

    def start(self):
        self.server = serve.Server(self.root, "127.0.0.1", self.port)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/{query}"

    def close(self):
        self.stop()
        self.temp.cleanup()


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chromium = browser.Chromium()

    @classmethod
    def tearDownClass(cls):
        cls.chromium.close()

    def setUp(self):
        self.sites = []
        self.tabs = []

    def tearDown(self):
        for tab in self.tabs:
            tab.close()
            self.chromium.close_tab(tab.target)
        for site in self.sites:
            site.close()

    def site(self, **kwargs):
        site = Site(**kwargs)
        self.sites.append(site)
        return site

    def tab(self):
        tab, target = self.chromium.new_tab()
        tab.target = target
        self.tabs.append(tab)
        self.chromium.activate(target)
        tab.phone(*PHONE)
        return tab

    # -- the game's own signals ------------------------------------------------------------

    def frame(self, tab):
        return tab.evaluate("Module.kbStatus.frame")

    def wait_screen(self, tab, name, timeout=STEP_S):
        tab.wait_for(f"window.Module && Module.kbStatus && Module.kbStatus.screen === '{name}'",
                     timeout, f"the {name} screen")
        self.assertIsNone(tab.evaluate("kbPage.failure"))

    def wait_frames(self, tab, count, timeout=STEP_S):
        """Waits until `count` more frames have been drawn."""
        until = self.frame(tab) + count
        tab.wait_for(f"Module.kbStatus.frame >= {until}", timeout, f"{count} frames")

    def open_game(self, tab, site, query="?seed=5"):
        tab.go(site.url(query))
        tab.wait_for("window.kbPage && (kbPage.failure || (window.Module && Module.kbStatus &&"
                     " Module.kbStatus.frame > 0))", LOAD_S, "the first frame")
        self.assertIsNone(tab.evaluate("kbPage.failure"))
        self.wait_screen(tab, "menu")

    def field_point(self, x, y, width=PHONE[0], height=PHONE[1]):
        """The page's point (CSS pixels) of a point of the 1080 x 1920 field (from its top
        left)."""
        left, top, scale = field_box(width, height)
        return left + x * scale, top + y * scale

    def tap_field(self, tab, x, y):
        tab.tap(*self.field_point(x, y))

    def hold_until(self, tab, points, moved_to, region, what, timeout=STEP_S):
        """Touches `points` [(x, y) in field units], in order (the first is the primary
        pointer), slides each by `moved_to` [(dx, dy)] and holds them until the finger's mint
        fills `region` (a hit may stun the finger a while); then lifts them all."""
        placed = []
        for i, (x, y) in enumerate(points):
            placed.append((i, *self.field_point(x, y)))
            tab.touch("touchStart", placed)
            self.wait_frames(tab, 2)
        for step in range(1, 11):
            tab.touch("touchMove", [(i, *self.field_point(x + dx * step / 10, y + dy * step / 10))
                                    for i, ((x, y), (dx, dy)) in enumerate(zip(points, moved_to))])
            self.wait_frames(tab, 1)
        deadline = self.frame(tab) + 60 * timeout
        try:
            while True:
                picture = tab.screenshot()
                if share_near(picture, region, FINGER, 30) > FINGER_SHOWS:
                    return picture
                self.assertEqual(tab.evaluate("Module.kbStatus.screen"), "game")
                self.assertLess(self.frame(tab), deadline, what)
                self.wait_frames(tab, 10)
        finally:
            tab.touch("touchEnd", [])

    # -- the tests -------------------------------------------------------------------------

    def test_one_player_by_touch_full_screen_and_pause_when_hidden(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        self.assertEqual(tab.evaluate("[canvas.width, canvas.height]"), list(PHONE),
                         "the drawing buffer follows the canvas's box")
        menu = tab.screenshot()
        self.assertGreater(share_near(menu, (0.2, 0.41, 0.8, 0.47), ACCENT), 0.5, "1 PLAYER")
        self.assertGreater(share_near(menu, (0.2, 0.525, 0.8, 0.59), FINGER), 0.5, "2 PLAYERS")
        # Letterboxing: the phone is taller than the field, so bars above and below.
        self.assertGreater(share_near(menu, (0, -0.04, 1, -0.005), BLACK, 2), 0.99, "top bar")
        self.assertGreater(share_near(menu, (0, 1.005, 1, 1.04), BLACK, 2), 0.99, "bottom bar")

        self.tap_field(tab, 540, 840)  # 1 PLAYER
        self.wait_screen(tab, "select")
        self.assertTrue(tab.evaluate("document.fullscreenElement !== null"),
                        "full screen at the first tap")
        self.wait_frames(tab, 30)  # the panel's entrance
        select = tab.screenshot()
        self.assertGreater(share_near(select, (0.2, 0.36, 0.8, 0.43), FINGER), 0.5, "FINGER")
        self.assertGreater(share_near(select, (0.2, 0.5, 0.8, 0.56), TOE), 0.5, "TOE")

        self.tap_field(tab, 540, 760)  # FINGER
        self.wait_screen(tab, "game")
        self.wait_frames(tab, 30)
        # The finger starts in the middle; the stick, pressed on the left and pushed right, runs
        # it into the right part of its half, clear of the stick's own drawing.
        right = (0.62, 0.75, 1.0, 0.94)
        self.assertLess(share_near(tab.screenshot(), right, FINGER, 30), FINGER_SHOWS / 4)
        during = self.hold_until(tab, [(200, 1500)], [(150, 0)], right,
                                 "the finger ran right while the stick was held")
        self.assertGreater(share_near(during, (0.18, 0.005, 0.36, 0.09), TOE, 40), 0.05,
                           "the score board's TOE and its score")

        # Hidden: the game stops drawing and says it is paused; shown again, it goes on.
        other, target = self.chromium.new_tab()
        other.target = target
        self.tabs.append(other)
        self.chromium.activate(target)
        tab.wait_for("document.visibilityState === 'hidden' && Module.kbStatus.paused",
                     STEP_S, "the pause")
        still = self.frame(tab)
        other.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                       await_promise=True)
        self.assertLessEqual(self.frame(tab) - still, 1, "no frames while hidden")
        self.chromium.activate(tab.target)
        tab.wait_for("document.visibilityState === 'visible' && !Module.kbStatus.paused",
                     STEP_S, "the end of the pause")
        self.wait_frames(tab, 10)
        self.assertEqual(tab.evaluate("Module.kbStatus.screen"), "game")

    def test_two_players_on_one_phone_touch_at_once(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        self.tap_field(tab, 540, 1070)  # 2 PLAYERS
        self.wait_screen(tab, "waiting")
        self.wait_frames(tab, 30)
        # Both TAP WHEN READY buttons at the same moment, one finger each.
        tab.touch("touchStart", [(0, *self.field_point(540, 575)),
                                 (1, *self.field_point(540, 1320))])
        self.wait_frames(tab, 2)
        tab.touch("touchEnd", [])
        self.wait_screen(tab, "game")
        self.wait_frames(tab, 30)
        # The toe's player presses first (so the stick's finger is not the primary pointer) and
        # aims; the finger's player then runs left on the stick pressed at the right.
        left = (0.0, 0.75, 0.38, 0.94)
        self.assertLess(share_near(tab.screenshot(), left, FINGER, 30), FINGER_SHOWS / 4)
        self.hold_until(tab, [(540, 500), (880, 1500)], [(260, 0), (-150, 0)], left,
                        "the finger ran left on the second touch")
        self.assertEqual(tab.evaluate("Module.kbStatus.screen"), "game")

    def test_the_menu_offers_no_quit_and_the_rec_button_records_a_replay(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        self.wait_frames(tab, 30)  # the menu's entrance
        # Where the desktop's menu says "Esc quits", a page (which cannot quit) shows nothing.
        menu = tab.screenshot()
        left, top, scale = field_box(*menu.size)
        ground = menu.getpixel((int(left + 540 * scale), int(top + 1830 * scale)))
        self.assertGreater(share_near(menu, (0.2, 0.965, 0.8, 0.99), ground, 6), 0.99,
                           "no key hint at the menu's foot")

        tab.evaluate("Module.kbDownload = (name, bytes) => { window.kbOffered = [name,"
                     " bytes.length]; }")
        button = "document.getElementById('record')"
        self.assertEqual(tab.evaluate(f"[{button}.hidden, {button}.textContent]"),
                         [False, "REC"])
        self.tap_field(tab, 540, 840)  # 1 PLAYER
        self.wait_screen(tab, "select")
        self.tap_field(tab, 540, 760)  # FINGER
        self.wait_screen(tab, "game")
        box = tab.evaluate(f"(() => {{ const r = {button}.getBoundingClientRect(); return"
                           " [r.left + r.width / 2, r.top + r.height / 2, r.height]; })()")
        self.assertGreaterEqual(box[2], 44, "a thumb's height")
        tab.tap(box[0], box[1])
        tab.wait_for("Module.kbStatus.recording", STEP_S, "the recording")
        self.assertEqual(tab.evaluate(f"{button}.textContent"), "STOP")
        self.assertEqual(tab.evaluate("Module.kbStatus.screen"), "game",
                         "the tap on the button is not a tap on the game")
        self.wait_frames(tab, 60)
        tab.tap(box[0], box[1])
        offered = tab.wait_for("window.kbOffered", STEP_S, "the replay offered for download")
        self.assertRegex(offered[0], r"\.kbr$")
        self.assertGreater(offered[1], 0)
        self.assertEqual(tab.evaluate(f"[Module.kbStatus.recording, {button}.textContent]"),
                         [False, "REC"])

    def test_preferences_are_kept_after_a_reload(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        sound = self.box((0.3, 0.83, 0.7, 0.87))  # the menu's sound switch
        self.wait_frames(tab, 30)  # the menu's entrance
        before = tab.screenshot().crop(sound)
        self.tap_field(tab, 540, 1630)  # SOUND: ON -> OFF
        self.wait_frames(tab, 30)
        switched = tab.screenshot().crop(sound)
        self.assertGreater(difference(before, switched), 10, "the switch shows its new state")
        # Kept in IndexedDB (the '/data' store IDBFS writes), not only in the page's memory.
        tab.wait_for(
            "new Promise(done => { const r = indexedDB.open('/data'); r.onsuccess = () => {"
            " const get = r.result.transaction('FILE_DATA').objectStore('FILE_DATA')"
            ".get('/data/prefs.json'); get.onsuccess = () => done(!!get.result &&"
            " /\"Audio\":\\s*0/.test(new TextDecoder().decode(get.result.contents)));"
            " get.onerror = () => done(false); }; r.onerror = () => done(false); })",
            STEP_S, "the sound choice in the browser's storage")

        tab.reload()
        tab.wait_for("window.Module && Module.kbStatus && Module.kbStatus.screen === 'menu'",
                     LOAD_S, "the reloaded game's menu")
        self.wait_frames(tab, 30)
        reloaded = tab.screenshot().crop(sound)
        self.assertLess(difference(reloaded, switched), difference(reloaded, before) / 4,
                        "the switch shows the kept choice after the reload")

    def box(self, region, width=PHONE[0], height=PHONE[1]):
        """The pixel box of a region (fractions of the field) in a width x height view."""
        left, top, scale = field_box(width, height)
        return (int(left + region[0] * FIELD[0] * scale), int(top + region[1] * FIELD[1] * scale),
                int(left + region[2] * FIELD[0] * scale), int(top + region[3] * FIELD[1] * scale))

    def test_turned_or_resized_the_field_keeps_its_shape(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        for width, height, scale in [(915, 412, 1.0), (800, 600, 2.0), (412, 915, 1.0)]:
            with self.subTest(size=(width, height, scale)):
                tab.phone(width, height, scale)
                tab.wait_for(f"canvas.width === {round(width * scale)} && "
                             f"canvas.height === {round(height * scale)}", STEP_S,
                             "the drawing buffer of the new size")
                self.wait_frames(tab, 3)
                picture = tab.screenshot()
                self.assertEqual(picture.size, (round(width * scale), round(height * scale)))
                self.assertGreater(share_near(picture, (0.2, 0.41, 0.8, 0.47), ACCENT), 0.5,
                                   "1 PLAYER where the letterboxed field puts it")
                if width > height:  # bars left and right
                    self.assertGreater(share_near(picture, (-0.3, 0, -0.02, 1), BLACK, 2), 0.99)
                    self.assertGreater(share_near(picture, (1.02, 0, 1.3, 1), BLACK, 2), 0.99)

    def test_a_page_that_cannot_start_says_why_in_one_line(self):
        for name, leave_out, before_load, words in [
                ("no data file", ("knucklebout.data",), None, "the game's data (Not Found)"),
                ("no script", ("knucklebout.js",), None, "the game's script"),
                ("no WebAssembly", (), "delete window.WebAssembly;", "no WebAssembly"),
                ("no game", ("knucklebout.wasm",), None, "The game stopped: ")]:
            with self.subTest(name):
                site = self.site(leave_out=leave_out)
                tab = self.tab()
                if before_load:
                    tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
                tab.go(site.url())
                failure = tab.wait_for("window.kbPage && kbPage.failure", LOAD_S, "the failure")
                self.assertIn(words, failure)
                # The page's one line of text, on show over the canvas, and nothing else.
                shown = tab.evaluate(
                    "(() => { const s = document.getElementById('status'); const h ="
                    " s.getBoundingClientRect().height; return [h > 0 && h < 1.5 *"
                    " parseFloat(getComputedStyle(s).lineHeight), s.textContent,"
                    " document.body.innerText.trim()]; })()")
                self.assertEqual(shown, [True, failure, failure])

    def test_after_the_first_visit_it_starts_offline_and_a_new_version_replaces_the_cache(self):
        site = self.site()
        tab = self.tab()
        self.open_game(tab, site)
        tab.wait_for("kbPage.serviceWorker === 'ready'", LOAD_S, "the service worker")
        first = tab.evaluate("caches.keys()", await_promise=True)
        self.assertEqual(len(first), 1)
        # Installable: the manifest reads without errors and Chromium finds nothing missing.
        manifest = tab.send("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertIn('"name": "Knucklebout"', manifest["data"])
        self.assertEqual(tab.send("Page.getInstallabilityErrors")["installabilityErrors"], [])

        site.stop()  # no network from here on
        tab.reload()
        tab.wait_for("window.Module && Module.kbStatus && Module.kbStatus.frame > 5 ||"
                     " kbPage.failure", LOAD_S, "the game from the cache")
        self.assertIsNone(tab.evaluate("kbPage.failure"))

        # A new build (here the page's style changes) served on the same address.
        with open(os.path.join(site.root, "page.css"), "a") as f:
            f.write("\n/* rebuilt */\n")
        stage.stage(site.root, site.root, page=site.root)
        site.start()
        tab.reload()
        tab.wait_for("caches.keys().then(k => k.length === 1 && k[0] !== "
                     + repr(first[0]) + ")", LOAD_S, "the new version's cache alone")


def main():
    global BUILD
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        print("usage: browser_test.py SITE_FOLDER [unittest options]", file=sys.stderr)
        return 2
    BUILD = os.path.abspath(sys.argv.pop(1))
    for name in ["index.html", "sw.js"] + stage.GAME_FILES:
        if not os.path.isfile(os.path.join(BUILD, name)):
            print(f"browser_test: {BUILD} has no {name}", file=sys.stderr)
            return 1
    program = unittest.main(exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
