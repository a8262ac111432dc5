#!/usr/bin/python3
"""A new player in the game's real window: whole matches against the computer, played by looking
at the screen and using the real mouse or keyboard (xdotool) on a virtual display (Xvfb).

Like a first-time player it sees the screen 4 times a second (an X screen grab, read for the
fighters' colours) and acts on each look a quarter of a second later.

- As the toe it drags 135 window pixels from the middle of the toe's control area toward where it
  saw the finger, leading it by part of its seen motion, with an aim error drawn evenly within
  ±5 degrees, and lets go to fire: at most one shot every 0.6 s.
- As the finger it holds the arrow keys toward the toe (eight directions) and, when a bullet it
  saw is coming at it, steps sideways for 0.3 s.

Each match is a fresh run of the program (seed SEED + k, a temporary data folder), the
difficulty picked with its button on the side-choice panel. It prints one line per match and a
total; --json writes one JSON line per match and one with the totals.

    tools/window_player.py --side toe --difficulty normal --matches 6 --seed 1
    tools/window_player.py --side finger --matches 3 --screenshots /tmp/shots

Each match runs on an X display of its own; it needs Xvfb, xdotool and ffmpeg
(tools/install-deps installs them) and python3-numpy.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np

from virtual_window import VirtualDisplay, default_program, require, stop

LOOK_SECONDS = 0.25  # one look at the screen every quarter of a second
REACTION_SECONDS = 0.25  # and what it does about it follows this much later
# The toe's hand.
DRAG_PIXELS = 135
AIM_ERROR_DEGREES = 5
SHOT_SECONDS = 0.6
LEAD = 0.5  # of the finger's seen motion over the time its shot takes to get there
# The finger's legs.
DODGE_SECONDS = 0.3
DANGER_UNITS = 1.2  # a bullet whose seen path passes nearer than this is dodged
BULLET_SPEED = 19.0  # world units a second (the shipped tuning)

# The field in world units (100 reference pixels a unit, 1080 x 1920, y up from the middle).
FIELD = (-4.92, -8.35, 4.92, 7.1)
TOE = (0.0, 7.0)
STICK_REST = (-3.3, -7.6)  # the finger's on-screen stick, mint like the finger


class Screen:
    """The window's pixels, grabbed LOOK_SECONDS apart by ffmpeg on a reader thread."""

    def __init__(self, env, display, x, y, w, h):
        self.w, self.h = w, h
        self.frames = []  # (monotonic time, HxWx3 array), newest last
        self.lock = threading.Lock()
        self.grabber = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "0", "-framerate",
             str(1 / LOOK_SECONDS), "-video_size", f"{w}x{h}", "-i", f"{display}+{x},{y}",
             "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        size = self.w * self.h * 3
        while True:
            data = self.grabber.stdout.read(size)
            if not data or len(data) < size:
                return
            frame = np.frombuffer(data, np.uint8).reshape(self.h, self.w, 3)
            with self.lock:
                self.frames.append((time.monotonic(), frame))
                del self.frames[:-8]

    def take(self):
        """Looks not yet taken, oldest first."""
        with self.lock:
            frames, self.frames = self.frames, []
        return frames

    def close(self):
        self.grabber.kill()
        self.grabber.wait()


