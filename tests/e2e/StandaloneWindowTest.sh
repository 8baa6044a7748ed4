#!/usr/bin/env bash
# Works the Standalone app's window on a real X display as a person would, with the mouse, and
# checks each effect in screenshots by the mean colours of known regions of the window:
# a click on the meter bypasses (the face dims, the lamp goes dark), POWER brings it back,
# the logo opens the settings panel and its "X" closes it, a click on a timing caption moves
# the lever, and dragging a knob changes its value read-out.
#
# Usage: StandaloneWindowTest.sh <Standalone executable>
# Needs DISPLAY, xdotool and ImageMagick; exits with 77 (skipped) without them. The app runs
# with HOME in a temporary folder, so no real settings are read or written, and it is ended
# when the script ends, whatever happens.

set -uo pipefail

readonly skipped=77
readonly app=${1:?Standalone executable}

if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no X display (run under xvfb-run -a)"
    exit $skipped
fi
for tool in xdotool import convert awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit $skipped
    fi
done
if [ ! -x "$app" ]; then
    echo "FAIL: no Standalone app at $app"
    exit 1
fi

work=$(mktemp -d)
appPid=

cleanup()
{
    if [ -n "$appPid" ] && kill -0 "$appPid" 2>/dev/null; then
        kill "$appPid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$appPid" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "$appPid" 2>/dev/null
    fi
    [ -n "$appPid" ] && wait "$appPid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The editor is 721 by 296 pixels; the Standalone window adds its title and notification bars
# above it and a border around it.
readonly editorWidth=721 editorHeight=296

mkdir -p "$work/home"
HOME="$work/home" "$app" >"$work/app.log" 2>&1 &
appPid=$!

window=
for _ in $(seq 1 100); do
    window=$(xdotool search --all --pid "$appPid" --onlyvisible --name '^ZOLQjr$' 2>/dev/null | head -n 1)
    [ -z "$window" ] && window=$(xdotool search --onlyvisible --name '^ZOLQjr$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$appPid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$window" ]; then
    echo "FAIL: the app's window did not appear"
    cat "$work/app.log"
    exit 1
fi

# Any other window of the app (an audio-device alert on a machine without a sound card) is
# dismissed first.
for other in $(xdotool search --all --pid "$appPid" --onlyvisible --name '.' 2>/dev/null); do
    if [ "$other" != "$window" ]; then
        xdotool key --window "$other" Escape 2>/dev/null
    fi
done
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
windowX=$X windowY=$Y windowWidth=$WIDTH windowHeight=$HEIGHT
offsetX=$(((windowWidth - editorWidth) / 2))
offsetY=$((windowHeight - editorHeight - offsetX))

# Takes a screenshot once the window has stopped changing (the controls follow their
# parameters every 100 ms), giving up after about five seconds: shot <name>.
shot()
{
    import -window root "$work/$1.png"
    for _ in $(seq 1 16); do
        sleep 0.3
        import -window root "$work/next.png"
        if awk "BEGIN { exit !($(change "$1" next 0 0 $editorWidth $editorHeight) < 0.0001) }"; then
            break
        fi
        mv "$work/next.png" "$work/$1.png"
    done
}

# Mean of a region in editor coordinates, 0 to 1: region <shot> <fx expression> <x> <y> <w> <h>.
region()
{
    convert "$work/$1.png" -crop "${5}x${6}+$((windowX + offsetX + $3))+$((windowY + offsetY + $4))" +repage \
        -format "%[fx:$2]" info:
}
brightness() { region "$1" mean "${@:2}"; }
# Mean colour difference of a region between two screenshots: change <shot> <shot> <x> <y> <w> <h>.
change()
{
    local area="${5}x${6}+$((windowX + offsetX + $3))+$((windowY + offsetY + $4))"
    convert \( "$work/$1.png" -crop "$area" +repage \) \( "$work/$2.png" -crop "$area" +repage \) \
        -compose difference -composite -format "%[fx:mean]" info:
}
redness() { region "$1" "mean.r - mean.g" "${@:2}"; }

# Checks a condition on measured numbers, written in awk: expect <what> <condition>.
expect()
{
    if awk "BEGIN { exit !($2) }"; then
        pass "$1 ($2)"
    else
        fail "$1 (measured: $2)"
    fi
}
distance() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; print (d < 0 ? -d : d) }'; }

click()
{
    xdotool mousemove --sync $((windowX + offsetX + $1)) $((windowY + offsetY + $2)) click 1
}

# Regions in editor pixels: x y width height.
readonly face="290 64 140 40"
readonly lamp="634 237 24 24"
readonly panelInside="160 110 100 80"
readonly leverAtFast="307 210 20 26"
readonly leverAtSlow="350 210 20 26"
readonly leverAtAuto="387 210 20 26"
readonly compressKnob="114 100 60 60"
readonly compressValue="120 193 48 16"
readonly makeupValue="554 193 48 16"

shot start

# The window offset from its size difference alone, confirmed by the lit face and the red
# lamp; if they are not there, the offset is searched over the bars' possible heights.
located()
{
    awk "BEGIN { exit !($(brightness start $face) > 0.5 && $(redness start $lamp) > 0.2) }"
}
if ! located; then
    found=
    for ((offsetY = 0; offsetY <= windowHeight - editorHeight; ++offsetY)); do
        if located; then
            found=yes
            break
        fi
    done
    if [ -z "$found" ]; then
        echo "FAIL: no lit meter face and red lamp in the window"
        exit 1
    fi
fi
pass "editor found at ($offsetX, $offsetY) in the ${windowWidth}x${windowHeight} window"

faceLit=$(brightness start $face)
lampOn=$(redness start $lamp)
panelArea=$(brightness start $panelInside)

click 360 100
shot bypassed
expect "a click on the meter dims the face" "$(brightness bypassed $face) < $faceLit - 0.05"
expect "a click on the meter darkens the lamp" "$(redness bypassed $lamp) < $lampOn - 0.15"

click 646 249
shot powered
expect "POWER lights the face again" "$(distance "$(brightness powered $face)" "$faceLit") < 0.02"
expect "POWER lights the lamp again" "$(distance "$(redness powered $lamp)" "$lampOn") < 0.05"

click 357 30
shot panel
expect "a click on the logo opens the settings panel" "$(brightness panel $panelInside) < $panelArea - 0.1"

# The panel's "X" button, at the panel's top right.
click 562 29
shot closed
expect "\"X\" closes the settings panel" "$(distance "$(brightness closed $panelInside)" "$panelArea") < 0.02"

click 403 251
shot auto
expect "a click on AUTO moves the lever away from SLOW" "$(change start auto $leverAtSlow) > 0.03"
expect "a click on AUTO moves the lever to AUTO" "$(change start auto $leverAtAuto) > 0.03"
expect "a click on AUTO leaves FAST as it was" "$(change start auto $leverAtFast) < 0.01"

# A drag of 200 pixels upwards turns COMPRESS from 0.0 to about 19.2.
knobX=$((windowX + offsetX + 144)) knobY=$((windowY + offsetY + 127))
xdotool mousemove --sync "$knobX" "$knobY" mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --sync "$knobX" $((knobY - 20 * step))
    sleep 0.03
done
xdotool mouseup 1
shot dragged
expect "dragging COMPRESS turns the knob" "$(change start dragged $compressKnob) > 0.008"
expect "dragging COMPRESS changes its value read-out" "$(change start dragged $compressValue) > 0.006"
expect "dragging COMPRESS leaves the MAKE-UP read-out alone" "$(change start dragged $makeupValue) < 0.002"

if [ $failures -gt 0 ]; then
    mkdir -p e2e-screenshots && cp "$work"/*.png e2e-screenshots/
    echo "$failures check(s) failed; screenshots are in $(pwd)/e2e-screenshots; the app said:"
    cat "$work/app.log"
    exit 1
fi
