#!/usr/bin/env bash
# kyla-edit beside an editor, on the X server in $DISPLAY (run it through with-xvfb.sh): a
# scratch copy of the shader tree, `kyla-edit --window 960x540` started in it, and post.frag saved
# as editors save it, with no key pressed in the window:
#   1. the window is 960x540, the overlay is on;
#   2. post.frag painting magenta, written to a temporary file renamed over the old one: the
#      window turns magenta between the overlay and the timeline strip (rows 453 to 540);
#   3. a post.frag that does not compile: the mapped FILE:LINE:COLUMN line on standard error and
#      on the overlay, no new window, the picture stays magenta;
#   4. a fixed post.frag painting cyan takes effect, and the error leaves the overlay;
#   5. Tab hides the overlay and the strip: then every pixel is cyan, so they changed only their
#      own pixels;
#   6. the window resized to 960x700: the frame letterboxed, 80 black rows above and below;
#   7. Escape ends it with status 0.
# usage: edit-live.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK
set -u
[ $# -eq 3 ] || { echo "usage: edit-live.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK" >&2; exit 2; }
kyla_edit=$(readlink -f "$1") source_dir=$(readlink -f "$2") soundtrack=$(readlink -f "$3")
. "$source_dir/tests/system/edit-session.sh"
edit_session edit-live "$source_dir" "$soundtrack"

save_post() { save_shader post.frag "$1"; }
solid() {
  printf '#version 430\nlayout(location = 0) uniform int m;\nout vec4 i;\nvoid main() {\n  i = vec4(%s, 1.0);\n}\n' "$1"
}

start_edit "$kyla_edit" --window 960x540
windows_before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)

# 1. The overlay's text (pale yellow) at the top left is the sign that frames are shown.
wait_for "a frame with the overlay" 960x540 0-72!000000

# 2. Saved with no key pressed.
save_post "$(solid '1.0, 0.0, 1.0')"
wait_for "the magenta post.frag below the overlay" 960x540 80-453=ff00ff 0-72!ff00ff

# 3. A save that does not build: reported where editors link it, the picture kept.
save_post "$(solid '1.0, 0.0, 1.0' | sed 's/1.0);/1.0)/')"
deadline=$((SECONDS + 120))
until grep -q 'post\.frag:[0-9]*:[0-9]*: error' stderr; do
  [ $SECONDS -lt $deadline ] || fail "no mapped error line on standard error within 120 s"
  sleep 0.5
done
line=$(grep -m1 'post\.frag:[0-9]*:[0-9]*: error' stderr)
case "$line" in
  ../src/shaders/post.frag:6:1:*) echo "seen: $line" ;;
  *) fail "the error line is not '../src/shaders/post.frag:6:1: error: ...': $line" ;;
esac
sleep 3  # a frame or more after the failed rebuild
# The overlay's fourth line, the error (after the scale's), reaches rows 80 to 90; it wraps to a
# fifth line, so the panel ends at row 112. The timeline strip starts below row 453.
wait_for "the picture kept and the error on the overlay" 960x540 120-453=ff00ff 80-90!ff00ff
windows_after=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
[ "$windows_after" = "$windows_before" ] || fail "a window opened on the broken save ($windows_before visible before, $windows_after after)"

# 4. The fix takes effect.
save_post "$(solid '0.0, 1.0, 1.0')"
wait_for "the fixed, cyan post.frag and the error gone" 960x540 80-453=00ffff

# 5. Without the overlay, every pixel is the frame's.
xdotool mousemove --window "$window" 480 270 key --window "$window" Tab
wait_for "the overlay hidden" 960x540 0-540=00ffff

# 6. A taller window: the frame keeps its shape, centred between black bars.
xdotool windowsize "$window" 960 700
wait_for "the frame letterboxed in 960x700" 960x700 0-79=000000 81-619=00ffff 621-700=000000

# 7. Escape.
end_with_escape "$edit_pid" 60 mousemove --window "$window" 480 350
[ $escape_status -eq 124 ] && fail "kyla-edit still runs 60 s after Escape"
edit_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit ended with status $escape_status after Escape (expected 0)"
echo "edit-live: passed"
