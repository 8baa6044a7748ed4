#!/usr/bin/env bash
# Builds every format, installs the plug-ins for the current user and proves the build works
# by running audio through the built plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"

artefacts="$root/build/ZOLQjr_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.clap" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/ZOLQjr.vst3" "$HOME/.lv2/ZOLQjr.lv2"
cp -r "$artefacts/VST3/ZOLQjr.vst3" "$HOME/.vst3/"
cp -r "$root/build/lv2-bundle/ZOLQjr.lv2" "$HOME/.lv2/"
cp "$root/build/clap-module/ZOLQjr.clap" "$HOME/.clap/"
cp "$artefacts/Standalone/ZOLQjr" "$HOME/.local/bin/ZOLQjr"
# The factory presets beside any the user saved there from a host, which stay.
presets="$HOME/.vst3/presets/Quillmoor/ZOLQjr"
mkdir -p "$presets"
cp "$root/build/vst3-presets/Quillmoor/ZOLQjr/"*.vstpreset "$presets/"
echo "Installed: ~/.vst3/ZOLQjr.vst3, ~/.vst3/presets/Quillmoor/ZOLQjr, ~/.lv2/ZOLQjr.lv2, ~/.clap/ZOLQjr.clap, ~/.local/bin/ZOLQjr"

"$root/tools/demo.sh"
