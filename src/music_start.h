// How a program starts the music for its shaders' sound textures: the soundtrack's analysis, on a
// worker, published when it is there (music_rows.h). On Linux the analysis is computed
// (music_analysis.h); where the build cannot compute it (the web page, Windows) it is read from the
// file that the Linux build wrote beside the soundtrack (music_file.h).
// Depends on music_rows.h only, so that every build can include it.
#pragma once

#include <vector>

#include "music_rows.h"

// Finds the beat grid of mono samples at a rate, such as findBeatGrid (beat_grid.h).
using BeatFinder = BeatGrid (*)(const std::vector<float>& samples, int rate);

// Decodes the sound file (a UTF-8 name) on a worker thread, mixed down to mono, analyses it and
// publishes the rows. When it cannot be decoded, says why in one line on standard error, naming
// the program, and publishes nothing: the textures stay silent. A second call replaces the first's
// worker; the last one is stopped and joined at exit. With findBeats the analysis has a beat grid.
// Where the build cannot analyse (the web page, Windows), it reads the analysis that the Linux
// build wrote beside the soundtrack (music_file.h) in the same way, and the grid is the file's.
void startMusicAnalysis(const char* fileName, const char* program, BeatFinder findBeats = nullptr);

// The web page's: waits, giving the browser its thread, until the analysis that startMusicAnalysis
// fetches is published or refused, so that the page's test frame shows its music as
// kyla-capture's does.
void waitForMusicAnalysis();
