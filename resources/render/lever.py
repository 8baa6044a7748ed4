"""timingSwitchFilmstripImage: the lever in its three positions, stacked top to bottom."""
import numpy as np
from PIL import Image

import common
import layout

SUPER = 2 * common.SCALE


def render_frame(ball_x):
    fw, fh = layout.SWITCH_FRAME_SIZE
    w, h = fw * SUPER, fh * SUPER
    lever_path = common.work_path("lever", "lever_%d.png" % ball_x)
    shadow_path = common.work_path("lever", "shadow_%d.png" % ball_x)
    common.povray("lever.pov", lever_path, w, h, declares={"BallX": ball_x})
    common.povray("lever.pov", shadow_path, w, h, declares={"BallX": ball_x, "Shadow": 1}, alpha=False)
    lever = common.rgba_array(Image.open(lever_path))
    lit = np.asarray(Image.open(shadow_path).convert("L"), dtype=np.float64) / 255.0
    shadow = np.zeros_like(lever)
    shadow[..., 3] = np.clip(1 - lit / np.percentile(lit, 99), 0, 1) * 0.8
    # the slot's lower lip faces the light: a thin bright edge just below the opening
    x0, y0, x1, y1 = layout.SWITCH_SLOT
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64) / SUPER
    lip = np.exp(-((yy - (y1 + 0.8)) / 0.7) ** 2) * (xx > x0 + 6) * (xx < x1 - 6)
    edge = np.zeros_like(lever)
    edge[..., :3] = 1.0
    edge[..., 3] = lip * 0.22
    frame = common.to_image(common.over(lever, common.over(edge, shadow)))
    return common.downsample(frame, common.scaled_size((fw, fh)))


def main():
    fw, fh = common.scaled_size(layout.SWITCH_FRAME_SIZE)
    strip = Image.new("RGBA", (fw, fh * layout.SWITCH_FRAMES))
    for i, x in enumerate(layout.SWITCH_BALL_X):
        strip.paste(render_frame(int(x)), (0, fh * i))
    common.save_png(strip, "timingSwitchFilmstripImage.png")


if __name__ == "__main__":
    main()
