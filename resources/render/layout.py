"""The editor's layout and the meter's scale, read from resources/layout.json, and the
alignment derived from them.

The plug-in is built from the same file, so the artwork lines up with the window that shows it.
Every position here is in artwork pixels (the editor shows the artwork at its window scale)
and uses continuous coordinates: pixel (i, j) covers the square [i, i+1) x [j, j+1).
"""
import json
import math
import os

LAYOUT_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "layout.json")

with open(LAYOUT_FILE) as f:
    DATA = json.load(f)

AREAS = DATA["areas"]
NEEDLE = DATA["needle"]
KNOB = DATA["knob"]
LEVER = DATA["lever"]

EDITOR_SCALE = DATA["artwork"]["windowScale"]
BACKGROUND_SIZE = (DATA["artwork"]["width"], DATA["artwork"]["height"])

# Knobs: each FilmstripSlider_Param_Label gets its area; its knob is the area minus the value
# label: 250 - 26 + 2 = 226 high. The 199 x 188 frame is stretched into that 234 x 226 area.
KNOB_FRAMES = KNOB["frames"]
KNOB_FRAME_SIZE = (KNOB["frameWidth"], KNOB["frameHeight"])


def knob_area(name):
    x, y, w, h = AREAS[name]
    return (x, y, w, h - KNOB["labelHeight"] + KNOB["labelGap"])


KNOB_AREA_SIZE = knob_area("compressKnob")[2:]
KNOB_CENTRES = [(x + w / 2, y + h / 2) for x, y, w, h in (knob_area("compressKnob"), knob_area("makeupKnob"))]
KNOB_STRETCH = (KNOB_AREA_SIZE[0] / KNOB_FRAME_SIZE[0], KNOB_AREA_SIZE[1] / KNOB_FRAME_SIZE[1])
# The knob turns about the centre of its area, which is the centre of the frame.
KNOB_FRAME_CENTRE = (KNOB_FRAME_SIZE[0] / 2, KNOB_FRAME_SIZE[1] / 2)

# Lever: its frames stretched into its area.
SWITCH_FRAMES = LEVER["frames"]
SWITCH_FRAME_SIZE = (LEVER["frameWidth"], LEVER["frameHeight"])
SWITCH_AREA = tuple(float(v) for v in AREAS["timingSwitch"])
SWITCH_BALL_X = [110.0, 198.0, 274.0]
SWITCH_SLOT = (81, 15, 315, 67)  # x0, y0, x1, y1 in the frame
CAPTION_X = [531.0, 602.0, 672.0]

# VU meter.
FACE_ORIGIN = tuple(float(v) for v in AREAS["meterFace"][:2])
FACE_SIZE = tuple(AREAS["meterFace"][2:])
NEEDLE_AREA = tuple(float(v) for v in AREAS["needle"])
# The needle turns about a point below its area, as far down as half the area's width.
NEEDLE_PIVOT = (NEEDLE_AREA[0] + NEEDLE_AREA[2] / 2, NEEDLE_AREA[1] + NEEDLE_AREA[2] / 2)  # (596.5, 302.5)
NEEDLE_LENGTH = NEEDLE_AREA[3]
METER_WINDOW = tuple(DATA["meter"]["window"])  # inclusive pixel bounds of the see-through glass
GLASS_ALPHA = DATA["meter"]["glassAlpha"]

POWER_AREA = tuple(float(v) for v in AREAS["powerButton"])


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
    n = NEEDLE
    y = n["lowSlope"] * x + n["lowOffset"] if x < n["lowKnee"] else x
    if y > n["highKnee"]:
        y = n["highSlope"] * y + n["highOffset"]
    return min(max(y, n["leftStop"]), n["rightStop"])


def drawn_position(position):
    """The position the needle is drawn at: held inside its drawn stops."""
    return min(max(position, NEEDLE["drawnLeftStop"]), NEEDLE["drawnRightStop"])


def needle_angle(position):
    """Lean of the needle from vertical in radians, positive to the right."""
    return position * NEEDLE["swing"] - NEEDLE["swing"] / 2


def reading(db):
    """The processor's meter reading at a level in dB (0 dB reads zeroDecibelReading)."""
    return NEEDLE["zeroDecibelReading"] * 10.0 ** (db / 20.0)


def db_angle(db):
    return needle_angle(meter_to_needle(reading(db)))


def percent_angle(percent):
    return needle_angle(meter_to_needle(NEEDLE["zeroDecibelReading"] * percent / 100.0))


def face_pivot():
    """The needle's pivot in meter-face image coordinates."""
    return (NEEDLE_PIVOT[0] - FACE_ORIGIN[0], NEEDLE_PIVOT[1] - FACE_ORIGIN[1])


def switch_ball_on_panel(frame):
    x, y, w, _ = SWITCH_AREA
    return x + SWITCH_BALL_X[frame] * w / SWITCH_FRAME_SIZE[0]
