#!/usr/bin/env bash
# Fuzzes every input from outside with libFuzzer (the fuzz preset: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; the targets are in tests/fuzz/):
#   scripts/fuzz.sh [SECONDS] [TARGET...]   each target over its corpus, then SECONDS more (default 30)
#   scripts/fuzz.sh --coverage [TARGET...]  clang's source-based coverage of each target's own code
#                                           reached by its corpus (the seeds and what runs added)
# The targets: wav, capture_options, edit_options, numbers, page_parameters, shader_text,
# shader_log, link (all by default). The seeds in tests/fuzz/corpus/TARGET/ are read first; a run keeps
# what it adds in build-fuzz/corpus/TARGET/ for the next one. An input that fails (a crash, a
# sanitizer's report, a broken check, more than a second, an allocation over 64 MB) is written to
# build-fuzz/findings/ and the target counts as failed; a timeout is first run again alone, since
# on a loaded machine the one-second alarm can ring for an input that takes a millisecond. The
# runs are nice'd: the machine may be shared. Ends with a table of the targets and exits 1 when
# any failed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"

all_targets=(wav capture_options edit_options numbers page_parameters shader_text shader_log link)
coverage=0
seconds=30
if [ "${1:-}" = --coverage ]; then
  coverage=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("${all_targets[@]}")
[ "$#" -eq 0 ] || targets=("$@")
for target in "${targets[@]}"; do
  if [[ " ${all_targets[*]} " != *" $target "* ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS | --coverage] [TARGET...]: no target '$target' (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

# The dictionary each target mutates with, and the code that is its own (for --coverage).
dictionary() {
  case $1 in
    wav) echo tests/fuzz/wav.dict ;;
    capture_options | edit_options | numbers) echo tests/fuzz/options.dict ;;
    page_parameters) echo tests/fuzz/page.dict ;;
    link) echo tests/fuzz/link.dict ;;
  esac
}
own_code() {
  case $1 in
    wav) echo tools/wav/wav_file.cpp ;;
    capture_options) echo tools/capture/capture_options.cpp tools/options/options.cpp src/frame_schedule.cpp ;;
    edit_options) echo tools/edit/edit_options.cpp tools/options/options.cpp src/render_scale.cpp ;;
    numbers) echo src/frame_schedule.cpp tools/options/options.cpp src/render_scale.cpp ;;
    page_parameters) echo tools/web/page_parameters.cpp ;;
    shader_text) echo src/text_file.cpp ;;
    shader_log) echo src/shader_log.cpp ;;
    link) echo tools/web/shader_link.cpp ;;
  esac
}

install_deps fuzz || exit 1
# A smaller quarantine than ASan's 256 MB: the targets free little, and recycling a large one
# stalls a run long enough to look like a hang.
export ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=1
flags=(-timeout=1 -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1)

if [ "$coverage" = 1 ]; then
  configure_and_build fuzz-coverage >/dev/null || exit 1
  profiles=build-fuzz-coverage/profiles
  rm -rf "$profiles" && mkdir -p "$profiles"
  for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    LLVM_PROFILE_FILE="$profiles/$target.profraw" nice -n 10 "build-fuzz-coverage/tests/fuzz/${target}_fuzz" \
      -runs=0 "${flags[@]}" "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >/dev/null 2>&1 ||
      { echo "fuzz: $target fails on its corpus; run scripts/fuzz.sh $target" >&2; exit 1; }
    llvm-profdata-14 merge -sparse "$profiles/$target.profraw" -o "$profiles/$target.profdata"
    echo "=== $target"
    # Function by function, over the target's own files; the build records their paths through
    # its folder, which the equivalence maps back to the project's.
    # shellcheck disable=SC2046
    llvm-cov-14 report "build-fuzz-coverage/tests/fuzz/${target}_fuzz" -instr-profile="$profiles/$target.profdata" \
      -path-equivalence="$PWD/build-fuzz-coverage/..,$PWD" -Xdemangler=c++filt -show-functions \
      $(for file in $(own_code "$target"); do echo "$PWD/$file"; done) | grep -v -- '^---'
  done
  exit 0
fi

configure_and_build fuzz >/dev/null || exit 1
mkdir -p build-fuzz/findings
rows=() failed=0
for target in "${targets[@]}"; do
  binary=build-fuzz/tests/fuzz/${target}_fuzz
  work=build-fuzz/corpus/$target
  log=build-fuzz/findings/$target.log
  mkdir -p "$work"
  dict=$(dictionary "$target")
  echo "=== $target: the corpus, then $seconds s" >&2
  rm -f build-fuzz/findings/"$target"-*
  nice -n 10 "$binary" "${flags[@]}" ${dict:+-dict="$dict"} -max_total_time="$seconds" \
    -artifact_prefix="build-fuzz/findings/$target-" "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  result=passed
  if [ "$status" -ne 0 ]; then
    finding=$(ls -t build-fuzz/findings/"$target"-* 2>/dev/null | head -1)
    if [[ "$finding" == *-timeout-* ]] && nice -n 10 "$binary" "${flags[@]}" "$finding" >/dev/null 2>&1; then
      result="passed (a timeout under load did not repeat alone: $finding)"
    else
      result="FAILED: ${finding:-see $log}"
      failed=1
      grep -m 3 -E "ERROR|runtime error|Assertion" "$log" >&2
    fi
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rows+=("$(printf '%-16s %12s %10s  %s' "$target" "${runs:-?}" "${rate:-?}" "$result")")
done

echo
printf '%-16s %12s %10s  %s\n' target executions "per second" result
printf '%s\n' "${rows[@]}"
exit "$failed"
