#!/usr/bin/env bash
# kyla-edit's frame rate at each step of the render scale, and the time of the full-size still
# (F while paused), in one run under a private Xvfb. Each step plays for SECONDS in a 960x540
# window; kyla-edit says its frame count at the end. Run from the source tree after a build:
#   tests/system/with-xvfb.sh tools/edit/edit-bench.sh [--page] [SECONDS]
# With --page, each step is followed at once by the web page at the same step in headless Chromium
# (tools/web/web-bench.js --only scale: the demo, and the editor with its picture 960x540), so
# that both programs meet the same load, and the ladder by the rate of a bare WebGL page and the
# page's edit loop (web-bench's browser and edit); that needs the web build (scripts/test-web.sh),
# and NODE_PATH defaults to its browser tests' packages.
# Prints a Markdown table and the load average before and after. Set MESA_SHADER_CACHE_DISABLE=true
# so that no step reuses another's compiled shaders.
set -u
page=false
if [ "${1:-}" = --page ]; then
  page=true
  shift
fi
seconds=${1:-15}
export NODE_PATH=${NODE_PATH:-$(pwd)/build-web-cmake/tests/web/node_modules}
build=$(readlink -f build)
source=$(pwd)
[ -x "$build/kyla-edit" ] || { echo "edit-bench: no build/kyla-edit: build first" >&2; exit 1; }
. tests/system/edit-session.sh
edit_session edit-bench "$(pwd -P)" "$build/brimvale-tarnel.wav"

# run_edit SCALE: starts kyla-edit at the scale and waits until it has said which it drew at.
run_edit() {
  start_edit "$build/kyla-edit" --window 960x540 --scale "$1"
  wait_line "kyla-edit: scale" 1 120 >&2
}
key() { xdotool mousemove --window "$window" 480 270 key --window "$window" "$1"; }
stop_edit() {
  end_with_escape "$edit_pid" 60 mousemove --window "$window" 480 270
  [ "$escape_status" -eq 124 ] && fail "kyla-edit still runs 60 s after Escape"
  edit_pid=""
  [ "$escape_status" -eq 0 ] || fail "kyla-edit ended with status $escape_status"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load)"
if $page; then
  echo "| scale | frame | \`kyla-edit\` | page, demo | page, editor | frame time, demo / editor page against \`kyla-edit\` |"
  echo "|---|---|---|---|---|---|"
else
  echo "| scale | frame | frames per second |"
  echo "|---|---|---|"
fi
# The ladder's steps as --scale names them, from render_scale.h's table of divisors.
ladder=$(sed -n 's/^inline constexpr int kScaleDivisors\[\] = {\(.*\)};$/\1/p' "$source/src/render_scale.h" |
  tr -d ' ' | tr ',' '\n' | sed 's|^|1/|; s|^1/1$|1|')
[ -n "$ladder" ] || { echo "edit-bench: no kScaleDivisors in src/render_scale.h" >&2; exit 1; }
for scale in $ladder; do
  run_edit "$scale"
  sleep "$seconds"
  stop_edit
  row=$(sed -n 's|^kyla-edit: [0-9]* frames in [0-9.]* s, \([0-9.]*\) frames per second at scale \([0-9/]*\) (\([0-9x]*\))$|\2 \3 \1|p' stdout)
  read -r step size edit_fps <<<"$row"
  if ! $page; then
    echo "| $step | $size | $edit_fps |"
    continue
  fi
  web=$(node "$source/tools/web/web-bench.js" --only scale --scale "$scale" --seconds "$seconds" |
    sed -n 's|^ *[0-9/]* *demo \([0-9.]*\) *editor \([0-9.]*\) .*|\1 \2|p')
  read -r demo_fps editor_fps <<<"$web"
  ratios=$(awk -v e="$edit_fps" -v d="$demo_fps" -v p="$editor_fps" 'BEGIN { printf "%.2f / %.2f", e / d, e / p }')
  echo "| $step | $size | $edit_fps | $demo_fps | $editor_fps | $ratios |"
done
echo "load average at the end of the ladder: $(load)"
if $page; then
  node "$source/tools/web/web-bench.js" --only browser --seconds "$seconds" | grep -v '^page:'
  node "$source/tools/web/web-bench.js" --only edit | grep -v '^page:'
fi

# The full-size still: paused at 30 s (Home, then six 5 s seeks) at 1/8, then F.
run_edit 1/8
for key in space Home Right Right Right Right Right Right; do
  key "$key"
  sleep 1
done
key f
wait_line "full-size frame" 1 300 >&2
grep "full-size frame" stdout
stop_edit
