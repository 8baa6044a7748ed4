#!/usr/bin/python3
"""Draws the signal path of one channel as docs/block-diagram.png: the audio path around the
engine on the top rows, the stage network in the middle and the meters below.

The boxes and arrows are tables; each box names the file that computes it, as dsp/README.md
does. Run it again when a part moves or is renamed:

    /usr/bin/python3 tools/draw-block-diagram.py [output.png]
"""

import math
import os
import subprocess
import sys
import tempfile

BOX_W, BOX_H = 160, 54

# (key, column x, row y, title, file)
BOXES = [
    ("in", 20, 40, "host sample", "AudioPath.cpp: readSample"),
    ("trim", 200, 40, "stereo: fade, R trim", "AudioPath.cpp"),
    ("eq", 380, 40, "presence EQ", "Biquad.cpp"),
    ("insat", 560, 40, "input saturator", "InputSaturator.h"),
    ("lowshelf", 740, 40, "low shelf 200 Hz", "OnePoleFilter.h"),
    ("core", 920, 40, "transformer core", "TransformerCore.h"),
    ("A", 200, 200, "stage A", "VariMuStage.cpp"),
    ("B", 420, 200, "stage B", "VariMuStage.cpp"),
    ("C", 200, 300, "stage C", "VariMuStage.cpp"),
    ("D", 420, 300, "stage D", "VariMuStage.cpp"),
    ("mix", 650, 250, "0.7 B + 0.3 D", "StageNetwork.h: mixChains"),
    ("drift", 20, 250, "drift d", "DriftGenerator.h"),
    ("outsat", 920, 250, "output saturator", "OutputSaturator.h"),
    ("highshelf", 920, 420, "high shelf 10 kHz", "OnePoleFilter.h"),
    ("dc", 740, 420, "DC blocker 5 Hz", "OnePoleFilter.h"),
    ("scale", 560, 420, "x 10^(0.54/20)", "CompressorEngine.cpp"),
    ("hiss", 380, 420, "hiss, make-up", "AudioPath.cpp, HissNoise.h"),
    ("bypass", 200, 420, "bypass, fade", "AudioPath.cpp"),
    ("out", 20, 420, "guard, host out", "AudioPath.cpp: finiteOrSilence"),
    ("grmeter", 650, 540, "GR meter", "MeterBallistics.cpp"),
    ("vumeter", 20, 540, "VU meter", "MeterBallistics.cpp"),
]

# (from, to, label, style): style "signal", "feedback" (detector hears the previous output) or
# "meter"; an arrow leaves its box's right, bottom or left side by the direction of travel.
ARROWS = [
    ("in", "trim", "", "signal"),
    ("trim", "eq", "", "signal"),
    ("eq", "insat", "", "signal"),
    ("insat", "lowshelf", "", "signal"),
    ("lowshelf", "core", "", "signal"),
    ("core", "A", "gA x", "signal"),
    ("core", "C", "gC x", "signal"),
    ("A", "B", "compA gB", "signal"),
    ("C", "D", "compC gD", "signal"),
    ("B", "mix", "compB", "signal"),
    ("D", "mix", "compD", "signal"),
    ("mix", "outsat", "", "signal"),
    ("outsat", "highshelf", "", "signal"),
    ("highshelf", "dc", "", "signal"),
    ("dc", "scale", "", "signal"),
    ("scale", "hiss", "", "signal"),
    ("hiss", "bypass", "", "signal"),
    ("bypass", "out", "", "signal"),
    ("drift", "A", "x (1 + depth d)", "feedback"),
    ("mix", "grmeter", "gain readout", "meter"),
    ("out", "vumeter", "|out|", "meter"),
]

# Each stage's detector hears its own output of the previous sample (A and C through a 30 Hz
# high-pass); drawn as a loop above the box.
FEEDBACK_LOOPS = [("A", "HP 30 Hz"), ("B", ""), ("C", "HP 30 Hz"), ("D", "")]

COLOURS = {"signal": "#222222", "feedback": "#b05a00", "meter": "#2a62a8"}


def centre(box):
    _, x, y, _, _ = box
    return x + BOX_W / 2, y + BOX_H / 2


def edge_point(box, towards):
    """Where a line from the box's centre towards a point leaves the box."""
    cx, cy = centre(box)
    dx, dy = towards[0] - cx, towards[1] - cy
    if dx == 0 and dy == 0:
        return cx, cy
    sx = (BOX_W / 2) / abs(dx) if dx else float("inf")
    sy = (BOX_H / 2) / abs(dy) if dy else float("inf")
    s = min(sx, sy)
    return cx + dx * s, cy + dy * s


