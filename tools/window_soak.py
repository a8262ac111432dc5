#!/usr/bin/python3
"""The game's real window on a virtual display, driven by seeded random input for a while.

Clicks and drags inside the window, the keys the game reads (arrows, WASD, 1, 2, S, F, T, Space,
Return, F12, F9, and Esc only where it leads back to the menu), the pointer leaving the window,
and focus changes: the keyboard focus given to a second window and back, and the window unmapped
and mapped again (what a window manager does on minimise; Xvfb runs none, so xdotool's
windowminimize and windowactivate would do nothing). It warms up first with one whole match
against the computer, keys only (the first result video loads the video decoder once), and a
while of every kind of input. Every few seconds it samples the game's
resident memory from /proc/<pid>/status; at the end it closes the game as the window's close
button does and checks the game's log for error lines and its standard error for sanitizer
reports. Exit status 0 when there was no error, the game ran to the end and its resident memory
grew less than --max-growth MB from the end of the warm-up to the end. For a sanitizer build it
keeps the address sanitizer's store of freed memory small (1 MB, unless ASAN_OPTIONS names a
quarantine_size_mb), so that store filling up does not count as growth.

    tools/window_soak.py --seconds 600 --seed 1        # the ten-minute soak
    tools/window_soak.py --program build/asan/knucklebout --seconds 120

It uses an X display of its own, a temporary --data-dir of its own, and needs Xvfb, xdotool and xmessage (tools/install-deps installs them).
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from virtual_window import VirtualDisplay, default_program, require, rss_kb, stop

SCREEN = (1080, 1000)  # the virtual display's size
TAP_KEYS = ["Left", "Right", "Up", "Down", "a", "d", "w", "s", "1", "2", "f", "t", "space",
            "Return"]
HOLD_KEYS = ["Left", "Right", "Up", "Down", "a", "d", "w", "s"]
ERROR_LINE = re.compile(r"^\[(error|exception)\]", re.MULTILINE)
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:")


def is_sanitizer_build(program):
    """Whether `program` links the address sanitizer's runtime."""
    try:
        linked = subprocess.run(["ldd", program], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return False
    return "libasan" in linked


class Soak:
    def __init__(self, args):
        self.args = args
        self.random = random.Random(args.seed)
        self.temp = tempfile.mkdtemp(prefix="knucklebout-window-soak-")
        self.data = os.path.join(self.temp, "data")
        self.log_path = os.path.join(self.data, "knucklebout.log")
        self.x = VirtualDisplay(self.temp, SCREEN)
        self.display = self.x.name
        self.env = self.x.env
        # The X and GL libraries keep a few blocks to the end, which a sanitizer build's leak
        # checker would count against the game.
        self.env["ASAN_OPTIONS"] = self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        # The address sanitizer holds freed memory back (256 MB by default) to catch late uses:
        # resident memory then climbs as it fills, some 10 MB a minute here, which is no growth
        # of the game's. A small hold fills within the warm-up, so the figures after it are the
        # game's own (the test builds keep the default).
        self.sanitizer = is_sanitizer_build(args.program)
        if self.sanitizer and "quarantine_size_mb" not in self.env["ASAN_OPTIONS"]:
            self.env["ASAN_OPTIONS"] += ":quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
        self.game = None
        self.thief = None
        self.window = None
        self.actions = {}
        self.samples = []  # (seconds since the start, kB)
        self.trace = open(args.trace, "w") if args.trace else None
        self.warmed_by_match = False
        self.overs_before = 0

    # --- the game and its log --------------------------------------------------------------

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def scene(self):
        """The scene last loaded, from the log, or None."""
        loads = re.findall(r"^\[info\] scene (\d+) loaded$", self.log(), re.MULTILINE)
        return int(loads[-1]) if loads else None

    def loads(self, scene):
        return len(re.findall(rf"^\[info\] scene {scene} loaded$", self.log(), re.MULTILINE))

    def wait_for(self, test, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if test():
                return True
            if self.game.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def xdotool(self, *words, check=False):
        return self.x.xdotool(*words, check=check)

    def find_window(self, name):
        return self.x.find_window(name)

    def start(self):
        self.game_out = open(os.path.join(self.temp, "game.out"), "w")
        self.game_err_path = os.path.join(self.temp, "game.err")
        self.game_err = open(self.game_err_path, "w")
        self.game = subprocess.Popen(
            [self.args.program, "--data-dir", self.data, "--seed", str(self.args.seed)],
            env=self.env, stdout=self.game_out, stderr=self.game_err)
        if not self.wait_for(lambda: self.scene() == 0, 60):
            raise RuntimeError("the menu never loaded:\n" + self.log())
        self.window = self.find_window("^Knucklebout$")
        if not self.window:
            raise RuntimeError("the game window never showed")
        self.size = self.x.geometry(self.window)[2:]
        # The second window that takes the keyboard focus away now and then.
        self.thief = subprocess.Popen(
            ["xmessage", "-geometry", "+700+100", "-name", "soak-focus", "another window"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.thief_window = self.find_window("^soak-focus$") or self.find_window("xmessage")
        self.focus_game()

    def focus_game(self):
        self.xdotool("mousemove", "--window", self.window, self.size[0] // 2, self.size[1] // 2)
        self.xdotool("windowfocus", self.window)

    # --- random input ------------------------------------------------------------------------

    def point(self):
        return self.random.randrange(self.size[0]), self.random.randrange(self.size[1])

    def count(self, action):
        self.actions[action] = self.actions.get(action, 0) + 1

    def click(self):
        x, y = self.point()
        self.xdotool("mousemove", "--window", self.window, x, y, "click", 1)
        self.count("click")

    def drag(self):
        x, y = self.point()
        self.xdotool("mousemove", "--window", self.window, x, y, "mousedown", 1)
        for _ in range(self.random.randint(2, 8)):
            x = min(max(x + self.random.randint(-80, 80), 0), self.size[0] - 1)
            y = min(max(y + self.random.randint(-80, 80), 0), self.size[1] - 1)
            self.xdotool("mousemove", "--window", self.window, x, y)
            time.sleep(self.random.uniform(0.01, 0.08))
        self.xdotool("mouseup", 1)
        self.count("drag")

    def tap(self):
        self.xdotool("key", self.random.choice(TAP_KEYS))
        self.count("key")

    def hold(self):
        key = self.random.choice(HOLD_KEYS)
        self.xdotool("keydown", key)
        time.sleep(self.random.uniform(0.1, 1.0))
        self.xdotool("keyup", key)
        self.count("held key")

    def escape(self):
        # Esc in the game scene closes a panel or goes home, and from the home panel to the
        # menu; in the menu it quits, so it is pressed only in the game scene, and not again
        # until the menu (or a panel) has had time to come up.
        if self.scene() != 1:
            return
        # A click just before may have started a load to the menu that the log does not show
        # yet: a moment without input first.
        time.sleep(0.3)
        if self.scene() != 1:
            return
        menus = self.loads(0)
        self.xdotool("key", "Escape")
        self.count("Esc")
        self.wait_for(lambda: self.loads(0) > menus, 2)

    def rare_key(self):
        # A screenshot, or a recording started or stopped: files in the soak's data folder.
        self.xdotool("key", self.random.choice(["F12", "F9"]))
        self.count("F12/F9")

    def leave(self):
        self.xdotool("mousemove", SCREEN[0] - 5, SCREEN[1] - 5)
        time.sleep(self.random.uniform(0.1, 1.0))
        self.focus_game()
        self.count("pointer left")

    def steal_focus(self):
        if not self.thief_window:
            return
        self.xdotool("windowfocus", self.thief_window)
        time.sleep(self.random.uniform(0.2, 2.0))
        self.focus_game()
        self.count("focus away")

    def hide(self):
        self.xdotool("windowunmap", self.window)
        time.sleep(self.random.uniform(0.2, 2.0))
        self.xdotool("windowmap", self.window)
        time.sleep(0.1)
        self.focus_game()
        self.count("unmapped")

    def idle(self):
        time.sleep(0.5)

    def act(self):
        chosen = [a for a in self.menu() if a[0] in self.args.only] if self.args.only else None
        names, actions, weights = zip(*(chosen or self.menu()))
        if sum(weights) == 0:
            weights = None
        self.random.choices(actions, weights=weights)[0]()
        time.sleep(self.random.uniform(0.02, 0.3))
        time.sleep(self.random.uniform(0.02, 0.3))

    def menu(self):
        """(name, action, weight) of every kind of input."""
        return [("click", self.click, 30), ("drag", self.drag, 20), ("key", self.tap, 25),
                ("hold", self.hold, 10), ("esc", self.escape, 2), ("f12", self.rare_key, 0.3),
                ("leave", self.leave, 2), ("focus", self.steal_focus, 2), ("hide", self.hide, 1), ("idle", self.idle, 0)]

    # --- the run -------------------------------------------------------------------------------

    def sample(self, started):
        kb = rss_kb(self.game.pid)
        if kb is not None:
            self.samples.append((time.monotonic() - started, kb))
            if self.trace:
                print(f"{self.samples[-1][0]:.1f},{kb}", file=self.trace, flush=True)

    def game_overs(self):
        return len(re.findall(r"^\[info\] game over: ", self.log(), re.MULTILINE))

    def warm_up(self):
        # A whole match against the computer first, so what is loaded once (the game scene's
        # pictures, the video decoder and its libraries for the result video) is in before the
        # first figure; keys only, so nothing leaves the match before its end.
        self.xdotool("key", "1")
        if not self.wait_for(lambda: self.scene() == 1, 30):
            raise RuntimeError("the game scene never loaded from the menu's key 1")
        end = time.monotonic() + self.args.warm_up_match
        while (time.monotonic() < end and self.game.poll() is None and
               self.game_overs() == 0):
            self.random.choice([self.tap, self.hold])()
        self.warmed_by_match = self.game_overs() > 0
        # Then every kind of input for a while (the menus, the tuning panel, the arenas).
        end = time.monotonic() + self.args.warm_up
        while time.monotonic() < end and self.game.poll() is None:
            self.act()
        self.overs_before = self.game_overs()

    def run(self):
        self.start()
        self.warm_up()
        started = time.monotonic()
        self.sample(started)
        last = started
        end = started + self.args.seconds
        while time.monotonic() < end and self.game.poll() is None:
            self.act()
            if time.monotonic() - last >= self.args.sample:
                self.sample(started)
                last = time.monotonic()
        self.sample(started)
        quit_early = self.game.poll()
        # Closed as by the window's close button: SDL turns the signal into a quit.
        if quit_early is None:
            code = stop(self.game, 60)
        else:
            code = quit_early
        return self.report(code, quit_early is not None)

    def report(self, code, quit_early):
        log = self.log()
        self.game_err.flush()
        with open(self.game_err_path, errors="replace") as f:
            err = f.read()
        errors = [line for line in log.splitlines() if ERROR_LINE.match(line)]
        sanitizer = [line for line in err.splitlines() if SANITIZER.search(line)]
        start_kb = self.samples[0][1] if self.samples else 0
        end_kb = self.samples[-1][1] if self.samples else 0
        high_kb = max((kb for _, kb in self.samples), default=0)
        growth_mb = (end_kb - start_kb) / 1024
        pauses = len(re.findall(r"paused: ", log))
        print(f"window soak: {self.args.seconds:.0f} s of random input, seed {self.args.seed}, "
              f"display {self.display}, {self.args.program}")
        if self.sanitizer:
            print(f"a sanitizer build: ASAN_OPTIONS={self.env['ASAN_OPTIONS'].lstrip(':')}")
        print("input: " + ", ".join(f"{n} {a}" for a, n in sorted(self.actions.items())))
        print(f"the game: {self.loads(0)} menu and {self.loads(1)} game scene loads, {pauses} "
              f"pauses, {self.game_overs() - self.overs_before} matches played to the end after "
              f"the warm-up; exit status {code}")
        if not self.warmed_by_match:
            print("the warm-up match did not reach its end in time: the first result video's "
                  "one-time cost counts as growth")
        print(f"resident memory: {start_kb / 1024:.1f} MB after the warm-up, "
              f"{end_kb / 1024:.1f} MB at the end ({growth_mb:+.1f} MB), highest "
              f"{high_kb / 1024:.1f} MB; {len(self.samples)} samples")
        print(f"log errors: {len(errors)}")
        for line in errors[:20]:
            print("  " + line)
        for line in sanitizer[:20]:
            print("  sanitizer: " + line)
        ok = (not quit_early and code == 0 and not errors and not sanitizer
              and growth_mb < self.args.max_growth)
        if quit_early:
            print("the game ended before the soak did")
        if growth_mb >= self.args.max_growth:
            print(f"resident memory grew by {self.args.max_growth} MB or more")
        print("window soak passed" if ok else "window soak FAILED")
        if not ok or self.args.keep:
            print(f"kept: {self.temp}")
        return 0 if ok else 1

    def close(self, keep):
        for child in (self.thief, self.game):
            stop(child, kill=True)
        self.x.close()
        if not keep:
            shutil.rmtree(self.temp, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=default_program())
    parser.add_argument("--seconds", type=float, default=600, help="input after the warm-up")
    parser.add_argument("--warm-up-match", type=float, default=600, help="seconds at most for "
                        "the warm-up match against the computer to reach its end")
    parser.add_argument("--warm-up", type=float, default=30, help="seconds of every kind of "
                        "input after the warm-up match, before the first memory figure")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sample", type=float, default=3, help="seconds between memory figures")
    parser.add_argument("--max-growth", type=float, default=5, help="MB")
    parser.add_argument("--keep", action="store_true", help="keep the data folder and logs")
    parser.add_argument("--trace", help="write each memory figure to this file (seconds,kB)")
    parser.add_argument("--only", type=lambda text: set(text.split(",")), default=set(),
                        help="only these kinds of input after the warm-up, comma-separated: "
                        "click, drag, key, hold, esc, f12, leave, focus, hide, idle")
    args = parser.parse_args()
    require("window_soak", ("Xvfb", "xdotool", "xmessage"))
    if not os.access(args.program, os.X_OK):
        sys.exit(f"window_soak: cannot run {args.program}; build it first")
    soak = Soak(args)
    ok = False
    try:
        code = soak.run()
        ok = code == 0
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        print(f"window_soak: {e}", file=sys.stderr)
        code = 1
    finally:
        soak.close(keep=args.keep or not ok)
    return code


if __name__ == "__main__":
    sys.exit(main())
