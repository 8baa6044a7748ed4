#!/bin/bash
# Runs a command on an X server of its own: private-display.sh COMMAND [ARGUMENTS...]
# Xvfb picks a free display number itself (-displayfd) and says it once it accepts clients, so
# tests started at the same moment never share or race for one, as they can with xvfb-run -a,
# which picks a number by looking for lock files and then starts the server. The server ends
# with the command; the command's exit code is the script's.
set -eu
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/server.log" &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -rf "$work"' EXIT

# Up to two minutes for a loaded machine.
for _ in $(seq 1200); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$server" 2> /dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }

status=0
DISPLAY=":$(head -n 1 "$work/display")" "$@" || status=$?
exit "$status"
