"""Result overlays and countdown digits, set in DejaVu Sans Bold."""

import os
import shutil

from PIL import Image, ImageDraw, ImageFont

from .canvas import Canvas, downscale, save_png
from .palette import CREAM, GOLD, MINT, NIGHT, SKY, rgba

FONT_FILE = "DejaVuSans-Bold.ttf"
FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/" + FONT_FILE
FONT_LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

SS = 2  # text is set at twice the size and averaged down


def _font(size):
    return ImageFont.truetype(FONT_SOURCE, size)


def _measure(lines, font, stroke, spacing):
    widths, height = [], 0
    for i, line in enumerate(lines):
        box = font.getbbox(line, stroke_width=stroke)
        widths.append(box[2] - box[0])
        height += _cap_height(font, stroke) + (spacing if i else 0)
    return max(widths), height


def _cap_height(font, stroke):
    # Capitals and digits only: measure a full-height capital so every line sits alike.
    box = font.getbbox("H", stroke_width=stroke)
    return box[3] - box[1]


def lettering(width, height, lines, fill, stroke=12, shadow=10, margin=30, spacing=0.18):
    """Bold centred capitals with a dark stroke and a drop shadow."""
    w, h = width * SS, height * SS
    st = stroke * SS
    # The largest size at which the lines, their stroke and the shadow fit inside the margins;
    # the line gap grows with the size.
    size = 440 * SS
    while size > 8:
        font = _font(size)
        gap = int(size * spacing)
        tw, th = _measure(lines, font, st, gap)
        if tw <= w - 2 * margin * SS and th + shadow * SS <= h - 2 * margin * SS:
            break
        size -= 2
    cap = _cap_height(font, st)
    _, total = _measure(lines, font, st, gap)
    top = (h - total - shadow * SS) / 2

    text_layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow_layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dt = ImageDraw.Draw(text_layer)
    ds = ImageDraw.Draw(shadow_layer)
    for i, line in enumerate(lines):
        box = font.getbbox(line, stroke_width=st)
        hbox = font.getbbox("H", stroke_width=st)
        x = (w - (box[2] - box[0])) / 2 - box[0]
        y = top + i * (cap + gap) - hbox[1]
        ds.text((x, y + shadow * SS), line, font=font, fill=rgba(NIGHT, 170), stroke_width=st,
                stroke_fill=rgba(NIGHT, 170))
        dt.text((x, y), line, font=font, fill=rgba(fill), stroke_width=st,
                stroke_fill=rgba(NIGHT))
    image = Image.alpha_composite(shadow_layer, text_layer)
    return downscale(image, width, height)


def count_digit(digit):
    """A countdown digit on a dark disc so it reads over the fighters. 300 x 300."""
    c = Canvas(300, 300)
    c.circle(150, 150, 138, NIGHT, 170)
    c.ring(150, 150, 138, 138, 6, GOLD, 255)
    disc = c.finish()
    digit_img = lettering(300, 300, [str(digit)], GOLD, stroke=10, shadow=6, margin=62)
    return Image.alpha_composite(disc, digit_img)


OVERLAYS = {
    "overlay_ready": (["READY"], GOLD),
    "overlay_finger_win": (["FINGER", "WINS"], MINT),
    "overlay_toe_win": (["TOE", "WINS"], SKY),
    "overlay_draw": (["DRAW"], CREAM),
}


def write_all(root):
    written = []
    pictures = {}
    for name, (lines, colour) in OVERLAYS.items():
        pictures[name] = lettering(900, 400, lines, colour)
    for d in (3, 2, 1):
        pictures[f"count_{d}"] = count_digit(d)
    for name, image in pictures.items():
        path = f"{root}/sprites/{name}.png"
        save_png(image, path)
        written.append(path)

    fonts = f"{root}/fonts"
    os.makedirs(fonts, exist_ok=True)
    shutil.copyfile(FONT_SOURCE, f"{fonts}/{FONT_FILE}")
    shutil.copyfile(FONT_LICENCE, f"{fonts}/DejaVuSans-Bold.LICENSE.txt")
    written += [f"{fonts}/{FONT_FILE}", f"{fonts}/DejaVuSans-Bold.LICENSE.txt"]
    return written, pictures