def quoted(value):
    return "'" + value.replace("\\", "\\\\").replace("'", "\\'") + "'"


def text(x, y, value, size=12, anchor="middle", colour="#222222", bold=False):
    font = "DejaVu-Sans-Bold" if bold else "DejaVu-Sans"
    return (f"push graphic-context stroke none fill '{colour}' font {font} font-size {size} "
            f"text-anchor {anchor} text {x:.1f} {y:.1f} {quoted(value)} pop graphic-context")


def line(points, colour, dashed, head):
    """A polyline in the given colour, with an arrowhead at its last point if head is set."""
    dash = "stroke-dasharray 5 4" if dashed else ""
    coords = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    parts = [f"push graphic-context fill none stroke '{colour}' stroke-width 1.6 {dash} polyline {coords} "
             "pop graphic-context"]
    if head:
        (x0, y0), (x1, y1) = points[-2], points[-1]
        length = math.hypot(x1 - x0, y1 - y0) or 1.0
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        left = (x1 - 9 * ux - 4 * uy, y1 - 9 * uy + 4 * ux)
        right = (x1 - 9 * ux + 4 * uy, y1 - 9 * uy - 4 * ux)
        parts.append(f"push graphic-context stroke none fill '{colour}' polygon {x1:.1f},{y1:.1f} "
                     f"{left[0]:.1f},{left[1]:.1f} {right[0]:.1f},{right[1]:.1f} pop graphic-context")
    return "\n".join(parts)


def draw():
    """The diagram as ImageMagick drawing primitives (MVG)."""
    boxes = {b[0]: b for b in BOXES}
    width, height = 1100, 670
    parts = [f"viewbox 0 0 {width} {height}", f"fill white rectangle 0 0 {width} {height}"]

    for key, x, y, title, source in BOXES:
        fill = "#f3efe6" if key in "ABCD" else "#ffffff"
        parts.append(f"push graphic-context fill '{fill}' stroke '#555555' stroke-width 1 "
                     f"roundrectangle {x},{y} {x + BOX_W},{y + BOX_H} 6,6 pop graphic-context")
        parts.append(text(x + BOX_W / 2, y + 22, title, 13, bold=True))
        parts.append(text(x + BOX_W / 2, y + 40, source, 10, colour="#666666"))

    for source, target, label, style in ARROWS:
        a, b = boxes[source], boxes[target]
        start = edge_point(a, centre(b))
        end = edge_point(b, centre(a))
        parts.append(line([start, end], COLOURS[style], style != "signal", True))
        if label:
            mx, my = (start[0] + end[0]) / 2, (start[1] + end[1]) / 2
            parts.append(text(mx, my - 6, label, 11, colour=COLOURS[style]))

    for key, label in FEEDBACK_LOOPS:
        _, x, y, _, _ = boxes[key]
        right, left, top = x + BOX_W - 20, x + 20, y - 22
        parts.append(line([(right, y), (right, top), (left, top), (left, y)], COLOURS["feedback"], True, True))
        caption = "detector hears y[n-1]" + (", " + label if label else "")
        parts.append(text(x + BOX_W / 2, top - 4, caption, 10, colour=COLOURS["feedback"]))

    legend_y = 640
    for i, (style, meaning) in enumerate([("signal", "signal"), ("feedback", "detector side"),
                                          ("meter", "meter reading")]):
        x = 20 + i * 200
        parts.append(line([(x, legend_y), (x + 40, legend_y)], COLOURS[style], style != "signal", False))
        parts.append(text(x + 48, legend_y + 4, meaning, 12, anchor="start"))

    parts.append(text(20, 20, "One channel, in the order a sample meets the parts (files in dsp/); in stereo the "
                      "left stages' detectors hear both channels and set mu for both.", 12, anchor="start"))
    return width, height, "\n".join(parts) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "block-diagram.png")
    width, height, mvg = draw()
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "diagram.mvg")
        with open(script, "w", encoding="utf-8") as f:
            f.write(mvg)
        # ImageMagick (a package the set-up installs) renders the primitives
        subprocess.run(["convert", "-size", f"{width}x{height}", "mvg:" + script, "-strip", output], check=True)
    print("wrote", output)


if __name__ == "__main__":
    main()
