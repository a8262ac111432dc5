"""Fighters, bullets, field pieces, effects and UI pieces (assets/sprites)."""

import math
import random

from PIL import Image, ImageDraw

from .canvas import Canvas, save_png, star_points
from .palette import CREAM, GOLD, MINT, NIGHT, RED, SKY, SLATE, STEEL, WHITE, mix, rgba, shade, tint

OUTLINE = NIGHT


# ---------------------------------------------------------------- fighters


def finger(zoom=1):
    """A pointing hand seen from above, index finger toward +x. 120 x 120 (times zoom)."""
    c = Canvas(120, 120, zoom=zoom)
    ow = 3.5
    skin = MINT
    fold = shade(MINT, 0.22)
    light = tint(MINT, 0.4)
    # Back to front, each part with its own outline so the parts read apart: the cuff, the
    # fist, the three curled fingers under the index, the thumb on top, the index finger.
    c.outlined([("rrect", 10, 42, 28, 84, 7)], CREAM, OUTLINE, ow)
    c.capsule(19, 47, 19, 79, 3, shade(CREAM, 0.18))
    c.outlined([("rrect", 24, 38, 72, 90, 20)], skin, OUTLINE, ow)
    for y, x1 in ((83, 70), (73, 76), (63, 80)):
        c.outlined([("capsule", 56, y, x1, y, 12)], fold, OUTLINE, ow * 0.8)
        c.capsule(58, y - 2, x1 - 1, y - 2, 4, skin)
    c.outlined([("capsule", 36, 38, 62, 36, 14)], skin, OUTLINE, ow)
    c.outlined([("capsule", 52, 50, 104, 50, 17)], skin, OUTLINE, ow)
    c.rrect(92, 45, 102, 55, 3.5, light)
    c.ellipse(40, 60, 10, 12, light)
    return c.finish()


def foot(zoom=1, spread=0.0):
    """A bare foot seen from above, toes toward +x. 140 x 140 (times zoom). `spread` fans the
    toes out (1 is the celebration's wiggle: the outer toes about 14 degrees further out)."""
    c = Canvas(140, 140, zoom=zoom)
    ow = 4
    skin = SKY
    light = tint(SKY, 0.4)
    bx, by, br = 80, 69, 30  # the ball of the foot
    sole = [
        ("ellipse", 36, by + 8, 24, 22),
        ("polygon", [(36, by - 14), (bx, by - br), (bx, by + br), (36, by + 30)]),
        ("ellipse", bx, by, br, br),
    ]
    c.outlined(sole, skin, OUTLINE, ow)
    c.ellipse(bx + 2, by - 2, 17, 15, light)
    c.ellipse(34, by + 8, 11, 10, light)
    # Toes around the front of the ball, the big toe first: (angle, distance, radius).
    toes = ((56, 31, 5.5), (37, 34, 6.5), (18, 36, 7.5), (-2, 37, 8.5), (-27, 36, 12))
    fan = (14, 9, 3, -4, -8)  # degrees each toe moves at full spread
    for (angle, dist, r), f in zip(toes, fan):
        a = math.radians(angle + f * spread)
        x, y = bx + dist * math.cos(a), by + dist * math.sin(a)
        c.outlined([("ellipse", x, y, r, r * 0.92)], skin, OUTLINE, ow * 0.8)
    a = math.radians(-27 - 8 * spread)
    c.ellipse(bx + 38 * math.cos(a), by + 38 * math.sin(a), 5, 6, tint(SKY, 0.7))
    return c.finish()


