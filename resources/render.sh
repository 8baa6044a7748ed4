#!/bin/sh
# Renders every front-panel image into resources/, the standard set and the set at twice its
# resolution (files ending in _2x), and the preview composites into docs/, then records in
# artwork.sha256 the layout they were rendered from and the images it gave.
# Needs /usr/bin/python3 with python3-pil and python3-numpy, povray, pngquant and the
# fonts-urw-base35 fonts. Scratch files go to $ART_WORK (default /tmp/zolqjr-art).
set -e
cd "$(dirname "$0")/render"
PY=/usr/bin/python3
$PY needle_shadow.py
for scale in 1 2; do
    export ART_SCALE=$scale
    $PY logo.py
    $PY vuface.py
    $PY lamp.py
    $PY lever.py
    $PY background.py
    $PY knob.py
done
export ART_SCALE=1
$PY preview.py
cd ..
sha256sum -- layout.json *.png knobFrames_2x/*.png > artwork.sha256
