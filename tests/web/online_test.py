#!/usr/bin/python3
"""The browser build online: headless Chromium against the desktop's player, through the
desktop's relay, all on loopback.

    tests/web/online_test.py build/web/site DESKTOP_PROGRAM ONLINE_PEER [-k NAME]

The relay is `DESKTOP_PROGRAM --relay` on a free port; the desktop's player is ONLINE_PEER (a
headless player on the real clock, tests/web/OnlinePeer.cpp). Waits are on what the page and
the peer say (the page's Module.kbOnline, the peer's lines), each with a bound; none is a sleep.
"""

import json
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "web"))

import browser  # noqa: E402
import browser_test  # noqa: E402

PROGRAM = None  # the desktop's knucklebout, from the command line
PEER = None  # the desktop's online player

LOAD_S = 60
STEP_S = 30
MATCH_S = 10  # the host's match length, seconds of play
MATCH_BOUND_S = 120  # the whole match: ready panels, play, the game-over panel


class Lines:
    """A process's output lines, read on a thread of their own, waited for with a bound."""

    def __init__(self, stream):
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in iter(stream.readline, ""):
            self.queue.put(line.rstrip("\n"))
        self.queue.put(None)

    def wait(self, pattern, timeout, what):
        deadline = time.monotonic() + timeout
        for line in self.seen:
            if m := re.match(pattern, line):
                return m
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"waited {timeout} s for {what}; saw {self.seen[-5:]}")
            try:
                line = self.queue.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError(f"the process ended before {what}; saw {self.seen[-5:]}")
            self.seen.append(line)
            if m := re.match(pattern, line):
                return m


