#!/usr/bin/env bash
# The demo in a web browser: installs what is needed, builds the page with emscripten into
# build-web/ (a static folder: index.html, kyla.js, kyla.wasm, the soundtrack and its music analysis,
# to be copied to any static web host as it is; the Linux build in build/ makes the analysis), and
# serves it on http://127.0.0.1:8080/ until Ctrl+C.
#   scripts/web.sh           build and serve
#   scripts/web.sh --build   build only
set -euo pipefail
source "$(dirname "$0")/lib.sh"
case "${1:-}" in
  "" | --build) ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

install_deps web
build_host_music_tool
configure_and_build web -DKYLA_BUILD_TESTS=OFF
echo "The page is in $PWD/build-web/"
[ "${1:-}" = --build ] && exit 0
exec node tools/web/serve.js build-web 8080
