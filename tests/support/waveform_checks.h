// What the waveform tests check of a soundtrack of silence then tone, decoded by a fake or a real
// decoder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "waveform.h"

// Waits (at most 20 s) until the waveform is no longer being computed; false when it still is.
inline bool waitWhileComputing(const Waveform& waveform) {
  for (int i = 0; i < 20000 && waveform.state == WaveformState::Computing; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return waveform.state != WaveformState::Computing;
}

// The waveform is ready, and at the widths of a small, a middling and a full-screen strip is
// flat (0) in the first half of the columns and at least `full` in the second.
inline void expectFlatThenFull(const Waveform& waveform, float full) {
  ASSERT_TRUE(waitWhileComputing(waveform));
  ASSERT_EQ(waveform.state, WaveformState::Ready);
  for (int columns : {640, 960, 1920}) {
    SCOPED_TRACE(columns);
    const std::vector<float> peaks = waveformColumns(waveform, columns);
    ASSERT_EQ(peaks.size(), static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      const float peak = peaks[static_cast<std::size_t>(column)];
      if (column < columns / 2)
        EXPECT_EQ(peak, 0.0f) << "column " << column;
      else
        EXPECT_GE(peak, full) << "column " << column;
    }
  }
}
