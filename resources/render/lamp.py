"""powerOnImage and powerOffImage: the POWER lamp dark and glowing, with a red halo when on."""
import numpy as np
from PIL import Image

import common

SIZE = (127, 133)
SUPER = 2 * common.SCALE


def render(on):
    w, h = SIZE[0] * SUPER, SIZE[1] * SUPER
    path = common.work_path("lamp", "lamp_%d.png" % on)
    shadow_path = common.work_path("lamp", "shadow.png")
    common.povray("lamp.pov", path, w, h, declares={"On": on})
    common.povray("lamp.pov", shadow_path, w, h, declares={"Shadow": 1}, alpha=False)
    lamp = common.rgba_array(Image.open(path))
    lit = np.asarray(Image.open(shadow_path).convert("L"), dtype=np.float64) / 255.0
    under = np.zeros_like(lamp)
    under[..., 3] = np.clip(1 - lit / np.percentile(lit, 99), 0, 1) * 0.8
    if on:
        y, x = np.mgrid[0:h, 0:w]
        r = np.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / SUPER
        halo = np.zeros_like(lamp)
        halo[..., 0], halo[..., 1], halo[..., 2] = 1.0, 0.16, 0.06
        halo[..., 3] = np.clip(np.exp(-((r - 30) / 16.0) ** 2) * (r > 30) + (r <= 30), 0, 1) * 0.55
        under = common.over(halo, under)
    return common.downsample(common.to_image(common.over(lamp, under)), common.scaled_size(SIZE))


def main():
    common.save_png(render(1), "powerOnImage.png")
    common.save_png(render(0), "powerOffImage.png")


if __name__ == "__main__":
    main()
