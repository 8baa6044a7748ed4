"""logoImage and the logo on the panel: "Quillmoor" in gold script on transparent ground."""
import numpy as np
from PIL import Image, ImageDraw

import common

LOGO_SIZE = (360, 88)
SUPER = 4


def gold_text(width, height):
    """Linear-light RGBA float array of the gilded word, `width` x `height` pixels."""
    w, h = width * SUPER, height * SUPER
    mask_img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask_img)
    size = h * 0.9
    f = common.font("script", size)
    while d.textlength("Quillmoor", font=f) > w * 0.86:
        size *= 0.97
        f = common.font("script", size)
    # the script's hairlines would vanish at the panel's size: thicken every stroke a little
    stroke = int(size * 0.022)
    d.text((w / 2, h / 2), "Quillmoor", font=f, fill=255, anchor="mm", stroke_width=stroke, stroke_fill=255)
    # centre the inked shape itself, whose slant and capital pull it off the text's box
    x0, y0, x1, y1 = mask_img.getbbox()
    mask_img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask_img)
    d.text((w - (x0 + x1) / 2, h - (y0 + y1) / 2), "Quillmoor", font=f, fill=255, anchor="mm",
           stroke_width=stroke, stroke_fill=255)
    mask = np.asarray(mask_img, dtype=np.float64) / 255.0

    # emboss: a height field from the blurred glyphs, lit from the upper left
    height_field = common.blur(mask, 0.012 * h)
    gy, gx = np.gradient(height_field * 5.0)
    light = np.array([-0.5, -0.7, 0.5])
    light /= np.linalg.norm(light)
    n = np.stack([-gx, -gy, np.ones_like(gx)], axis=2)
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    lit = np.clip((n * light).sum(axis=2), 0, 1)
    y = np.linspace(0, 1, h)[:, None] * np.ones((1, w))
    # metallic ramp: pale at the top edge of the strokes, deep amber below
    base = np.stack([0.95 - 0.35 * y, 0.72 - 0.36 * y, 0.30 - 0.22 * y], axis=2)
    colour = base ** 2.2 * (0.35 + 1.2 * lit[..., None]) + (lit[..., None] ** 12) * 0.6
    shadow = np.roll(np.roll(common.blur(mask, 0.02 * h), int(0.02 * h), 0), int(0.015 * h), 1)
    rgba_text = np.concatenate([np.clip(colour, 0, 1), mask[..., None]], axis=2)
    rgba_shadow = np.zeros_like(rgba_text)
    rgba_shadow[..., 3] = shadow * 0.55
    return common.over(rgba_text, rgba_shadow)


def render(width, height):
    """The gilded word at width x height, as a linear-light RGBA float array."""
    big = gold_text(width, height)
    img = common.to_image(np.concatenate([big[..., :3] ** (1 / 2.2), big[..., 3:]], axis=2))
    small = common.rgba_array(common.downsample(img, (width, height)))
    small[..., :3] = small[..., :3] ** 2.2
    return small


def main():
    art = render(*common.scaled_size(LOGO_SIZE))
    art[..., :3] = art[..., :3] ** (1 / 2.2)
    common.save_png(common.to_image(art), "logoImage.png")


if __name__ == "__main__":
    main()
