#!/usr/bin/env bash
# kyla-edit's timeline strip and mouse, on the X server in $DISPLAY (run it through
# with-xvfb.sh), in a 960x540 window over a 60 s soundtrack. The shaders are first saved as a
# still pattern of squares, so that frames are quick and every frame is the same picture. At 960x540 the
# strip takes rows 453 to 540 and its waveform rows 483 to 528; a time t is drawn in column
# t / 60 s * 960, and a click in column x means x / 960 * 60 s.
#   1. paused with Space, a click on the strip at x = 600 puts the overlay's position at 37.5 s,
#      within a frame (1/60 s);
#   2. the strip shows the waveform (some of it louder than silence) and each of the timeline's
#      marks as a line in its column, and in none beside it;
#   3. a Shift-drag from x = 240 to x = 480 sets the loop that the overlay reports, 15 s to 30 s,
#      shaded on the strip;
#   4. Tab hides the overlay and the strip: the frame above the strip is then the same pixels as
#      with them on;
#   5. Escape ends it with status 0.
# usage: edit-strip.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK
set -u
[ $# -eq 3 ] || { echo "usage: edit-strip.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK" >&2; exit 2; }
here=$(dirname "$(readlink -f "$0")")
. "$here/edit-session.sh"
start_edit_session edit-strip "$@"
overlay_text=$here/overlay_text.py

waveform=59bff2 mark=ffa633 loop=293880
marks_at="0 224 640 800 928 959"  # 0, 14, 40, 50, 58 and 60 s

# The overlay's text (pale yellow) is the sign that frames are shown, and so that the shader
# folder is watched.
wait_for "a frame with the overlay" 960x540 0-72!000000
plain='#version 430
out vec4 i;
void main() { i = vec4(0.0); }
'
save_shader fragment.frag "$plain"
save_shader gather.frag "$plain"
save_shader post.frag '#version 430
out vec4 i;
void main() { i = vec4(mod(floor(gl_FragCoord.xy / 64.0), 2.0), 0.5, 1.0); }
'

# Waits until the overlay's lines, read off a shot, pass a test: overlay_matches TEST WHAT, where
# TEST is a command that looks at the lines in $lines.
overlay_matches() {
  local test=$1 what=$2 deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$edit_pid" 2>/dev/null || fail "kyla-edit ended while waiting for $what"
    if xwd -id "$window" -silent > shot.xwd 2>/dev/null && lines=$(python3 "$overlay_text" shot.xwd); then
      "$test" && { echo "seen: $what: $(echo "$lines" | head -n 2 | tr '\n' '|')"; return 0; }
    fi
    sleep 0.5
  done
  fail "no $what within 120 s; the overlay read: $lines"
}
paused() { [[ $(head -n 1 <<< "$lines") == *PAUSED* ]]; }
# The position (m:ss.mmm at the start of the first line) within 1/60 s of 37.5 s.
at_the_click() {
  python3 -c 'import sys; m, s = sys.argv[1].split()[0].split(":"); sys.exit(abs(int(m) * 60 + float(s) - 37.5) > 1 / 60)' \
    "$(head -n 1 <<< "$lines")"
}
loop_reported() { [ "$(sed -n 2p <<< "$lines")" = "LOOP: 0:15.000 - 0:30.000" ]; }

# From the pattern on, frames are quick.
wait_for "the still pattern" 960x540 100-400~000080 100-400~ffff80

# 1. Pause (the soundtrack may have paused at its end already), then click.
for _ in 1 2 3; do
  overlay_matches true "the overlay"
  paused && break
  xdotool mousemove --window "$window" 480 200 key space
  sleep 2
done
overlay_matches paused "paused"
xdotool mousemove --window "$window" 600 500 click 1
overlay_matches at_the_click "the position at the click, 0:37.500"

# 2. The waveform and the marks; the cursor is at x = 600, clear of them.
rules=(483-528~$waveform 484-495~$waveform)
for x in $marks_at; do
  rules+=(483-528@$x~$mark)
  [ "$x" -gt 1 ] && rules+=(483-528@$((x - 2))^$mark)
  [ "$x" -lt 957 ] && rules+=(483-528@$((x + 2))^$mark)
done
wait_for "the strip with the waveform and the marks in their columns" 960x540 "${rules[@]}"

# 3. Shift-drag.
xdotool mousemove --window "$window" 240 500 keydown shift mousedown 1 mousemove --window "$window" 360 500 \
  mousemove --window "$window" 480 500 mouseup 1 keyup shift
overlay_matches loop_reported "the loop set by the Shift-drag"
wait_for "the loop shaded on the strip" 960x540 483-528@300~$loop 483-528@230^$loop 483-528@490^$loop
cp shot.xwd strip-on.xwd

# 4. Without the overlay and the strip, the frame above the strip is the same.
xdotool mousemove --window "$window" 480 200 key Tab
wait_for "the strip hidden, the frame above it unchanged" 960x540 453-540^$waveform 60-453=@strip-on.xwd

# 5. Escape.
end_with_escape "$edit_pid" 60 mousemove --window "$window" 480 200
[ $escape_status -eq 124 ] && fail "kyla-edit still runs 60 s after Escape"
edit_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit ended with status $escape_status after Escape (expected 0)"
echo "edit-strip: passed"
