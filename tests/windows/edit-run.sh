#!/usr/bin/env bash
# kyla-edit.exe under wine, on the X server in $DISPLAY (run it through tests/system/with-xvfb.sh):
# started in a 960x540 window from a scratch copy of the shader tree, it rebuilds post.frag when
# the file is rewritten (to paint magenta) with no key pressed; a click on the timeline strip at
# x = 720 of 960, paused, puts the overlay's position at 90 s of the 120 s soundtrack (within a
# frame); and Escape then ends it with status 0.
#
# usage: edit-run.sh WINE_RUN KYLA_EDIT_EXE MAKE_TEST_WAV_EXE SOURCE_DIR OUT_DIR
set -u
[ $# -eq 5 ] || { echo "usage: edit-run.sh WINE_RUN KYLA_EDIT_EXE MAKE_TEST_WAV_EXE SOURCE_DIR OUT_DIR" >&2; exit 2; }
wine_run=$(readlink -f "$1") edit_exe=$(readlink -f "$2") make_test_wav=$(readlink -f "$3")
source_dir=$(readlink -f "$4") out_dir=$(readlink -f "$5")
check=$source_dir/tests/system/window_check.py

here=$(dirname "$(readlink -f "$0")")
. "$here/wine-session.sh"
. "$here/../system/end-with-escape.sh"
. "$here/../system/overlay-wait.sh"
scratch=$(mktemp -d)
start_wine_session "$out_dir" "$scratch/home"

test_name=edit-run program_name=kyla-edit.exe run_dir=$scratch/build
trap end_session EXIT

mkdir -p "$scratch/src" "$scratch/build"
cp -r "$source_dir/src/shaders" "$scratch/src/"
cd "$scratch/build" || exit 1
"$wine_run" "$make_test_wav" 120 brimvale-tarnel.wav --rate 8000 --channels 1 || fail "make-test-wav failed"

start_edit_window "$wine_run" "$edit_exe"
# Frames are drawn once the window shows; give the watch its first frame before saving.
sleep 5

# The scene and gather passes drawing nothing make the frames after the reload quick.
for shader in fragment gather; do
  printf '#version 430\nout vec4 i;\nvoid main() { i = vec4(0.0); }\n' > "$scratch/src/shaders/$shader.frag.new"
  mv "$scratch/src/shaders/$shader.frag.new" "$scratch/src/shaders/$shader.frag"
done
printf '#version 430\nout vec4 i;\nvoid main() { i = vec4(1.0, 0.0, 1.0, 1.0); }\n' > "$scratch/src/shaders/post.frag.new"
mv "$scratch/src/shaders/post.frag.new" "$scratch/src/shaders/post.frag"
deadline=$((SECONDS + 180))
seen=""
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$run_pid" 2>/dev/null || fail "kyla-edit.exe ended while waiting for the reload"
  xwd -root -silent > shot.xwd || fail "xwd could not take a screenshot"
  report=$(python3 "$check" shot.xwd 1920x1080 0-1080~ff00ff) && { seen=1; break; }
  sleep 1
done
[ -n "$seen" ] || fail "the rewritten post.frag (magenta) was not shown within 180 s: $report"
echo "the rewritten post.frag was shown"

# A click above the strip gives the window the keyboard (and does nothing to the demo); Space
# pauses; a click on the strip seeks.
xdotool mousemove --window "$window" 480 270 click 1
pause_with_space "$run_pid" "$window" 480 270
xdotool mousemove --window "$window" 720 500 click 1
wait_for_overlay "$run_pid" "$window" "overlay_position_near 90" "the position at the click, 1:30.000"

# Keys count in the window only: a click gives it the keyboard first.
end_with_escape "$run_pid" 90 mousemove --window "$window" 480 270 click 1
[ $escape_status -eq 124 ] && fail "kyla-edit.exe still runs 90 s after Escape"
run_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit.exe ended with status $escape_status after Escape (expected 0)"
echo "edit-run: passed"
