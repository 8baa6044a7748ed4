"""docs/artwork-preview*.png: the images stacked as the editor shows them at 721 x 296.

Placement follows the editor: each component's bounds are the layout rectangle times its scale,
rounded; filmstrip frames are stretched to their component; the face and the lamp keep
their proportions; the background covers the window from the top; the needle is drawn as
the needle component draws it.
"""
import math
import os

import numpy as np
from PIL import Image

import common
import layout

S = layout.EDITOR_SCALE
WINDOW = (int(layout.BACKGROUND_SIZE[0] * S), int(layout.BACKGROUND_SIZE[1] * S))


def scaled(rect):
    return tuple(int(round(v * S)) for v in rect)


def load(name):
    return Image.open(os.path.join(common.RESOURCES, name)).convert("RGBA")


def frame(strip, count, index):
    h = strip.height // count
    return strip.crop((0, h * index, strip.width, h * index + h))


def place(canvas, image, rect, keep_proportions=False):
    x, y, w, h = rect
    if keep_proportions:
        s = min(w / image.width, h / image.height)
        dw, dh = image.width * s, image.height * s
        big = image.resize((int(round(dw * 4)), int(round(dh * 4))), Image.LANCZOS)
        layer = Image.new("RGBA", (w * 4, h * 4))
        layer.alpha_composite(big, (int(round((w - dw) * 2)), int(round((h - dh) * 2))))
        image = layer
    canvas.alpha_composite(image.resize((w, h), Image.LANCZOS), (x, y))


def needle_layer(position):
    """The needle component's drawing, supersampled: shadow image and bar about the pivot."""
    x, y, w, h = scaled(layout.NEEDLE_AREA)
    ss = 4
    a = layout.needle_angle(layout.drawn_position(position)) + math.pi
    yy, xx = np.mgrid[0:h * ss, 0:w * ss].astype(np.float64)
    gx, gy = (xx + 0.5) / ss - w / 2, (yy + 0.5) / ss - w / 2
    # inverse of the rotation: local coordinates of every sample
    lx = math.cos(a) * gx + math.sin(a) * gy
    ly = -math.sin(a) * gx + math.cos(a) * gy
    out = np.zeros((h * ss, w * ss, 4))
    shadow = np.asarray(load("needleShadowImage.png"), dtype=np.float64) / 255.0
    sx0, sw = int(h * layout.NEEDLE["shadowOffset"]), h // 10
    u = ((lx - sx0) / sw * shadow.shape[1]).astype(int)
    v = (ly / h * shadow.shape[0]).astype(int)
    inside = (u >= 0) & (u < shadow.shape[1]) & (v >= 0) & (v < shadow.shape[0])
    out[inside] = shadow[v[inside], u[inside]]
    f = w * layout.NEEDLE["width"] * 0.5
    bar = (np.abs(lx) <= f / 2) & (ly >= 0) & (ly <= h)
    needle = np.array([0x4b, 0x42, 0x39, 255]) / 255.0
    out[bar] = common.over(np.broadcast_to(needle, out[bar].shape)[None], out[bar][None])[0]
    img = common.to_image(out).resize((w, h), Image.LANCZOS)
    return img, (x, y)


def compose(knob_frames, switch_frame, lamp_on, needle_position):
    canvas = Image.new("RGBA", WINDOW, (0x18, 0x18, 0x18, 255))
    place(canvas, load("vuFaceLitImage.png" if lamp_on else "vuFaceDimImage.png"),
          scaled(layout.AREAS["meterFace"]), keep_proportions=True)
    needle, pos = needle_layer(needle_position)
    canvas.alpha_composite(needle, pos)
    bg = load("backgroundImage.png")
    s = max(WINDOW[0] / bg.width, WINDOW[1] / bg.height)
    big = bg.resize((int(round(bg.width * s * 4)), int(round(bg.height * s * 4))), Image.LANCZOS)
    canvas.alpha_composite(big.resize((WINDOW[0], int(round(bg.height * s))), Image.LANCZOS).crop(
        (0, 0) + WINDOW), (0, 0))
    place(canvas, load("powerOnImage.png" if lamp_on else "powerOffImage.png"), scaled(layout.POWER_AREA), True)
    knobs = load("knobFilmstripImage.png")
    label_height, label_gap = round(layout.KNOB["labelHeight"] * S), round(layout.KNOB["labelGap"] * S)
    for name, k in zip(("compressKnob", "makeupKnob"), knob_frames):
        x, y, w, h = scaled(layout.AREAS[name])
        place(canvas, frame(knobs, layout.KNOB_FRAMES, k), (x, y, w, h - label_height + label_gap))
    place(canvas, frame(load("timingSwitchFilmstripImage.png"), layout.SWITCH_FRAMES, switch_frame),
          scaled(layout.SWITCH_AREA))
    return canvas