class View:
    """World units from window pixels: the window shows the 10.8 x 19.2 view, y up."""

    def __init__(self, w, h):
        self.scale = h / 19.2  # pixels a unit
        self.cx, self.cy = w / 2, h / 2
        x0, y0 = self.pixel(FIELD[0], FIELD[3])
        x1, y1 = self.pixel(FIELD[2], FIELD[1])
        self.box = (int(x0), int(y0), int(x1), int(y1))  # left, top, right, bottom
        ys, xs = np.mgrid[self.box[1]:self.box[3], self.box[0]:self.box[2]]
        sx, sy = self.pixel(*STICK_REST)
        self.off_stick = (xs - sx) ** 2 + (ys - sy) ** 2 > (1.5 * self.scale) ** 2
        tx, ty = self.pixel(*TOE)
        self.off_toe = (xs - tx) ** 2 + (ys - ty) ** 2 > (1.4 * self.scale) ** 2
        self.xs, self.ys = xs, ys

    def pixel(self, x, y):
        return self.cx + x * self.scale, self.cy - y * self.scale

    def world(self, px, py):
        return (px - self.cx) / self.scale, (self.cy - py) / self.scale

    def field(self, frame):
        b = self.box
        return frame[b[1]:b[3], b[0]:b[2]].astype(np.int16)

    def finger(self, frame, skip_stick):
        """The finger's middle (world units), or None: its mint body."""
        f = self.field(frame)
        r, g, b = f[..., 0], f[..., 1], f[..., 2]
        mask = (g > 165) & (r < 100) & (b > 100) & (b < 185) & (g - b > 30)
        if skip_stick:
            mask &= self.off_stick
        if mask.sum() < 25:
            return None
        return self.world(self.xs[mask].mean(), self.ys[mask].mean())

    def bullets(self, frame, finger):
        """Small bright yellow, blue or red blobs away from both fighters, in world units."""
        f = self.field(frame)
        r, g, b = f[..., 0], f[..., 1], f[..., 2]
        yellow = (r > 190) & (g > 160) & (b < 110)
        blue = (b > 190) & (g > 130) & (r < 110)
        red = (r > 190) & (g < 100) & (b < 100)
        mask = (yellow | blue | red) & self.off_toe
        if finger is not None:
            fx, fy = self.pixel(*finger)
            mask &= (self.xs - fx) ** 2 + (self.ys - fy) ** 2 > (0.9 * self.scale) ** 2
        ys, xs = np.nonzero(mask)
        found = []
        # Pixels within a third of a unit of each other are one bullet.
        reach = self.scale / 3
        for x, y in zip(xs.tolist(), ys.tolist()):
            for blob in found:
                if abs(blob[0] / blob[2] - x) < reach and abs(blob[1] / blob[2] - y) < reach:
                    blob[0] += x
                    blob[1] += y
                    blob[2] += 1
                    break
            else:
                found.append([x, y, 1])
        return [self.world(bx / n + self.box[0], by / n + self.box[1])
                for bx, by, n in found if n >= 4]


