// The media layer: a playback graph for one sound file, with what the soundtrack player needs of
// it: render the file, run and stop, read the length and the position, move the position, and a
// volume request. How the platform's graph is built (interfaces, references, its own time format
// and name encoding) stays inside the backend.
//
// Times are seconds from the file's start, as doubles: the demo's own unit, which each backend
// converts to its platform's at its edge. File names are UTF-8.
// Results are 0 for success and negative values for failures that mediaDescribeResult() puts
// into words; a backend maps its own codes onto these.
//
// Backends: media_gstreamer.cpp (Linux; plays silently in real time when the machine has no audio
// output), media_dshow.cpp (Windows) and the tests' fake. All calls come from one thread; the
// backend may stream on threads of its own.
#pragma once

#include <cmath>

struct MediaGraph;

using MediaResult = long;
inline constexpr MediaResult kMediaOk = 0;
inline constexpr MediaResult kMediaNotFound = -1;       // no such file
inline constexpr MediaResult kMediaAccessDenied = -2;   // exists but cannot be read
inline constexpr MediaResult kMediaIsDirectory = -3;    // a directory, not a file
inline constexpr MediaResult kMediaNotAudio = -4;       // no audio stream could be decoded from it
inline constexpr MediaResult kMediaTimedOut = -5;       // the graph did not get ready in time
inline constexpr MediaResult kMediaInvalidArg = -6;     // an argument outside its range
inline constexpr MediaResult kMediaNotReady = -7;       // no file has been rendered into the graph
inline constexpr MediaResult kMediaNoPlayback = -8;     // the platform's playback could not be started
inline constexpr MediaResult kMediaNotRegularFile = -9; // a pipe, device or socket, not a file
inline constexpr MediaResult kMediaPartlyRendered = -10; // some of the file's streams cannot be played

// Creates an empty graph. Never null: a graph that the platform could not make fails its render
// with kMediaNoPlayback, and then answers as a graph that nothing was rendered into.
MediaGraph* mediaCreateGraph();
// Releases the graph; its playback ends with it. Null is ignored.
void mediaDestroyGraph(MediaGraph* graph);

// Builds the graph that plays the file (a UTF-8 name) and waits until it is ready to play, or has
// failed. One file per graph.
MediaResult mediaRenderFile(MediaGraph* graph, const char* fileName);

MediaResult mediaRun(MediaGraph* graph);
MediaResult mediaStop(MediaGraph* graph);  // pauses; the position is kept

MediaResult mediaGetLength(MediaGraph* graph, double* seconds);
MediaResult mediaGetPosition(MediaGraph* graph, double* seconds);
MediaResult mediaSetPosition(MediaGraph* graph, double seconds);  // absolute; the end is kept

// Volume in hundredths of a decibel, kMediaVolumeSilence to kMediaVolumeFull; outside that range
// the request is refused with kMediaInvalidArg and the volume stays as it was. May come before the
// render.
MediaResult mediaPutVolume(MediaGraph* graph, long volume);
inline constexpr long kMediaVolumeSilence = -10000;
inline constexpr long kMediaVolumeFull = 0;

// The factor by which a volume in range scales the samples, for backends whose output takes one.
inline double mediaVolumeGain(long volume) { return std::pow(10.0, static_cast<double>(volume) / 2000.0); }

// A short phrase for a result, such as "no such file".
inline const char* mediaDescribeResult(MediaResult result) {
  switch (result) {
    case kMediaOk: return "no error";
    case kMediaNotFound: return "no such file";
    case kMediaAccessDenied: return "permission denied";
    case kMediaIsDirectory: return "is a directory";
    case kMediaNotAudio: return "no audio stream could be decoded from it";
    case kMediaTimedOut: return "the media graph did not get ready in time";
    case kMediaInvalidArg: return "invalid argument";
    case kMediaNotReady: return "nothing has been rendered into the graph";
    case kMediaNotRegularFile: return "not a regular file";
    case kMediaNoPlayback: return "the system's media playback could not be started";
    case kMediaPartlyRendered: return "only part of it could be played (a stream in it has no decoder)";
    default: return "the media graph failed";
  }
}
