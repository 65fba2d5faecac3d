#!/usr/bin/env bash
# kyla-edit's render scale, on the X server in $DISPLAY (run it through with-xvfb.sh):
#   1. `kyla-edit --window 960x540 --scale 1/4` draws 480x270 frames: the window shows the picture
#      with the overlay in its own, sharp pixels (the glyphs' exact colour) at the top left;
#   2. `[` steps to 1/6, `]` twice to 1/3 (each change said on standard output);
#   3. paused at 30 s, F draws the full-size still there; once it is done, the window's centre is
#      kyla-capture --still 30 scaled to the window;
#   4. Escape ends it with status 0.
# usage: edit-scale.sh KYLA_EDIT KYLA_CAPTURE SOURCE_DIR SOUNDTRACK
set -u
[ $# -eq 4 ] || { echo "usage: edit-scale.sh KYLA_EDIT KYLA_CAPTURE SOURCE_DIR SOUNDTRACK" >&2; exit 2; }
kyla_edit=$(readlink -f "$1") kyla_capture=$(readlink -f "$2") source_dir=$(readlink -f "$3")
soundtrack=$(readlink -f "$4")
. "$source_dir/tests/system/edit-session.sh"
edit_session edit-scale "$source_dir" "$soundtrack"

start_edit "$kyla_edit" --window 960x540 --scale 1/4
# A press is told from a hold by a frame between them seeing the key up, so each key waits until
# the window has shown two new frames (the picture plays, so each frame changes it): the one whose
# turn acted on the previous key, then one more. After a scale change the first frame compiles
# the rebuilt programs, which takes seconds on llvmpipe.
# While paused every frame is the same: a seek's key waits for its one new frame, then a moment.
new_frames() {
  local count=$1 shown seen=0 deadline=$((SECONDS + 60))
  shown=$(xwd -id "$window" -silent | md5sum)
  while [ $seen -lt "$count" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    local now
    now=$(xwd -id "$window" -silent | md5sum)
    [ "$now" != "$shown" ] && { seen=$((seen + 1)); shown=$now; }
  done
}
key() {
  new_frames 2
  xdotool mousemove --window "$window" 480 270 key --window "$window" "$@"
}
seek_key() {
  xdotool mousemove --window "$window" 480 270 key --window "$window" "$@"
  new_frames 1
  sleep 2
}

# 1. The scale asked for, and the overlay's glyphs in their exact colour (an upscaled picture
#    would blur them) on the overlay's dark panel.
wait_line "kyla-edit: scale 1/4, 480x270"
wait_for "a scaled frame with a sharp overlay" 960x540 0-72~ffff99 0-72~000000 100-540!000000

# 2. Smaller, then larger.
key bracketleft
wait_line "kyla-edit: scale 1/6, 320x180"
key bracketright
wait_line "kyla-edit: scale 1/4, 480x270" 2
key bracketright
wait_line "kyla-edit: scale 1/3, 640x360"

# 3. Paused at 30 s (Home, then six 5 s steps), the full-size still.
key space
sleep 2
seek_key Home
for _ in 1 2 3 4 5 6; do seek_key Right; done
xdotool mousemove --window "$window" 480 270 key --window "$window" f
wait_line "kyla-edit: full-size frame at 30.000 s" 1 240
"$kyla_capture" --still 30 still.png > capture.log 2>&1 || fail "kyla-capture --still 30: $(cat capture.log)"
sleep 1
xwd -id "$window" -silent > shot.xwd || fail "no screenshot of the window"
python3 "$source_dir/tests/system/still_check.py" shot.xwd still.png 40 || fail "the window does not show the full-size still"

# 4. Escape.
end_with_escape "$edit_pid" 60 mousemove --window "$window" 480 270
[ $escape_status -eq 124 ] && fail "kyla-edit still runs 60 s after Escape"
edit_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit ended with status $escape_status after Escape (expected 0)"
echo "edit-scale: passed"
