// The music analysis where the build has no FFT library (Windows): no worker, so the shaders'
// sound textures stay silent (the README says so, rather than a line at every start).
#include "music_analysis.h"

void startMusicAnalysis(const char*, const char*, BeatFinder) {}
