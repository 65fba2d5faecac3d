# shellcheck shell=bash
# What the scripts beside this file share: the way to the project's root, the dependency check and
# the CMake presets. A script sources it first:
#   source "$(dirname "$0")/lib.sh"
# Sourcing it moves to the project's root, where the presets and every path below are meant. The
# functions return the failing command's status, so that they serve under `set -e` and in a test
# stage that records a failure and goes on alike.
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit

# The build's parallel jobs: every core of the machine.
jobs=$(nproc)

# install_deps KIND...: makes sure the Debian packages for each kind of work are installed (see
# scripts/install-deps.sh for the kinds).
install_deps() {
  local kind
  for kind in "$@"; do
    bash scripts/install-deps.sh "$kind" || return
  done
}

# configure_preset PRESET [CMAKE-OPTIONS...]: configures the preset's build folder.
configure_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@"
}

# build_preset PRESET [BUILD-OPTIONS...]: builds the preset (all its targets, or --target ...).
build_preset() {
  local preset=$1
  shift
  cmake --build --preset "$preset" -j "$jobs" "$@"
}

# configure_and_build PRESET [CMAKE-OPTIONS...]: both, the build only when the configure succeeded.
configure_and_build() {
  configure_preset "$@" && build_preset "$1"
}

# build_host_music_tool: the Linux build's kyla-music-file (build/), which writes the soundtrack's
# music analysis for the builds that cannot analyse it (the web page, Windows). The Linux build is
# configured (as the demo preset) only when it is not already.
build_host_music_tool() {
  install_deps demo || return
  [ -f build/CMakeCache.txt ] || configure_preset demo || return
  cmake --build build -j "$jobs" --target kyla-music-file
}
