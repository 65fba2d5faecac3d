// The soundtrack's tempo and beats as a regular grid (BeatGrid, music_rows.h), for kyla-edit's
// timeline strip: aubio's tempo estimate refined on aubio's onsets. Kept apart from the rest of
// the music analysis so that only the programs that draw the grid depend on aubio; they hand
// findBeatGrid to the analysis (music_analysis.h).
//
// Depends on aubio. The Windows build has a stand-in that finds no beat.
#pragma once

#include <vector>

#include "music_rows.h"

// The grid of the samples (mono, at rate Hz); not steady when there are too few onsets on a
// regular grid, or they fall on too few of its beats.
BeatGrid findBeatGrid(const std::vector<float>& samples, int rate);
