"""needleShadowImage: a soft black band, darkest left of centre, fading out at the far end."""
import numpy as np
from PIL import Image

import common

WIDTH, HEIGHT = 32, 320
PEAK = 74.0


def column_alpha():
    c = np.arange(WIDTH, dtype=np.float64)
    rise = 3.0 + (PEAK - 3.0) * np.sin(np.clip(c / 12.0, 0, 1) * np.pi / 2) ** 2
    fall = PEAK * np.cos(np.clip((c - 13.0) / 16.0, 0, 1) * np.pi / 2) ** 2
    return np.where(c <= 12, rise, np.where(c <= 13, PEAK, fall))


def main():
    alpha = np.tile(column_alpha(), (HEIGHT, 1))
    fade = np.clip((HEIGHT - np.arange(HEIGHT) - 0.5) / 16.0, 0, 1) ** 1.5
    alpha *= fade[:, None]
    rgba = np.zeros((HEIGHT, WIDTH, 4), dtype=np.uint8)
    rgba[..., 3] = np.rint(alpha).astype(np.uint8)
    common.save_png(Image.fromarray(rgba, "RGBA"), "needleShadowImage.png", quantise=False)


if __name__ == "__main__":
    main()
