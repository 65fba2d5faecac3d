#!/usr/bin/env bash
# The web build and its browser tests: installs emscripten and Chromium, builds the page into
# build-web/ (the web preset), and runs the tests in headless Chromium on Mesa's llvmpipe. They
# compare the page's frames with the Linux build's kyla-capture, so that build (build/) comes first:
# this script builds what the tests use of it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh test
bash scripts/install-deps.sh web-test
cmake --preset default
cmake --build --preset default -j "$jobs" --target kyla-capture make-test-wav place-soundtrack
cmake --preset web -DKYLA_BUILD_TESTS=ON
cmake --build --preset web -j "$jobs"
ctest --preset web
