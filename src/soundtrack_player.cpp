#include "soundtrack_player.h"

#include <algorithm>
#include <cstdio>

namespace {
// Asks for a level below the media layer's range (kMediaVolumeSilence is -10000): the layer
// refuses it and the soundtrack keeps playing at full volume. Out of range on purpose: the demo
// has always made this request and played at full volume, and "correcting" it to a level in range
// would change how loud the soundtrack plays. Its result is not consulted.
constexpr long kVolumeRequest = -90000;
}  // namespace

MediaResult SoundtrackPlayer::open(const char* fileName) {
  release();  // a second open replaces the graph rather than leaving the first one playing
  playing = false;
  graph = mediaCreateGraph();
  mediaPutVolume(graph, kVolumeRequest);

  const MediaResult rendered = mediaRenderFile(graph, fileName);
  std::fputs(rendered == kMediaOk ? "Song succesfully rendered!\n" : "mp3 rendering failed :(\n", stdout);
  std::fflush(stdout);

  duration = 0;
  mediaGetLength(graph, &duration);
  mediaSetPosition(graph, 0);
  stop();
  return rendered;
}

int SoundtrackPlayer::play() {
  mediaRun(graph);
  playing = true;
  return 0;
}

int SoundtrackPlayer::stop() {
  mediaStop(graph);
  playing = false;
  return 0;
}

int SoundtrackPlayer::toggle() {
  playing = !playing;
  return playing ? play() : stop();
}

int SoundtrackPlayer::seek(double seconds) {
  const double clamped = std::max(0.0, std::min(duration, seconds));
  if (playing) mediaStop(graph);
  mediaSetPosition(graph, clamped);
  if (playing) mediaRun(graph);
  return 0;
}

double SoundtrackPlayer::position() {
  double seconds = 0;
  mediaGetPosition(graph, &seconds);
  return seconds;
}

void SoundtrackPlayer::release() {
  mediaDestroyGraph(graph);
  graph = nullptr;
}
