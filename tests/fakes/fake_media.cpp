// A media graph that plays nothing: it records calls and answers from the test's script.
#include "fakes/fake_media.h"

#include <charconv>
#include <string>

// Every created graph is the address of this one object, so handles from separate creations
// compare equal.
struct MediaGraph {};

namespace {
FakeMedia state;
MediaGraph graph;

void record(std::string call) { state.calls.push_back(std::move(call)); }
}  // namespace

FakeMedia& fakeMedia() { return state; }
// Replaces the whole state, so the call log, position script and liveGraphs count all start over.
void resetFakeMedia() { state = FakeMedia{}; }

std::string seekCall(double seconds) {
  char text[32];
  // to_chars without a format writes the shortest text that reads back as the same double, which
  // fits in 32 characters.
  return "seek " + std::string(text, std::to_chars(text, text + sizeof text, seconds).ptr);
}

MediaGraph* mediaCreateGraph() {
  ++state.liveGraphs;
  return &graph;
}
void mediaDestroyGraph(MediaGraph* destroyed) {
  if (!destroyed) return;
  --state.liveGraphs;
  record("destroy");
}

MediaResult mediaRenderFile(MediaGraph*, const char*) {
  record("render");
  return state.renderResult;
}
MediaResult mediaRun(MediaGraph*) {
  record("run");
  state.running = true;
  return kMediaOk;
}
MediaResult mediaStop(MediaGraph*) {
  record("stop");
  state.running = false;
  return kMediaOk;
}
MediaResult mediaGetLength(MediaGraph*, double* seconds) {
  *seconds = state.duration;
  return kMediaOk;
}
MediaResult mediaGetPosition(MediaGraph*, double* seconds) {
  // The script is consumed one value per query and the last value stays in position: a script of
  // {1, 2} answers 1, 2, 2, 2.
  if (!state.positionScript.empty()) {
    state.position = state.positionScript.front();
    state.positionScript.pop_front();
  }
  *seconds = state.position;
  return kMediaOk;
}
MediaResult mediaSetPosition(MediaGraph*, double seconds) {
  record(seekCall(seconds));
  state.position = seconds;
  return kMediaOk;
}
MediaResult mediaPutVolume(MediaGraph*, long volume) {
  // The call is recorded before the range check, so a refused volume such as 5 still appears in
  // calls while volume keeps its old value.
  record("volume " + std::to_string(volume));
  if (volume < -10000 || volume > 0) return kMediaInvalidArg;
  state.volume = volume;
  return kMediaOk;
}
