#!/usr/bin/env bash
# Writes the media test's broken files with ffmpeg into OUT_DIR (a WAV whose data chunk claims
# twice what the file holds, a FLAC and an Ogg Vorbis cut in the middle of a frame, the first frame
# of an MP3 followed by noise, a file of zero bytes) and runs TEST_EXE there under wine, in a wine
# session of its own with a null ALSA device (DirectShow renders a file only with a sound device).
#
# usage: broken-files.sh WINE_RUN TEST_EXE OUT_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: broken-files.sh WINE_RUN TEST_EXE OUT_DIR" >&2; exit 2; }
wine_run=$(readlink -f "$1") test_exe=$(readlink -f "$2") out_dir=$(readlink -f "$3")
stop_wine() { WINEPREFIX=$KYLA_WINEPREFIX wineserver -k 2>/dev/null || true; }
export KYLA_WINEPREFIX=$out_dir/wine-prefix
stop_wine
trap stop_wine EXIT
mkdir -p "$out_dir/home" "$out_dir/files"
printf 'pcm.!default { type null }\n' > "$out_dir/home/.asoundrc"
export HOME=$out_dir/home
cd "$out_dir/files"
rm -f ./*

# tone NAME SECONDS FFMPEG_OPTIONS...: a quiet 440 Hz stereo tone at 44.1 kHz.
tone() {
  local name=$1 seconds=$2
  shift 2
  ffmpeg -v error -nostdin -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
    -af volume=0.1 -ac 2 "$@" "$name"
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

"$wine_run" "$test_exe"
