#!/usr/bin/env bash
# Broken sound files under wine, on the X server in $DISPLAY (run it through
# tests/system/with-xvfb.sh). Writes the media test's broken files with ffmpeg into OUT_DIR/files
# (a WAV whose data chunk claims twice what the file holds, a FLAC and an Ogg Vorbis cut in the
# middle of a frame, the first frame of an MP3 followed by noise, a file of zero bytes) and:
# 1. runs TEST_EXE there, which plays each through DirectShow and decodes it for the waveform;
# 2. starts kyla-edit.exe with the cut Vorbis file as its soundtrack, which DirectShow plays and the
#    waveform's decoder (WAV files only) cannot read: its window opens, it says in one line that
#    the strip has no waveform, and it keeps running until Escape ends it with status 0.
#
# usage: broken-files.sh WINE_RUN TEST_EXE KYLA_EDIT_EXE OUT_DIR
set -u
[ $# -eq 4 ] || { echo "usage: broken-files.sh WINE_RUN TEST_EXE KYLA_EDIT_EXE OUT_DIR" >&2; exit 2; }
wine_run=$(readlink -f "$1") test_exe=$(readlink -f "$2") edit_exe=$(readlink -f "$3") out_dir=$(readlink -f "$4")

here=$(dirname "$(readlink -f "$0")")
. "$here/wine-session.sh"
. "$here/../system/end-with-escape.sh"
scratch=$(mktemp -d)
start_wine_session "$out_dir" "$scratch/home"
test_name=broken-files program_name=kyla-edit.exe run_dir=$scratch/edit
trap end_session EXIT

mkdir -p "$scratch/files" "$scratch/edit"
cd "$scratch/files" || exit 1
# tone NAME SECONDS FFMPEG_OPTIONS...: a quiet 440 Hz stereo tone at 44.1 kHz.
tone() {
  local name=$1 seconds=$2
  shift 2
  ffmpeg -v error -nostdin -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
    -af volume=0.1 -ac 2 "$@" "$name" || fail "ffmpeg could not write $name"
}
# keep NAME PERCENT: cuts the file to that share of its size.
keep() { truncate -s $(( $(stat -c %s "$1") * $2 / 100 )) "$1"; }

tone claims-more.wav 2 -c:a pcm_s16le && keep claims-more.wav 50
tone cut.flac 2 -c:a flac && keep cut.flac 60
tone cut.ogg 10 -c:a libvorbis -q:a 3 && keep cut.ogg 60
# 128 kb/s at 44.1 kHz: the first frame is 417 bytes.
tone noise.mp3 1 -c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0
head -c 417 noise.mp3 > noise.part
python3 -c 'import random, sys; random.seed(29); sys.stdout.buffer.write(random.randbytes(65536))' >> noise.part
mv noise.part noise.mp3
: > zero-bytes.wav

"$wine_run" "$test_exe" || fail "the player or the decoder failed a broken file (above)"

cd "$scratch/edit" || exit 1
cp "$scratch/files/cut.ogg" brimvale-tarnel.wav
start_edit_window "$wine_run" "$edit_exe"
deadline=$((SECONDS + 60))
until grep -q "no waveform for 'brimvale-tarnel.wav'" stderr || [ $SECONDS -ge $deadline ]; do sleep 0.5; done
[ "$(grep -c "no waveform" stderr)" -eq 1 ] || fail "not one line saying that there is no waveform"
sleep 3
kill -0 "$run_pid" 2>/dev/null || fail "kyla-edit.exe ended without its waveform"
end_with_escape "$run_pid" 90 mousemove --window "$window" 480 270 click 1
[ $escape_status -eq 124 ] && fail "kyla-edit.exe still runs 90 s after Escape"
run_pid=""
[ $escape_status -eq 0 ] || fail "kyla-edit.exe ended with status $escape_status after Escape (expected 0)"
echo "kyla-edit.exe: $(grep "no waveform" stderr)"
echo "broken-files: passed"
