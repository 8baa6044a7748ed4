#!/bin/bash
# Runs one of the shared validators on a built plug-in; exits 77 (skipped) where the validators
# are absent. Usage:
#   validate.sh VALIDATORS pluginval-lv2 BUNDLE URI SEED
#   validate.sh VALIDATORS pluginval-vst3 BUNDLE SEED
#   validate.sh VALIDATORS lv2lint BUNDLE URI [ui]
# pluginval runs at strictness 10 with its tests in a random order from SEED, under a private
# X server; for an LV2 with a private HOME whose .lv2/ holds only the bundle, as JUCE's LV2 host
# looks nowhere else (besides the system's folders). lv2lint sees only the bundles of LV2's
# own vocabularies (lv2-dev) besides ours, and fails on warnings too; without "ui" it leaves
# the window out.
set -eu
validators=$1 mode=$2 bundle=$3
shift 3
if [ ! -x "$validators/pluginval" ] || [ ! -x "$validators/lv2lint" ]; then
    echo "no validators in $validators"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
pluginval-lv2)
    mkdir -p "$work/.lv2"
    ln -s "$bundle" "$work/.lv2/$(basename "$bundle")"
    HOME=$work "$(dirname "$0")/../common/private-display.sh" "$validators/pluginval" --strictness-level 10 --randomise --random-seed "$2" \
        --timeout-ms 120000 --validate "$1"
    ;;
pluginval-vst3)
    HOME=$work "$(dirname "$0")/../common/private-display.sh" "$validators/pluginval" --strictness-level 10 --randomise --random-seed "$1" \
        --timeout-ms 120000 --validate "$bundle"
    ;;
lv2lint)
    mkdir -p "$work/vocabularies"
    for vocabulary in $(dpkg -L lv2-dev | grep -E '^/usr/lib/lv2/[^/]+\.lv2$'); do
        ln -s "$vocabulary" "$work/vocabularies/"
    done
    # Without "ui" every test of the window is whitelisted. With it, only the window's reference
    # to fork is: JUCE starts the desktop's browser through it when the settings panel's link is
    # clicked (see docs/reliability.md, "Validators").
    ui_uri=$(sed -n 's/^<\(.*#ui\)>$/\1/p' "$bundle/manifest.ttl" | head -1)
    ui=()
    if [ "${2:-}" != ui ]; then
        [ -z "$ui_uri" ] || ui=(-u "$ui_uri" -t '*')
    else
        ui=(-u "$ui_uri" -t 'UI Fork')
    fi
    LV2_PATH=$work/vocabularies "$validators/lv2lint" -S warn -E warn "${ui[@]}" -I "$bundle/" "$1"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
