// The beat grid where the build has no aubio (Windows): no steady beat, ever.
#include "beat_grid.h"

BeatGrid findBeatGrid(const std::vector<float>&, int) { return {}; }
