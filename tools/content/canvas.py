"""Supersampled flat drawing on top of Pillow, and byte-stable PNG output.

Shapes are drawn at `ss` times the output size and averaged down, which gives smooth edges
without relying on Pillow's per-primitive antialiasing. Coordinates are output pixels.
"""

import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .palette import rgba


class Canvas:
    """`zoom` draws the same design larger: coordinates stay in design pixels, the output is
    zoom times their size (the result videos show the fighters larger than the game does)."""

    def __init__(self, width, height, ss=4, background=(0, 0, 0, 0), zoom=1):
        self.width = width * zoom
        self.height = height * zoom
        self.ss = ss * zoom
        self.image = Image.new("RGBA", (self.width * ss, self.height * ss), background)

    # -- coordinates ---------------------------------------------------------------------

    def _p(self, v):
        return v * self.ss

    def _box(self, x0, y0, x1, y1):
        s = self.ss
        return [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]

    # -- layers: ImageDraw writes pixels as given, so translucent shapes go on a layer ------

    def layer(self):
        return Layer(self)

    def _pen(self, alpha):
        # An opaque shape simply replaces the pixels under it; only translucent ones need a
        # layer to blend.
        return Direct(self) if alpha >= 255 else Layer(self)

    def composite(self, other):
        self.image = Image.alpha_composite(self.image, other)

    # -- opaque shapes drawn straight onto the canvas ------------------------------------

    def ellipse(self, cx, cy, rx, ry, colour, alpha=255):
        with self._pen(alpha) as d:
            d.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=rgba(colour, alpha))

    def circle(self, cx, cy, r, colour, alpha=255):
        self.ellipse(cx, cy, r, r, colour, alpha)

    def rrect(self, x0, y0, x1, y1, radius, colour, alpha=255):
        with self._pen(alpha) as d:
            d.rounded_rectangle(self._box(x0, y0, x1, y1), radius=self._p(radius),
                                fill=rgba(colour, alpha))

    def rect(self, x0, y0, x1, y1, colour, alpha=255):
        with self._pen(alpha) as d:
            d.rectangle(self._box(x0, y0, x1, y1), fill=rgba(colour, alpha))

    def polygon(self, points, colour, alpha=255):
        with self._pen(alpha) as d:
            d.polygon([(x * self.ss, y * self.ss) for x, y in points], fill=rgba(colour, alpha))

    def capsule(self, x0, y0, x1, y1, width, colour, alpha=255):
        """A thick segment with round ends."""
        r = width / 2
        with self._pen(alpha) as d:
            d.line([(x0 * self.ss, y0 * self.ss), (x1 * self.ss, y1 * self.ss)],
                   fill=rgba(colour, alpha), width=int(round(width * self.ss)))
            for x, y in ((x0, y0), (x1, y1)):
                d.ellipse(self._box(x - r, y - r, x + r, y + r), fill=rgba(colour, alpha))

    def polyline(self, points, width, colour, alpha=255, closed=False):
        """Segments with round joints and ends."""
        pts = list(points) + ([points[0]] if closed else [])
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            self.capsule(ax, ay, bx, by, width, colour, alpha)

    def ring(self, cx, cy, rx, ry, width, colour, alpha=255):
        with self._pen(alpha) as d:
            d.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), outline=rgba(colour, alpha),
                      width=int(round(width * self.ss)))

    # -- outlined parts: the outline first (grown), then the fill --------------------------

    def outlined(self, shapes, fill, outline, width):
        """Draws a group of shapes as one silhouette: all outlines, then all fills.

        Each shape is ("ellipse", cx, cy, rx, ry), ("rrect", x0, y0, x1, y1, r),
        ("capsule", x0, y0, x1, y1, w) or ("polygon", [(x, y), ...]).
        """
        for s in shapes:
            self._shape(s, outline, grow=width)
        for s in shapes:
            self._shape(s, fill, grow=0)

    def _shape(self, s, colour, grow):
        kind = s[0]
        if kind == "ellipse":
            _, cx, cy, rx, ry = s
            self.ellipse(cx, cy, rx + grow, ry + grow, colour)
        elif kind == "rrect":
            _, x0, y0, x1, y1, r = s
            self.rrect(x0 - grow, y0 - grow, x1 + grow, y1 + grow, r + grow, colour)
        elif kind == "capsule":
            _, x0, y0, x1, y1, w = s
            self.capsule(x0, y0, x1, y1, w + 2 * grow, colour)
        elif kind == "polygon":
            points = s[1]
            self.polygon(points, colour)
            if grow:
                self.polyline(points, 2 * grow, colour, closed=True)
        else:
            raise ValueError("unknown shape " + kind)

    # -- output --------------------------------------------------------------------------

    def finish(self):
        return downscale(self.image, self.width, self.height)


class Direct:
    def __init__(self, canvas):
        self.canvas = canvas

    def __enter__(self):
        return ImageDraw.Draw(self.canvas.image)

    def __exit__(self, *exc):
        return False


class Layer:
    """A transparent sheet the size of the canvas, composited onto it on exit."""

    def __init__(self, canvas):
        self.canvas = canvas
        self.image = Image.new("RGBA", canvas.image.size, (0, 0, 0, 0))

    def __enter__(self):
        return ImageDraw.Draw(self.image)

    def __exit__(self, *exc):
        if exc[0] is None:
            self.canvas.composite(self.image)
        return False


def downscale(image, width, height):
    """Area-average to the output size, in premultiplied alpha so edges keep their colour."""
    if image.size == (width, height):
        return image
    return image.convert("RGBa").resize((width, height), Image.BOX).convert("RGBA")


def star_points(cx, cy, outer, inner, points, rotation_deg=-90.0):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation_deg + i * 180.0 / points)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def bleed(image):
    """Gives fully transparent pixels the colour of the nearest visible ones.

    The renderer filters pictures linearly with straight alpha; without this, edges pick up the
    black of empty pixels and show dark fringes when scaled.
    """
    alpha = image.getchannel("A")
    empty = alpha.point(lambda a: 255 if a == 0 else 0)
    if empty.getbbox() is None or alpha.getbbox() is None:
        return image
    result = image.copy()
    todo = empty
    # Linear filtering reads one pixel around an edge; a few more cover scaled-down draws.
    for radius in (1, 3):
        spread = image.convert("RGBa").filter(ImageFilter.BoxBlur(radius)).convert("RGBA")
        reached = spread.getchannel("A").point(lambda a: 255 if a > 0 else 0)
        mask = ImageChops.multiply(todo, reached)
        colour = spread.copy()
        colour.putalpha(0)
        result.paste(colour, (0, 0), mask)
        todo = ImageChops.subtract(todo, mask)
        if todo.getbbox() is None:
            break
    return result


def save_png(image, path):
    """Writes a PNG with no metadata chunks, so the same pixels give the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if image.mode == "RGBA":
        image = bleed(image)
    image.save(path, format="PNG", optimize=False, compress_level=9)
