#!/usr/bin/python3
"""Gathers what a browser loads into one folder of its own, ready to serve:

    tools/web/stage.py build/web          # writes build/web/site/

The game's files (knucklebout.js, .wasm, .data) and the page from web/ (the page, its style,
manifest and icons) go into SITE (default: `site` inside the build folder), apart from the rest
of the build (its cache, scripts and libraries are nobody's download), and sw.js is written there
with its cache name made from a hash of every file it caches: each build that changes any of them
gets a new cache, and a browser that had the old one drops it. Files are written atomically, and
only when their bytes change.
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


def stage(build, site=None, page=PAGE):
    """Copies the game from `build` and the page from `page` into `site` (default
    build/site), writes its sw.js and returns the cache version."""
    folder = site or os.path.join(build, "site")
    missing = [n for n in GAME_FILES if not os.path.isfile(os.path.join(build, n))]
    if missing:
        raise FileNotFoundError(f"{build} has no {', '.join(missing)} (build the web preset)")
    os.makedirs(folder, exist_ok=True)
    for source, names in ((build, GAME_FILES), (page, PAGE_FILES)):
        for name in names:
            with open(os.path.join(source, name), "rb") as f:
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
    parser = argparse.ArgumentParser(description="Gather the page and the game to serve.")
    parser.add_argument("build", help="the browser build's folder (build/web)")
    parser.add_argument("--site", help="where to gather them (default: BUILD/site)")
    args = parser.parse_args()
    site = args.site or os.path.join(args.build, "site")
    try:
        version = stage(args.build, site)
    except (OSError, ValueError) as e:
        print(f"stage: {e}", file=sys.stderr)
        return 1
    print(f"stage: ready to serve in {site} (cache {version})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
