"""Helpers shared by the image scripts: POV-Ray runs, supersampled drawing, fonts."""
import os
import subprocess

import numpy as np
from PIL import Image, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
DOCS = os.path.join(os.path.dirname(RESOURCES), "docs")
# 1 renders the standard set, 2 the set at twice its resolution for HiDPI screens; the
# scripts keep every position in artwork pixels of the standard set and sample SCALE times
# as densely.
SCALE = int(os.environ.get("ART_SCALE", "1"))
WORK = os.path.join(os.environ.get("ART_WORK", "/tmp/zolqjr-art"), "" if SCALE == 1 else "%dx" % SCALE)

FONTS = {
    "caption": "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
    "numeral": "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Bold.otf",
    "face": "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "badge": "/usr/share/fonts/opentype/urw-base35/NimbusSans-BoldItalic.otf",
    "script": "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf",
}


def font(kind, size):
    return ImageFont.truetype(FONTS[kind], int(round(size)))


def work_path(*parts):
    path = os.path.join(WORK, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def povray(scene, output, width, height, declares=None, frames=None, alpha=True):
    """Render a scene of this folder; frames=(first, last) renders an animation whose clock is the frame number."""
    args = ["povray", "-L" + HERE, "+I" + os.path.join(HERE, scene), "+O" + output,
            "+W%d" % width, "+H%d" % height, "+FN", "-D", "-V", "-GA",
            "+A0.02", "+AM2", "+R3", "-J", "+WT4"]
    if alpha:
        args.append("+UA")
    if frames:
        args += ["+KFI%d" % frames[0], "+KFF%d" % frames[1], "+KI%d" % frames[0], "+KF%d" % frames[1]]
    for key, value in (declares or {}).items():
        args.append("Declare=%s=%s" % (key, value))
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def rgba_array(image):
    return np.asarray(image.convert("RGBA"), dtype=np.float64) / 255.0


def to_image(array):
    return Image.fromarray(np.clip(np.rint(array * 255.0), 0, 255).astype(np.uint8), "RGBA")


def downsample(image, size):
    """Reduce a supersampled RGBA drawing with premultiplied alpha so edges keep no dark fringe."""
    a = rgba_array(image)
    premultiplied = np.concatenate([a[..., :3] * a[..., 3:], a[..., 3:]], axis=2)
    small = to_image(premultiplied).resize(size, Image.LANCZOS)
    s = rgba_array(small)
    alpha = s[..., 3:]
    rgb = np.where(alpha > 1e-4, s[..., :3] / np.maximum(alpha, 1e-4), 0.0)
    return to_image(np.concatenate([np.clip(rgb, 0, 1), alpha], axis=2))


def over(top, bottom):
    """Porter-Duff 'over' of two float RGBA arrays."""
    ta, ba = top[..., 3:], bottom[..., 3:]
    out_a = ta + ba * (1 - ta)
    rgb = (top[..., :3] * ta + bottom[..., :3] * ba * (1 - ta)) / np.maximum(out_a, 1e-6)
    return np.concatenate([rgb, out_a], axis=2)


def blur(array, sigma):
    """Gaussian blur (standard deviation sigma in pixels) of a float array, H x W or H x W x C."""
    if sigma <= 0:
        return array.copy()
    pad = int(3 * sigma) + 1
    widths = [(pad, pad), (pad, pad)] + [(0, 0)] * (array.ndim - 2)
    padded = np.pad(array, widths, mode="edge")
    out = padded
    for axis in (0, 1):
        n = out.shape[axis]
        x = np.arange(n)
        x = np.minimum(x, n - x)
        kernel = np.exp(-0.5 * (x / sigma) ** 2)
        kernel /= kernel.sum()
        shape = [1] * out.ndim
        shape[axis] = n
        spectrum = np.fft.rfft(kernel).reshape([n // 2 + 1 if i == axis else 1 for i in range(out.ndim)])
        out = np.fft.irfft(np.fft.rfft(out, axis=axis) * spectrum, n=n, axis=axis)
    return out[pad:-pad, pad:-pad]


def scaled_size(size):
    return tuple(v * SCALE for v in size)


def resource_name(name):
    """The set's file name: "knob.png" at 1x, "knob_2x.png" at 2x."""
    return name if SCALE == 1 else name.replace(".png", "_%dx.png" % SCALE)


def save_png(image, name, quantise=True):
    """Write a resource PNG of the set being rendered; quantise to an 8-bit palette with
    pngquant where it keeps the look."""
    path = os.path.join(RESOURCES, resource_name(name))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)
    if quantise:
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "85-100", "--speed", "1",
                        "--strip", "--output", path, path], check=False)
    return path


def cap_height(f):
    return -f.getbbox("H", anchor="ls")[1]


def text_centred(draw, x, y, text, f, fill=255):
    """Draw text centred on (x, y), its capitals (not its descenders) centred vertically."""
    draw.text((x, y + cap_height(f) / 2), text, font=f, fill=fill, anchor="ms")
