"""backgroundImage: the front panel, with the meter window cut out as dark glass."""
import math

import numpy as np
from PIL import Image, ImageDraw

import common
import layout
import logo
from surfaces import (BASE_SUPER, CHEEK_LEFT, CHEEK_RIGHT, H, SH, SUPER, SW, W, X, Y, blend, disc_mask, plate, rect_mask, rng,
                      shade, wood)

CREAM = (0.90, 0.88, 0.82)


def knob_well(rgb, cx, cy):
    """A shallow black recess around each knob, lit from the upper left."""
    r = np.hypot(X - cx, Y - cy)
    well = disc_mask(cx, cy, 84)
    angle = np.arctan2(Y - cy, X - cx)
    rim = np.exp(-((r - 82.5) / 1.6) ** 2)
    lit_rim = 0.5 + 0.5 * np.cos(angle - math.atan2(1, 1))  # lower right catches the light
    rgb = blend(rgb, (0.012, 0.013, 0.015), well)
    rgb = rgb + (rim * lit_rim * 0.16)[..., None]
    # a dark inner shadow under the upper-left lip
    inner = np.clip(1 - (84 - r) / 8, 0, 1) * well * (0.5 - 0.5 * np.cos(angle - math.atan2(1, 1)))
    return rgb * (1 - 0.6 * inner[..., None])


def bezel(rgb):
    """The meter's black frame: a rounded, glossy moulding with a thin bright bead at the glass."""
    outer, d_out = rect_mask(429, 85, 774, 292, 11)
    x0, y0, x1, y1 = layout.METER_WINDOW
    _, d_in = rect_mask(x0, y0, x1 + 1, y1 + 1, 3)
    shadow = common.blur(outer, 5 * SUPER)
    rgb = rgb * (1 - 0.6 * np.roll(np.roll(shadow, 4 * SUPER, 0), 3 * SUPER, 1)[..., None])
    t = np.clip(d_in / np.maximum(d_in - d_out, 1e-3), 0, 1)
    height = np.sqrt(np.clip(t * (1 - t), 0, 1)) * 9
    diffuse, specular = shade(height, 1.0, gloss=0.55, shininess=50)
    frame = (0.006 + 0.035 * diffuse)[..., None] * np.array([1, 1, 1.08]) + specular[..., None]
    rgb = blend(rgb, np.zeros(3), outer) + frame * outer[..., None]
    bead = np.exp(-((d_in - 1.2) / 0.7) ** 2) * (d_in > -0.5)
    # the bead's lower and right sides face the key light
    lit = np.clip(0.25 + 0.75 * ((Y - y0) / (y1 - y0) + (X - x0) / (x1 - x0)) / 2, 0, 1)
    return rgb + (bead * (0.05 + 0.4 * lit ** 2))[..., None]


def glass_alpha():
    """Alpha 15 inside the window, rising to opaque over a few pixels outside it."""
    x0, y0, x1, y1 = layout.METER_WINDOW
    _, d = rect_mask(x0, y0, x1 + 1, y1 + 1, 3)
    ramp = np.clip(d / 5.0, 0, 1) ** 0.8
    return layout.GLASS_ALPHA / 255 + (1 - layout.GLASS_ALPHA / 255) * ramp, d


def lever_plate(rgb):
    """Brushed steel escutcheon behind the lever's slot."""
    plate_mask, d = rect_mask(494, 340, 706, 396, 8)
    # one random row per row of the standard set's samples, so every set shows the same streaks
    rows = rng.random((H * BASE_SUPER, 1)).repeat(common.SCALE, axis=0)
    streaks = np.asarray(common.blur(rows.repeat(SW, axis=1), 0.6 * common.SCALE))
    tone = 0.20 + 0.07 * streaks + 0.05 * (1 - X / W)
    edge = np.clip(-d / 2.0, 0, 1)
    diffuse, specular = shade(edge * 2, 1.0, gloss=0.3, shininess=20)
    steel = (tone * (0.6 + 0.5 * diffuse))[..., None] * np.array([0.95, 0.97, 1.0]) + specular[..., None]
    shadow = common.blur(plate_mask, 3 * SUPER)
    rgb = rgb * (1 - 0.45 * np.roll(np.roll(shadow, 2 * SUPER, 0), 2 * SUPER, 1)[..., None])
    return rgb * (1 - plate_mask[..., None]) + steel * plate_mask[..., None]