class Player:
    def __init__(self, args, match):
        self.args = args
        self.match = match
        self.random = random.Random(args.seed * 1000 + match)
        self.temp = tempfile.mkdtemp(prefix="knucklebout-window-player-")
        self.data = os.path.join(self.temp, "data")
        self.log_path = os.path.join(self.data, "knucklebout.log")
        self.x = VirtualDisplay(self.temp)
        self.display = self.x.name
        self.env = self.x.env
        self.game = None
        self.screen = None
        self.shots = 0
        self.dodges = 0
        self.looks = 0
        self.missed_looks = 0
        self.late = []  # seconds each action came after it was due: the machine's share

    def xdotool(self, *words):
        return self.x.xdotool(*words)

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, pattern, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = re.search(pattern, self.log(), re.MULTILINE)
            if found:
                return found
            if self.game.poll() is not None:
                return None
            time.sleep(0.05)
        return None

    def canvas(self, cx, cy):
        """A window pixel from a canvas point (1080 x 1920 units from the middle, y up)."""
        s = self.size[1] / 1920
        return round(self.size[0] / 2 + cx * s), round(self.size[1] / 2 - cy * s)

    def click_canvas(self, cx, cy):
        x, y = self.canvas(cx, cy)
        self.xdotool("mousemove", "--window", self.window, x, y, "click", 1)

    def start(self):
        os.makedirs(self.data, exist_ok=True)
        self.err = open(os.path.join(self.temp, "game.err"), "w")
        self.game = subprocess.Popen(
            [self.args.program, "--data-dir", self.data, "--seed", str(self.args.seed + self.match)],
            env=self.env, stdout=subprocess.DEVNULL, stderr=self.err)
        if not self.wait_log(r"^\[info\] scene 0 loaded$", 60):
            raise RuntimeError("the menu never loaded:\n" + self.log())
        self.window = self.x.find_window()
        if not self.window:
            raise RuntimeError("the game window never showed")
        x, y, w, h = self.x.geometry(self.window)
        self.origin = (x, y)
        self.size = (w, h)
        self.view = View(*self.size)
        self.xdotool("mousemove", "--window", self.window, self.size[0] // 2, self.size[1] // 2)
        self.xdotool("windowfocus", "--sync", self.window)

    def paused(self, log):
        states = re.findall(r"^\[info\] (paused: the window lost the focus|resumed)$", log,
                            re.MULTILINE)
        return bool(states) and states[-1] != "resumed"

    def keep_focus(self, log=None):
        """Gives the window the keyboard focus back if it lost it (Xvfb runs no window manager)."""
        for _ in range(50):
            if not self.paused(self.log() if log is None else log):
                return
            self.xdotool("mousemove", "--window", self.window, self.size[0] // 2,
                         self.size[1] // 2)
            self.xdotool("windowraise", self.window)
            self.xdotool("windowfocus", self.window)
            time.sleep(0.1)
            log = None

    def choose(self):
        """1 PLAYER, then the difficulty and the side on the side-choice panel."""
        for _ in range(3):
            time.sleep(0.5)
            self.keep_focus()
            self.xdotool("key", "1")
            if self.wait_log(r"^\[info\] scene 1 loaded$", 10):
                break
        else:
            raise RuntimeError("the game scene never loaded:\n" + self.log())
        time.sleep(3.6)  # the READY overlay, then the panel
        level = {"easy": -280, "normal": 0, "hard": 280}[self.args.difficulty]
        self.click_canvas(level, -420)
        time.sleep(0.3)
        self.click_canvas(0, 200 if self.args.side == "finger" else -90)

    def snap(self, name):
        if not self.args.screenshots:
            return
        os.makedirs(self.args.screenshots, exist_ok=True)
        path = os.path.join(self.args.screenshots, f"{self.args.side}-{self.match}-{name}.png")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                        f"{self.size[0]}x{self.size[1]}", "-i",
                        f"{self.display}+{self.origin[0]},{self.origin[1]}", "-frames:v", "1",
                        path], env=self.env)

    def play(self):
        self.start()
        self.choose()
        self.screen = Screen(self.env, self.display, *self.origin, *self.size)
        started = time.monotonic()
        plan = []  # (when, what, argument): what it decided, due a reaction time after the look
        seen = []  # (time, finger) of the last looks
        held = set()
        dodge_until = 0.0
        last_shot = -10.0
        snapped = False
        result = None
        while True:
            now = time.monotonic()
            # One look a quarter of a second: a late grab that arrives with the next is skipped.
            looks = [look for look in self.screen.take()[-1:]
                     if look[0] - self.last_look >= LOOK_SECONDS * 0.8]
            for at, frame in looks:
                self.last_look = at
                self.looks += 1
                finger = self.view.finger(frame, self.args.side == "finger")
                if finger is None:
                    self.missed_looks += 1
                    continue
                seen.append((at, finger))
                del seen[:-3]
                if self.args.side == "toe":
                    plan.append((at + REACTION_SECONDS, "aim", self.toe_aim(seen)))
                else:
                    plan.append((at + REACTION_SECONDS, "run",
                                 self.finger_run(finger, self.view.bullets(frame, finger),
                                                 self.last_bullets)))
                    self.last_bullets = self.view.bullets(frame, finger)
            due = [p for p in plan if p[0] <= now]
            plan = [p for p in plan if p[0] > now]
            for when, what, argument in due:
                if what == "aim" and argument and now - last_shot >= SHOT_SECONDS:
                    self.late.append(time.monotonic() - when)
                    self.shoot(argument)
                    last_shot = time.monotonic()
                elif what == "run":
                    keys, dodge = argument
                    if dodge:
                        dodge_until = now + DODGE_SECONDS
                        self.dodge_keys = keys
                        self.dodges += 1
                    if now < dodge_until and not dodge:
                        keys = self.dodge_keys
                    self.hold(held, keys)
                    self.late.append(time.monotonic() - when)
            if not snapped and now - started > 20:
                self.snap("play")
                snapped = True
            log = self.log()
            self.keep_focus(log)
            over = re.search(r"^\[info\] game over: finger (\d+), foot (\d+)$", log,
                             re.MULTILINE)
            if over:
                result = (int(over.group(1)), int(over.group(2)))
                break
            if self.game.poll() is not None or now - started > 300:
                break
            time.sleep(0.01)
        self.hold(held, set())
        time.sleep(1.5)
        self.snap("over")
        return result

    last_bullets = []
    dodge_keys = set()
    last_look = 0.0
    press_seconds = 0.0

    def toe_aim(self, seen):
        """The drag's direction (window pixels, y down) toward the finger as last seen."""
        at, (x, y) = seen[-1]
        if len(seen) >= 2:
            before, (bx, by) = seen[-2]
            dt = max(at - before, 1e-3)
            vx, vy = (x - bx) / dt, (y - by) / dt
            flight = math.hypot(x - TOE[0], y - TOE[1]) / BULLET_SPEED
            ahead = LEAD * (REACTION_SECONDS + flight)
            x, y = x + vx * ahead, y + vy * ahead
        dx, dy = x - TOE[0], min(y - TOE[1], 0.0)  # only drags down or sideways aim
        if math.hypot(dx, dy) < 1e-3:
            return None
        angle = math.atan2(-dy, dx) + math.radians(self.random.uniform(-AIM_ERROR_DEGREES,
                                                                       AIM_ERROR_DEGREES))
        return math.cos(angle), max(math.sin(angle), 0.0)

    def shoot(self, direction):
        start = time.monotonic()
        ax, ay = self.canvas(0, 420)  # the middle of the toe's control area
        self.xdotool("mousemove", "--window", self.window, ax, ay, "mousedown", 1)
        for step in (0.5, 1.0):
            time.sleep(0.04)
            self.xdotool("mousemove", "--window", self.window,
                         round(ax + direction[0] * DRAG_PIXELS * step),
                         round(ay + direction[1] * DRAG_PIXELS * step))
        time.sleep(0.04)
        self.xdotool("mouseup", 1)
        self.shots += 1
        self.press_seconds += time.monotonic() - start

    def finger_run(self, me, bullets, before):
        """The keys toward the toe, or a sidestep when a seen bullet comes at the finger."""
        for bx, by in bullets:
            # Its motion from the nearest blob of the look before; a new one flies from the toe.
            if before:
                px, py = min(before, key=lambda p: (p[0] - bx) ** 2 + (p[1] - by) ** 2)
                if math.hypot(px - bx, py - by) > BULLET_SPEED * LOOK_SECONDS * 1.5:
                    px, py = TOE
            else:
                px, py = TOE
            vx, vy = bx - px, by - py
            length = math.hypot(vx, vy)
            if length < 0.2:
                continue
            vx, vy = vx / length, vy / length
            rx, ry = me[0] - bx, me[1] - by
            along = rx * vx + ry * vy
            if along < 0 or along > BULLET_SPEED * 0.8:
                continue
            miss = rx * vy - ry * vx  # signed distance from its line
            if abs(miss) >= DANGER_UNITS:
                continue
            side = 1 if miss > 0 else -1  # away from the line
            sx = vy * side
            if (sx > 0 and me[0] > 3.8) or (sx < 0 and me[0] < -3.8):
                sx = -sx
            return ({"Right"} if sx > 0 else {"Left"}) | {"Up"}, True
        dx, dy = TOE[0] - me[0], TOE[1] - me[1]
        k = round(math.atan2(dy, dx) / (math.pi / 4))
        keys = set()
        cx, cy = round(math.cos(k * math.pi / 4)), round(math.sin(k * math.pi / 4))
        if cx > 0:
            keys.add("Right")
        if cx < 0:
            keys.add("Left")
        if cy > 0:
            keys.add("Up")
        if cy < 0:
            keys.add("Down")
        return keys, False

    def hold(self, held, keys):
        for key in held - keys:
            self.xdotool("keyup", key)
        for key in keys - held:
            self.xdotool("keydown", key)
        held.clear()
        held.update(keys)

    def close(self):
        if self.screen:
            self.screen.close()
        stop(self.game)
        self.x.close()
        shutil.rmtree(self.temp, ignore_errors=True)


