"""Layout numbers of the editor and the alignment derived from them.

Every position here is in artwork pixels (the editor shows the artwork at 0.6) and uses
continuous coordinates: pixel (i, j) covers the square [i, i+1) x [j, j+1).
"""
import math

EDITOR_SCALE = 0.6
BACKGROUND_SIZE = (1202, 494)

# Knobs: each FilmstripSlider_Param_Label gets (124|846, 100, 234, 250); its knob is the
# component minus the value label: 250 - 26 + 2 = 226 high. The 199 x 188 frame is
# stretched into that 234 x 226 area.
KNOB_FRAMES = 144
KNOB_FRAME_SIZE = (199, 188)
KNOB_AREA_SIZE = (234, 226)
KNOB_CENTRES = [(241.0, 213.0), (963.0, 213.0)]
KNOB_STRETCH = (KNOB_AREA_SIZE[0] / KNOB_FRAME_SIZE[0], KNOB_AREA_SIZE[1] / KNOB_FRAME_SIZE[1])
# The knob turns about the centre of its area, which is the centre of the frame.
KNOB_FRAME_CENTRE = ((241.0 - 124.0) / KNOB_STRETCH[0], (213.0 - 100.0) / KNOB_STRETCH[1])

# Lever: 3 frames of 392 x 146 stretched into (441, 335, 315, 116).
SWITCH_FRAME_SIZE = (392, 146)
SWITCH_AREA = (441.0, 335.0, 315.0, 116.0)
SWITCH_BALL_X = [110.0, 198.0, 274.0]
SWITCH_SLOT = (81, 15, 315, 67)  # x0, y0, x1, y1 in the frame
CAPTION_X = [531.0, 602.0, 672.0]

# VU meter.
FACE_ORIGIN = (426.0, 83.0)
FACE_SIZE = (347, 208)
NEEDLE_AREA = (417.0, 123.0, 359.0, 163.0)
NEEDLE_PIVOT = (NEEDLE_AREA[0] + NEEDLE_AREA[2] / 2, NEEDLE_AREA[1] + NEEDLE_AREA[2] / 2)  # (596.5, 302.5)
NEEDLE_LENGTH = NEEDLE_AREA[3]
METER_WINDOW = (447, 103, 752, 273)  # inclusive pixel bounds of the see-through glass
GLASS_ALPHA = 15

POWER_AREA = (1017.0, 351.0, 121.0, 127.0)


def round_half_even(x):
    """JUCE's roundToInt: nearest integer, halves to even."""
    return int(round(x))


def knob_frame_angle(frame):
    """Pointer angle of a knob frame in radians, clockwise from straight up."""
    return math.radians(-150.0 + 300.0 * frame / (KNOB_FRAMES - 1))


def knob_value_angle(value, start, end):
    """Angle at which the knob shows a value: the angle of the frame the slider picks."""
    q = (value - start) / (end - start)
    return knob_frame_angle(round_half_even((KNOB_FRAMES - 1) * q))


def meter_to_needle(x):
    y = 0.63 * x + 0.083 if x < 0.216 else x
    if y > 0.666667:
        y = 0.96 * y + 0.02666668
    return min(max(y, 0.108), 0.94)


def needle_angle(position):
    """Lean of the needle from vertical in radians, positive to the right."""
    return position * 2.16 - 1.08


def db_angle(db):
    return needle_angle(meter_to_needle(0.64 * 10.0 ** (db / 20.0)))


def percent_angle(percent):
    return needle_angle(meter_to_needle(0.64 * percent / 100.0))


def face_pivot():
    """The needle's pivot in meter-face image coordinates."""
    return (NEEDLE_PIVOT[0] - FACE_ORIGIN[0], NEEDLE_PIVOT[1] - FACE_ORIGIN[1])


def switch_ball_on_panel(frame):
    x, y, w, _ = SWITCH_AREA
    return x + SWITCH_BALL_X[frame] * w / SWITCH_FRAME_SIZE[0]
