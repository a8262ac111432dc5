"""The one palette every picture uses. Shades and tints are mixes of these colours."""

NIGHT = (18, 20, 28)  # #12141C  deepest field tone, outlines, text strokes
SLATE = (34, 40, 56)  # #222838  field
STEEL = (59, 70, 96)  # #3B4660  walls, quiet lines
CREAM = (246, 241, 231)  # #F6F1E7  text, highlights
MINT = (54, 214, 154)  # #36D69A  the finger
SKY = (70, 184, 240)  # #46B8F0  the foot (the toe)
GOLD = (255, 198, 58)  # #FFC63A  bullets, stars, aim, countdown
RED = (255, 79, 94)  # #FF4F5E  damage, danger zone

PALETTE = {
    "NIGHT": NIGHT,
    "SLATE": SLATE,
    "STEEL": STEEL,
    "CREAM": CREAM,
    "MINT": MINT,
    "SKY": SKY,
    "GOLD": GOLD,
    "RED": RED,
}

# Pictures the game tints are drawn in plain white so a tint shows its exact colour.
WHITE = (255, 255, 255)


def mix(a, b, t):
    """a moved a fraction t of the way to b (0 gives a, 1 gives b)."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def shade(colour, t):
    """colour darkened toward NIGHT by t."""
    return mix(colour, NIGHT, t)


def tint(colour, t):
    """colour lightened toward CREAM by t."""
    return mix(colour, CREAM, t)


def rgba(colour, alpha=255):
    return (colour[0], colour[1], colour[2], int(alpha))


def hex_of(colour):
    return "#%02X%02X%02X" % colour
