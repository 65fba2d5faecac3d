#!/usr/bin/env bash
# kyla-edit's frame rate at each step of the render scale, and the time of the full-size still
# (F while paused), in one run under a private Xvfb. Each step plays for SECONDS in a 960x540
# window; kyla-edit says its frame count at the end. Run from the source tree after a build:
#   tests/system/with-xvfb.sh tools/edit/edit-bench.sh [SECONDS]
# Prints a Markdown table. Set MESA_SHADER_CACHE_DISABLE=true so that no step reuses another's
# compiled shaders.
set -u
seconds=${1:-15}
build=$(readlink -f build)
source=$(pwd)
[ -x "$build/kyla-edit" ] || { echo "edit-bench: no build/kyla-edit: build first" >&2; exit 1; }
scratch=$(mktemp -d)
edit_pid=""
cleanup() {
  [ -n "$edit_pid" ] && kill "$edit_pid" 2>/dev/null && wait "$edit_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/build" "$scratch/src"
cp -r src/shaders "$scratch/src/"
ln -s "$build/brimvale-tarnel.wav" "$scratch/build/"
cd "$scratch/build" || exit 1

# run_edit SCALE: starts kyla-edit at the scale and sets window once its first frame is shown.
run_edit() {
  "$build/kyla-edit" --window 960x540 --scale "$1" > stdout 2> stderr &
  edit_pid=$!
  window=""
  until [ -n "$window" ]; do
    sleep 0.2
    window=$(xdotool search --name '^kyla-edit$' 2>/dev/null | head -n 1)
  done
  until grep -q "kyla-edit: scale" stdout; do sleep 0.2; done
}
key() { xdotool mousemove --window "$window" 480 270 key --window "$window" "$1"; }
stop_edit() {
  key Escape
  wait "$edit_pid"
  edit_pid=""
}

echo "| scale | frame | frames per second |"
echo "|---|---|---|"
# The ladder's steps as --scale names them, from render_scale.h's table of divisors.
ladder=$(sed -n 's/^inline constexpr int kScaleDivisors\[\] = {\(.*\)};$/\1/p' "$source/src/render_scale.h" |
  tr -d ' ' | tr ',' '\n' | sed 's|^|1/|; s|^1/1$|1|')
[ -n "$ladder" ] || { echo "edit-bench: no kScaleDivisors in src/render_scale.h" >&2; exit 1; }
for scale in $ladder; do
  run_edit "$scale"
  sleep "$seconds"
  stop_edit
  sed -n 's|^kyla-edit: [0-9]* frames in [0-9.]* s, \([0-9.]*\) frames per second at scale \([0-9/]*\) (\([0-9x]*\))$|\| \2 \| \3 \| \1 \||p' stdout
done

# The full-size still: paused at 30 s (Home, then six 5 s seeks) at 1/8, then F.
run_edit 1/8
for key in space Home Right Right Right Right Right Right; do
  key "$key"
  sleep 1
done
key f
until grep -q "full-size frame" stdout; do sleep 0.5; done
grep "full-size frame" stdout
stop_edit
