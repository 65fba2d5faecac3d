# Sourced by the session helpers of the tests that run a program in a window and read its output
# (edit-session.sh, and under wine tests/windows/wine-session.sh). The sourcing script sets
# test_name and program_name (for messages), run_dir (the folder of the program's stdout and
# stderr files), scratch (a folder removed on the way out) and run_pid (the program's process while
# it runs, "" once it has ended); it may define session_cleanup, run on the way out.
#
# end_session: the EXIT trap. Stops the program by its PID, releases the keys and the button a test
#   may be holding, runs session_cleanup and removes scratch.
# fail MESSAGE...: says TEST_NAME: FAILED: MESSAGE and shows the program's output; exits 1.
end_session() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
  xdotool keyup Escape keyup Tab keyup shift mouseup 1 2>/dev/null
  declare -F session_cleanup > /dev/null && session_cleanup
  rm -rf "$scratch"
}

fail() {
  echo "$test_name: FAILED: $*"
  for f in stdout stderr; do [ -s "$run_dir/$f" ] && { echo "--- $program_name $f:"; cat "$run_dir/$f"; }; done
  exit 1
}