def lamp_recess(rgb):
    cx, cy = layout.POWER_AREA[0] + layout.POWER_AREA[2] / 2, layout.POWER_AREA[1] + layout.POWER_AREA[3] / 2
    # the mounting hole's edge shows as a thin dark ring just outside the lamp's bezel
    ring = common.blur(disc_mask(cx + 0.6, cy + 0.8, 37.2), 0.8 * SUPER)
    return rgb * (1 - 0.55 * ring[..., None])


def paste_sprite(rgb, sprite, cx, cy):
    """Composite a supersampled RGBA sprite (linear RGB) centred at an artwork position."""
    h, w = sprite.shape[:2]
    x0, y0 = int(round(cx * SUPER - w / 2)), int(round(cy * SUPER - h / 2))
    region = rgb[y0:y0 + h, x0:x0 + w]
    s = sprite[:region.shape[0], :region.shape[1]]
    a = s[..., 3:]
    region[:] = region * (1 - a) + s[..., :3] * a
    return rgb


def pov_sprite(part, width, height, declares):
    path = common.work_path("background", "part%d_%s.png" % (part, "_".join(str(v) for v in declares.values())))
    common.povray("parts.pov", path, width, height, declares=dict(Part=part, **declares))
    s = common.rgba_array(Image.open(path))
    s[..., :3] = s[..., :3] ** 2.2
    return s


def screws_and_hinges(rgb):
    screw_shadow = np.zeros(X.shape)
    for cx, cy in ((70, 28), (1131, 28)):
        screw_shadow = np.maximum(screw_shadow, disc_mask(cx + 1.5, cy + 2, 11.5))
    rgb = rgb * (1 - 0.6 * common.blur(screw_shadow, 1.5 * SUPER)[..., None])
    for (cx, cy), turn in zip(((70, 28), (1131, 28)), (32, -61)):
        rgb = paste_sprite(rgb, pov_sprite(1, 32 * SUPER, 32 * SUPER, {"Turn": turn}), cx, cy)
    # piano hinge: knuckles across the plate along the bottom edge
    y = 483.5
    shadow = rect_mask(CHEEK_LEFT, y - 8, CHEEK_RIGHT, y + 12, 6)[0]
    rgb = rgb * (1 - 0.5 * common.blur(shadow, 3 * SUPER)[..., None])
    length = CHEEK_RIGHT - CHEEK_LEFT
    rgb = paste_sprite(rgb, pov_sprite(2, length * SUPER, 32 * SUPER, {"Length": length}),
                       (CHEEK_LEFT + CHEEK_RIGHT) / 2, y)
    return rgb


def draw_text_layer():
    """Captions and dial scales, drawn in white on a transparent supersampled layer."""
    layer = Image.new("L", (SW, SH), 0)
    d = ImageDraw.Draw(layer)

    def caption(text, cx, cy, size, kind="caption", spacing=0.12):
        f = common.font(kind, size * SUPER)
        widths = [d.textlength(ch, font=f) for ch in text]
        total = sum(widths) + spacing * size * SUPER * (len(text) - 1)
        x = cx * SUPER - total / 2
        baseline = cy * SUPER + common.cap_height(f) / 2
        for ch, w in zip(text, widths):
            d.text((x, baseline), ch, font=f, fill=255, anchor="ls")
            x += w + spacing * size * SUPER

    for text, cx, cy, size in (("COMPRESS", 240, 51, 17), ("MAKE-UP", 961, 51, 17),
                               ("TIME CONSTANTS", 600, 328, 14), ("POWER", 1078, 362, 14)):
        caption(text, cx, cy, size)
    for text, cx in zip(("FAST", "SLOW", "AUTO"), layout.CAPTION_X):
        caption(text, cx, 422.5, 15)
    # the tick marks sit under the lever's three stops
    for frame in range(3):
        cx = layout.switch_ball_on_panel(frame)
        d.line([(cx * SUPER, 398 * SUPER), (cx * SUPER, 408 * SUPER)], fill=255, width=int(2.2 * SUPER))

    for (cx, cy), start in zip(layout.KNOB_CENTRES, (0, -12)):
        end = start + 48
        for v in range(start, end + 1):
            a = layout.knob_value_angle(v, start, end)
            sx, sy = math.sin(a), -math.cos(a)
            major = (v - start) % 6 == 0
            if major:
                r0, r1, width = 90, 104, 3.0
                d.line([((cx + r0 * sx) * SUPER, (cy + r0 * sy) * SUPER),
                        ((cx + r1 * sx) * SUPER, (cy + r1 * sy) * SUPER)], fill=255, width=int(width * SUPER))
                f = common.font("numeral", 19 * SUPER)
                rt = 120
                common.text_centred(d, (cx + rt * sx) * SUPER, (cy + rt * sy) * SUPER, str(v), f)
            else:
                r = 95
                rr = 1.5 * SUPER
                px, py = (cx + r * sx) * SUPER, (cy + r * sy) * SUPER
                d.ellipse([px - rr, py - rr, px + rr, py + rr], fill=255)
    return np.asarray(layer, dtype=np.float64) / 255.0


