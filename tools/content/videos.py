"""The three result videos (assets/Resources/Videos/<Name>.mp4): finger wins, toe wins, draw.

Each is 3 seconds of 512 x 512 at 24 pictures a second, drawn here frame by frame in the
fighters' own shapes and colours and encoded to H.264 by Debian's `ffmpeg` command (one thread,
bit-exact flags, no metadata: the same frames give the same bytes). The game only decodes them.
"""

import math
import os
import random
import shutil
import subprocess

from PIL import Image, ImageDraw

from . import sprites, text
from .canvas import star_points
from .palette import CREAM, GOLD, MINT, NIGHT, RED, SKY, SLATE, STEEL, mix, rgba, shade

SIZE = 512  # pixels, square; a multiple of 64, which video converters handle without padding
DESIGN = 540  # the size the scenes below are laid out in
FPS = 24
SECONDS = 3.0
SS = 2  # frames are drawn at twice the size and averaged down
CRF = 30  # x264 quality: flat colours stay clean, files stay near 100 KB
# One reference picture and no B pictures: the decoder then holds two or three pictures and their
# motion tables instead of a dozen (about 5 MB less while a result plays), for files as small.
X264_PARAMS = "threads=1:lookahead-threads=1:ref=1:bframes=0"

FRAMES = int(round(SECONDS * FPS))
N = DESIGN * SS  # the drawing's size


# ---------------------------------------------------------------- timing helpers


def clamp01(t):
    return max(0.0, min(1.0, t))


def span(t, start, end):
    """0 before start, 1 after end, linear in between."""
    return clamp01((t - start) / (end - start))


def ease_out(t):
    return 1 - (1 - t) ** 3


def ease_in(t):
    return t ** 3


def ease_out_back(t, overshoot=1.9):
    t -= 1
    return 1 + t * t * ((overshoot + 1) * t + overshoot)


# ---------------------------------------------------------------- drawing helpers


