"""Menu and panel pieces in the game's palette (assets/sprites/ui), drawn at the size they are
shown on the 1080 x 1920 canvas: the UI stretches a picture over its rectangle, so each piece
is meant for a rectangle of its own proportions (sizes in the table at the end).
"""

from PIL import Image

from .canvas import Canvas, save_png, star_points
from .palette import CREAM, GOLD, MINT, NIGHT, RED, SKY, SLATE, STEEL, WHITE, mix, shade, tint
from .text import lettering

OUTLINE = NIGHT


def button(face=GOLD, width=520, height=150):
    """A raised flat button: a face, a darker lip below, a dark outline. Label goes on top."""
    c = Canvas(width, height)
    r = height * 0.32
    c.rrect(0, 0, width, height, r, OUTLINE)
    c.rrect(6, 6, width - 6, height - 6, r - 6, shade(face, 0.3))  # the lip
    c.rrect(6, 6, width - 6, height - 18, r - 6, face)
    c.rrect(24, 16, width - 24, 26, 5, tint(face, 0.45))  # a highlight along the top
    return c.finish()


def button_face(width=520, height=150):
    """The button every screen shares, in white: the UI tints it with the button's colour (so
    the lip stays a darker shade of it) and draws it sliced, its corners kept at any size."""
    c = Canvas(width, height)
    r = height * 0.32
    c.rrect(0, 0, width, height, r, OUTLINE)
    c.rrect(6, 6, width - 6, height - 6, r - 6, (178, 178, 178))  # the lip
    c.rrect(6, 6, width - 6, height - 18, r - 6, WHITE)
    return c.finish()


def panel(width=960, height=1280):
    """The backdrop of a screen's panel: deep and nearly opaque, a steel rim, a title band."""
    c = Canvas(width, height, ss=2)
    c.rrect(0, 0, width, height, 56, STEEL, 245)
    c.rrect(8, 8, width - 8, height - 8, 48, NIGHT, 240)
    c.rrect(8, 8, width - 8, 150, 48, mix(NIGHT, SLATE, 0.7), 240)
    c.rect(8, 100, width - 8, 150, mix(NIGHT, SLATE, 0.7), 240)
    c.rect(40, 150, width - 40, 156, STEEL, 255)
    return c.finish()


def slider_track():
    c = Canvas(600, 36)
    c.rrect(0, 0, 600, 36, 18, OUTLINE)
    c.rrect(5, 5, 595, 31, 13, mix(NIGHT, STEEL, 0.45))
    return c.finish()


def slider_fill():
    """Sits inside the track's rim when both are drawn over the same rectangle."""
    c = Canvas(600, 36)
    c.rrect(5, 5, 595, 31, 13, GOLD)
    c.rrect(12, 9, 588, 14, 2.5, tint(GOLD, 0.45))
    return c.finish()


def slider_handle():
    c = Canvas(76, 76)
    c.circle(38, 38, 37, OUTLINE)
    c.circle(38, 38, 31, CREAM)
    c.circle(38, 38, 12, GOLD)
    return c.finish()


def switch(on):
    """An on/off switch face: a pill, the knob at the right on a mint pill when on."""
    c = Canvas(170, 86)
    c.rrect(0, 0, 170, 86, 43, OUTLINE)
    c.rrect(6, 6, 164, 80, 37, MINT if on else STEEL)
    x = 127 if on else 43
    c.circle(x, 43, 31, OUTLINE)
    c.circle(x, 43, 26, CREAM)
    if on:
        c.capsule(40, 43, 62, 43, 8, tint(MINT, 0.6))
    else:
        c.ring(127, 43, 13, 13, 6, shade(STEEL, 0.35))
    return c.finish()


def card_frame():
    """The arena card: a rim around a clear 400 x 400 window (the icon shows through, placed
    20 px in from the top and sides) and a band below it for the arena's name."""
    w, h = 440, 540
    c = Canvas(w, h, ss=2)
    c.rrect(0, 0, w, h, 40, OUTLINE)
    c.rrect(6, 6, w - 6, h - 6, 34, STEEL)
    c.rrect(14, 14, w - 14, h - 14, 28, shade(STEEL, 0.35))
    c.rrect(150, 498, 290, 506, 4, GOLD)  # a small accent under the caption
    frame = c.finish()
    # The window, cut out after drawing so the icon below shows through.
    hole = Canvas(w, h, ss=2)
    hole.rrect(20, 20, 420, 420, 18, CREAM)
    alpha = frame.getchannel("A")
    alpha.paste(0, (0, 0), hole.finish().getchannel("A"))
    frame.putalpha(alpha)
    return frame


