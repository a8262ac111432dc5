#!/usr/bin/python3
"""Puts the page beside the browser build's game files, so the folder is ready to serve:

    tools/web/stage.py build/web

Copies web/ (the page, its style, manifest and icons) into the folder and writes sw.js there with
its cache name made from a hash of every file it caches: each build that changes any of them gets
a new cache, and a browser that had the old one drops it. Files are written atomically, and only
when their bytes change.
"""

import argparse
import hashlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web")
PAGE_FILES = ["index.html", "page.js", "page.css", "manifest.webmanifest", "icon-192.png",
              "icon-512.png"]
GAME_FILES = ["knucklebout.js", "knucklebout.wasm", "knucklebout.data"]
VERSION_LINE = re.compile(r"^const VERSION = '[^']*';$", re.MULTILINE)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    temp = path + ".part"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)


def version_of(folder, names):
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(folder, name), "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
    return digest.hexdigest()[:16]


def stage(folder, page=PAGE):
    """Copies the page into `folder` and writes its sw.js; returns the cache version."""
    missing = [n for n in GAME_FILES if not os.path.isfile(os.path.join(folder, n))]
    if missing:
        raise FileNotFoundError(f"{folder} has no {', '.join(missing)} (build the web preset)")
    for name in PAGE_FILES:
        with open(os.path.join(page, name), "rb") as f:
            write_if_changed(os.path.join(folder, name), f.read())
    with open(os.path.join(page, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    if not VERSION_LINE.search(worker):
        raise ValueError("web/sw.js has no `const VERSION = '...';` line to fill in")
    # The worker's own text is hashed too, so a change to its caching makes a new version.
    version = version_of(folder, PAGE_FILES + GAME_FILES)
    version = hashlib.sha256((version + worker).encode()).hexdigest()[:16]
    worker = VERSION_LINE.sub(f"const VERSION = '{version}';", worker, count=1)
    write_if_changed(os.path.join(folder, "sw.js"), worker.encode("utf-8"))
    return version


def main():
    parser = argparse.ArgumentParser(description="Put the page beside the browser build.")
    parser.add_argument("folder", help="the browser build's folder (build/web)")
    args = parser.parse_args()
    try:
        version = stage(args.folder)
    except (OSError, ValueError) as e:
        print(f"stage: {e}", file=sys.stderr)
        return 1
    print(f"stage: page ready in {args.folder} (cache {version})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