class Actors:
    """The fighters and captions, drawn once at the video's scale."""

    def __init__(self):
        self.finger = sprites.finger(zoom=4 * SS // 2)  # 480 px in the drawing
        self.foot = sprites.foot(zoom=4 * SS // 2)  # 560 px
        self.captions = {
            name: _upscaled_caption(lines, colour)
            for name, (lines, colour) in {
                "FingerWin": (["FINGER", "WINS"], MINT),
                "ToeWin": (["TOE", "WINS"], SKY),
                "Draw": (["DRAW"], CREAM),
            }.items()
        }


def _upscaled_caption(lines, colour):
    return text.lettering(460 * SS, 220 * SS, lines, colour, stroke=9 * SS, shadow=8 * SS,
                          margin=8 * SS)


def put(frame, picture, cx, cy, scale=1.0, angle=0.0, alpha=1.0, squash=1.0):
    """Pastes `picture` centred at (cx, cy), scaled, squashed vertically by `squash` and turned
    `angle` degrees counter-clockwise."""
    if scale <= 0 or alpha <= 0:
        return
    w = max(1, int(round(picture.width * scale)))
    h = max(1, int(round(picture.height * scale * squash)))
    img = picture if (w, h) == picture.size else picture.resize((w, h), Image.BICUBIC)
    if angle:
        img = img.rotate(angle, resample=Image.BICUBIC, expand=True)
    if alpha < 1:
        a = img.getchannel("A").point(lambda v: int(v * alpha))
        img = img.copy()
        img.putalpha(a)
    x = int(round(cx - img.width / 2))
    y = int(round(cy - img.height / 2))
    layer = Image.new("RGBA", frame.size, (0, 0, 0, 0))
    layer.paste(img, (x, y))
    frame.alpha_composite(layer)


def backdrop(t, accent):
    """A slate field with slowly turning rays of the winner's colour and a floor line."""
    frame = Image.new("RGBA", (N, N), rgba(SLATE))
    d = ImageDraw.Draw(frame)
    c = N / 2
    ray = rgba(mix(SLATE, accent, 0.09))
    turn = 14 * t  # degrees
    r = N
    for k in range(12):
        a0 = math.radians(turn + k * 30)
        a1 = math.radians(turn + k * 30 + 15)
        d.polygon([(c, c), (c + r * math.cos(a0), c + r * math.sin(a0)),
                   (c + r * math.cos(a1), c + r * math.sin(a1))], fill=ray)
    d.ellipse([c - 150 * SS, c - 150 * SS, c + 150 * SS, c + 150 * SS],
              fill=rgba(mix(SLATE, accent, 0.06)))
    floor = 430 * SS
    d.rectangle([0, floor, N, N], fill=rgba(shade(SLATE, 0.35)))
    d.rectangle([0, floor, N, floor + 4 * SS], fill=rgba(STEEL))
    return frame


def ring(frame, cx, cy, radius, width, colour, alpha):
    if radius <= 0 or alpha <= 0:
        return
    layer = Image.new("RGBA", frame.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).ellipse([cx - radius, cy - radius, cx + radius, cy + radius],
                                  outline=rgba(colour, 255 * alpha), width=max(1, int(width)))
    frame.alpha_composite(layer)


def star(d, cx, cy, r, colour, rotation=-90.0):
    pts = star_points(cx, cy, r, r * 0.45, 5, rotation)
    d.polygon(pts, fill=rgba(NIGHT))
    inner = star_points(cx, cy, r * 0.78, r * 0.35, 5, rotation)
    d.polygon(inner, fill=rgba(colour))


class Burst:
    """Stars flung out from a point, slowing and shrinking."""

    def __init__(self, rng, cx, cy, count, colours, start):
        self.start = start
        self.cx, self.cy = cx, cy
        self.parts = []
        for i in range(count):
            a = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / count
            self.parts.append((a, rng.uniform(190, 300) * SS, rng.uniform(14, 22) * SS,
                               colours[i % len(colours)], rng.uniform(-200, 200)))

    def draw(self, frame, t):
        age = t - self.start
        if age < 0 or age > 1.1:
            return
        d = ImageDraw.Draw(frame)
        k = ease_out(clamp01(age / 1.1))
        for a, dist, r, colour, spin in self.parts:
            x = self.cx + math.cos(a) * dist * k
            y = self.cy + math.sin(a) * dist * k
            star(d, x, y, r * (1 - 0.7 * k), colour, -90 + spin * age)


class Confetti:
    """Flat paper pieces falling and turning; they enter from above after `start`."""

    def __init__(self, rng, count, colours, start):
        self.start = start
        self.pieces = []
        for i in range(count):
            self.pieces.append((
                rng.uniform(0, N),  # x
                rng.uniform(-N * 0.6, 0),  # starting height above the top
                rng.uniform(160, 260) * SS,  # fall speed, drawing pixels a second
                rng.uniform(8, 13) * SS,  # half length
                rng.uniform(0, 360),  # angle
                rng.uniform(-400, 400),  # turn, degrees a second
                rng.uniform(0, 2 * math.pi),  # sway phase
                colours[i % len(colours)],
            ))

    def draw(self, frame, t):
        age = t - self.start
        if age <= 0:
            return
        d = ImageDraw.Draw(frame)
        for x, y0, speed, half, angle, turn, phase, colour in self.pieces:
            y = y0 + speed * age
            if y > N + 40 * SS:
                continue
            cx = x + 18 * SS * math.sin(phase + 3 * age)
            a = math.radians(angle + turn * age)
            # A thin rectangle whose width flickers as it turns over.
            w = half * 0.55 * abs(math.cos(phase + 5 * age)) + SS
            ca, sa = math.cos(a), math.sin(a)
            pts = [(cx + ca * u - sa * v, y + sa * u + ca * v)
                   for u, v in ((-half, -w), (half, -w), (half, w), (-half, w))]
            d.polygon(pts, fill=rgba(colour))


def caption(frame, actors, name, t, start):
    k = span(t, start, start + 0.45)
    if k <= 0:
        return
    scale = ease_out_back(k)
    bob = 6 * SS * math.sin(2 * math.pi * 1.2 * (t - start)) if k >= 1 else 0
    put(frame, actors.captions[name], N / 2, 120 * SS + bob, scale=scale)


# ---------------------------------------------------------------- the three stories


def finger_win(actors, t, rng_seed=7):
    """The finger runs in, flicks the foot away and bounces with joy."""
    frame = backdrop(t, MINT)
    floor = 340 * SS
    # The foot, standing in the way at first, then knocked up and off to the right.
    hit = 0.85
    if t < hit:
        put(frame, actors.foot, 400 * SS, floor, scale=0.6, angle=90 + 4 * math.sin(9 * t))
    else:
        k = t - hit
        x = 400 * SS + 520 * SS * k
        y = floor - 420 * SS * k + 520 * SS * k * k
        put(frame, actors.foot, x, y, scale=0.6 * (1 - 0.3 * clamp01(k)),
            angle=90 - 720 * k, alpha=1 - clamp01((k - 0.5) * 2))
    # The finger: slides in, draws back, jabs, then hops in place.
    if t < 0.55:
        x = -150 * SS + (190 * SS + 150 * SS) * ease_out(span(t, 0, 0.55))
        put(frame, actors.finger, x, floor, scale=0.75)
    elif t < hit:
        k = span(t, 0.55, hit)
        pull = math.sin(math.pi * min(1.0, k * 1.6)) * -30 * SS if k < 0.6 else 0
        jab = 90 * SS * ease_in(span(k, 0.6, 1.0))
        put(frame, actors.finger, 190 * SS + pull + jab, floor, scale=0.75,
            squash=1 - 0.08 * span(k, 0.6, 1.0))
    else:
        k = t - hit
        back = 280 * SS - 20 * SS * ease_out(clamp01(k / 0.4))
        hop = abs(math.sin(2 * math.pi * 1.6 * max(0.0, k - 0.3))) * 40 * SS if k > 0.3 else 0
        put(frame, actors.finger, back, floor - hop, scale=0.75,
            angle=8 * math.sin(2 * math.pi * 1.6 * k) if k > 0.3 else 0)
    rng = random.Random(rng_seed)
    burst = Burst(rng, 400 * SS, floor, 9, [GOLD, CREAM, MINT], hit)
    confetti = Confetti(rng, 70, [MINT, GOLD, CREAM, SKY], 1.0)
    if hit <= t < hit + 0.35:
        k = (t - hit) / 0.35
        ring(frame, 400 * SS, floor, 40 * SS + 160 * SS * ease_out(k), 10 * SS * (1 - k) + SS,
             GOLD, 1 - k)
    burst.draw(frame, t)
    confetti.draw(frame, t)
    caption(frame, actors, "FingerWin", t, 1.05)
    return frame


def toe_win(actors, t, rng_seed=11):
    """The foot stamps down from above, the finger is squashed flat, rings spread out."""
    frame = backdrop(t, SKY)
    floor = 350 * SS
    land = 0.6
    # The finger waits, looks up (shakes), then is flattened and dazed.
    if t < land:
        shake = 4 * SS * math.sin(40 * t) * span(t, 0.2, land)
        put(frame, actors.finger, N / 2 + shake, floor, scale=0.6)
    else:
        k = t - land
        flat = 0.42 + 0.12 * ease_out(clamp01((k - 0.6) / 0.8))
        put(frame, actors.finger, N / 2, floor + 50 * SS, scale=0.6, squash=flat,
            alpha=1 - 0.35 * clamp01(k / 0.5))
        d = ImageDraw.Draw(frame)
        for i in range(3):  # stars circling the flattened finger
            a = 2 * math.pi * (i / 3 + 0.8 * k)
            star(d, N / 2 + 110 * SS * math.cos(a), floor + 20 * SS + 22 * SS * math.sin(a),
                 16 * SS, GOLD)
    # The foot: falls from above the frame, lands with a squash, then bounces in place.
    foot_scale = 0.62
    if t < land:
        y = -260 * SS + (floor - 70 * SS + 260 * SS) * ease_in(span(t, 0.1, land))
        put(frame, actors.foot, N / 2, y, scale=foot_scale, angle=-90)
    else:
        k = t - land
        squash = 1 - 0.22 * math.exp(-9 * k) * math.cos(18 * k)
        hop = abs(math.sin(2 * math.pi * 1.4 * max(0.0, k - 0.7))) * 36 * SS if k > 0.7 else 0
        put(frame, actors.foot, N / 2, floor - 70 * SS - hop, scale=foot_scale, angle=-90,
            squash=squash)
    for delay in (0.0, 0.18):
        k = span(t, land + delay, land + delay + 0.6)
        if 0 < k < 1:
            ring(frame, N / 2, floor + 60 * SS, 60 * SS + 260 * SS * ease_out(k),
                 12 * SS * (1 - k) + SS, SKY, 1 - k)
    rng = random.Random(rng_seed)
    Confetti(rng, 70, [SKY, GOLD, CREAM, RED], 0.95).draw(frame, t)
    caption(frame, actors, "ToeWin", t, 0.9)
    return frame


def draw(actors, t, rng_seed=13):
    """Both fighters rush in, bump in the middle, bounce apart and shrug together."""
    frame = backdrop(t, CREAM)
    floor = 340 * SS
    bump = 0.7
    # Half widths of the two pictures, so that at the bump they just overlap.
    touch = 62 * SS
    if t < bump:
        gap = touch + 220 * SS * (1 - ease_in(span(t, 0.05, bump)))
    else:
        k = t - bump
        gap = touch + 36 * SS * (1 - math.exp(-6 * k)) + 8 * SS * math.sin(10 * k) * math.exp(
            -3 * k)
    bob = 0.0 if t < bump + 0.6 else abs(math.sin(2 * math.pi * 1.2 * (t - bump - 0.6))) * 24 * SS
    tilt = 0.0 if t < bump else 10 * math.exp(-3 * (t - bump)) * math.sin(14 * (t - bump))
    put(frame, actors.finger, N / 2 - gap, floor - bob, scale=0.6, angle=tilt)
    put(frame, actors.foot, N / 2 + gap, floor - bob, scale=0.5, angle=180 - tilt)
    if bump <= t < bump + 0.4:
        k = (t - bump) / 0.4
        d = ImageDraw.Draw(frame)
        spark = star_points(N / 2, floor, (50 + 40 * k) * SS, (20 + 16 * k) * SS, 8)
        d.polygon(spark, fill=rgba(mix(CREAM, SLATE, k)))
        ring(frame, N / 2, floor, 50 * SS + 150 * SS * ease_out(k), 8 * SS * (1 - k) + SS,
             CREAM, 1 - k)
    rng = random.Random(rng_seed)
    Confetti(rng, 40, [CREAM, STEEL, GOLD], 1.0).draw(frame, t)
    caption(frame, actors, "Draw", t, 0.95)
    return frame


STORIES = {"FingerWin": finger_win, "ToeWin": toe_win, "Draw": draw}


# ---------------------------------------------------------------- encoding


def render_frames(story, actors):
    for i in range(FRAMES):
        t = i / FPS
        big = story(actors, t)
        yield big.convert("RGB").resize((SIZE, SIZE), Image.BOX)


def encode(frames, path):
    """Raw RGB frames through Debian's ffmpeg to H.264 in MP4, reproducibly."""
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        raise SystemExit("make_content: ffmpeg is missing (tools/install-deps installs it)")
    args = [
        ffmpeg, "-hide_banner", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{SIZE}x{SIZE}", "-r", str(FPS), "-i", "-",
        "-an", "-c:v", "libx264", "-preset", "veryslow", "-tune", "animation", "-crf", str(CRF),
        "-pix_fmt", "yuv420p", "-threads", "1", "-x264-params", X264_PARAMS,
        "-g", str(FPS), "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
        "-movflags", "+faststart", path,
    ]
    proc = subprocess.Popen(args, stdin=subprocess.PIPE)
    for frame in frames:
        proc.stdin.write(frame.tobytes())
    proc.stdin.close()
    if proc.wait() != 0:
        raise SystemExit(f"make_content: ffmpeg failed on {path}")


def write_all(root, stills=None):
    """Writes the videos; `stills`, when given, collects a few frames of each for the sheet."""
    folder = f"{root}/Resources/Videos"
    os.makedirs(folder, exist_ok=True)
    actors = Actors()
    written = []
    for name, story in STORIES.items():
        path = f"{folder}/{name}.mp4"
        keep = {int(FPS * s) for s in (0.5, 1.0, 2.0)}
        frames = []

        def tap(gen):
            for i, f in enumerate(gen):
                if stills is not None and i in keep:
                    frames.append((i, f))
                yield f

        encode(tap(render_frames(story, actors)), path)
        if stills is not None:
            for i, f in frames:
                stills[f"video {name} {i / FPS:.1f}s"] = f.convert("RGBA")
        written.append(path)
    return written
