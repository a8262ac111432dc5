#!/usr/bin/python3
"""Serves the browser build's folder over HTTP.

    tools/web/serve.py build/web/site                        # 127.0.0.1 on a free port
    tools/web/serve.py build/web/site --listen 0.0.0.0:8080  # for a phone on the same Wi-Fi

Only regular files inside the folder are served (no listing, nothing outside it, no hidden
files), GET and HEAD only, with the types a browser needs (application/wasm for the game,
so it compiles while it downloads) and gzip where the browser takes it and it makes the file
smaller. Every answer says `no-cache` with an ETag: the browser asks again each time and gets a
304 while the file is unchanged, so a rebuilt game is never hidden behind an old copy.
"""

import argparse
import email.utils
import gzip
import http.server
import ipaddress
import os
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".kbr": "application/octet-stream",
}
# PNG is compressed already; everything else is worth a try.
INCOMPRESSIBLE = {".png"}
# Below this, gzip's header costs more than it saves.
MIN_COMPRESS_BYTES = 256


def gzip_bytes(data):
    """The body a server sends for `data` with Content-Encoding: gzip (fixed time stamp, so the
    same file always compresses to the same bytes)."""
    return gzip.compress(data, compresslevel=9, mtime=0)


class Files:
    """The served folder: resolves request paths safely and keeps each file's compressed form
    until the file changes."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self._lock = threading.Lock()
        self._compressed = {}  # path -> (mtime_ns, size, gzip bytes or None)

    def resolve(self, url_path):
        """(file, extension of the name asked for) for a request path, or None when it is not
        one we serve."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path, errors="strict")
        if "\0" in path or "\\" in path:
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or p.startswith(".") for p in parts):
            return None
        if not parts:
            parts = ["index.html"]
        candidate = os.path.realpath(os.path.join(self.root, *parts))
        # realpath has followed any link: what it names must still be inside the folder.
        if os.path.commonpath([self.root, candidate]) != self.root:
            return None
        if not os.path.isfile(candidate):
            return None
        return candidate, os.path.splitext(parts[-1])[1].lower()

    def body(self, path, ext, stat, want_gzip):
        """(bytes, encoding) for the file: the gzip form when asked and smaller, else the file."""
        with open(path, "rb") as f:
            data = f.read()
        if not want_gzip or ext in INCOMPRESSIBLE or len(data) < MIN_COMPRESS_BYTES:
            return data, None
        key = (stat.st_mtime_ns, stat.st_size)
        with self._lock:
            cached = self._compressed.get(path)
        if cached is None or cached[:2] != key:
            packed = gzip_bytes(data)
            cached = (*key, packed if len(packed) < len(data) else None)
            with self._lock:
                self._compressed[path] = cached
        if cached[2] is None:
            return data, None
        return cached[2], "gzip"


def accepts_gzip(header):
    """Whether an Accept-Encoding value allows gzip (and does not refuse it with q=0)."""
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k.strip().lower() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        return q > 0
    return False


def make_handler(files, verbose):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "knucklebout-web"
        sys_version = ""
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self._serve(head=False)

        def do_HEAD(self):
            self._serve(head=True)

        def _refuse(self, status, allow=None):
            self.send_response(status)
            if allow:
                self.send_header("Allow", allow)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            body = f"{status} {self.responses.get(status, ('',))[0]}\n".encode()
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def _not_allowed(self):
            self._refuse(405, allow="GET, HEAD")

        do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = _not_allowed

        def _serve(self, head):
            try:
                found = files.resolve(self.path)
            except UnicodeDecodeError:
                found = None
            if found is None:
                self._refuse(404)
                return
            path, ext = found
            try:
                stat = os.stat(path)
                want_gzip = accepts_gzip(self.headers.get("Accept-Encoding"))
                data, encoding = files.body(path, ext, stat, want_gzip)
            except OSError:
                self._refuse(404)
                return
            etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-gz" if encoding else "")
            if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if ext not in INCOMPRESSIBLE:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if not head:
                self.wfile.write(data)

        def log_message(self, format, *args):
            if verbose:
                sys.stderr.write("%s %s\n" % (self.address_string(), format % args))

    return Handler


def parse_listen(text):
    """'ADDRESS:PORT' (IPv6 in brackets) -> (address, port); ValueError with a reason."""
    host, sep, port = text.rpartition(":")
    if not sep or not host:
        raise ValueError(f"expected ADDRESS:PORT, got '{text}'")
    if host.startswith("[") and host.endswith("]"):
        host = host[1:-1]
    elif ":" in host:
        raise ValueError(f"an IPv6 address goes in brackets: '[{host}]:{port}'")
    try:
        ipaddress.ip_address(host)
    except ValueError:
        raise ValueError(f"'{host}' is not an IP address") from None
    if not port.isdigit() or not 0 <= int(port) <= 65535:
        raise ValueError(f"'{port}' is not a port number")
    return host, int(port)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, host="127.0.0.1", port=0, verbose=False):
        self.address_family = socket.AF_INET6 if ":" in host else socket.AF_INET
        self.files = Files(root)
        super().__init__((host, port), make_handler(self.files, verbose))

    def url(self):
        host, port = self.server_address[:2]
        if ":" in host:
            host = f"[{host}]"
        return f"http://{host}:{port}/"


def local_addresses():
    """This machine's addresses a phone on the same network may reach (best effort, no
    traffic sent)."""
    found = []
    # A UDP socket "connected" to a private address sends nothing, but names the address this
    # machine would reach it from: the one on the local network.
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.connect(("10.254.254.254", 9))
        found.append(probe.getsockname()[0])
    except OSError:
        pass
    finally:
        probe.close()
    found = [a for a in found if not a.startswith("127.") and a != "0.0.0.0"]
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            address = info[4][0]
            if not address.startswith("127.") and address not in found:
                found.append(address)
    except OSError:
        pass
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description="Serve the browser build's folder.")
    parser.add_argument("root", help="the folder to serve (build/web/site)")
    parser.add_argument("--listen", metavar="ADDRESS:PORT", default="127.0.0.1:0",
                        help="where to listen (default 127.0.0.1 on a free port)")
    parser.add_argument("--verbose", action="store_true", help="log each request")
    args = parser.parse_args(argv)
    try:
        host, port = parse_listen(args.listen)
    except ValueError as e:
        print(f"serve: --listen: {e}", file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        print(f"serve: {args.root} has no index.html (build the web preset first)",
              file=sys.stderr)
        return 1
    try:
        server = Server(args.root, host, port, args.verbose)
    except OSError as e:
        print(f"serve: cannot listen on {args.listen}: {e.strerror}", file=sys.stderr)
        return 1
    port = server.server_address[1]
    if host in ("0.0.0.0", "::"):
        print(f"Knucklebout is served on port {port} of every address of this machine:")
        print(f"  here: http://127.0.0.1:{port}/")
        for address in local_addresses():
            print(f"  on this network: http://{address}:{port}/")
    else:
        print(f"Knucklebout is served at {server.url()}")
    print("Ctrl+C stops the server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
