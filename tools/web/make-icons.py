#!/usr/bin/python3
"""Draws the browser build's app icons (web/icon-192.png, web/icon-512.png): the finger's hand
on the field's colour, filling the square so a launcher may crop it to any shape (the hand stays
inside the middle 80 %, the safe zone of a maskable icon). Deterministic; run it again after the
finger's drawing changes.

    tools/web/make-icons.py
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from PIL import Image  # noqa: E402

from content import sprites  # noqa: E402
from content.palette import SLATE  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web")


def icon(size):
    picture = Image.new("RGBA", (size, size), SLATE + (255,))
    hand = sprites.finger(zoom=5)  # 600 x 600, larger than any icon: only ever scaled down
    side = round(size * 0.72)
    hand = hand.resize((side, side), Image.LANCZOS)
    offset = (size - side) // 2
    picture.alpha_composite(hand, (offset, offset))
    return picture.convert("RGB")


def main():
    for size in (192, 512):
        path = os.path.join(OUT, f"icon-{size}.png")
        icon(size).save(path, optimize=True)
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
