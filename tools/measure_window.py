#!/usr/bin/python3
"""How long the game's window takes to show its first frame, and how much memory it holds.

Runs the game in a real window on a virtual display (Xvfb on a display of its own) with a temporary --data-dir and silent sound. It launches the game --launches times and
times each launch from just before the program is started to the "first frame shown" line on its
standard error (the line is written right after the first frame is presented). Each launch also
gives the resident memory at the menu once it has stood still for --settle seconds. The last
launch then plays --matches whole matches against the computer from the keyboard (1 in the menu,
F for the finger, nobody runs), waits --settle seconds on each game-over panel, samples the
memory there, goes home with Esc and samples it at the menu again.

    tools/measure_window.py                      # 5 launches, 3 matches
    tools/measure_window.py --program /other/build/release/knucklebout --launches 9 --matches 0

Pin it to cores with taskset to compare two builds side by side; the figures are wall time of a
real window, so give the machine's load with them. Needs Xvfb and xdotool.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from virtual_window import VirtualDisplay, default_program, require, rss_kb, stop

class Game:
    """One run of the game; its standard error lines are kept with the time each arrived."""

    def __init__(self, program, data, env):
        self.lines = []  # (monotonic seconds, text)
        self.lock = threading.Lock()
        self.started = time.monotonic()
        self.process = subprocess.Popen([program, "--data-dir", data, "--seed", "1"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stderr:
            with self.lock:
                self.lines.append((time.monotonic(), line.rstrip("\n")))

    def seen(self, pattern):
        """Seconds from the start to the first line matching `pattern`, or None."""
        with self.lock:
            for at, line in self.lines:
                if re.search(pattern, line):
                    return at - self.started
        return None

    def count(self, pattern):
        with self.lock:
            return sum(1 for _, line in self.lines if re.search(pattern, line))

    def wait_for(self, test, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if test():
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.01)
        return False

    def stop(self):
        stop(self.process, 30)


def breakdown(pid, top=8):
    """The largest shares of a process's resident memory, by what is mapped: a library or file by
    its name, anonymous memory (the heap, and what the drivers allocate) as one line."""
    shares = {}
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                head = line.split()
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    name = os.path.basename(head[5]) if len(head) > 5 else "[anonymous]"
                    if name.startswith("[heap") or name.startswith("[anon"):
                        name = "[anonymous]"
                elif head and head[0] == "Rss:":
                    shares[name] = shares.get(name, 0) + int(head[1])
    except OSError:
        return ""
    largest = sorted(shares.items(), key=lambda item: -item[1])[:top]
    files = sum(kb for n, kb in shares.items() if n != "[anonymous]")
    return (", ".join(f"{n} {kb / 1024:.1f}" for n, kb in largest) +
            f"; all mapped files {files / 1024:.1f} ({len(shares) - 1} files)")


def play_matches(game, display, args, report):
    window = display.find_window(seconds=20)
    if window:
        display.xdotool("windowfocus", window)

    def key(name):
        display.xdotool("key", name)

    for match in range(1, args.matches + 1):
        overs = game.count(r"\] game over: ")
        key("1")
        if not game.wait_for(lambda: game.count(r"\] scene 1 loaded") >= match, 30):
            raise RuntimeError("the game scene did not load")
        # The ready overlay comes first, then the side is chosen: F (the finger) is pressed
        # for a while, which does nothing before the choice or during play.
        deadline = time.monotonic() + 6
        while time.monotonic() < deadline:
            key("f")
            time.sleep(0.3)
        if not game.wait_for(lambda: game.count(r"\] game over: ") > overs, args.match_seconds):
            raise RuntimeError(f"match {match} did not end within {args.match_seconds} s")
        time.sleep(args.settle)
        report(f"game-over panel, match {match}", rss_kb(game.process.pid))
        menus = game.count(r"\] scene 0 loaded")
        key("Escape")
        if not game.wait_for(lambda: game.count(r"\] scene 0 loaded") > menus, 30):
            raise RuntimeError("Esc on the game-over panel did not go home")
        time.sleep(args.settle)
        report(f"menu after match {match}", rss_kb(game.process.pid))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=default_program())
    parser.add_argument("--launches", type=int, default=5)
    parser.add_argument("--matches", type=int, default=3)
    parser.add_argument("--settle", type=float, default=2, help="seconds before each sample")
    parser.add_argument("--match-seconds", type=float, default=150,
                        help="seconds at most for a match to reach its game-over panel")
    parser.add_argument("--breakdown", action="store_true",
                        help="with each sample after a match, its largest shares by mapping")
    args = parser.parse_args()
    require("measure_window", ("Xvfb", "xdotool"))
    temp = tempfile.mkdtemp(prefix="knucklebout-measure-")
    display = VirtualDisplay(temp)
    env = display.env
    launches, menus, peaks = [], [], []
    code = 0
    try:
        for n in range(args.launches):
            data = os.path.join(temp, f"data-{n}")
            game = Game(args.program, data, env)
            if not game.wait_for(lambda: game.seen(r"first frame shown") is not None, 60):
                raise RuntimeError("no first frame:\n" + "\n".join(l for _, l in game.lines))
            launches.append(game.seen(r"first frame shown"))
            time.sleep(args.settle)
            menus.append(rss_kb(game.process.pid))
            if n + 1 < args.launches or args.matches == 0:
                peaks.append(rss_kb(game.process.pid, "VmHWM"))
                game.stop()
                continue

            def report(what, kb):
                print(f"{what}: {kb / 1024:.1f} MB resident", flush=True)
                if args.breakdown:
                    print(f"  MB: {breakdown(game.process.pid)}", flush=True)

            if args.breakdown:
                report("menu before the first match", menus[-1])

            play_matches(game, display, args, report)
            peaks.append(rss_kb(game.process.pid, "VmHWM"))
            game.stop()
        print(f"{args.program} on {display.name}, load average "
              f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}")
        print("launch to first frame, s: " + " ".join(f"{s:.3f}" for s in launches) +
              f"; median {statistics.median(launches):.3f}")
        print("resident at the menu, MB: " + " ".join(f"{kb / 1024:.1f}" for kb in menus) +
              f"; median {statistics.median(menus) / 1024:.1f}")
        print("peak resident of each run, MB: " + " ".join(f"{kb / 1024:.1f}" for kb in peaks))
    except RuntimeError as problem:
        print(f"measure_window: {problem}", file=sys.stderr)
        code = 1
    finally:
        display.close()
        shutil.rmtree(temp, ignore_errors=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
