#!/usr/bin/env bash
# Builds the release archive and checks it: kyla/ holding kyla.exe and kyla-edit.exe (the ones
# just built), the soundtrack (a RIFF WAVE file), with MUSIC ON its music analysis, and kyla.txt,
# nothing else.
# usage: check-release.sh BUILD_DIR KYLA_EXE KYLA_EDIT_EXE [MUSIC]
set -euo pipefail
build_dir=$1 kyla_exe=$2 kyla_edit_exe=$3 music=${4:-OFF}
cmake --build "$build_dir" --target release >/dev/null
zip=$build_dir/kyla-windows.zip
listing=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
expected="kyla/brimvale-tarnel.wav kyla/kyla-edit.exe kyla/kyla.exe kyla/kyla.txt "
[ "$music" = ON ] && expected="kyla/brimvale-tarnel.music $expected"
[ "$listing" = "$expected" ] || { if [ "$music" = ON ]; then
  [ "$(head -c 8 "$scratch/kyla/brimvale-tarnel.music")" = KYLAMUSC ] || { echo "check-release: the music file is not one"; exit 1; }
fi
echo "check-release: $zip holds: $listing; expected: $expected"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip")
for exe in "$kyla_exe" "$kyla_edit_exe"; do
  name=$(basename "$exe")
  cmp -s "$scratch/kyla/$name" "$exe" || { echo "check-release: $name in the archive is not the built one"; exit 1; }
done
[ "$(head -c 4 "$scratch/kyla/brimvale-tarnel.wav")" = RIFF ] || { echo "check-release: the soundtrack is not a WAV file"; exit 1; }
if [ "$music" = ON ]; then
  [ "$(head -c 8 "$scratch/kyla/brimvale-tarnel.music")" = KYLAMUSC ] || { echo "check-release: the music file is not one"; exit 1; }
fi
echo "check-release: $zip holds kyla.exe, kyla-edit.exe, brimvale-tarnel.wav ($(stat -c %s "$scratch/kyla/brimvale-tarnel.wav") bytes), music $music and kyla.txt"
