#!/usr/bin/python3
"""Makes the game's content: pictures, fonts, sounds, animation data and videos under assets/.

Deterministic: fixed seeds and no timestamps, so running it again rewrites the same bytes.
Run with Debian's Python (it needs python3-pil and fonts-dejavu-core, which
tools/install-deps installs):

    tools/make_content.py                 # writes into the repository's assets/
    tools/make_content.py --out DIR       # writes into DIR instead
    tools/make_content.py --sheet F.png   # also draws every picture onto one sheet, to look at
    tools/make_content.py --no-videos     # skips the result videos (they need ffmpeg)
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches

from PIL import Image, ImageDraw, ImageFont  # noqa: E402

from content import anims, arenas, icon, sounds, sprites, text, ui, videos  # noqa: E402
from content.palette import PALETTE, hex_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(os.path.dirname(HERE), "assets")


def contact_sheet(pictures, path):
    """Every picture on a checkerboard (to show transparency), at most 300 px on a side."""
    cell, label = 320, 20
    cols = 6
    names = list(pictures)
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell, rows * (cell + label)), (90, 90, 90, 255))
    checker = Image.new("RGBA", (cell, cell))
    d = ImageDraw.Draw(checker)
    for y in range(0, cell, 16):
        for x in range(0, cell, 16):
            shade = 110 if (x // 16 + y // 16) % 2 else 140
            d.rectangle([x, y, x + 15, y + 15], fill=(shade, shade, shade, 255))
    font = ImageFont.truetype(text.FONT_SOURCE, 14)
    draw = ImageDraw.Draw(sheet)
    for i, name in enumerate(names):
        img = pictures[name]
        x0, y0 = (i % cols) * cell, (i // cols) * (cell + label)
        sheet.paste(checker, (x0, y0))
        scale = min(1.0, 300 / max(img.size))
        if scale < 1:
            img = img.resize((max(1, round(img.width * scale)), max(1, round(img.height * scale))),
                             Image.LANCZOS)
        sheet.alpha_composite(img, (x0 + (cell - img.width) // 2, y0 + (cell - img.height) // 2))
        draw.text((x0 + 4, y0 + cell + 2), f"{name} {pictures[name].size[0]}x"
                  f"{pictures[name].size[1]}", font=font, fill=(255, 255, 255, 255))
    sheet.convert("RGB").save(path)


def main():
    parser = argparse.ArgumentParser(description="Make the game's content under assets/.")
    parser.add_argument("--out", default=DEFAULT_OUT, help="the assets folder to write into")
    parser.add_argument("--sheet", help="also write a contact sheet of every picture here")
    parser.add_argument("--no-videos", action="store_true",
                        help="leave the result videos as they are (they take the longest)")
    args = parser.parse_args()
    out = os.path.abspath(args.out)

    written = []
    sprite_paths, sprite_pictures = sprites.write_all(out)
    text_paths, text_pictures = text.write_all(out)
    arena_paths, arena_pictures = arenas.write_all(out)
    sound_paths, lengths = sounds.write_all(out)
    ui_paths, ui_pictures = ui.write_all(out)
    anim_paths = anims.write_all(out)
    icon_paths, icon_pictures = icon.write_all(out)
    stills = {}
    video_paths = [] if args.no_videos else videos.write_all(out, stills)
    written += (sprite_paths + text_paths + arena_paths + ui_paths + sound_paths + anim_paths
                + icon_paths + video_paths)

    for path in written:
        print(os.path.relpath(path, os.path.dirname(out)))
    print("palette: " + ", ".join(f"{k} {hex_of(v)}" for k, v in PALETTE.items()))
    print("sounds (s): " + ", ".join(f"{k} {v:.2f}" for k, v in lengths.items()))

    if args.sheet:
        pictures = {}
        pictures.update(sprite_pictures)
        pictures.update(text_pictures)
        pictures.update(arena_pictures)
        pictures.update(ui_pictures)
        pictures.update(icon_pictures)
        pictures.update(stills)
        contact_sheet(pictures, args.sheet)
        print("sheet: " + args.sheet)


if __name__ == "__main__":
    main()
