#!/usr/bin/env bash
# The Windows build and its tests: installs the mingw-w64 toolchain and wine, cross-builds
# kyla.exe, the host unit tests and the release archive (kyla-windows.zip) into build-windows/,
# and runs the tests under wine: the unit tests, where kyla.exe keeps its data, the archive's
# contents, and a smoke run of kyla.exe on a private 1920x1080 X server.
#
# It uses the windows configure, build and test presets. The archive ships the soundtrack that the
# build generates (under wine), or the WAV file that KYLA_RELEASE_SOUNDTRACK names.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_deps windows
# The shaders' music comes from the file that the Linux build's kyla-music-file writes.
build_host_music_tool
configure_and_build windows -DKYLA_RELEASE_SOUNDTRACK="${KYLA_RELEASE_SOUNDTRACK:-}"

status=0
ctest --preset windows -j "$jobs" || status=$?
# The build's wineserver would otherwise linger for a minute.
WINEPREFIX="$PWD/build-windows/wine-prefix" wineserver -k 2>/dev/null || true
exit $status
