"""Arena backgrounds (1080 x 1920, 100 px a unit) and their carousel icons (400 x 400).

Each field is calm: a dark floor with a faint pattern, an outer line, a clear centre line at
y = 0 (pixel row 960) and a centre circle.
"""

import math

from PIL import Image, ImageDraw, ImageFilter

from .canvas import Canvas, downscale, save_png
from .palette import CREAM, GOLD, MINT, NIGHT, RED, SKY, mix, rgba, shade, tint

W, H = 1080, 1920
CX, CY = W // 2, H // 2
INSET = 40  # the outer line's distance from the screen's sides
# The outer line's top and bottom rows: the field runs from row 250 (y 7.1) to row 1795
# (y -8.35), below the toe's ammunition and above the finger's health, and the line lies just
# outside it, as on the sides.
TOP, BOTTOM = 242, 1802
CIRCLE = 160  # centre circle radius


def _lines(d, colour, alpha, width):
    """The field's markings onto a drawing of the full-size picture."""
    fill = rgba(colour, alpha)
    d.rounded_rectangle([INSET, TOP, W - 1 - INSET, BOTTOM], radius=36, outline=fill,
                        width=width)
    d.rectangle([INSET, CY - width, W - 1 - INSET, CY + width - 1], fill=fill)
    d.ellipse([CX - CIRCLE, CY - CIRCLE, CX + CIRCLE, CY + CIRCLE], outline=fill, width=width)
    d.ellipse([CX - 14, CY - 14, CX + 14, CY + 14], fill=fill)


def _overlay(base, draw_fn, blur=0):
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(layer))
    if blur:
        layer = layer.filter(ImageFilter.GaussianBlur(blur))
    return Image.alpha_composite(base, layer)


def meadow():
    """Mown grass: broad bands of two close greens, cream lines."""
    floor = mix(MINT, NIGHT, 0.84)
    band = mix(MINT, NIGHT, 0.80)
    img = Image.new("RGBA", (W, H), rgba(floor))
    d = ImageDraw.Draw(img)
    for i in range(0, H // 160):
        if i % 2:
            d.rectangle([0, i * 160, W - 1, i * 160 + 159], fill=rgba(band))
    img = _overlay(img, lambda d: _lines(d, CREAM, 70, 8))
    return img


def dojo():
    """Tatami mats two units by four, laid in a staggered bond, with red tape lines."""
    floor = mix(GOLD, NIGHT, 0.82)
    edge = mix(GOLD, NIGHT, 0.90)
    weave = mix(GOLD, NIGHT, 0.79)
    img = Image.new("RGBA", (W, H), rgba(floor))
    d = ImageDraw.Draw(img)
    mat_w, mat_h = 270, 540
    for col in range(W // mat_w):
        offset = 0 if col % 2 == 0 else mat_h // 2
        x0 = col * mat_w
        for row in range(-1, H // mat_h + 2):
            y0 = row * mat_h + offset - mat_h // 4
            for y in range(y0 + 18, y0 + mat_h - 12, 18):  # the weave, faint
                d.line([(x0 + 10, y), (x0 + mat_w - 10, y)], fill=rgba(weave), width=2)
            d.rectangle([x0 + 2, y0 + 2, x0 + mat_w - 3, y0 + mat_h - 3], outline=rgba(edge),
                        width=6)
    img = _overlay(img, lambda d: _lines(d, RED, 120, 8))
    return img


def neon():
    """A dark grid lit in sky blue, with glowing lines."""
    floor = mix(SKY, NIGHT, 0.90)
    img = Image.new("RGBA", (W, H), rgba(floor))

    def grid(d):
        for x in range(CX % 90, W, 90):
            d.line([(x, 0), (x, H)], fill=rgba(SKY, 26), width=2)
        for y in range(CY % 90, H, 90):
            d.line([(0, y), (W, y)], fill=rgba(SKY, 26), width=2)

    img = _overlay(img, grid)
    img = _overlay(img, lambda d: _lines(d, SKY, 150, 14), blur=10)  # the glow
    img = _overlay(img, lambda d: _lines(d, tint(SKY, 0.45), 200, 5))
    return img


# ---------------------------------------------------------------- icons


def _emblem(name):
    c = Canvas(400, 400)
    if name == "Meadow":  # a flower
        petals = []
        for i in range(5):
            a = math.radians(-90 + i * 72)
            petals.append(("ellipse", 200 + 46 * math.cos(a), 200 + 46 * math.sin(a), 34, 34))
        c.outlined(petals, CREAM, NIGHT, 6)
        for i in range(5):  # the seams between petals
            a = math.radians(-54 + i * 72)
            c.capsule(200 + 30 * math.cos(a), 200 + 30 * math.sin(a), 200 + 58 * math.cos(a),
                      200 + 58 * math.sin(a), 4, NIGHT)
        c.outlined([("ellipse", 200, 200, 30, 30)], GOLD, NIGHT, 6)
    elif name == "Dojo":  # a rising sun banner
        c.outlined([("ellipse", 200, 200, 84, 84)], RED, NIGHT, 8)
        c.ring(200, 200, 66, 66, 6, tint(RED, 0.35))
    elif name == "Neon":  # a lightning bolt
        bolt = [(222, 92), (146, 214), (196, 214), (170, 310), (254, 180), (204, 180), (232, 92)]
        c.outlined([("polygon", bolt)], tint(SKY, 0.35), NIGHT, 8)
    return c.finish()


ACCENT = {"Meadow": MINT, "Dojo": GOLD, "Neon": SKY}


def icon(name, background):
    """The field's middle square with the arena's emblem, in a rounded frame."""
    crop = background.crop((0, CY - W // 2, W, CY + W // 2))
    square = downscale(crop.resize((1600, 1600), Image.BOX), 400, 400)
    if name == "Neon":
        glow = _emblem(name).filter(ImageFilter.GaussianBlur(14))
        square = Image.alpha_composite(square, glow)
    square = Image.alpha_composite(square, _emblem(name))

    mask = Canvas(400, 400)
    mask.rrect(0, 0, 400, 400, 64, (255, 255, 255))
    alpha = mask.finish().getchannel("A")
    frame = Canvas(400, 400)
    frame.rrect(0, 0, 400, 400, 64, shade(ACCENT[name], 0.1))
    frame.rrect(14, 14, 386, 386, 52, NIGHT)
    inner = Canvas(400, 400)
    inner.rrect(20, 20, 380, 380, 46, (255, 255, 255))
    window = inner.finish().getchannel("A")

    out = frame.finish()
    out.paste(square, (0, 0), window)
    out.putalpha(alpha)
    return out


ARENAS = {"Meadow": meadow, "Dojo": dojo, "Neon": neon}


def write_all(root):
    written = []
    pictures = {}
    for name, make in ARENAS.items():
        bg = make()
        pictures[f"{name}_bg"] = bg
        pictures[f"{name}_icon"] = icon(name, bg)
    for name, image in pictures.items():
        path = f"{root}/Resources/Arenas/{name}.png"
        save_png(image, path)
        written.append(path)
    return written, pictures
