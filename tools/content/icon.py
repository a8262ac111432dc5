"""The program's icon for desktop menus (assets/icons): the foot above, aiming down at the
finger below, with a gold bullet between them, on the field's colour."""

from PIL import Image

from .canvas import Canvas, save_png
from .palette import GOLD, NIGHT, SLATE, STEEL, tint
from . import sprites

# The sizes desktops look for in the hicolor theme (pixels a side).
SIZES = (64, 128, 256)


def icon(size):
    """The icon drawn at 256 x 256 and scaled to `size`, so every size shows the same picture."""
    c = Canvas(256, 256)
    c.rrect(8, 8, 248, 248, 52, NIGHT)
    c.rrect(16, 16, 240, 240, 44, SLATE)
    c.rrect(40, 122, 216, 134, 6, STEEL)  # the middle line of the field
    c.outlined([("ellipse", 128, 128, 13, 13)], GOLD, NIGHT, 4)
    c.ellipse(125, 125, 6, 6, tint(GOLD, 0.35))
    picture = c.finish()
    # Toes toward +x turned to point down; the index finger turned to point up.
    foot = sprites.foot().rotate(-90, resample=Image.BICUBIC).resize((112, 112), Image.LANCZOS)
    finger = sprites.finger().rotate(90, resample=Image.BICUBIC).resize((104, 104), Image.LANCZOS)
    picture.alpha_composite(foot, (72, 14))
    picture.alpha_composite(finger, (76, 138))
    if size == 256:
        return picture
    return picture.resize((size, size), Image.LANCZOS)


def write_all(root):
    """Writes assets/icons/knucklebout_<size>.png; returns the paths and the pictures."""
    written, pictures = [], {}
    for size in SIZES:
        image = icon(size)
        path = f"{root}/icons/knucklebout_{size}.png"
        save_png(image, path)
        written.append(path)
        pictures[f"icon_{size}"] = image
    return written, pictures
