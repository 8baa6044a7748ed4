"""vuFaceLitImage and vuFaceDimImage: the meter scale printed where the needle points."""
import math

import numpy as np
from PIL import Image, ImageDraw

import common
import layout

SUPER = 4 * common.SCALE
W, H = layout.FACE_SIZE
PX, PY = layout.face_pivot()

DB_MARKS = [-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3]
DB_MINOR = [-15, -4, -0.5, 0.5, 1.5, 2.5]
PERCENT_MARKS = [0, 20, 40, 60, 80, 100]
ARC_R = 142.0          # the scale's arc
TICK_OUT = 156.0       # outer end of the dB ticks; the needle's tip (163) ends just past them
NUMERAL_R = 172.0      # centres of the dB numerals
PERCENT_TICK = 135.0   # inner end of the percent ticks
PERCENT_R = 124.0      # centres of the percent numerals
# the part of the face the glass window shows
WINDOW = (layout.METER_WINDOW[0] - layout.FACE_ORIGIN[0], layout.METER_WINDOW[1] - layout.FACE_ORIGIN[1],
          layout.METER_WINDOW[2] + 1 - layout.FACE_ORIGIN[0], layout.METER_WINDOW[3] + 1 - layout.FACE_ORIGIN[1])


def polar(r, a):
    return ((PX + r * math.sin(a)) * SUPER, (PY - r * math.cos(a)) * SUPER)


def draw_ink():
    """Black and red print as two masks (supersampled)."""
    black = Image.new("L", (W * SUPER, H * SUPER), 0)
    red = Image.new("L", (W * SUPER, H * SUPER), 0)
    db, dr = ImageDraw.Draw(black), ImageDraw.Draw(red)

    def arc(draw, r, a0, a1, width):
        box = [(PX - r) * SUPER, (PY - r) * SUPER, (PX + r) * SUPER, (PY + r) * SUPER]
        draw.arc(box, math.degrees(a0) - 90, math.degrees(a1) - 90, fill=255, width=int(width * SUPER))

    zero = layout.db_angle(0)
    left, right = layout.db_angle(-20), layout.db_angle(3)
    arc(db, ARC_R, left - 0.01, zero, 2.0)
    # the red zone: a band from the 0 mark to the end of the scale
    arc(dr, ARC_R + 5.5, zero, right + 0.01, 9.0)
    arc(dr, ARC_R, zero, right + 0.01, 2.0)

    numeral = common.font("numeral", 15 * SUPER)
    for mark in DB_MARKS + DB_MINOR:
        a = layout.db_angle(mark)
        draw = dr if mark > 0 else db
        major = mark in DB_MARKS
        r1 = TICK_OUT if major else ARC_R + 7
        draw.line([polar(ARC_R - 1, a), polar(r1, a)], fill=255, width=int((2.2 if major else 1.5) * SUPER))
        if major:
            text = ("+%d" % mark) if mark > 0 else ("%d" % mark)
            common.text_centred(draw, *polar(NUMERAL_R, a), text, numeral)

    small = common.font("face", 12.5 * SUPER)
    for p in range(0, 101, 10):
        a = layout.percent_angle(p)
        major = p in PERCENT_MARKS
        db.line([polar(ARC_R - 1, a), polar(PERCENT_TICK - (3 if major else 0), a)], fill=255,
                width=int(1.4 * SUPER))
        if major:
            common.text_centred(db, *polar(PERCENT_R, a), str(p), small)

    # left of where the resting needle crosses the lower face
    common.text_centred(db, 132 * SUPER, 148 * SUPER, "VU", common.font("caption", 27 * SUPER))
    badge = common.font("badge", 12.5 * SUPER)
    common.text_centred(db, 132 * SUPER, 175 * SUPER, "ZOLQ jr.", badge)
    return (np.asarray(black, dtype=np.float64) / 255.0, np.asarray(red, dtype=np.float64) / 255.0)


def face(lit):
    w, h = W * SUPER, H * SUPER
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    x, y = (x + 0.5) / SUPER, (y + 0.5) / SUPER
    # paper lit from behind: brightest around the middle of the scale
    glow = np.exp(-(((x - PX) / 190.0) ** 2 + ((y - 120.0) / 130.0) ** 2))
    if lit:
        paper = np.array([0.98, 0.90, 0.66]) ** 2.2 * (0.55 + 0.55 * glow)[..., None]
        ink = np.array([0.05, 0.04, 0.03])
        red = np.array([0.78, 0.06, 0.03]) ** 2.2
    else:
        paper = np.array([0.58, 0.58, 0.56]) ** 2.2 * (0.55 + 0.25 * glow)[..., None]
        ink = np.array([0.10, 0.10, 0.10])
        red = np.array([0.32, 0.14, 0.13]) ** 2.2
    black, redmask = draw_ink()
    rgb = paper * (1 - black[..., None]) + ink * black[..., None]
    rgb = rgb * (1 - redmask[..., None]) + red * redmask[..., None]
    # fine paper grain
    grain = np.random.default_rng(5).normal(0, 1, (H, W))
    grain = np.asarray(Image.fromarray(grain.astype(np.float32), "F").resize((w, h), Image.BICUBIC))
    rgb = rgb * (1 + 0.018 * grain)[..., None]
    # the bezel's shadow: the key light at the upper left darkens the top and left of the window
    wx0, wy0, wx1, wy1 = WINDOW
    depth = np.minimum((x - wx0) * 0.8 + 2, (y - wy0) + 2)
    rgb = rgb * (1 - 0.55 * np.exp(-np.clip(depth, 0, None) / 7.0))[..., None]
    # a faint reflection of the studio in the cover glass, across the upper left
    sheen = np.exp(-(((x - 0.55 * y) - 70.0) / 38.0) ** 2) * np.clip(1 - y / 150.0, 0, 1)
    rgb = rgb + (0.045 if lit else 0.03) * sheen[..., None]
    # the dark frame under the bezel
    frame = np.clip(np.minimum.reduce([x - 4, y - 4, W - 4 - x, H - 4 - y]) / 6.0, 0, 1)
    rgb = rgb * frame[..., None] ** 0.7
    srgb = np.clip(rgb, 0, 1) ** (1 / 2.2)
    img = common.to_image(np.concatenate([srgb, np.ones((h, w, 1))], axis=2))
    return img.resize(common.scaled_size((W, H)), Image.LANCZOS)


def main():
    common.save_png(face(True), "vuFaceLitImage.png")
    common.save_png(face(False), "vuFaceDimImage.png")


if __name__ == "__main__":
    main()
