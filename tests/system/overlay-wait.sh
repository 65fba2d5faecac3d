# Sourced by the tests that read kyla-edit's overlay off its window (edit-strip.sh, and under wine
# tests/windows/edit-run.sh); they define fail MESSAGE.
#
# wait_for_overlay PID WINDOW TEST WHAT: takes shots of the window WINDOW (as shot.xwd) until the
# overlay's lines read off it (overlay_text.py), in $lines, pass TEST, a command; at most 120 s,
# and fails at once when the process PID has ended.
# overlay_position_near SECONDS: the position on the overlay's first line (m:ss.mmm) is within a
# frame (1/60 s) of SECONDS.
# overlay_paused: the overlay says the soundtrack is paused.
overlay_text=$(dirname "${BASH_SOURCE[0]}")/overlay_text.py
lines=""

wait_for_overlay() {
  local pid=$1 window=$2 test=$3 what=$4 deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    if xwd -id "$window" -silent > shot.xwd 2>/dev/null && lines=$(python3 "$overlay_text" shot.xwd); then
      eval "$test" && { echo "seen: $what: $(head -n 2 <<< "$lines" | tr '\n' '|')"; return 0; }
    fi
    sleep 0.5
  done
  fail "no $what within 120 s; the overlay read: $lines"
}

overlay_position_near() {
  python3 -c 'import sys; m, s = sys.argv[1].split()[0].split(":"); sys.exit(abs(int(m) * 60 + float(s) - float(sys.argv[2])) > 1 / 60)' \
    "$(head -n 1 <<< "$lines")" "$1"
}

overlay_paused() { [[ $(head -n 1 <<< "$lines") == *PAUSED* ]]; }

# Pauses the soundtrack with Space, sent to WINDOW after moving the pointer to (X, Y) in it, unless
# the overlay says it is paused already (as at the soundtrack's end): pause_with_space PID WINDOW X Y.
pause_with_space() {
  local pid=$1 window=$2 x=$3 y=$4
  for _ in 1 2 3; do
    wait_for_overlay "$pid" "$window" true "the overlay"
    overlay_paused && return 0
    xdotool mousemove --window "$window" "$x" "$y" key space
    sleep 2
  done
  wait_for_overlay "$pid" "$window" overlay_paused "the soundtrack paused"
}
