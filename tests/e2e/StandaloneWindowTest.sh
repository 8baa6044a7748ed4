#!/usr/bin/env bash
# Works the Standalone app's window on a real X display as a person would, with the mouse, and
# checks each effect in screenshots by the mean colours of known regions of the window:
# a click on the meter bypasses (the face dims, the lamp goes dark), POWER brings it back,
# the logo opens the settings panel and its "X" closes it, a click on a timing caption moves
# the lever, dragging a knob changes its value read-out, and the panel's context menu enlarges
# the window, whose POWER then takes its click where it is drawn.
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

# The editor is 721 by 296 pixels (until the test enlarges it); the Standalone window adds its
# title and notification bars above it and a border around it.
editorWidth=721 editorHeight=296

mkdir -p "$work/home"
HOME="$work/home" "$app" >"$work/app.log" 2>&1 &
appPid=$!

# Only a hung app or X server takes longer than this for one step; a loaded machine takes seconds.
readonly patience=90

# Every wait below is for a condition, polled until it holds or patience runs out: until <check>...
until_holds()
{
    local giveUpAt=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -ge $giveUpAt ] && return 1
        kill -0 "$appPid" 2>/dev/null || return 1
        sleep 0.2
    done
}

window=
find_window()
{
    window=$(xdotool search --all --pid "$appPid" --onlyvisible --name '^ZOLQjr$' 2>/dev/null | head -n 1)
    [ -z "$window" ] && window=$(xdotool search --onlyvisible --name '^ZOLQjr$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
if ! until_holds find_window; then
    echo "FAIL: the app's window did not appear"
    cat "$work/app.log"
    exit 1
fi

# Any other window of the app (an audio-device alert on a machine without a sound card) is
# dismissed first, and gone before the screenshots begin.
others_dismissed()
{
    local other found=
    for other in $(xdotool search --all --pid "$appPid" --onlyvisible --name '.' 2>/dev/null); do
        if [ "$other" != "$window" ]; then
            xdotool key --window "$other" Escape 2>/dev/null
            found=yes
        fi
    done
    [ -z "$found" ]
}
until_holds others_dismissed || fail "another window of the app stays open"

# Regions in editor pixels: x y width height.
readonly face=(290 64 140 40)
readonly lamp=(634 237 24 24)
readonly panelInside=(160 110 100 80)
readonly leverAtFast=(307 210 20 26)
readonly leverAtSlow=(350 210 20 26)
readonly leverAtAuto=(387 210 20 26)
readonly compressKnob=(114 100 60 60)
readonly compressValue=(120 193 48 16)
readonly makeupValue=(554 193 48 16)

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
distance() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; print (d < 0 ? -d : d) }'; }
holds() { awk "BEGIN { exit !($1) }"; }

# Takes screenshots until a condition on the latest holds and the window has stopped changing
# (the controls follow their parameters every 100 ms), or patience runs out; the latest is
# kept as <name>.png: shot <name> <condition function>. The function prints an awk condition
# on the shot named by its argument; without one, the window's stopping is enough.
shot()
{
    local name=$1 condition=${2:-}
    local giveUpAt=$((SECONDS + patience))
    import -window root "$work/$name.png"
    while [ $SECONDS -lt $giveUpAt ]; do
        sleep 0.3
        import -window root "$work/next.png"
        if holds "$(change "$name" next 0 0 $editorWidth $editorHeight) < 0.0001" \
            && { [ -z "$condition" ] || holds "$("$condition" "$name")"; }; then
            return
        fi
        mv "$work/next.png" "$work/$name.png"
    done
}

# Checks a condition function on a shot: expect <what> <condition function> <shot>.
expect()
{
    local condition
    condition=$("$2" "$3")
    if holds "$condition"; then
        pass "$1 ($condition)"
    else
        fail "$1 (measured: $condition)"
    fi
}

# The window's place, and the editor's within it from their size difference alone, confirmed
# by the lit face and the red lamp once the window has painted them.
locate()
{
    eval "$(xdotool getwindowgeometry --shell "$window")"
    windowX=$X windowY=$Y windowWidth=$WIDTH windowHeight=$HEIGHT
    offsetX=$(((windowWidth - editorWidth) / 2))
    offsetY=$((windowHeight - editorHeight - offsetX))
}
painted() { echo "$(brightness "$1" 0 0 $editorWidth $editorHeight) > 0.1"; }
lit() { echo "$(brightness "$1" "${face[@]}") > 0.5 && $(redness "$1" "${lamp[@]}") > 0.2"; }
locate
shot start painted
locate
# If the face and lamp are not where the size difference puts them, the offset is searched over
# the bars' possible heights.
if ! holds "$(lit start)"; then
    found=
    for ((offsetY = 0; offsetY <= windowHeight - editorHeight; ++offsetY)); do
        if holds "$(lit start)"; then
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

faceLit=$(brightness start "${face[@]}")
lampOn=$(redness start "${lamp[@]}")
panelArea=$(brightness start "${panelInside[@]}")

click()
{
    xdotool mousemove --sync $((windowX + offsetX + $1)) $((windowY + offsetY + $2)) click 1
}

# What each step must show, as awk conditions on a shot: <condition> <shot>. The first of each
# step is what the screenshots wait for; the rest are checked on the same shot.
faceDimmed() { echo "$(brightness "$1" "${face[@]}") < $faceLit - 0.05"; }
lampDarkened() { echo "$(redness "$1" "${lamp[@]}") < $lampOn - 0.15"; }
faceLitAgain() { echo "$(distance "$(brightness "$1" "${face[@]}")" "$faceLit") < 0.02"; }
lampOnAgain() { echo "$(distance "$(redness "$1" "${lamp[@]}")" "$lampOn") < 0.05"; }
panelOpen() { echo "$(brightness "$1" "${panelInside[@]}") < $panelArea - 0.1"; }
panelClosed() { echo "$(distance "$(brightness "$1" "${panelInside[@]}")" "$panelArea") < 0.02"; }
leverLeftSlow() { echo "$(change start "$1" "${leverAtSlow[@]}") > 0.03"; }
leverAtAuto() { echo "$(change start "$1" "${leverAtAuto[@]}") > 0.03"; }
leverNotAtFast() { echo "$(change start "$1" "${leverAtFast[@]}") < 0.01"; }
knobTurned() { echo "$(change start "$1" "${compressKnob[@]}") > 0.008"; }
compressReadOutChanged() { echo "$(change start "$1" "${compressValue[@]}") > 0.006"; }
makeupReadOutAlone() { echo "$(change start "$1" "${makeupValue[@]}") < 0.002"; }

click 360 100
shot bypassed faceDimmed
expect "a click on the meter dims the face" faceDimmed bypassed
expect "a click on the meter darkens the lamp" lampDarkened bypassed

click 646 249
shot powered faceLitAgain
expect "POWER lights the face again" faceLitAgain powered
expect "POWER lights the lamp again" lampOnAgain powered

click 357 30
shot panel panelOpen
expect "a click on the logo opens the settings panel" panelOpen panel

# The panel's "X" button, at the panel's top right.
click 562 29
shot closed panelClosed
expect "\"X\" closes the settings panel" panelClosed closed

click 403 251
shot auto leverAtAuto
expect "a click on AUTO moves the lever away from SLOW" leverLeftSlow auto
expect "a click on AUTO moves the lever to AUTO" leverAtAuto auto
expect "a click on AUTO leaves FAST as it was" leverNotAtFast auto

# A drag of 200 pixels upwards turns COMPRESS from 0.0 to about 19.2; the knob follows the
# pointer's distance from where the drag began, whatever the pace of the moves.
knobX=$((windowX + offsetX + 144)) knobY=$((windowY + offsetY + 127))
xdotool mousemove --sync "$knobX" "$knobY" mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --sync "$knobX" $((knobY - 20 * step))
done
xdotool mouseup 1
shot dragged compressReadOutChanged
expect "dragging COMPRESS turns the knob" knobTurned dragged
expect "dragging COMPRESS changes its value read-out" compressReadOutChanged dragged
expect "dragging COMPRESS leaves the MAKE-UP read-out alone" makeupReadOutAlone dragged

# The panel's context menu (a right-click on the left cheek) with the arrow keys: the third
# size, 150 %, the largest that fits the test display. The window follows, and POWER takes its
# click where it is now drawn.
xdotool mousemove --sync $((windowX + offsetX + 12)) $((windowY + offsetY + 150)) click 3
sleep 0.5
for key in Down Down Down Return; do
    xdotool key "$key"
    sleep 0.1
done
editorWidth=1081 editorHeight=444
sleep 1
xdotool windowmove --sync "$window" 0 0
locate
eval "$(xdotool getdisplaygeometry --shell)"
readonly largeLamp=(951 355 36 36)
largeWindow()
{
    echo "$windowWidth >= $editorWidth && $windowHeight >= $editorHeight && $windowX + $windowWidth <= $WIDTH" \
         "&& $windowY + $windowHeight <= $HEIGHT && $(painted "$1")"
}
largeLampDark() { echo "$(redness "$1" "${largeLamp[@]}") < $lampOn - 0.15"; }
largeLampOn() { echo "$(distance "$(redness "$1" "${largeLamp[@]}")" "$lampOn") < 0.05"; }
shot large largeWindow
expect "the context menu's 150 % enlarges the window, on the display" largeWindow large
expect "the lamp is drawn where 150 % puts it" largeLampOn large
click 969 374
shot largeBypassed largeLampDark
expect "POWER at 150 % darkens the lamp" largeLampDark largeBypassed

if [ $failures -gt 0 ]; then
    mkdir -p e2e-screenshots && cp "$work"/*.png e2e-screenshots/
    echo "$failures check(s) failed; screenshots are in $(pwd)/e2e-screenshots; the app said:"
    cat "$work/app.log"
    exit 1
fi
