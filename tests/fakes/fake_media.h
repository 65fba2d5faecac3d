// Test control over the fake media layer (fake_media.cpp): one scripted graph that records the
// calls made on it and reports the length and positions the test sets.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/media.h"

struct FakeMedia {
  MediaResult renderResult = kMediaOk;
  double duration = 0;             // seconds
  double position = 0;             // what the next position query reports when no script is left
  std::deque<double> positionScript;  // consumed one per position query, before `position`
  bool running = false;
  long volume = 0;                 // last accepted volume
  std::vector<std::string> calls;  // "run", "stop", seekCall(seconds), "volume <v>", "render", ...
  int liveGraphs = 0;              // created and not yet destroyed
};

FakeMedia& fakeMedia();
void resetFakeMedia();
// The call a seek records: "seek " and the seconds in their shortest exact form, such as "seek 2.5".
std::string seekCall(double seconds);
