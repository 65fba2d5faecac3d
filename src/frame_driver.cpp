/*
 * Draws one frame at a FrameTime, gathers the input queued for a turn, and counts frames for a
 * rate. drawFrameAt reads either the player's position inside drawFrame or frame n at fps, then
 * advances the parity. FrameRate's frames starts at -1, so the first countFrame stamps since and
 * only later frames are counted.
 */
#include "frame_driver.h"

#include "frame_schedule.h"
#include "frame_time.h"

double drawFrameAt(Pipeline& pipeline, const FrameTime& time) {
  double seconds = 0;
  if (time.player) {
    drawFrame(pipeline, [&] {
      seconds = time.player->position();
      return frameMilliseconds(seconds);
    });
  } else {
    const std::int32_t ms = captureFrameMs(time.frame, time.fps);
    drawFrame(pipeline, [ms] { return ms; });
    seconds = static_cast<double>(time.frame) / time.fps;
  }
  advanceParity(pipeline);
  return seconds;
}

FrameInput takeFrameInput() {
  platformPollEvent();
  FrameInput input;
  Key key{};
  while (platformKeyPress(&key)) input.presses.push_back(key);
  MouseEvent event{};
  while (platformMouseEvent(&event)) input.mouse.push_back(event);
  return input;
}

void countFrame(FrameRate& rate, std::uint32_t now) {
  // E.g. calls at 1000, 1500 and 2000 ms leave frames 2 and since 1000, which gives 2 frames per
  // second at 2000.
  if (++rate.frames == 0) rate.since = now;
}

double frameRateSeconds(const FrameRate& rate, std::uint32_t now) {
  return rate.frames < 0 ? 0 : (now - rate.since) / 1000.0;
}

double framesPerSecond(const FrameRate& rate, std::uint32_t now) {
  const double seconds = frameRateSeconds(rate, now);
  return seconds > 0 ? rate.frames / seconds : 0;
}
