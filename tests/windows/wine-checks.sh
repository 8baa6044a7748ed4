#!/bin/bash
# The Windows build checked under Wine where users meet it. Exits 77 (skipped) where a tool or
# the validator is missing. WINEPREFIX names the build's prepared Wine prefix.
#   wine-checks.sh validator VALIDATOR_EXE BUNDLE
#   wine-checks.sh standalone-window STANDALONE_EXE SCREENSHOT_PNG
#   wine-checks.sh render-matches-linux WINDOWS_RENDER_EXE LINUX_RENDER
#   wine-checks.sh installer SETUP_EXE
set -uo pipefail
readonly skipped=77
mode=$1
shift
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit $skipped; }
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Polls a check for up to 90 s, which only a hung program needs on a loaded machine.
until_holds()
{
    local giveUpAt=$((SECONDS + 90))
    until "$@"; do
        [ $SECONDS -ge $giveUpAt ] && return 1
        sleep 0.3
    done
}

case $mode in
validator)
    validator=$1 bundle=$2
    [ -f "$validator" ] || { echo "SKIP: no validator at $validator"; exit $skipped; }
    wine "$validator" -e "$bundle" >"$work/out.txt" 2>&1
    status=$?
    tail -n 3 "$work/out.txt"
    [ $status -eq 0 ] || fail "the validator exited with $status"
    grep -Eq '^Result: [0-9]+ tests passed, 0 tests failed' "$work/out.txt" || fail "the validator reported failures"
    ;;

standalone-window)
    app=$1 screenshot=$2
    for tool in xdotool import convert; do
        command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit $skipped; }
    done
    [ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit $skipped; }
    wine "$app" >"$work/app.log" 2>&1 &
    appPid=$!
    window=
    find_window() { window=$(xdotool search --onlyvisible --name '^ZOLQjr$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
    # The window is laid out and painted once it has the editor's size (721 by 296 and a frame).
    big_enough() { eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"; [ "${WIDTH:-0}" -ge 721 ] && [ "${HEIGHT:-0}" -ge 296 ]; }
    # Painted: the artwork gives the window many colours, a blank one has a few.
    painted() { import -window "$window" "$screenshot" 2>/dev/null && [ "$(convert "$screenshot" -format %k info:)" -gt 500 ]; }
    if until_holds find_window && until_holds big_enough && until_holds painted; then
        pass "the Standalone's window opened at ${WIDTH}x${HEIGHT} and shows $(convert "$screenshot" -format %k info:) colours ($screenshot)"
    else
        fail "no painted ZOLQjr window appeared"
        cat "$work/app.log"
    fi
    # The close button at the title bar's right end ends the app.
    [ -n "$window" ] && xdotool mousemove --window "$window" $((WIDTH - 12)) 13 click 1 2>/dev/null
    ended() { ! kill -0 "$appPid" 2>/dev/null; }
    until_holds ended || { fail "the app did not end when its window was closed"; kill "$appPid"; }
    wait "$appPid" 2>/dev/null
    ;;

render-matches-linux)
    windowsRender=$1 linuxRender=$2
    [ -x "$linuxRender" ] || { echo "SKIP: no Linux build of the render tool at $linuxRender"; exit $skipped; }
    # Two seconds of a stereo tone burst over noise, loud enough to drive the stages hard.
    /usr/bin/python3 - "$work/in.wav" <<'PY'
import math, random, struct, sys, wave
rate, random_state = 48000, random.Random(7)
frames = bytearray()
for i in range(2 * rate):
    envelope = 0.9 if (i // 12000) % 2 else 0.05
    for phase in (0.0, 1.3):
        value = envelope * math.sin(2 * math.pi * 220 * i / rate + phase) + 0.01 * random_state.uniform(-1, 1)
        frames += struct.pack("<i", int(max(-1, min(1, value)) * 8388607))[:3]
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2); out.setsampwidth(3); out.setframerate(rate); out.writeframes(bytes(frames))
PY
    n=0
    while read -r options; do
        n=$((n + 1))
        # shellcheck disable=SC2086
        "$linuxRender" $options "$work/in.wav" "$work/linux-$n.wav" >/dev/null 2>&1 || fail "Linux render failed: $options"
        # shellcheck disable=SC2086
        wine "$windowsRender" $options 'Z:'"${work//\//\\}"'\in.wav' 'Z:'"${work//\//\\}"'\windows-'$n'.wav' >/dev/null 2>&1 \
            || fail "Windows render failed: $options"
        if cmp -s "$work/linux-$n.wav" "$work/windows-$n.wav"; then
            pass "bit-identical: $options"
        else
            fail "the files differ: $options"
        fi
    done <<'CASES'
--compress 24 --makeup 6 --timing auto
--compress 48 --timing fast --format float
--compress 12 --timing slow --precision double --block 64
--bypass --compress 30
CASES
    ;;

installer)
    setup=$1
    # A prefix of its own, so that what the installer leaves behind is all there is to find.
    export WINEPREFIX="$work/prefix"
    wineboot -i >/dev/null 2>&1 && wineserver -w
    c="$WINEPREFIX/drive_c"
    files=("Program Files/Common Files/VST3/ZOLQjr.vst3/Contents/x86_64-win/ZOLQjr.vst3"
           "Program Files/Quillmoor/ZOLQjr/ZOLQjr.exe"
           "Program Files/Quillmoor/ZOLQjr/zolqjr-render.exe"
           "Program Files/Quillmoor/ZOLQjr/Uninstall.exe"
           "ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmoor/ZOLQjr.lnk"
           "ProgramData/VST3 Presets/Quillmoor/ZOLQjr/Vocal Level.vstpreset")
    snapshot() { (cd "$c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort) >"$1"; }
    snapshot "$work/before.txt"
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLQjr'

    wine "$setup" /S && wineserver -w
    for f in "${files[@]}"; do
        if [ -f "$c/$f" ]; then pass "installed: $f"; else fail "not installed: $f"; fi
    done
    cmp -s "$c/${files[0]}" "$(dirname "$setup")/windows-stage/ZOLQjr.vst3/Contents/x86_64-win/ZOLQjr.vst3" \
        || fail "the installed VST3 is not the built one"
    diff -r "$c/ProgramData/VST3 Presets/Quillmoor/ZOLQjr" "$(dirname "$setup")/windows-stage/VST3 Presets/Quillmoor/ZOLQjr" \
        || fail "the installed VST3 presets are not the built ones"
    if wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q DisplayVersion; then
        pass "Windows lists it among the installed programs"
    else
        fail "no uninstall entry in the registry"
    fi

    # The uninstaller copies itself away and runs from there; wineserver -w waits for it.
    wine "$c/Program Files/Quillmoor/ZOLQjr/Uninstall.exe" /S && wineserver -w
    snapshot "$work/after.txt"
    if diff "$work/before.txt" "$work/after.txt" >"$work/left.txt"; then
        pass "the uninstaller left nothing behind"
    else
        fail "the uninstaller left files behind:"; cat "$work/left.txt"
    fi
    wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still in the registry"
    ;;

*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
[ $failures -eq 0 ] || exit 1
echo "passed"