def finger_down():
    """The finger knocked flat: an open hand, palm down, fingers spread. 120 x 120."""
    c = Canvas(120, 120)
    ow = 3.5
    skin = shade(MINT, 0.12)
    light = tint(MINT, 0.3)
    c.outlined([("rrect", 8, 42, 26, 80, 7)], CREAM, OUTLINE, ow)
    # Fingers first (under the palm), fanned a little from its front edge, and the thumb out to
    # the side: (start x, start y, angle, length, width).
    for x0, y0, angle, length, width in ((60, 46, -24, 34, 13), (62, 57, -8, 38, 13),
                                         (62, 68, 8, 35, 13), (60, 79, 24, 28, 12),
                                         (38, 42, -80, 22, 13)):
        a = math.radians(angle)
        x1, y1 = x0 + length * math.cos(a), y0 + length * math.sin(a)
        c.outlined([("capsule", x0, y0, x1, y1, width)], skin, OUTLINE, ow * 0.8)
    c.outlined([("rrect", 22, 38, 70, 86, 20)], skin, OUTLINE, ow)
    c.ellipse(42, 58, 11, 12, light)
    return c.finish()


def finger_indicator():
    """A red glow the size of the finger: solid in the middle, soft at the rim. 120 x 120."""
    size = 120
    img = Image.new("RGBA", (size, size), rgba(RED, 0))
    px = img.load()
    core, rim = 36.0, 58.0
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - centre, y - centre)
            if r <= core:
                a = 1.0
            elif r >= rim:
                a = 0.0
            else:
                t = (r - core) / (rim - core)
                a = (1 - t) ** 2 * (1 + 2 * t)  # smooth fall from 1 to 0
            px[x, y] = rgba(RED, round(255 * a))
    return img


def dizzy():
    """A ring of stars circling a dazed head, seen slightly from the side. 100 x 40."""
    c = Canvas(100, 40)
    cx, cy, rx, ry = 50, 21, 40, 11
    c.ring(cx, cy, rx, ry, 2.2, CREAM, 150)
    stars = ((205, 6.5), (330, 8), (85, 10))  # back ones smaller, the front one largest
    for angle, r in stars:
        a = math.radians(angle)
        x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
        pts = star_points(x, y, r, r * 0.45, 5)
        c.outlined([("polygon", pts)], GOLD, OUTLINE, 1.6)
    return c.finish()


# ---------------------------------------------------------------- bullets and aim


def bullet(kind):
    """Three bullet types, each its own shape and colour. 28 x 28."""
    c = Canvas(28, 28)
    if kind == 0:  # a gold ball
        c.outlined([("ellipse", 14, 14, 10, 10)], GOLD, OUTLINE, 2.5)
        c.ellipse(14, 14, 6, 6, tint(GOLD, 0.25))
        c.ellipse(11, 10.5, 3, 2.4, CREAM)
    elif kind == 1:  # a sky-blue crystal
        pts = [(14, 2.5), (25.5, 14), (14, 25.5), (2.5, 14)]
        c.outlined([("polygon", pts)], SKY, OUTLINE, 2.2)
        c.polygon([(14, 6.5), (21.5, 14), (14, 14)], tint(SKY, 0.5))
        c.polygon([(14, 14), (14, 21.5), (6.5, 14)], shade(SKY, 0.22))
    elif kind == 2:  # a red throwing star
        pts = star_points(14, 14, 12.5, 5.0, 4, rotation_deg=-45)
        c.outlined([("polygon", pts)], RED, OUTLINE, 2.0)
        c.ellipse(14, 14, 3.2, 3.2, OUTLINE)
        c.ellipse(14, 14, 1.4, 1.4, tint(RED, 0.5))
    else:
        raise ValueError(kind)
    return c.finish()


def aim_line():
    """One dash of the aim line, vertical and tileable: 32 px of dash, 16 px of gap. 16 x 48."""
    c = Canvas(16, 48)
    c.rrect(4, 8, 12, 40, 4, WHITE)
    return c.finish()


def aim_indicator():
    """A double chevron pointing +x. 80 x 40."""
    c = Canvas(80, 40)
    for x0, alpha_tone in ((14, 0.35), (40, 0.0)):
        pts = [(x0, 20 - 11), (x0 + 22, 20), (x0, 20 + 11)]
        colour = mix(GOLD, SLATE, alpha_tone)
        c.polyline(pts, 10 + 2 * 2.5, OUTLINE)
        c.polyline(pts, 10, colour)
    return c.finish()