def _speaker(c, colour):
    c.rect(26, 50, 48, 78, colour)
    c.polygon([(44, 50), (72, 26), (72, 102), (44, 78)], colour)


def sound_icon(on):
    """The sound switch faces: a speaker with waves (sound on) or crossed out (sound off)."""
    c = Canvas(128, 128)
    c.circle(64, 64, 63, OUTLINE)
    c.circle(64, 64, 57, SLATE)
    _speaker(c, CREAM)
    if on:
        for r, alpha in ((16, 255), (30, 255)):
            c.ring(76, 64, r, r, 6, MINT, alpha)
        c.rect(56, 20, 76, 108, SLATE)  # keeps only the waves' right halves
        _speaker(c, CREAM)
    else:
        c.capsule(82, 48, 108, 80, 8, RED)
        c.capsule(82, 80, 108, 48, 8, RED)
    return c.finish()


def title():
    """The main menu's title: two words in the fighters' colours with a gold star between."""
    w, h = 960, 520
    top = lettering(w, 250, ["KNUCKLE"], MINT, stroke=14, shadow=12, margin=10)
    bottom = lettering(w - 300, 250, ["BOUT"], SKY, stroke=14, shadow=12, margin=10)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    image.alpha_composite(top, (0, 0))
    image.alpha_composite(bottom, (150, 270))
    stars = Canvas(w, h)
    for x in (110, 850):
        pts = star_points(x, 392, 44, 19, 5)
        stars.outlined([("polygon", pts)], GOLD, OUTLINE, 5)
    image.alpha_composite(stars.finish())
    return image


def joystick_base(width=360, height=360):
    """A thumb pad: a translucent dark disc (or pill, for the sideways-only stick) and a rim."""
    c = Canvas(width, height, ss=2)
    r = min(width, height) / 2
    c.rrect(0, 0, width, height, r, NIGHT, 120)
    c.rrect(6, 6, width - 6, height - 6, r - 6, SLATE, 90)
    with c.layer() as d:  # the rim, a ring of the pad's shape
        s = c.ss
        d.rounded_rectangle([4 * s, 4 * s, (width - 4) * s - 1, (height - 4) * s - 1],
                            radius=(r - 4) * s, outline=(*CREAM, 200), width=8 * s)
    cx, cy = width / 2, height / 2
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):  # arrows where the stick can go
        if width > height and dy:
            continue
        reach = (width if dx else height) / 2 - 34
        tip = (cx + dx * reach, cy + dy * reach)
        back = (cx + dx * (reach - 22), cy + dy * (reach - 22))
        side = (dy * 16, dx * 16)
        c.polygon([tip, (back[0] + side[0], back[1] + side[1]),
                   (back[0] - side[0], back[1] - side[1])], CREAM, 170)
    return c.finish()


def joystick_knob():
    c = Canvas(160, 160)
    c.circle(80, 80, 79, OUTLINE, 230)
    c.circle(80, 80, 72, CREAM, 240)
    c.circle(80, 80, 50, mix(CREAM, STEEL, 0.25), 240)
    c.circle(80, 80, 40, CREAM, 240)
    return c.finish()


# Name: (maker, what it is for). Sizes are the pictures' own, in canvas pixels.
PIECES = {
    "button": (lambda: button(GOLD), "main action button, label on top"),
    "button_secondary": (lambda: button(SKY), "second action (home, back)"),
    "button_face": (button_face, "every screen's button, tinted, drawn sliced with a 52 px border"),
    "panel": (panel, "screen panel backdrop"),
    "slider_track": (slider_track, "slider background"),
    "slider_fill": (slider_fill, "slider fill, same rectangle as the track"),
    "slider_handle": (slider_handle, "slider handle"),
    "switch_on": (lambda: switch(True), "on/off switch, on face"),
    "switch_off": (lambda: switch(False), "on/off switch, off face"),
    "card_frame": (card_frame, "arena card: icon window 400 x 400 at (20, 20), caption band"),
    "sound_on": (lambda: sound_icon(True), "sound switch face while sound plays"),
    "sound_off": (lambda: sound_icon(False), "sound switch face while muted"),
    "title": (title, "main menu title"),
    "joystick_base": (joystick_base, "finger joystick pad"),
    "joystick_base_h": (lambda: joystick_base(480, 180), "foot's sideways-only stick pad"),
    "joystick_knob": (joystick_knob, "joystick knob"),
}


def write_all(root):
    written, pictures = [], {}
    for name, (make, _) in PIECES.items():
        image = make()
        path = f"{root}/sprites/ui/{name}.png"
        save_png(image, path)
        written.append(path)
        pictures[f"ui/{name}"] = image
    return written, pictures