def main():
    os.makedirs(common.DOCS, exist_ok=True)
    zero_db = layout.round_half_even(143 * 12 / 48)
    shots = [
        # knobs at 0 (COMPRESS 0, MAKE-UP 0 dB), SLOW, lamp on, needle at rest on 0 VU
        ((0, zero_db), 1, True, layout.meter_to_needle(layout.reading(0))),
        # both knobs at their middle, FAST, bypassed
        ((72, 72), 0, False, layout.meter_to_needle(layout.reading(0))),
        # both at full, AUTO, needle at +3 VU
        ((143, 143), 2, True, layout.meter_to_needle(layout.reading(3))),
    ]
    panels = [compose(*shot) for shot in shots]
    for i, p in enumerate(panels, 1):
        p.save(os.path.join(common.DOCS, "artwork-preview-%d.png" % i))
    # the meter at -20, -10, 0 and +3 VU, enlarged, to check the scale against the needle
    crops = []
    for db in (-20, -10, 0, 3):
        p = compose((0, zero_db), 1, True, layout.meter_to_needle(layout.reading(db)))
        crops.append(p.crop((260, 55, 460, 170)).resize((400, 230), Image.LANCZOS))
    sheet = Image.new("RGBA", (800, 460))
    for i, c in enumerate(crops):
        sheet.paste(c, ((i % 2) * 400, (i // 2) * 230))
    sheet.save(os.path.join(common.DOCS, "artwork-preview-meter.png"))




def alignment_report():
    """Measures the rendered pointer and ball positions against the panel's marks."""
    strip = np.asarray(load("knobFilmstripImage.png"), dtype=np.float64)
    fw, fh = layout.KNOB_FRAME_SIZE
    sx, sy = layout.KNOB_STRETCH
    worst = 0.0
    for k in range(0, layout.KNOB_FRAMES, 11):
        f = strip[fh * k:fh * (k + 1)]
        cream = (f[..., 0] > 150) & (f[..., 0] - f[..., 2] > 15) & (f[..., 3] > 200)
        yy, xx = np.nonzero(cream)
        px = (xx + 0.5 - layout.KNOB_FRAME_CENTRE[0]) * sx
        py = (yy + 0.5 - layout.KNOB_FRAME_CENTRE[1]) * sy
        measured = math.atan2(px.mean(), -py.mean())
        worst = max(worst, abs(math.degrees(measured - layout.knob_frame_angle(k))))
    print("knob pointer: worst deviation from its frame's angle %.2f degrees" % worst)

    lever = np.asarray(load("timingSwitchFilmstripImage.png"), dtype=np.float64)
    lw, lh = layout.SWITCH_FRAME_SIZE
    for i in range(layout.SWITCH_FRAMES):
        f = lever[lh * i:lh * (i + 1)]
        # only the ball rises above the slot's upper edge
        top = f[:layout.SWITCH_SLOT[1] - 1, :, 3] > 128
        xs = np.nonzero(top)[1]
        centre = (xs.min() + xs.max() + 1) / 2
        print("lever frame %d: ball at x %.1f (wanted %.0f), on the panel %.1f under caption %.0f" % (
            i, centre, layout.SWITCH_BALL_X[i], layout.SWITCH_AREA[0] + centre * layout.SWITCH_AREA[2] / lw,
            layout.CAPTION_X[i]))


if __name__ == "__main__":
    main()
    alignment_report()
