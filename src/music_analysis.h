// The music analysis behind the shaders' sound textures and kyla-edit's beat grid: from the
// decoded soundtrack (mono samples at a rate) to the rows of music_rows.h, with the spectrum from
// FFTW, and the beat grid from a finder the program hands in (beat_grid.h), or none.
//
// startMusicAnalysis (music_start.h) runs it on a worker thread from the soundtrack's file and
// publishes the result (publishMusicAnalysis); until then, and for good when the file cannot be
// decoded, the frames show silence. Nothing here waits for the worker.
//
// Depends on FFTW (single precision), the sound decoder (platform/sound_decode.h) and the
// standard library's threads.
#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "music_rows.h"
#include "music_start.h"

// The rows of the samples (mono, in [-1, 1], at rate Hz); no beat grid.
MusicAnalysis analyseMusic(const std::vector<float>& samples, int rate);

// What the worker of startMusicAnalysis does, on the caller's thread: publishes the file's
// analysis and returns true, or says why in one line and returns false. Offline programs call it
// so that their first frame already shows the music.
bool publishMusicOf(const char* fileName, const char* program, BeatFinder findBeats = nullptr,
                    std::stop_token stop = {});

// Decodes the file, mixed down to mono, on the caller's thread: true with the samples and their
// rate, or false with reason set (or when stopped through the token).
bool decodeMono(const char* fileName, std::vector<float>& mono, int& rate, std::string& reason,
                std::stop_token stop = {});

// Decodes and analyses on the caller's thread: the analysis, or null with reason set (or when
// stopped through the token).
std::shared_ptr<MusicAnalysis> analyseMusicFile(const char* fileName, std::string& reason, BeatFinder findBeats = nullptr,
                                                std::stop_token stop = {});
