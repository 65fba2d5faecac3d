# Sourced by the wine tests (smoke-run.sh, edit-run.sh).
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

# What the scripts share about the program under test: run_pid (its process while it runs),
# run_dir (where its stdout and stderr files are), program_name and test_name (for messages), and
# scratch (a folder removed on the way out).
run_pid=""
end_session() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  xdotool keyup Escape 2>/dev/null
  stop_wine
  rm -rf "$scratch"
}
fail() {
  echo "$test_name: FAILED: $*"
  for f in stdout stderr; do [ -s "$run_dir/$f" ] && { echo "--- $program_name $f:"; cat "$run_dir/$f"; }; done
  exit 1
}
