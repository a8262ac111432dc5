"""Debian's Chromium, headless, driven over its DevTools protocol (with Debian's
python3-websocket; nothing from outside the distribution). Used by the browser test and the
measuring script.

    with Chromium() as browser:
        tab = browser.tab()
        tab.go("http://127.0.0.1:8000/")
        tab.wait_for("window.kbPage && kbPage.started")
"""

import base64
import io
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = "/usr/bin/chromium"


class BrowserError(Exception):
    pass


class Timeout(BrowserError):
    pass


def chromium_flags(user_data_dir):
    flags = [
        "--headless=new",
        "--remote-debugging-port=0",
        f"--user-data-dir={user_data_dir}",
        # WebGL on the CPU: the machines that run the tests have no graphics card.
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-extensions",
        "--mute-audio",
        "--password-store=basic",
        # Containers often have a small /dev/shm; Chromium then uses temporary files instead.
        "--disable-dev-shm-usage",
        "about:blank",
    ]
    # Chromium's sandbox cannot start as root; anyone else keeps it.
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    return flags


class Chromium:
    """One headless browser with its own throw-away profile."""

    def __init__(self, program=CHROMIUM, start_timeout=30):
        if not os.path.exists(program):
            raise BrowserError(f"{program} is missing (tools/install-deps installs chromium)")
        self.profile = tempfile.mkdtemp(prefix="knucklebout-chromium-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen([program] + chromium_flags(self.profile),
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.port = self._wait_for_port(start_timeout)

    def _wait_for_port(self, timeout):
        # Chromium writes the port it took into the profile once DevTools listens.
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError(f"chromium exited with status {self.process.returncode}: "
                                   + self.log_text()[-2000:])
            try:
                with open(marker) as f:
                    first = f.readline().strip()
                if first.isdigit():
                    return int(first)
            except OSError:
                pass
            time.sleep(0.05)
        raise Timeout("chromium did not open its DevTools port")

    def log_text(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def _json(self, path, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method)
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def tab(self):
        """The first page tab."""
        for target in self._json("/json/list"):
            if target.get("type") == "page":
                return Tab(target["webSocketDebuggerUrl"])
        raise BrowserError("chromium has no page tab")

    def new_tab(self, url="about:blank"):
        target = self._json("/json/new?" + url, method="PUT")
        return Tab(target["webSocketDebuggerUrl"]), target["id"]

    def close_tab(self, target_id):
        urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{target_id}",
                               timeout=10).read()

    def activate(self, target_id):
        urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/activate/{target_id}",
                               timeout=10).read()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Tab:
    """One page over its DevTools socket: commands, events, scripts, input, screenshots."""

    def __init__(self, socket_url):
        self.socket = websocket.create_connection(socket_url, timeout=30,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.console = []
        self.send("Page.enable")
        self.send("Runtime.enable")

    def _record(self, message):
        self.events.append(message)
        if message.get("method") == "Runtime.consoleAPICalled":
            parts = [a.get("value", a.get("description", "")) for a in
                     message["params"].get("args", [])]
            self.console.append(" ".join(str(p) for p in parts))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))

    def send(self, method, params=None, timeout=60):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Timeout(f"{method}: no answer in {timeout} s")
            self.socket.settimeout(left)
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self._record(message)

    def pump(self, seconds=0.0):
        """Reads the events that have arrived (waiting at most `seconds` for the first)."""
        self.socket.settimeout(max(seconds, 0.001))
        try:
            while True:
                self._record(json.loads(self.socket.recv()))
                self.socket.settimeout(0.001)
        except (websocket.WebSocketTimeoutException, TimeoutError):
            pass

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression}: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        """Evaluates `expression` (a promise's value when it gives one) until it is truthy,
        bounded by `timeout` s; that value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression, await_promise=True)
            if value:
                return value
            if time.monotonic() >= deadline:
                raise Timeout(f"waited {timeout} s for {what or expression}; last value {value!r}"
                              + "".join("\n  console: " + c for c in self.console[-10:]))
            self.pump(0.05)

    def go(self, url, wait_load=True, timeout=60):
        self.events.clear()
        self.send("Page.navigate", {"url": url})
        if wait_load:
            self.wait_event("Page.loadEventFired", timeout)

    def reload(self, timeout=60):
        self.events.clear()
        self.send("Page.reload", {"ignoreCache": False})
        self.wait_event("Page.loadEventFired", timeout)

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.get("method") == method:
                    return event["params"]
            if time.monotonic() >= deadline:
                raise Timeout(f"no {method} in {timeout} s")
            self.pump(0.05)

    def phone(self, width=412, height=915, scale=1.0):
        """Makes the tab a phone's portrait screen with a touch screen."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale,
                   "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent",
                  {"type": kind,
                   "touchPoints": [{"id": i, "x": x, "y": y, "radiusX": 8, "radiusY": 8,
                                    "force": 1} for i, x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", [(0, x, y)])
        self.touch("touchEnd", [])

    def screenshot(self):
        """The page as it shows now, as a PIL picture in CSS pixels times the scale."""
        from PIL import Image

        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def close(self):
        try:
            self.socket.close()
        except OSError:
            pass
