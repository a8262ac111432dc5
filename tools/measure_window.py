#!/usr/bin/python3
"""How long the game's window takes to show its first frame, and how much memory it holds.

Runs the game in a real window on a virtual display (Xvfb on the first free display of :70 to
:79) with a temporary --data-dir and silent sound. It launches the game --launches times and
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
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

DISPLAYS = range(70, 80)
SCREEN = (1080, 1000)


def rss_kb(pid, field="VmRSS"):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def start_display(folder):
    for number in DISPLAYS:
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        err = open(os.path.join(folder, f"xvfb-{number}.err"), "w")
        server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten",
             "tcp"], stdout=subprocess.DEVNULL, stderr=err)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if server.poll() is not None:
                break
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            time.sleep(0.05)
        if server.poll() is None:
            server.kill()
            server.wait()
    sys.exit("measure_window: no free X display among :70 to :79")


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
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def key(env, name):
    subprocess.run(["xdotool", "key", name], env=env, capture_output=True, timeout=30)


def focus(env):
    found = ""
    deadline = time.monotonic() + 20
    while not found and time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", "^Knucklebout$"], env=env,
                               capture_output=True, text=True).stdout.strip()
        time.sleep(0.05)
    if found:
        subprocess.run(["xdotool", "windowfocus", found.split()[0]], env=env, capture_output=True)


def play_matches(game, env, args, report):
    focus(env)
    for match in range(1, args.matches + 1):
        overs = game.count(r"\] game over: ")
        key(env, "1")
        if not game.wait_for(lambda: game.count(r"\] scene 1 loaded") >= match, 30):
            raise RuntimeError("the game scene did not load")
        # The ready overlay comes first, then the side is chosen: F (the finger) is pressed
        # for a while, which does nothing before the choice or during play.
        deadline = time.monotonic() + 6
        while time.monotonic() < deadline:
            key(env, "f")
            time.sleep(0.3)
        if not game.wait_for(lambda: game.count(r"\] game over: ") > overs, args.match_seconds):
            raise RuntimeError(f"match {match} did not end within {args.match_seconds} s")
        time.sleep(args.settle)
        report(f"game-over panel, match {match}", rss_kb(game.process.pid))
        menus = game.count(r"\] scene 0 loaded")
        key(env, "Escape")
        if not game.wait_for(lambda: game.count(r"\] scene 0 loaded") > menus, 30):
            raise RuntimeError("Esc on the game-over panel did not go home")
        time.sleep(args.settle)
        report(f"menu after match {match}", rss_kb(game.process.pid))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(root, "build", "release", "knucklebout"))
    parser.add_argument("--launches", type=int, default=5)
    parser.add_argument("--matches", type=int, default=3)
    parser.add_argument("--settle", type=float, default=2, help="seconds before each sample")
    parser.add_argument("--match-seconds", type=float, default=150,
                        help="seconds at most for a match to reach its game-over panel")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"measure_window: {tool} is not installed (tools/install-deps installs it)")
    temp = tempfile.mkdtemp(prefix="knucklebout-measure-")
    server, display = start_display(temp)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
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

            play_matches(game, env, args, report)
            peaks.append(rss_kb(game.process.pid, "VmHWM"))
            game.stop()
        print(f"{args.program} on {display}, load average "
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
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        shutil.rmtree(temp, ignore_errors=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
