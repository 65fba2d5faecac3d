// A check of the SDL backend on a real X server, driven by sdl-keys.sh: a key held down reads down
// on every query, not only on the first after the press, and presses that come during a slow frame
// are all queued. Prints what it saw; exits 0 when it holds.
#include <cstdio>

#include "demo.h"

int main() {
  if (!platformOpenDisplay(displayMode)) return 1;
  std::printf("ready\n");
  std::fflush(stdout);

  bool seen = false;
  for (int wait = 0; wait < 3000 && !seen; ++wait) {
    platformPollEvent();
    seen = platformKeyDown(Key::S);
    if (!seen) platformSleep(10);
  }
  if (!seen) {
    std::printf("FAIL: S was never seen\n");
    return 1;
  }
  int down = 0;
  for (int query = 0; query < 20; ++query) {
    platformSleep(10);
    platformPollEvent();
    down += platformKeyDown(Key::S);
  }
  std::printf("S held: read down on %d of 20 queries\n", down);

  // A slow frame: S is let go and tapped twice while nothing is polled. The press that held it and
  // both taps are queued; the held key's repeats are not.
  std::printf("slow frame\n");
  std::fflush(stdout);
  platformSleep(3000);
  platformPollEvent();
  int presses = 0;
  Key key{};
  while (platformKeyPress(&key)) presses += key == Key::S;
  std::printf("S pressed: %d presses queued of 3\n", presses);
  return down == 20 && presses == 3 ? 0 : 1;
}
