/*
 * Lays out and draws the timeline strip, and turns the frame's mouse events on it into seeks and
 * A-B loops. stripLayout fixes the band's rows from the window size. stripColumnOf and
 * stripSecondsAt convert between columns and seconds, and the drawing helpers and placeMarks are
 * built on them. drawTimelineStrip paints the band, then the loop shading, beat grid, time lines,
 * waveform, marks and cursor, each layer over the ones before it. applyStripMouse reads the same
 * layout and drawable size, so a press is judged against the band as it is drawn, and it seeks the
 * player at most once per call.
 */
#include "timeline_strip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "timeline.h"

namespace {

// Steps between time labels, the first that leaves room for a label is taken.
constexpr double kTimeLabelSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};
// The fewest pixels between two lines of the beat grid: closer beats are left out, then bars.
constexpr int kGridSpacing = 4;
// Shared by the strip's note in drawBeatGrid and by tempoText, so the strip and the overlay use
// the same words.
constexpr char kNoSteadyBeat[] = "no steady beat";
// Characters of the widest time label ("10:00"), and of room kept between two labels.
constexpr int kTimeLabelCharacters = 5;
constexpr int kLabelGapCharacters = 1;

void setColour(float red, float green, float blue) { setDrawColour(red, green, blue); }
// Used for the whole band and also for the patches under labels, so the patches blend into the
// band.
void setBandColour() { setColour(0.06f, 0.06f, 0.08f); }

