# Sourced by the tests that end a windowed program with Escape (sent with xdotool).
#
# end_with_escape PID LIMIT [XDOTOOL_ARGS...]: runs `xdotool XDOTOOL_ARGS... keydown Escape` (the
# arguments point the key at a window) and holds the key until the process PID, a child of the
# calling shell, has ended (a frame can take seconds on a software renderer), at most LIMIT
# seconds; then releases it. Sets escape_status to the process's exit status (124 when it still
# runs) and escape_seconds to how long it took.
end_with_escape() {
  local pid=$1 limit=$2
  shift 2
  xdotool "$@" keydown Escape
  local at=$SECONDS
  while kill -0 "$pid" 2>/dev/null && [ $((SECONDS - at)) -lt "$limit" ]; do sleep 0.2; done
  xdotool keyup Escape
  escape_seconds=$((SECONDS - at))
  if kill -0 "$pid" 2>/dev/null; then
    escape_status=124
  else
    wait "$pid"
    escape_status=$?
  fi
}
