# Sourced by the tests that run kyla-edit in a window on the X server in $DISPLAY.
#
# edit_session NAME SOURCE_DIR SOUNDTRACK: a scratch copy of the shader tree (src/shaders/) with
#   the soundtrack in its build/, which becomes the working directory; sets scratch, and the EXIT
#   trap that stops kyla-edit by its PID and removes the tree (session.sh's end_session). fail
#   says NAME: FAILED and shows kyla-edit's output.
# start_edit KYLA_EDIT ARGS...: starts it there (output to stdout and stderr) and sets edit_pid and
#   window once its window is there.
# save_shader FILE TEXT: saves a shader of the scratch tree as editors do, through a temporary
#   file renamed over it.
# wait_for WHAT SIZE RULE...: waits until a screenshot of the window passes window_check.py.
# wait_line LINE [COUNT [SECONDS]]: waits until kyla-edit's standard output holds LINE COUNT times
#   (default once), at most SECONDS (default 60).
. "$(dirname "${BASH_SOURCE[0]}")/end-with-escape.sh"
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
# The scripts know kyla-edit's process as edit_pid; session.sh's run_pid is the same variable.
declare -n run_pid=edit_pid

edit_session() {
  test_name=$1 program_name=kyla-edit check=$2/tests/system/window_check.py
  scratch=$(mktemp -d)
  run_dir=$scratch/build
  edit_pid=""
  trap end_session EXIT
  mkdir -p "$scratch/src" "$scratch/build"
  cp -r "$2/src/shaders" "$scratch/src/"
  ln -s "$3" "$scratch/build/brimvale-tarnel.wav"
  cd "$scratch/build" || exit 1
}

start_edit() {
  "$@" > stdout 2> stderr &
  edit_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^kyla-edit$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$edit_pid" 2>/dev/null || fail "kyla-edit ended before its window opened"
    sleep 0.1
  done
  fail "no window named kyla-edit within 30 s"
}

save_shader() {
  printf '%s' "$2" > "$scratch/src/shaders/.$1.tmp" && mv "$scratch/src/shaders/.$1.tmp" "$scratch/src/shaders/$1"
}

# Waits until the window's picture passes the check (a frame takes seconds on llvmpipe).
report=""
wait_for() {
  local what=$1 size=$2
  shift 2
  local deadline=$((SECONDS + 180))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$edit_pid" 2>/dev/null || fail "kyla-edit ended while waiting for $what"
    if xwd -id "$window" -silent > shot.xwd 2>/dev/null; then
      report=$(python3 "$check" shot.xwd "$size" "$@") && { echo "seen: $what"; return 0; }
    fi
    sleep 0.5
  done
  fail "no $what within 180 s: $report"
}

wait_line() {
  local line=$1 count=${2:-1} deadline=$((SECONDS + ${3:-60}))
  until [ "$(grep -cF -- "$line" stdout)" -ge "$count" ]; do
    kill -0 "$edit_pid" 2>/dev/null || fail "kyla-edit ended while waiting for '$line'"
    [ $SECONDS -lt $deadline ] || fail "no '$line' on standard output"
    sleep 0.2
  done
  echo "seen: $line"
}
