# Sourced by the tests of kyla-edit in a window (edit-live.sh, edit-strip.sh), on the X server in
# $DISPLAY.
#
# start_edit_session NAME KYLA_EDIT SOURCE_DIR SOUNDTRACK: makes a scratch copy of the shader tree
# with the soundtrack beside its build folder, starts `kyla-edit --window 960x540` there (its
# standard output and error in the build folder), and waits for its window. Sets scratch, edit_pid,
# window and check (window_check.py); the session ends with the test's shell.
# save_shader FILE TEXT: saves a shader as editors do, through a temporary file renamed over it.
# wait_for WHAT SIZE RULE...: waits until a shot of the window (shot.xwd) passes window_check.py.
# fail MESSAGE: says what failed, shows kyla-edit's output, and exits 1.
start_edit_session() {
  test_name=$1
  local kyla_edit source_dir soundtrack
  kyla_edit=$(readlink -f "$2") source_dir=$(readlink -f "$3") soundtrack=$(readlink -f "$4")
  check=$source_dir/tests/system/window_check.py
  . "$source_dir/tests/system/end-with-escape.sh"
  scratch=$(mktemp -d)
  edit_pid=""
  trap end_edit_session EXIT
  mkdir -p "$scratch/src" "$scratch/build"
  cp -r "$source_dir/src/shaders" "$scratch/src/"
  ln -s "$soundtrack" "$scratch/build/brimvale-tarnel.wav"
  cd "$scratch/build" || exit 1

  "$kyla_edit" --window 960x540 > stdout 2> stderr &
  edit_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^kyla-edit$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$edit_pid" 2>/dev/null || fail "kyla-edit ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window named kyla-edit within 30 s"
}

end_edit_session() {
  [ -n "$edit_pid" ] && kill "$edit_pid" 2>/dev/null && wait "$edit_pid" 2>/dev/null
  xdotool keyup Escape keyup Tab keyup shift mouseup 1 2>/dev/null
  rm -rf "$scratch"
}

fail() {
  echo "$test_name: FAILED: $*"
  for f in stdout stderr; do [ -s "$scratch/build/$f" ] && { echo "--- kyla-edit $f:"; cat "$scratch/build/$f"; }; done
  exit 1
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
