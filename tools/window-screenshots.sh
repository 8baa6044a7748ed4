#!/usr/bin/env bash
# Photographs the real plug-in window on an X display into docs/: the Standalone app at display
# scale 1 and 2, and the built VST3 and LV2 hosted through JUCE's hosting with and without a
# host scale of 2, each at a window size chosen from the panel's context menu as a user does
# (right-click, arrow keys, Return). Checks that every window comes out at its size.
#
# Usage: tools/window-screenshots.sh [build folder, default build] (after building it).
# Needs xvfb-run, xdotool, xprop, ImageMagick and gsettings (libglib2.0-bin); runs on a private
# virtual display, with HOME in a temporary folder, so no real settings are read or written.

set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

if [ -z "${ZOLQJR_SCREENSHOT_DISPLAY:-}" ]; then
    ZOLQJR_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 3000x1400x24 -dpi 96 -noreset" "$0" "$build"
fi

standalone=$build/ZOLQjr_artefacts/Release/Standalone/ZOLQjr
hostWindow=$build/tests/host/zolqjr-host-window
docs=$root/docs
work=$(mktemp -d)
pids=()
failures=0

# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup()
{
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A desktop as a window manager leaves it (JUCE reads the displays' scales only where the root
# window has a work area) of display scale 2, as GNOME's "scaling-factor" gives it, which JUCE
# reads through gsettings.
xprop -root -f _NET_WORKAREA 32cccc -set _NET_WORKAREA "0, 0, 3000, 1400"
mkdir -p "$work/gnome/glib-2.0/settings"
printf '[org/gnome/desktop/interface]\nscaling-factor=uint32 2\n' >"$work/gnome/glib-2.0/settings/keyfile"

# Starts a program with a home folder of its own and waits for its window:
# start <home> <display scale> <window name> <command...>; sets window and pid.
start()
{
    local home=$work/$1 scale=$2 name=$3
    shift 3
    mkdir -p "$home"
    if [ "$scale" = 2 ]; then
        HOME=$home XDG_CONFIG_HOME=$work/gnome GSETTINGS_BACKEND=keyfile "$@" >"$home.log" 2>&1 &
    else
        HOME=$home GSETTINGS_BACKEND=memory "$@" >"$home.log" 2>&1 &
    fi
    pid=$!
    pids+=("$pid")
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "FAIL: no window $name"; cat "$home.log"; exit 1
    fi
    # dismiss any other window of the program (an audio-device alert without a sound card)
    for other in $(xdotool search --all --pid "$pid" --onlyvisible --name '.' 2>/dev/null); do
        [ "$other" != "$window" ] && xdotool key --window "$other" Escape 2>/dev/null
    done
    # a hosted window embeds the plug-in's own window a moment after it appears
    sleep 3
}

stop()
{
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The editor's place in the window: the Standalone app centres it above the bottom edge.
editorOrigin()
{
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local editorWidth=$1 editorHeight=$2
    originX=$((X + (WIDTH - editorWidth) / 2))
    originY=$((Y + HEIGHT - editorHeight - (WIDTH - editorWidth) / 2))
}

# Chooses the n-th window size (1 to 4) from the panel's context menu, with a right-click on
# the left wooden cheek of an editor of the given physical size: chooseSize <n> <width> <height>.
chooseSize()
{
    editorOrigin "$2" "$3"
    xdotool mousemove --sync $((originX + $2 / 60)) $((originY + $3 / 2)) click 3
    sleep 1
    for _ in $(seq 1 "$1"); do
        xdotool key Down
        sleep 0.1
    done
    xdotool key Return
    xdotool mousemove 0 0
    sleep 1.5
}

# Saves the window once it has stopped changing and checks the editor's physical size inside:
# shoot <file> <width> <height>.
shoot()
{
    local previous=$work/previous.png next=$work/next.png
    import -window "$window" "$previous"
    for _ in $(seq 1 10); do
        sleep 0.5
        import -window "$window" "$next"
        [ "$(compare -metric AE "$previous" "$next" null: 2>&1)" = 0 ] && break
        mv "$next" "$previous"
    done
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ "$WIDTH" -lt "$2" ] || [ "$HEIGHT" -lt "$3" ] || [ $((WIDTH - $2)) -gt 40 ]; then
        echo "FAIL: $1 is ${WIDTH}x$HEIGHT for an editor of $2x$3"
        failures=$((failures + 1))
    else
        echo "ok: $1 (window ${WIDTH}x$HEIGHT, editor $2x$3)"
    fi
    cp "$next" "$docs/$1"
}

start standalone 1 ZOLQjr "$standalone"
chooseSize 4 721 296
shoot standalone-200.png 1442 592
stop

# The size chosen at scale 1 is the user's, and the next window opens at it.
cp -r "$work/standalone" "$work/standalone-hidpi"
start standalone-hidpi 2 ZOLQjr "$standalone"
shoot standalone-200-scale2.png 2884 1184
stop

for format in vst3 lv2; do
    start "$format" 1 "ZOLQjr host ${format^^}" "$hostWindow" "$format"
    chooseSize 3 721 296
    shoot "$format-150.png" 1081 444
    stop
    start "$format-hidpi" 1 "ZOLQjr host ${format^^}" "$hostWindow" "$format" 2
    chooseSize 2 1442 592
    shoot "$format-125-scale2.png" 1802 740
    stop
done

exit $((failures > 0))