// "m:ss" for the time labels.
std::string minutesAndSeconds(double seconds) {
  // Rounds to whole seconds before splitting into minutes and seconds, so 59.6 s reads "1:00" and
  // not "0:60".
  const auto whole = static_cast<long long>(std::lround(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

// A Shift-drag in progress is shaded in place of any loop already set. With only A set, a bar
// textScale pixels wide marks A across the waveform's rows.
void drawLoop(const Transport& transport, const StripLayout& layout, double lengthSeconds, WindowSize window) {
  // Orders the two ends, so a drag to the left shades the same span as one to the right. The +1
  // takes in the last column.
  const auto shade = [&](double from, double to) {
    const int first = stripColumnOf(std::min(from, to), window.width, lengthSeconds);
    const int last = stripColumnOf(std::max(from, to), window.width, lengthSeconds);
    setColour(0.16f, 0.22f, 0.50f);
    fillRect(first, layout.waveTop, last - first + 1, layout.waveHeight, window);
  };
  if (transport.drag == StripDrag::Loop) {
    shade(transport.dragFrom, transport.dragTo);
  } else if (transport.loop == LoopState::Looping) {
    shade(transport.loopA, transport.loopB);
  } else if (transport.loop == LoopState::ASet) {
    setColour(0.40f, 0.55f, 1.0f);
    fillRect(stripColumnOf(transport.loopA, window.width, lengthSeconds), layout.waveTop, layout.textScale,
             layout.waveHeight, window);
  }
}

// One bar per column, centred on the waveform's middle row; silence is that row alone.
void drawWaveform(const std::vector<float>& peaks, const StripLayout& layout, WindowSize window) {
  const int middle = layout.waveTop + layout.waveHeight / 2;
  // One row less than half, so a full peak stays inside the waveform. With waveHeight 45: middle
  // is waveTop+22, reach 21, and a peak of 1 fills rows waveTop+1 to waveTop+43.
  const int reach = layout.waveHeight / 2 - 1;
  setColour(0.35f, 0.75f, 0.95f);
  // An empty peaks vector (waveform not ready) draws nothing. Entry x is drawn in window column x.
  for (std::size_t x = 0; x < peaks.size(); ++x) {
    const int half = static_cast<int>(std::lround(std::clamp(peaks[x], 0.0f, 1.0f) * static_cast<float>(reach)));
    fillRect(static_cast<int>(x), middle - half, 1, 2 * half + 1, window);
  }
}

// A faint line through the waveform at each step, and the step's time under it.
void drawTimeLabels(const StripLayout& layout, double lengthSeconds, WindowSize window) {
  const int s = layout.textScale;
  const int room = textWidth(kTimeLabelCharacters + kLabelGapCharacters, s);
  // The largest step is the fallback when no step leaves room, as with a very long soundtrack in a
  // narrow window.
  double step = kTimeLabelSteps[std::size(kTimeLabelSteps) - 1];
  for (double candidate : kTimeLabelSteps) {
    // Takes the first step whose spacing in pixels reaches room. With room 72, a 60 s soundtrack
    // in a 960-pixel window gives 16 pixels a second: 1 and 2 give 16 and 32 and fail, and 5 gives
    // 80 and is taken.
    if (candidate * window.width / lengthSeconds >= room) {
      step = candidate;
      break;
    }
  }
  const int labelTop = layout.waveTop + layout.waveHeight + s;
  // Lines fall at each multiple of the step, up to and including the length.
  for (double t = 0; t <= lengthSeconds; t += step) {
    const int column = stripColumnOf(t, window.width, lengthSeconds);
    setColour(0.20f, 0.20f, 0.24f);
    fillRect(column, layout.waveTop, 1, layout.waveHeight, window);
    const std::string label = minutesAndSeconds(t);
    // A label that would run past the right edge is dropped, but its line is still drawn.
    if (column + textWidth(static_cast<int>(label.size()), s) > window.width) continue;
    setColour(0.70f, 0.70f, 0.70f);
    drawString(label, column, labelTop, s, window);
  }
}

// A faint line through the waveform at each beat, a brighter one at each bar, where they are far
// enough apart to tell; without a steady beat, a note at the strip's bottom right says so.
void drawBeatGrid(const MusicAnalysis* analysis, const StripLayout& layout, double lengthSeconds, WindowSize window) {
  // Before there is any analysis, neither a grid nor the note is drawn.
  if (!analysis) return;
  const BeatGrid& grid = analysis->beats;
  if (!grid.steady) {
    const int s = layout.textScale;
    const int width = textWidth(static_cast<int>(std::strlen(kNoSteadyBeat)), s);
    // Right-aligned one scale unit in from the edge, and clamped at 0 in a window narrower than
    // the note.
    const int left = std::max(0, window.width - width - s);
    const int top = layout.waveTop + layout.waveHeight;
    setBandColour();
    // A band-coloured patch under the note, reaching s past the text on each side.
    fillRect(left - s, top, width + 2 * s, layout.lineHeight, window);
    setColour(0.75f, 0.75f, 0.85f);
    drawString(kNoSteadyBeat, left, top + s, s, window);
    return;
  }
  // Pixels per beat. At 120 bpm, 960 columns and 240 s this is 0.5 × 4 = 2. That is under
  // kGridSpacing, so plain beats are dropped, while 4-beat bars (8 pixels apart) are still drawn.
  const double beatColumns = 60.0 / grid.beatsPerMinute * window.width / lengthSeconds;
  const bool beats = beatColumns >= kGridSpacing;
  // When even bars would be closer than kGridSpacing, no grid is drawn at all.
  if (beatColumns * grid.beatsPerBar < kGridSpacing) return;
  for (const GridBeat& beat : gridBeats(grid, lengthSeconds)) {
    if (!beat.bar && !beats) continue;
    if (beat.bar)
      setColour(0.30f, 0.30f, 0.42f);
    else
      setColour(0.16f, 0.16f, 0.22f);
    fillRect(stripColumnOf(beat.seconds, window.width, lengthSeconds), layout.waveTop, 1, layout.waveHeight, window);
  }
}

// Each mark's line reaches from its label's row down through the waveform; the labels go on
// top, each on a patch of the band, so that a line of a later mark does not strike through them.
void drawMarks(const StripLayout& layout, double lengthSeconds, WindowSize window) {
  const int s = layout.textScale;
  // Row 0 of the kMarkLabelRows label rows, which sit directly above the waveform.
  const int labelsTop = layout.waveTop - kMarkLabelRows * layout.lineHeight;
  const std::vector<PlacedMark> marks = placeMarks(window, lengthSeconds);
  setColour(1.0f, 0.65f, 0.20f);
  for (const PlacedMark& mark : marks) {
    // A mark that got no label row (row -1) has its line drawn only through the waveform.
    const int lineTop = mark.row >= 0 ? labelsTop + mark.row * layout.lineHeight : layout.waveTop;
    // The column can be width-1, so the line's start is pulled left to keep its full width s
    // inside the window.
    fillRect(std::min(mark.column, window.width - s), lineTop, s, layout.waveTop + layout.waveHeight - lineTop,
             window);
  }
  for (const PlacedMark& mark : marks) {
    if (mark.row < 0) continue;
    const int top = labelsTop + mark.row * layout.lineHeight;
    const int width = textWidth(static_cast<int>(std::strlen(mark.label)), s);
    setBandColour();
    // The patch starts s left of the text, so the gap before the label is band colour too.
    fillRect(mark.labelX - s, top, width + s, layout.lineHeight, window);
    setColour(1.0f, 0.65f, 0.20f);
    drawString(mark.label, mark.labelX, top + s, s, window);
  }
}

}  // namespace

StripLayout stripLayout(WindowSize window) {
  // Scale 2 only when both the width and the height reach 1280x720. A wide but short window keeps
  // scale 1.
  const int s = window.width >= 1280 && window.height >= 720 ? 2 : 1;
  const int padding = 3 * s;
  const int lineHeight = (kGlyphRows + 2) * s;
  // At least 24 rows, otherwise a twelfth of the height: 90 rows in a 1080-row window.
  const int waveHeight = std::max(24, window.height / 12);
  // Top to bottom: padding, the mark label rows, the waveform, one row for the time labels,
  // padding.
  const int height = padding + kMarkLabelRows * lineHeight + waveHeight + lineHeight + padding;
  // In a window shorter than the strip the band starts at row 0, and its lower rows run past the
  // bottom.
  const int top = std::max(0, window.height - height);
  // Fields in the order top, textScale, lineHeight, waveTop, waveHeight.
  return {top, s, lineHeight, top + padding + kMarkLabelRows * lineHeight, waveHeight};
}

double stripSecondsAt(int x, int windowWidth, double lengthSeconds) {
  if (windowWidth <= 0) return 0;
  // x is clamped to [0, width] before scaling, so presses past either edge read 0 or the length.
  // Column 480 of 960 over 60 s gives 30 s.
  return std::clamp(x, 0, windowWidth) * lengthSeconds / windowWidth;
}

int stripColumnOf(double seconds, int windowWidth, double lengthSeconds) {
  // A zero, negative or NaN length maps every time to column 0.
  if (!(lengthSeconds > 0) || windowWidth <= 0) return 0;
  // A time read off column x comes back to x despite the rounding of the division.
  const double column = std::floor(seconds * windowWidth / lengthSeconds + 1e-9);
  // The length itself would land on column width. The clamp keeps it on the last column: 60 s in
  // 960 columns gives 960, clamped to 959.
  return static_cast<int>(std::clamp(column, 0.0, static_cast<double>(windowWidth - 1)));
}

std::vector<PlacedMark> placeMarks(WindowSize window, double lengthSeconds) {
  // Uses the same text scale as the drawing, so placements match what drawMarks draws.
  const int s = stripLayout(window).textScale;
  std::array<int, kMarkLabelRows> rowEnds;
  // Each row starts one gap left of 0, so a row's first label fits even at x = 0, since 0 < -gap +
  // gap is false.
  rowEnds.fill(-textWidth(kLabelGapCharacters, s));
  std::vector<PlacedMark> placed;
  // Each row keeps only the right end of its last label. This is enough because the table lists
  // the marks in rising time.
  for (const TimelineMark& mark : kTimelineMarks) {
    if (mark.seconds > lengthSeconds) continue;
    const int column = stripColumnOf(mark.seconds, window.width, lengthSeconds);
    const int width = textWidth(static_cast<int>(std::strlen(mark.label)), s);
    // The label starts 2s right of its line. If it would overrun the window, it ends s left of the
    // line instead, clamped at 0.
    int x = column + 2 * s;
    if (x + width > window.width) x = std::max(0, column - s - width);
    int row = 0;
    while (row < kMarkLabelRows && x < rowEnds[row] + textWidth(kLabelGapCharacters, s)) ++row;
    if (row == kMarkLabelRows) {
      // No row has room: row -1, and the labelX of 0 is unused.
      placed.push_back({mark.label, column, -1, 0});
      continue;
    }
    rowEnds[row] = x + width;
    placed.push_back({mark.label, column, row, x});
  }
  return placed;
}

std::vector<GridBeat> gridBeats(const BeatGrid& grid, double lengthSeconds) {
  std::vector<GridBeat> beats;
  // A grid that is not steady, or has a tempo that is not positive, gives no beats.
  if (!grid.steady || !(grid.beatsPerMinute > 0)) return beats;
  const double period = 60.0 / grid.beatsPerMinute;
  // Counts beats from firstBeat onward and stops at the first past the length. No beats are
  // produced before firstBeat.
  for (int k = 0;; ++k) {
    const double t = grid.firstBeat + k * period;
    if (t > lengthSeconds) break;
    const int fromBar = k - grid.firstBar;
    // The double modulo stays non-negative for beats before firstBar. With 4 beats a bar and
    // firstBar 2, k = 0 gives ((-2 % 4) + 4) % 4 = 2, not a bar, while k = 2, 6 and 10 are bars.
    beats.push_back({t, ((fromBar % grid.beatsPerBar) + grid.beatsPerBar) % grid.beatsPerBar == 0});
  }
  return beats;
}

double snapToBeat(double seconds, const BeatGrid& grid, double lengthSeconds) {
  if (!grid.steady || !(grid.beatsPerMinute > 0)) return seconds;
  const double period = 60.0 / grid.beatsPerMinute;
  // At 120 bpm (period 0.5), with firstBeat 0.2 and seconds 1.0: 0.8 / 0.5 = 1.6 rounds to 2,
  // giving 1.2.
  double beat = grid.firstBeat + std::round((seconds - grid.firstBeat) / period) * period;
  // The nearest beat inside the soundtrack.
  if (beat < 0) beat += period;
  if (beat > lengthSeconds) beat -= period;
  // If the beat is still negative after shifting (a soundtrack shorter than a period), the time is
  // returned unsnapped.
  return beat >= 0 ? beat : seconds;
}

std::string tempoText(const MusicAnalysis* analysis) {
  if (!analysis) return "";
  if (!analysis->beats.steady) return kNoSteadyBeat;
  char text[32];
  // One decimal place, as in "105.0 bpm".
  std::snprintf(text, sizeof text, "%.1f bpm", analysis->beats.beatsPerMinute);
  return text;
}

void applyStripMouse(Transport& transport, SoundtrackPlayer& player, const std::vector<MouseEvent>& events) {
  WindowSize window{0, 0};
  // The size is read fresh from the platform on each call, not passed in by the caller.
  platformDrawableSize(&window.width, &window.height);
  const double length = player.lengthSeconds();
  // While the strip is hidden or has nothing to show, every event clears the drag. A loop drag cut
  // off this way sets no loop.
  const bool shown = transport.overlay && window.width > 0 && window.height > 0 && length > 0;
  const int top = stripLayout(window).top;
  // Only the latest target is kept, so a burst of moves leads to a single seek.
  std::optional<double> seekTo;
  const std::shared_ptr<const MusicAnalysis> analysis = publishedMusicAnalysis();
  // A loop's end as dropped: on the nearest beat, or where it is with Alt.
  const auto loopEnd = [&](const MouseEvent& e, double at) {
    // With no analysis, or with Alt held, the end stays where dropped. snapToBeat also returns the
    // time unchanged for a grid that is not steady.
    return analysis && !e.alt ? snapToBeat(at, analysis->beats, length) : at;
  };
  for (const MouseEvent& event : events) {
    if (!shown) {
      transport.drag = StripDrag::None;
      continue;
    }
    // Clamped to [0, length], so a drag that leaves the strip sideways still scrubs to the start
    // or the end.
    const double at = stripSecondsAt(event.x, window.width, length);
    switch (event.action) {
      case MouseAction::Press:
        // Only a press inside the band starts a drag. Moves and releases after a press elsewhere
        // find no drag and do nothing.
        if (event.y < top || event.y >= window.height || event.x < 0 || event.x >= window.width) break;
        transport.drag = event.shift ? StripDrag::Loop : StripDrag::Scrub;
        // A Shift-press starts both loop ends at the snapped point. A plain press seeks at once.
        transport.dragFrom = transport.dragTo = event.shift ? loopEnd(event, at) : at;
        if (!event.shift) seekTo = at;
        break;
      case MouseAction::Move:
      case MouseAction::Release:
        if (transport.drag == StripDrag::Scrub) seekTo = at;
        if (transport.drag == StripDrag::Loop) transport.dragTo = loopEnd(event, at);
        if (event.action == MouseAction::Move) break;
        // Equal ends, from a Shift-click or from both ends snapping to the same beat, leave the
        // loop as it was.
        if (transport.drag == StripDrag::Loop && transport.dragFrom != transport.dragTo) {
          transport.loopA = std::min(transport.dragFrom, transport.dragTo);
          transport.loopB = std::max(transport.dragFrom, transport.dragTo);
          transport.loop = LoopState::Looping;
        }
        // Every release ends the drag, including one that arrives with no drag in progress.
        transport.drag = StripDrag::None;
        break;
    }
  }
  if (seekTo) player.seek(*seekTo);
}

void drawTimelineStrip(const Transport& transport, const std::vector<float>& peaks, double seconds,
                       double lengthSeconds, WindowSize window) {
  const StripLayout layout = stripLayout(window);
  setBandColour();
  // The band is painted even with no length, so the strip's area still reads as a dark band.
  fillRect(0, layout.top, window.width, window.height - layout.top, window);
  if (!(lengthSeconds > 0)) return;
  // The drawing order decides what covers what: loop shading at the bottom, then the grid and time
  // lines, the waveform over them, and the marks above.
  drawLoop(transport, layout, lengthSeconds, window);
  drawBeatGrid(publishedMusicAnalysis().get(), layout, lengthSeconds, window);
  drawTimeLabels(layout, lengthSeconds, window);
  drawWaveform(peaks, layout, window);
  drawMarks(layout, lengthSeconds, window);
  setColour(1.0f, 1.0f, 1.0f);
  // A 2-pixel cursor over the band's full height. It is held at width-2 so both of its pixels stay
  // visible at the end.
  fillRect(std::min(stripColumnOf(seconds, window.width, lengthSeconds), window.width - 2), layout.top, 2,
           window.height - layout.top, window);
}