def play_match(args, k):
    """One whole match, tried again up to twice when a start never got the keyboard focus: the
    match's JSON line, or None when it did not finish."""
    for _ in range(3):
        player = Player(args, k)
        try:
            result = player.play()
            break
        except RuntimeError as error:
            print(f"match {k}: {str(error).splitlines()[0]}; trying again", file=sys.stderr)
        finally:
            player.close()
    else:
        return None
    if result is None:
        return None
    finger, toe = result
    late = sorted(player.late)
    return {"match": k, "seed": args.seed + k, "side": args.side,
            "difficulty": args.difficulty, "finger": finger, "toe": toe,
            "shots": player.shots, "dodges": player.dodges, "looks": player.looks,
            "pressSeconds": round(player.press_seconds / max(player.shots, 1), 3),
            "lateSeconds": round(late[len(late) // 2], 3) if late else None,
            "lookedAway": player.missed_looks, "load": round(os.getloadavg()[0], 1)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=default_program())
    parser.add_argument("--side", choices=["finger", "toe"], default="toe")
    parser.add_argument("--difficulty", choices=["easy", "normal", "hard"], default="normal")
    parser.add_argument("--matches", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=1,
                        help="matches played at once, each on its own display")
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--screenshots", help="a folder for a screenshot in play and at the end")
    args = parser.parse_args()
    require("window_player", ("Xvfb", "xdotool", "ffmpeg"))
    won = lost = drawn = 0
    with concurrent.futures.ProcessPoolExecutor(max(1, args.jobs)) as pool:
        lines = pool.map(play_match, [args] * args.matches, range(args.matches))
        for k, line in enumerate(lines):
            if line is None:
                print(f"match {k}: did not finish", file=sys.stderr)
                continue
            finger, toe = line["finger"], line["toe"]
            mine, theirs = (finger, toe) if args.side == "finger" else (toe, finger)
            won += mine > theirs
            lost += mine < theirs
            drawn += mine == theirs
            print(json.dumps(line) if args.json else
                  f"match {k} (seed {line['seed']}): finger {finger}, toe {toe}; "
                  f"{line['shots']} drags, {line['dodges']} dodges, {line['looks']} looks, "
                  f"acts {line['lateSeconds']} s after it meant to (median), load "
                  f"{line['load']}", flush=True)
    total = won + lost + drawn
    rate = 100.0 * won / total if total else 0.0
    summary = {"side": args.side, "difficulty": args.difficulty, "matches": total, "won": won,
               "lost": lost, "drawn": drawn, "winRate": round(rate, 1)}
    print(json.dumps(summary) if args.json else
          f"window player as the {args.side} ({args.difficulty.upper()}): won {won} of {total}"
          f" ({rate:.1f} %), lost {lost}, drew {drawn}")
    return 0 if total == args.matches else 1


if __name__ == "__main__":
    sys.exit(main())