def logo_layer(rgb):
    """The maker's gilded logo, centred inside the settings button's area."""
    return paste_sprite(rgb, logo.render(196 * SUPER, 56 * SUPER), 597, 50)


def edge_alpha():
    """Soft outline: the two outermost pixel rows and columns and the rounded corners fade out."""
    _, d = rect_mask(0, 0, W, H, 7)
    return np.clip((0.3 - d) / 2.2, 0, 1)


def main():
    rgb = plate()
    cheeks = ((X < CHEEK_LEFT) | (X >= CHEEK_RIGHT)).astype(np.float64)
    # a dark seam where plate meets wood, with the plate's edge catching light
    seam = np.exp(-((X - CHEEK_LEFT) / 1.2) ** 2) + np.exp(-((X - CHEEK_RIGHT) / 1.2) ** 2)
    rgb = rgb * (1 - cheeks[..., None]) + wood() * cheeks[..., None]
    rgb = rgb * (1 - 0.7 * seam[..., None])
    # the cheeks stand proud of the plate: the left one shades it, the right one's inner edge catches the light
    plate_area = 1 - cheeks
    cast = np.exp(-np.clip(X - CHEEK_LEFT, 0, None) / 7.0) * plate_area
    rgb = rgb * (1 - 0.45 * cast[..., None])
    rim = np.exp(-((X - (CHEEK_RIGHT + 0.8)) / 1.0) ** 2)
    rgb = rgb + (0.10 * rim)[..., None] * np.array([1.0, 0.8, 0.6])
    for c in layout.KNOB_CENTRES:
        rgb = knob_well(rgb, *c)
    rgb = lever_plate(rgb)
    rgb = lamp_recess(rgb)
    rgb = bezel(rgb)
    rgb = screws_and_hinges(rgb)

    text = draw_text_layer()
    # screen printing: a faint dark halo keeps the paint readable on the grain
    halo = common.blur(text, 1.2 * SUPER)
    rgb = rgb * (1 - 0.35 * halo[..., None])
    rgb = blend(rgb, np.asarray(CREAM) ** 2.2, text * 0.96)
    rgb = logo_layer(rgb)

    glass, d_window = glass_alpha()
    alpha = np.minimum(glass, edge_alpha())
    # the glass itself is near-black so the face shows through slightly darkened
    window = 1 - np.clip(d_window / 5.0, 0, 1)
    rgb = blend(rgb, np.array([0.0, 0.004, 0.008]), window)
    srgb = np.clip(rgb, 0, 1) ** (1 / 2.2)
    image = common.to_image(np.concatenate([srgb, alpha[..., None]], axis=2))
    image = common.downsample(image, common.scaled_size((W, H)))
    # keep the glass exactly at its alpha
    a = np.asarray(image).copy()
    x0, y0, x1, y1 = (v * common.SCALE for v in layout.METER_WINDOW)
    s = common.SCALE
    a[y0:y1 + s, x0:x1 + s, 3] = layout.GLASS_ALPHA
    image = Image.fromarray(a, "RGBA")
    path = common.save_png(image, "backgroundImage.png")
    # the palette must hold the glass's alpha exactly; otherwise keep the full-colour file
    saved = np.asarray(Image.open(path).convert("RGBA"))[y0:y1 + s, x0:x1 + s, 3]
    if (saved != layout.GLASS_ALPHA).any():
        common.save_png(image, "backgroundImage.png", quantise=False)


if __name__ == "__main__":
    main()
