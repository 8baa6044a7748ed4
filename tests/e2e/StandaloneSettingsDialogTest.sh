#!/usr/bin/env bash
# Switches the Standalone app's audio device type in its settings dialog (Options > Audio/MIDI
# Settings) between ALSA and JACK, as a person would with the mouse, and checks after each switch
# that the dialog's window ends in plain background: below its lowest control there is nothing
# but the dialog's own colour, down to the window's bottom edge. The window used to keep old
# drawing there (rows of the other layout, the drop-down list, the main window) after its
# content changed height.
#
# Usage: StandaloneSettingsDialogTest.sh <Standalone executable>
# Needs DISPLAY, xdotool, ImageMagick and jackd (JACK is only offered while a server runs: the
# script starts a private dummy one); exits with 77 (skipped) without them. The app runs with
# HOME in a temporary folder and is ended, with the server, when the script ends.

set -uo pipefail

readonly skipped=77
readonly app=${1:?Standalone executable}

if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no X display (run under xvfb-run -a)"
    exit $skipped
fi
for tool in xdotool import convert jackd; do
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
jackPid=

stop()
{
    local pid=$1
    [ -n "$pid" ] || return
    kill "$pid" 2>/dev/null
    for _ in $(seq 25); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
cleanup()
{
    stop "$appPid"
    stop "$jackPid"
    [ -n "${KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KEEP_PICTURES"/ 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

# Only a hung app or X server takes longer than this for one step; a loaded machine takes seconds.
readonly patience=90

until_holds()
{
    local giveUpAt=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -ge $giveUpAt ] && return 1
        sleep 0.2
    done
}

export JACK_DEFAULT_SERVER="zolqjr-settings-$$" JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
jackPid=$!
server_ready() { kill -0 "$jackPid" 2>/dev/null && jack_lsp >/dev/null 2>&1; }
if command -v jack_lsp >/dev/null; then
    if ! until_holds server_ready; then
        echo "FAIL: the dummy JACK server did not start"
        cat "$work/jack.log"
        exit 1
    fi
else
    sleep 2
fi

mkdir -p "$work/home"
HOME="$work/home" "$app" >"$work/app.log" 2>&1 &
appPid=$!

visible() { xdotool search --all --pid "$appPid" --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
window=
find_window() { window=$(visible '^ZOLQjr$'); [ -n "$window" ]; }
if ! until_holds find_window; then
    echo "FAIL: the app's window did not appear"
    cat "$work/app.log"
    exit 1
fi

# Any other window of the app (an audio-device alert) is dismissed first.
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
until_holds others_dismissed || echo "note: another window of the app stays open"

menu=
menu_open() { menu=$(visible '^menu$'); [ -n "$menu" ]; }
menu_closed() { [ -z "$(visible '^menu$')" ]; }

# Clicks <x> <y> (screen pixels) until a pop-up menu is open, then the menu's item (24 pixels
# each) until the menu has gone: pick <x> <y> <item>.
pick()
{
    local x=$1 y=$2 item=$3 giveUpAt=$((SECONDS + patience))
    until menu_open; do
        [ $SECONDS -ge $giveUpAt ] && return 1
        xdotool mousemove --sync "$x" "$y" click 1
        sleep 0.5
    done
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    local itemX=$((X + 60)) itemY=$((Y + 12 + 24 * (item - 1)))
    # The pointer rests on the item before the click, so that the menu has taken it as the
    # highlighted one; the menu must then stay closed.
    until menu_closed && sleep 0.5 && menu_closed; do
        [ $SECONDS -ge $giveUpAt ] && return 1
        xdotool mousemove --sync "$itemX" "$itemY"
        sleep 0.4
        xdotool click 1
        sleep 0.3
    done
}

# The Options button at the window's top left; its menu's first item opens the dialog. (Both
# clicks wait for the menu: JUCE ignores a click on a menu that opened a moment before.)
eval "$(xdotool getwindowgeometry --shell "$window")"
dialog=
dialog_open() { dialog=$(visible '^Audio/MIDI Settings$'); [ -n "$dialog" ]; }
if ! pick $((X + 35)) $((Y + 14)) 1 || ! until_holds dialog_open; then
    echo "FAIL: Options > Audio/MIDI Settings opened no dialog"
    cat "$work/app.log"
    exit 1
fi

# The dialog as a picture of its own: crop <screenshot> <output>, with its geometry in X Y
# WIDTH HEIGHT.
crop()
{
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    convert "$1" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
differs() { [ "$(convert "$1" "$2" -compose difference -composite -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ]; }
# Waits until the dialog's picture differs from <before>, then until it stops changing, and
# keeps it as <name>.png: settled <name> <before>.
settled()
{
    local name=$1 before=$2 giveUpAt=$((SECONDS + patience))
    while [ $SECONDS -lt $giveUpAt ]; do
        if ! import -window root "$work/screen.png" || ! crop "$work/screen.png" "$work/$name.png"; then
            continue
        fi
        [ "$(identify -format %wx%h "$before")" != "$(identify -format %wx%h "$work/$name.png")" ] && break
        differs "$before" "$work/$name.png" && break
        sleep 0.2
    done
    while [ $SECONDS -lt $giveUpAt ]; do
        sleep 0.4
        if ! import -window root "$work/screen.png" || ! crop "$work/screen.png" "$work/next.png"; then
            continue
        fi
        if [ "$(identify -format %wx%h "$work/$name.png")" = "$(identify -format %wx%h "$work/next.png")" ] \
            && ! differs "$work/$name.png" "$work/next.png"; then
            return 0
        fi
        mv "$work/next.png" "$work/$name.png"
    done
    return 1
}

# Rows at the bottom of a dialog picture that hold nothing but its background, the colour of
# its top left corner (left of the first label): plainRows <picture>.
plainRows()
{
    local picture=$1 background
    background=$(convert "$picture" -format '%[pixel:p{3,3}]' info:)
    convert "$picture" \( +clone -fill "$background" -colorize 100 \) -compose difference -composite \
        -threshold 1% -scale "1x$HEIGHT!" -depth 16 txt:- \
        | awk 'NR > 1 { n = /#000000000000/ ? n + 1 : 0 } END { print n + 0 }'
}

# What tells the layouts apart: the window's size and the height of the plain part at its
# bottom, which changes with the content's height.
layout() { HEIGHT=$(identify -format %h "$1"); echo "$(identify -format %wx%h "$1") $(plainRows "$1")"; }

# The drop-down list of device types is at the dialog's top, beside "Audio device type"; the
# list holds ALSA first, then JACK.
failures=0
switch_to()
{
    local name=$1 item=$2 switched=
    import -window root "$work/screen.png" && crop "$work/screen.png" "$work/before.png"
    # A click that closes the list without choosing is tried again: the layout must change (the
    # two types' layouts differ in height).
    for _ in 1 2 3 4 5; do
        if ! pick $((X + 311)) $((Y + 62)) "$item"; then
            echo "FAIL: the device type list did not offer $name"
            failures=$((failures + 1))
            return
        fi
        settled "$name-$step" "$work/before.png" || echo "note: the dialog kept changing"
        if [ "$(layout "$work/before.png")" != "$(layout "$work/$name-$step.png")" ]; then
            switched=yes
            break
        fi
    done
    if [ -z "$switched" ]; then
        echo "FAIL: choosing $name in the device type list changed nothing"
        failures=$((failures + 1))
        return
    fi
    local rows
    rows=$(plainRows "$work/$name-$step.png")
    # The settings leave an item's height and more below their lowest control.
    if [ "$rows" -ge 20 ]; then
        echo "ok: after switching to $name, the ${WIDTH}x${HEIGHT} dialog ends in $rows rows of plain background"
    else
        echo "FAIL: after switching to $name, the ${WIDTH}x${HEIGHT} dialog ends in only $rows rows of plain background"
        failures=$((failures + 1))
        mkdir -p e2e-screenshots && cp "$work/$name-$step.png" "e2e-screenshots/settings-$name-$step.png"
    fi
}

# The app starts with JACK when a server runs. The dialog went wrong now and then, not at each
# switch (one growth in four, about): twelve round trips.
for step in $(seq 12); do
    switch_to ALSA 1
    switch_to JACK 2
done

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed; the dialog's pictures are in $(pwd)/e2e-screenshots; the app said:"
    cat "$work/app.log"
    exit 1
fi