# ---------------------------------------------------------------- field pieces


COVER_FACE = mix(STEEL, CREAM, 0.22)
COVER_STRIPE = mix(STEEL, CREAM, 0.12)


def _cover_stripes(c, width, height):
    """Diagonal bands 12.5 px wide every 25 px, counted from the bottom-left like the
    renderer's tiles; 100 px holds four periods, so the bands run on across tile edges."""
    with c.layer() as d:
        s = c.ss
        for k in range(-height // 25 - 2, width // 25 + 2):
            x = k * 25
            pts = [(x, height), (x + 12.5, height), (x + 12.5 + height, 0), (x + height, 0)]
            d.polygon([(px * s, py * s) for px, py in pts], fill=rgba(COVER_STRIPE))


def cover():
    """A cover's face as a seamless tile (100 x 100): flat steel with faint diagonal bands. The
    field tiles it over any size and cuts the last row and column; nothing shows the cut."""
    c = Canvas(100, 100, ss=2)
    c.rect(0, 0, 100, 100, COVER_FACE)
    _cover_stripes(c, 100, 100)
    return c.finish()


def cover_block(width, height):
    """A whole cover at its size in the field (100 px a unit): the tile's face inside a dark
    outline, a light top edge and a darker lower lip, so it reads as a raised block."""
    c = Canvas(width, height, ss=2)
    c.rrect(0, 0, width, height, 9, OUTLINE)
    c.rrect(4, 4, width - 4, height - 4, 6, shade(COVER_FACE, 0.35))  # the lip
    face = Canvas(width, height, ss=2)
    face.rect(0, 0, width, height, COVER_FACE)
    _cover_stripes(face, width, height)
    mask = Canvas(width, height, ss=2)
    mask.rrect(4, 4, width - 4, height - 10, 6, WHITE)
    c.image.paste(face.image, (0, 0), mask.image.getchannel("A"))
    c.rrect(10, 7, width - 10, 10, 1.5, tint(COVER_FACE, 0.5))  # the top edge's light
    return c.finish()


# The covers the field places, in pixels (100 a unit): one picture each.
COVER_SIZES = ((160, 60), (120, 60))


def wall():
    """Bricks, seamless both ways: four rows of 25 px, each row offset by half a brick."""
    c = Canvas(100, 100, ss=2)
    rng = random.Random(4711)
    c.rect(0, 0, 100, 100, OUTLINE)
    for row in range(4):
        y0 = row * 25
        offset = 0 if row % 2 == 0 else 25
        for i in range(-1, 3):
            x0 = offset + i * 50
            tone = STEEL if rng.random() < 0.5 else mix(STEEL, SLATE, 0.35)
            for shift in (-100, 0, 100):  # draw wrapped copies so the tile joins itself
                a = x0 + shift + 1.5
                b = x0 + shift + 50 - 1.5
                if b < 0 or a > 100:
                    continue
                c.rect(a, y0 + 1.5, b, y0 + 25 - 1.5, tone)
                c.rect(a, y0 + 1.5, b, y0 + 4, tint(tone, 0.12))
    return c.finish()


def border_zone():
    """Diagonal danger stripes at low opacity; the 50 px period tiles across 100 px."""
    size, ss = 100, 4
    img = Image.new("RGBA", (size * ss, size * ss), rgba(RED, 0))
    d = ImageDraw.Draw(img)
    period = 50 * ss
    n = size * ss
    for k in range(-2, 2 * n // period + 2):
        x = k * period
        # A band where (x + y) mod 50 < 25, drawn as a parallelogram across the tile.
        d.polygon([(x, 0), (x + period // 2, 0), (x + period // 2 - n, n), (x - n, n)],
                  fill=rgba(RED, 64))
    c = Canvas(size, size, ss=ss)
    c.image = img
    return c.finish()


# ---------------------------------------------------------------- effects


def particle():
    """A soft white disc for particle effects. 32 x 32."""
    size = 32
    img = Image.new("RGBA", (size, size), rgba(WHITE, 0))
    px = img.load()
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            t = min(1.0, math.hypot(x - centre, y - centre) / (size / 2))
            px[x, y] = rgba(WHITE, round(255 * (1 - t * t) ** 2))
    return img


def spark():
    """A small four-pointed white star with a soft glow. 24 x 24."""
    size, ss = 24, 4
    n = size * ss
    img = Image.new("RGBA", (n, n), rgba(WHITE, 0))
    px = img.load()
    centre = (n - 1) / 2
    for y in range(n):
        for x in range(n):
            u = abs(x - centre) / (n / 2)
            v = abs(y - centre) / (n / 2)
            arm_x = max(0.0, 1 - u) * math.exp(-((v * 9) ** 2))
            arm_y = max(0.0, 1 - v) * math.exp(-((u * 9) ** 2))
            r = math.hypot(u, v)
            core = max(0.0, 1 - r / 0.28)
            glow = 0.35 * max(0.0, 1 - r / 0.75) ** 2
            a = min(1.0, max(arm_x, arm_y) * 1.3 + core + glow)
            px[x, y] = rgba(WHITE, round(255 * a))
    c = Canvas(size, size, ss=ss)
    c.image = img
    return c.finish()


# ---------------------------------------------------------------- UI pieces (white, tinted by the game)


def button():
    c = Canvas(400, 140)
    c.rrect(0, 0, 400, 140, 44, WHITE)
    return c.finish()


def panel():
    """Rounded corners of 48 px: slice it 56 px in from each side."""
    c = Canvas(200, 200)
    c.rrect(0, 0, 200, 200, 48, WHITE)
    return c.finish()


def joystick_base():
    c = Canvas(300, 300)
    c.circle(150, 150, 140, WHITE, 46)
    c.ring(150, 150, 146, 146, 12, WHITE, 220)
    c.ring(150, 150, 100, 100, 3, WHITE, 90)
    return c.finish()


def joystick_knob():
    c = Canvas(140, 140)
    c.circle(70, 70, 68, WHITE, 235)
    c.ring(70, 70, 48, 48, 4, WHITE, 255)
    return c.finish()


def bar_back():
    c = Canvas(600, 40)
    c.rrect(0, 0, 600, 40, 20, STEEL, 235)
    c.rrect(3, 3, 597, 37, 17, NIGHT, 235)
    return c.finish()


def bar_fill():
    """Sits inside bar_back's rim when both are drawn at the same place and size."""
    c = Canvas(600, 40)
    c.rrect(5, 5, 595, 35, 15, WHITE)
    return c.finish()


def write_all(root):
    """Writes assets/sprites and the bullet catalogue's pictures; returns the written paths."""
    pictures = {
        "finger": finger(),
        "foot": foot(),
        "foot_wiggle": foot(spread=1.0),
        "finger_down": finger_down(),
        "finger_indicator": finger_indicator(),
        "dizzy": dizzy(),
        "bullet_0": bullet(0),
        "bullet_1": bullet(1),
        "bullet_2": bullet(2),
        "aim_line": aim_line(),
        "aim_indicator": aim_indicator(),
        "cover": cover(),
        **{f"cover_{w}x{h}": cover_block(w, h) for w, h in COVER_SIZES},
        "wall": wall(),
        "border_zone": border_zone(),
        "particle": particle(),
        "spark": spark(),
        "button": button(),
        "panel": panel(),
        "joystick_base": joystick_base(),
        "joystick_knob": joystick_knob(),
        "bar_back": bar_back(),
        "bar_fill": bar_fill(),
    }
    written = []
    for name, image in pictures.items():
        path = f"{root}/sprites/{name}.png"
        save_png(image, path)
        written.append(path)
    for i in range(3):
        path = f"{root}/Resources/Bullets/bullet_{i}.png"
        save_png(pictures[f"bullet_{i}"], path)
        written.append(path)
    return written, pictures
