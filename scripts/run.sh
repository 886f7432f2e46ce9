#!/usr/bin/env bash
# Starts Mirvelo; without a display it runs under a virtual X server.
set -euo pipefail
bin="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    if command -v xvfb-run >/dev/null 2>&1; then
        echo "No display found: starting Mirvelo under Xvfb (xvfb-run)."
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin"
    fi
fi
exec "$bin"