class Relay:
    """`knucklebout --relay` on a free loopback port."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [PROGRAM, "--relay", "--listen", "127.0.0.1:0", "--data-dir", folder],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        self.lines = Lines(self.process.stderr)
        self.port = int(self.lines.wait(r".*relay: listening on 127\.0\.0\.1:(\d+)", STEP_S,
                                        "the relay's port").group(1))

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stderr.close()


class Peer:
    """The desktop's player; `leave()` ends its match, `result()` is its closing JSON."""

    def __init__(self, folder, relay_port, *args):
        data = tempfile.mkdtemp(prefix="peer-", dir=folder)
        self.process = subprocess.Popen(
            [PEER, "--connect", f"127.0.0.1:{relay_port}", "--data", data, *args],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = Lines(self.process.stdout)
        self.errors = Lines(self.process.stderr)

    def leave(self):
        try:
            self.process.stdin.write("leave\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            pass

    def result(self):
        return json.loads(self.lines.wait(r"^\{.*\}$", STEP_S, "the peer's result").group(0))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=30)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()


class OnlineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chromium = browser.Chromium()

    @classmethod
    def tearDownClass(cls):
        cls.chromium.close()

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="knucklebout-online-test-")
        self.addCleanup(self.temp.cleanup)
        self.relay = Relay(self.temp.name)
        self.addCleanup(self.relay.close)
        self.site = browser_test.Site()
        self.addCleanup(self.site.close)
        tab, target = self.chromium.new_tab()
        self.addCleanup(self.chromium.close_tab, target)
        self.addCleanup(tab.close)
        self.chromium.activate(target)
        tab.phone(*browser_test.PHONE)
        self.tab = tab

    def peer(self, *args):
        peer = Peer(self.temp.name, self.relay.port, *args)
        self.addCleanup(peer.close)
        return peer

    def open(self, query):
        self.tab.go(self.site.url(query + f"&relay=127.0.0.1:{self.relay.port}"))
        self.tab.wait_for("window.kbPage && (kbPage.failure || (window.Module && Module.kbOnline))",
                          LOAD_S, "the online status")
        self.assertIsNone(self.tab.evaluate("kbPage.failure"))

    def online(self, expression, timeout, what):
        return self.tab.wait_for(f"window.Module && Module.kbOnline && ({expression})", timeout,
                                 what)

    @staticmethod
    def field_point(x, y):
        """The page's point (CSS pixels) of a point of the 1080 x 1920 field."""
        left, top, scale = browser_test.field_box(*browser_test.PHONE)
        return left + x * scale, top + y * scale

    def tap_ready(self, side):
        """Taps this side's TAP WHEN READY (the toe's is at the top of the field)."""
        x, y = (540, 575) if side == "toe" else (540, 1320)
        self.tab.tap(*self.field_point(x, y))

    def test_the_browser_joins_a_desktop_host_and_both_finish_the_same_match(self):
        host = self.peer("--host", "finger", "--game-time", str(MATCH_S), "--seed", "2027")
        code = host.lines.wait(r"^code (\w+)$", STEP_S, "the room's code").group(1)
        # Typed as a person reads it off the other screen: grouped and in lower case.
        self.open(f"?seed=5&join={code[:4].lower()}-{code[4:].lower()}")
        self.online("Module.kbOnline.stage === 'playing'", STEP_S, "the match's start")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.side"), "toe")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.code"), code)
        host.lines.wait(r"^begin finger$", STEP_S, "the desktop's start")

        # Each player says it is ready; the browser's player then aims and shoots at the top.
        self.tab.wait_for("Module.kbStatus.screen === 'waiting' || Module.kbStatus.screen ==="
                          " 'game'", STEP_S, "the ready panel")
        self.tap_ready("toe")
        self.tab.wait_for("Module.kbStatus.screen === 'game'", STEP_S, "the match in play")
        point = self.field_point(540, 500)
        self.tab.touch("touchStart", [(0, *point)])
        for step in range(10):
            self.tab.touch("touchMove", [(0, point[0] + 8 * step, point[1])])
        self.tab.touch("touchEnd", [])

        host.lines.wait(r"^over$", MATCH_BOUND_S, "the desktop's game-over panel")
        self.online("Module.kbOnline.line !== ''", STEP_S, "the browser's game-over panel")
        browser_side = self.tab.evaluate("Module.kbOnline")
        host.leave()
        desktop = host.result()

        self.assertEqual(browser_side["line"], desktop["line"])
        self.assertRegex(desktop["line"], r"seed 2027\): finger \d+, foot \d+, \w+; \d+ frames")
        # Every second's state hash, the same on both sides, for the whole match.
        self.online(f"Module.kbOnline.hashes.length >= {MATCH_S}", STEP_S, "the hashes")
        hashes = self.tab.evaluate("Module.kbOnline.hashes")
        seconds = min(len(hashes), len(desktop["hashes"]))
        self.assertGreaterEqual(seconds, MATCH_S)
        self.assertEqual(hashes[:seconds], desktop["hashes"][:seconds])
        # The delay the browser settled at over loopback, within the lockstep's range.
        self.assertGreaterEqual(browser_side["delay"], 2)
        self.assertLessEqual(browser_side["delay"], 8)
        print(f"browser: delay {browser_side['delay']} frames, round trip "
              f"{browser_side['roundTrip']:.1f} ms; desktop: delay {desktop['delay']}, round trip"
              f" {desktop['roundTrip']:.1f} ms", file=sys.stderr)

        # The desktop left: the browser's page says so, and nothing stops.
        self.online("Module.kbOnline.stage === 'ended'", STEP_S, "the end")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.reason"),
                         "The other player left the match.")
        self.tab.wait_for("Module.kbStatus.screen === 'menu'", STEP_S, "the menu again")
        self.assertIsNone(self.tab.evaluate("kbPage.failure"))
        # A tap goes on to the game's own menu: the page without the room in its address.
        self.tab.events.clear()
        self.tab.tap(*self.field_point(540, 960))
        self.tab.wait_event("Page.loadEventFired", LOAD_S)
        self.tab.wait_for("window.Module && Module.kbStatus && Module.kbStatus.screen === 'menu'",
                          LOAD_S, "the game's own menu")
        self.assertEqual(self.tab.evaluate("location.search"), "?seed=5")
        self.online("Module.kbOnline.stage === 'idle'", STEP_S, "no room asked for")

    def wait_frames(self, count):
        until = self.tab.evaluate("Module.kbStatus.frame") + count
        self.tab.wait_for(f"Module.kbStatus.frame >= {until}", STEP_S, f"{count} frames")

    def test_the_browser_hosts_from_its_menu_and_a_wrong_code_is_refused(self):
        self.open("?seed=5")
        self.tab.wait_for("Module.kbStatus.screen === 'menu'", STEP_S, "the menu")
        for x, y, what in [(540, 1300, "ONLINE"), (540, 660, "HOST"), (540, 900, "TOE")]:
            self.wait_frames(30)  # the panel's entrance
            self.tab.tap(*self.field_point(x, y))
        code = self.online("Module.kbOnline.stage === 'waiting' && Module.kbOnline.code", STEP_S,
                           "the room's code")
        self.assertRegex(code, r"^[2-9A-HJKMNP-Z]{8}$")
        guest = self.peer("--join", code)
        guest.lines.wait(r"^begin finger$", STEP_S, "the desktop guest's start")
        self.online("Module.kbOnline.stage === 'playing'", STEP_S, "the browser's start")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.side"), "toe")
        guest.leave()
        self.assertEqual(guest.result()["reason"], "You left the match.")
        self.online("Module.kbOnline.stage === 'ended'", STEP_S, "the end")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.reason"),
                         "The other player left the match.")

        # A code no room has: the relay's refusal, in the player's words.
        wrong = "".join("2" if c != "2" else "3" for c in code)
        self.open(f"?join={wrong}")
        self.online("Module.kbOnline.stage === 'failed'", STEP_S, "the refusal")
        self.assertEqual(self.tab.evaluate("Module.kbOnline.reason"),
                         "No room has that code. Check it with the other player.")
        self.assertIsNone(self.tab.evaluate("kbPage.failure"))


def main():
    global PROGRAM, PEER
    if len(sys.argv) < 4:
        print("usage: online_test.py SITE_FOLDER DESKTOP_PROGRAM ONLINE_PEER [unittest options]",
              file=sys.stderr)
        return 2
    browser_test.BUILD = os.path.abspath(sys.argv.pop(1))
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    PEER = os.path.abspath(sys.argv.pop(1))
    for path in (PROGRAM, PEER):
        if not os.access(path, os.X_OK):
            print(f"online_test: {path} is missing (build the release preset first)",
                  file=sys.stderr)
            return 1
    program = unittest.main(exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
