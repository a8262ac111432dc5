#!/usr/bin/python3
"""The browser build's web server over loopback: types, compression, caching answers, and that
nothing outside its folder is ever served."""

import gzip
import http.client
import os
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "web"))

import serve  # noqa: E402

SCRIPT = ("function frame() { return 1; }\n" * 400).encode()


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="knucklebout-serve-test-")
        base = cls.temp.name
        cls.root = os.path.join(base, "web")
        os.makedirs(os.path.join(cls.root, "sub"))
        files = {
            "index.html": b"<!doctype html><title>k</title>",
            "knucklebout.js": SCRIPT,
            "knucklebout.wasm": b"\0asm\1\0\0\0" + bytes(4000),
            "knucklebout.data": bytes(range(256)) * 16,
            "manifest.webmanifest": b"{}",
            "icon-192.png": b"\x89PNG" + bytes(2000),
            "sub/inner.txt": b"inner",
            ".hidden": b"not for browsers",
        }
        for name, data in files.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(base, "secret.txt"), "wb") as f:
            f.write(b"outside the folder")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.root, "link-out"))
        os.symlink(os.path.join(cls.root, "sub", "inner.txt"),
                   os.path.join(cls.root, "link-in"))
        cls.server = serve.Server(cls.root)
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.temp.cleanup()

    def request(self, path, method="GET", headers=None):
        connection = http.client.HTTPConnection(*self.server.server_address[:2], timeout=10)
        try:
            # http.client sends the path exactly as given, dots and escapes included.
            connection.request(method, path, headers=headers or {})
            answer = connection.getresponse()
            return answer.status, dict(answer.getheaders()), answer.read()
        finally:
            connection.close()

    def test_url_is_loopback_on_the_port_it_took(self):
        host, port = self.server.server_address[:2]
        self.assertEqual(host, "127.0.0.1")
        self.assertGreater(port, 0)
        self.assertEqual(self.server.url(), f"http://127.0.0.1:{port}/")

    def test_types_a_browser_needs(self):
        for path, kind in [("/", "text/html; charset=utf-8"),
                           ("/index.html", "text/html; charset=utf-8"),
                           ("/knucklebout.js", "text/javascript; charset=utf-8"),
                           ("/knucklebout.wasm", "application/wasm"),
                           ("/knucklebout.data", "application/octet-stream"),
                           ("/manifest.webmanifest", "application/manifest+json"),
                           ("/icon-192.png", "image/png"),
                           ("/link-in", "application/octet-stream")]:
            with self.subTest(path=path):
                status, headers, _ = self.request(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], kind)
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")

    def test_gzip_only_when_asked_and_when_it_helps(self):
        for path, accept, original, packed in [
                ("/knucklebout.js", "gzip, deflate, br", SCRIPT, True),
                ("/knucklebout.js", "br;q=1, gzip;q=0.5", SCRIPT, True),
                ("/knucklebout.js", "gzip;q=0", SCRIPT, False),
                ("/knucklebout.js", "", SCRIPT, False),
                ("/knucklebout.js", "*", SCRIPT, True),
                ("/icon-192.png", "gzip", None, False),  # PNG is compressed already
                ("/manifest.webmanifest", "gzip", b"{}", False)]:  # too small to gain
            with self.subTest(path=path, accept=accept):
                status, headers, body = self.request(path, headers={"Accept-Encoding": accept})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), "gzip" if packed else None)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                if packed:
                    self.assertLess(len(body), len(original))
                    self.assertEqual(gzip.decompress(body), original)
                elif original is not None:
                    self.assertEqual(body, original)

    def test_unchanged_file_answers_304_and_a_changed_one_its_new_bytes(self):
        status, headers, _ = self.request("/sub/inner.txt")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Cache-Control"], "no-cache")
        etag = headers["ETag"]
        status, _, body = self.request("/sub/inner.txt", headers={"If-None-Match": etag})
        self.assertEqual((status, body), (304, b""))

        path = os.path.join(self.root, "sub", "inner.txt")
        with open(path, "wb") as f:
            f.write(b"inner, rebuilt")
        stat = os.stat(path)
        os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 1_000_000_000))
        status, headers, body = self.request("/sub/inner.txt", headers={"If-None-Match": etag})
        self.assertEqual((status, body), (200, b"inner, rebuilt"))
        self.assertNotEqual(headers["ETag"], etag)

    def test_a_rebuilt_file_is_compressed_again(self):
        path = os.path.join(self.root, "rebuilt.js")
        for text in (SCRIPT, SCRIPT.replace(b"1", b"2")):
            with open(path, "wb") as f:
                f.write(text)
            stat = os.stat(path)
            os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + len(text)))
            _, headers, body = self.request("/rebuilt.js", headers={"Accept-Encoding": "gzip"})
            self.assertEqual(headers["Content-Encoding"], "gzip")
            self.assertEqual(gzip.decompress(body), text)

    def test_nothing_outside_the_folder_nor_hidden_nor_a_folder(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                     "/sub/../../secret.txt", "/sub/%2e%2e/%2e%2e/secret.txt",
                     "/sub%5c..%5c..%5csecret.txt", "/..%5csecret.txt", "/link-out",
                     "/.hidden", "/sub/./inner.txt", "/sub", "/sub/", "/index.html%00.png",
                     "/%ff", "/missing.js", "//etc/passwd", "/%2fetc%2fpasswd",
                     "http://127.0.0.1/../secret.txt"]:
            with self.subTest(path=path):
                status, _, body = self.request(path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"outside", body)

    def test_only_get_and_head(self):
        status, headers, body = self.request("/index.html", method="HEAD")
        self.assertEqual((status, body), (200, b""))
        self.assertGreater(int(headers["Content-Length"]), 0)
        for method in ("POST", "PUT", "DELETE"):
            with self.subTest(method=method):
                status, headers, _ = self.request("/index.html", method=method)
                self.assertEqual(status, 405)
                self.assertEqual(headers["Allow"], "GET, HEAD")


class ListenTest(unittest.TestCase):
    def test_listen_addresses(self):
        for text, want in [("127.0.0.1:0", ("127.0.0.1", 0)),
                           ("0.0.0.0:8080", ("0.0.0.0", 8080)),
                           ("192.168.1.20:65535", ("192.168.1.20", 65535)),
                           ("[::]:8000", ("::", 8000)),
                           ("[::1]:1", ("::1", 1))]:
            with self.subTest(text=text):
                self.assertEqual(serve.parse_listen(text), want)
        for text in ["8080", ":8080", "localhost:8080", "0.0.0.0:", "0.0.0.0:http",
                     "0.0.0.0:65536", "1.2.3:80", "::1:80"]:
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    serve.parse_listen(text)

    def test_bad_listen_and_missing_page_exit_with_one_line(self):
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(serve.main([empty, "--listen", "nowhere"]), 2)
            self.assertEqual(serve.main([empty]), 1)


if __name__ == "__main__":
    unittest.main()
