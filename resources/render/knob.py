"""knobFilmstripImage: 144 POV-Ray frames of the black knob, each over the shadow it casts on the panel.

At 2x the frames are written one file each (knobFrames_2x/knobFrame_000_2x.png ...), so the
plug-in can decode a frame when it is first shown instead of the whole strip at once."""
import glob
import os

import numpy as np
from PIL import Image

import common
import layout

SUPER = 2 * common.SCALE


def shadow_alpha(width, height):
    """Alpha of the knob's cast shadow, taken from a render of the knob on a white panel."""
    path = common.work_path("knob", "shadow.png")
    common.povray("knob.pov", path, width, height, declares={"Shadow": 1}, frames=(72, 72), alpha=False)
    lit = np.asarray(Image.open(glob.glob(path[:-4] + "*.png")[0]).convert("L"), dtype=np.float64) / 255.0
    reference = np.percentile(lit, 99)
    return np.clip(1.0 - lit / reference, 0.0, 1.0) * 0.85


def contact_shadow(knob_alpha):
    """A tight dark rim where the skirt meets the panel."""
    return np.clip(common.blur(knob_alpha, 3.0 * SUPER) * 1.15, 0, 1) * 0.6


def main():
    fw, fh = layout.KNOB_FRAME_SIZE
    width, height = fw * SUPER, fh * SUPER
    cast = shadow_alpha(width, height)
    pattern = common.work_path("knob", "frame.png")
    for old in glob.glob(pattern[:-4] + "*.png"):
        os.remove(old)
    common.povray("knob.pov", pattern, width, height, frames=(0, layout.KNOB_FRAMES - 1))
    files = sorted(glob.glob(pattern[:-4] + "[0-9]*.png"))
    assert len(files) == layout.KNOB_FRAMES, len(files)

    size = common.scaled_size((fw, fh))
    strip = Image.new("RGBA", (size[0], size[1] * layout.KNOB_FRAMES))
    contact = None
    for k, name in enumerate(files):
        knob = common.rgba_array(Image.open(name))
        if contact is None:
            contact = contact_shadow(knob[..., 3])
        shade = np.maximum(cast, contact)
        shadow = np.zeros_like(knob)
        shadow[..., 3] = shade
        frame = common.downsample(common.to_image(common.over(knob, shadow)), size)
        if common.SCALE == 1:
            strip.paste(frame, (0, size[1] * k))
        else:
            common.save_png(frame, "knobFrames_%dx/knobFrame_%03d.png" % (common.SCALE, k))
    if common.SCALE == 1:
        common.save_png(strip, "knobFilmstripImage.png")


if __name__ == "__main__":
    main()
