"""The game's real window on a virtual display: what the window tools share.

A display of its own (Xvfb, numbered by the server itself, so several tools or several runs of one
tool can start at once without taking each other's display), xdotool commands on it, the game's
window found by its title, and the resident memory of a process.
"""

import os
import shutil
import subprocess
import sys
import time

SCREEN = (1080, 1000)  # the game fits its window to 90 % of the height: 506 x 900
TITLE = "^Knucklebout$"


def default_program():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return os.path.join(root, "build", "release", "knucklebout")


def require(tool_name, tools):
    """Exits naming the first of `tools` that is not installed."""
    for tool in tools:
        if not shutil.which(tool):
            sys.exit(f"{tool_name}: {tool} is not installed (tools/install-deps installs it)")


def rss_kb(pid, field="VmRSS"):
    """A memory field of /proc/PID/status in kB (VmRSS, VmHWM), or None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def stop(process, seconds=10, kill=False):
    """Ends a child: SIGTERM (or SIGKILL with `kill`), then SIGKILL after `seconds`."""
    if process is None or process.poll() is not None:
        return process.returncode if process else None
    if kill:
        process.kill()
    else:
        process.terminate()
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return f"killed after {seconds} s"


class VirtualDisplay:
    """An Xvfb server on the first display number it finds free; `env` runs programs on it."""

    def __init__(self, log_folder, size=SCREEN):
        read, write = os.pipe()
        err = open(os.path.join(log_folder, "xvfb.err"), "w")
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=err, pass_fds=(write,))
        os.close(write)
        # The server writes its display number once it accepts connections.
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number.isdigit():
            stop(self.server)
            raise RuntimeError("Xvfb did not start (see xvfb.err in " + log_folder + ")")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")

    def xdotool(self, *words, check=False):
        done = subprocess.run(["xdotool", *map(str, words)], env=self.env, capture_output=True,
                              text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, words))}: {done.stderr.strip()}")
        return done.stdout.strip()

    def find_window(self, name=TITLE, seconds=30):
        """The first window whose title matches `name`, or None after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            found = self.xdotool("search", "--name", name)
            if found or time.monotonic() >= deadline:
                return found.split("\n")[0] if found else None
            time.sleep(0.05)

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        shell = self.xdotool("getwindowgeometry", "--shell", window, check=True)
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def close(self):
        stop(self.server)
