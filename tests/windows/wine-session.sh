# Sourced by the wine tests (smoke-run.sh, edit-run.sh, broken-files.sh).
#
# start_wine_session OUT_DIR HOME: a wine session is bound to the X display it started on, so the
# run gets a prefix of its own in OUT_DIR, and its server is stopped now and by stop_wine, so that
# no session outlives the private X server. Without a sound device the filter graph cannot render
# a file: HOME becomes the process's home with a null ALSA device (wine reads it from $HOME; the
# prefix stays the build's).
start_wine_session() {
  export KYLA_WINEPREFIX=$1/wine-prefix
  stop_wine
  mkdir -p "$1" "$2"
  printf 'pcm.!default { type null }\n' > "$2/.asoundrc"
  export HOME=$2
}
stop_wine() { WINEPREFIX=$KYLA_WINEPREFIX wineserver -k 2>/dev/null; }

# start_edit_window WINE_RUN KYLA_EDIT_EXE: starts kyla-edit.exe in a 960x540 window, with its
# output in stdout and stderr in the current folder, and waits at most 120 s for the window; sets
# run_pid and window, or fails.
start_edit_window() {
  "$1" "$2" --window 960x540 > stdout 2> stderr &
  run_pid=$!
  window=""
  local deadline=$((SECONDS + 120))
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    kill -0 "$run_pid" 2>/dev/null || fail "kyla-edit.exe ended before its window opened"
    window=$(xdotool search --onlyvisible --name '^kyla-edit$' 2>/dev/null | head -n 1)
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window named kyla-edit within 120 s"
}

# The scripts set what tests/system/session.sh needs to know of the program under test (run_pid,
# run_dir, program_name, test_name, scratch); its end_session also stops the wine session.
. "$(dirname "${BASH_SOURCE[0]}")/../system/session.sh"
run_pid=""
session_cleanup() { stop_wine; }
