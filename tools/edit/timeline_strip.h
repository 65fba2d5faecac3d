// The timeline strip along the bottom of kyla-edit's window, shown and hidden with the overlay
// (Tab): the whole soundtrack from 0 to its length, with its waveform (waveform.h), the demo's
// marks from the timeline table, labelled, the music's beat and bar lines under them once the
// analysis has found a steady beat (or a note that it found none), the A-B loop shaded, the
// position as a cursor and time labels, on a dark band that reads over any frame. It is drawn into the window after the frame,
// never into the render targets, and only over its own band.
//
// The mouse on it: a click seeks there; a drag scrubs, the picture following; a drag with Shift
// sets the A-B loop over the span dragged (a Shift-click without a span leaves the loop as it is),
// its ends on the nearest beats when there is a beat grid; with Alt too, where they were dropped.
// A press elsewhere in the window does nothing to the demo.
//
// The strip spans the window's width: column x of a window W pixels wide shows the times from
// x * length / W up to (x + 1) * length / W, and a click on it means the first of them.
//
// Depends on the platform layer's mouse events and drawable size, window_draw.h and the player.
#pragma once

#include <string>
#include <vector>

#include "edit_frame.h"
#include "music_rows.h"
#include "soundtrack_player.h"
#include "window_draw.h"

// The strip's rows in a window, in window pixels from the top. Text is drawn at textScale window
// pixels per font pixel: 1 in small windows, 2 from 1280x720 up.
struct StripLayout {
  int top;  // the band's first row; it reaches the window's bottom
  int textScale;
  int lineHeight;  // one row of labels
  int waveTop;     // the waveform's rows; the marks' labels are above, the time labels below
  int waveHeight;
};
inline constexpr int kMarkLabelRows = 3;

StripLayout stripLayout(WindowSize window);

// The time that window column x stands for, clamped to [0, length].
double stripSecondsAt(int x, int windowWidth, double lengthSeconds);
// The column that shows a time, clamped to the window.
int stripColumnOf(double seconds, int windowWidth, double lengthSeconds);

// Where a mark of the timeline is drawn: its line's column, and its label's row (0 at the top; -1
// when no row has room for it, so only the line is drawn) and left edge.
struct PlacedMark {
  const char* label;
  int column;
  int row;
  int labelX;
};
// The marks within the soundtrack's length, each label beside its line (right of it, or left of it
// at the window's right edge) in the first row where it overlaps no other label.
std::vector<PlacedMark> placeMarks(WindowSize window, double lengthSeconds);

// A beat of the grid, and whether it starts a bar.
struct GridBeat {
  double seconds;
  bool bar;
};
// The grid's beats within [0, length]; none when it is not steady.
std::vector<GridBeat> gridBeats(const BeatGrid& grid, double lengthSeconds);
// The grid's beat nearest the time, within [0, length]; the time itself when the grid is not
// steady.
double snapToBeat(double seconds, const BeatGrid& grid, double lengthSeconds);
// The tempo as the overlay names it ("105.0 bpm"), "no steady beat", or "" while there is no
// analysis.
std::string tempoText(const MusicAnalysis* analysis);

// Acts on the frame's mouse events that are on the strip while it is shown: a click or a drag
// seeks (once per frame, to the latest place), a Shift-drag sets the loop on release, its ends
// snapped to the published analysis's beats unless Alt is held.
void applyStripMouse(Transport& transport, SoundtrackPlayer& player, const std::vector<MouseEvent>& events);

// Draws the strip for a frame at `seconds`; peaks holds one per column, or none while the
// waveform is not ready; the beat grid is the published analysis's, none before there is one.
// Expects framebuffer 0 bound with a viewport of the whole window.
void drawTimelineStrip(const Transport& transport, const std::vector<float>& peaks, double seconds,
                       double lengthSeconds, WindowSize window);
