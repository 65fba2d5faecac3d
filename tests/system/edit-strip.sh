#!/usr/bin/env bash
# kyla-edit's timeline strip and mouse, on the X server in $DISPLAY (run it through
# with-xvfb.sh), in a 960x540 window over a 60 s soundtrack. The shaders are first saved as a
# still pattern of squares, so that frames are quick and every frame is the same picture. At 960x540 the
# strip takes rows 453 to 540 and its waveform rows 483 to 528; a time t is drawn in column
# t / 60 s * 960, and a click in column x means x / 960 * 60 s.
#   1. paused with Space, a click on the strip at x = 600 puts the overlay's position at 37.5 s,
#      within a frame (1/60 s);
#   2. the strip shows the waveform (some of it louder than silence) and each of the timeline's
#      marks (as TIMELINE_MARKS prints them) as a line in its column, and in none beside it;
#   3. a Shift+Alt-drag from x = 240 to x = 480 sets the loop that the overlay reports, 15 s to
#      30 s, shaded on the strip; a Shift-drag without Alt sets it from beat to beat of the music's
#      grid (the generated soundtrack's 105 beats a minute, which the overlay names);
#   4. Tab hides the overlay and the strip: the frame above the strip is then the same pixels as
#      with them on;
#   5. Escape ends it with status 0.
# usage: edit-strip.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK TIMELINE_MARKS
set -u
[ $# -eq 4 ] || { echo "usage: edit-strip.sh KYLA_EDIT SOURCE_DIR SOUNDTRACK TIMELINE_MARKS" >&2; exit 2; }
here=$(dirname "$(readlink -f "$0")")
. "$here/edit-session.sh"
. "$here/overlay-wait.sh"
kyla_edit=$(readlink -f "$1")
# The marks' columns: t / 60 s * 960, the last column for the end.
marks_at=$("$4" | awk '$1 <= 60 { c = int($1 * 960 / 60); print (c > 959 ? 959 : c) }')
[ "$(wc -w <<< "$marks_at")" -ge 2 ] || { echo "edit-strip: no timeline marks from $4" >&2; exit 1; }
edit_session edit-strip "$(readlink -f "$2")" "$(readlink -f "$3")"
start_edit "$kyla_edit" --window 960x540

waveform=59bff2 mark=ffa633 loop=293880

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

# From the pattern on, frames are quick.
wait_for "the still pattern" 960x540 100-400~000080 100-400~ffff80

# 1. Pause (the soundtrack may have paused at its end already), then click.
pause_with_space "$edit_pid" "$window" 480 200
xdotool mousemove --window "$window" 600 500 click 1
wait_for_overlay "$edit_pid" "$window" "overlay_position_near 37.5" "the position at the click, 0:37.500"

# 2. The waveform and the marks; the cursor is at x = 600, clear of them.
rules=(483-528~$waveform 484-495~$waveform)
for x in $marks_at; do
  rules+=(483-528@$x~$mark)
  [ "$x" -gt 1 ] && rules+=(483-528@$((x - 2))^$mark)
  [ "$x" -lt 957 ] && rules+=(483-528@$((x + 2))^$mark)
done
wait_for "the strip with the waveform and the marks in their columns" 960x540 "${rules[@]}"

# 3. Shift-drag: with Alt, where it is dropped; without, on the beats.
xdotool mousemove --window "$window" 240 500 keydown shift keydown alt mousedown 1 \
  mousemove --window "$window" 360 500 mousemove --window "$window" 480 500 mouseup 1 keyup alt keyup shift
wait_for_overlay "$edit_pid" "$window" '[[ "$(sed -n 2p <<< "$lines")" == "LOOP: 0:15.000 - 0:30.000"* ]]' \
  "the loop set by the Shift+Alt-drag"
wait_for "the loop shaded on the strip" 960x540 483-528@300~$loop 483-528@230^$loop 483-528@490^$loop
cp shot.xwd strip-on.xwd
# Both ends within 10 ms of a beat (k * 60/105 s), and not where they were dropped.
on_beats() {
  python3 -c 'import sys, re
times = [int(m) * 60 + float(s) for m, s in re.findall(r"(\d+):(\d+\.\d+)", sys.argv[1])]
beat = 60 / 105
sys.exit(not (len(times) == 2 and times != [15, 30] and all(abs(t - round(t / beat) * beat) < 0.01 for t in times)))' "$1"
}
xdotool mousemove --window "$window" 240 500 keydown shift mousedown 1 mousemove --window "$window" 360 500 \
  mousemove --window "$window" 480 500 mouseup 1 keyup shift
wait_for_overlay "$edit_pid" "$window" 'line=$(sed -n 2p <<< "$lines"); [[ $line == *"  105.0 BPM" ]] && on_beats "$line"' \
  "the loop snapped to the beats by the Shift-drag, and the tempo"


# 4. Without the overlay and the strip, the frame above the strip is the same.
xdotool mousemove --window "$window" 480 200 key Tab
wait_for "the strip hidden, the frame above it unchanged" 960x540 453-540^$waveform 100-453=@strip-on.xwd

# 5. Escape.
end_with_escape "$edit_pid" 60 mousemove --window "$window" 480 200
[ $escape_status -eq 124 ] && fail "kyla-edit still runs 60 s after Escape"
edit_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit ended with status $escape_status after Escape (expected 0)"
echo "edit-strip: passed"
