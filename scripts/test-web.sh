#!/usr/bin/env bash
# The web build and its browser tests: installs emscripten and Chromium, builds the page into
# build-web/ (the web preset), and runs the tests in headless Chromium on Mesa's llvmpipe. They
# compare the page's frames with the Linux build's kyla-capture, so that build (build/) comes first:
# this script builds what the tests use of it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_deps test web-test
configure_preset default
build_preset default --target kyla-capture make-test-wav place-soundtrack timeline-marks
configure_and_build web -DKYLA_BUILD_TESTS=ON
ctest --preset web
