#!/usr/bin/env bash
# Installs what is needed, builds what it runs (the demo, the capture tool and the soundtrack, not
# the tests), and runs the demo. On a machine without a display it says so and renders the contact
# sheet of the timeline's moments instead (about a minute or two on a software renderer: eight
# stills, each after 3 warm-up frames).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_deps demo
configure_and_build demo

display_reachable() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    local socket="$WAYLAND_DISPLAY"
    [ "${socket#/}" != "$socket" ] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
    [ -S "$socket" ] && return 0
  fi
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

cd build
if display_reachable; then
  exec ./kyla
fi
echo "No display here (DISPLAY and WAYLAND_DISPLAY unset or unreachable): rendering the contact sheet instead."
./kyla-capture --sheet contact-sheet.png
echo "Contact sheet: $(pwd)/contact-sheet.png"
