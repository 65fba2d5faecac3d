// The demo's run: display, pipeline, soundtrack, then frames until Escape or the soundtrack's end.
// The demo runs it whole; the start-up benchmark times its steps; kyla-edit and the web page start
// up through it and run policies of their own over the frame driver (frame_driver.h).
#pragma once

#include "pipeline.h"
#include "shader_sources.h"
#include "platform/platform.h"
#include "soundtrack_player.h"

// The display mode the demo asks for, kept in the data section ".screens".
extern DisplayMode displayMode;

// Opens the soundtrack (a UTF-8 name). On failure, after the player's own line, says why, naming
// the file: on standard error, and on Windows, where the demo has no console, in a message box
// too. Returns false then.
bool openSoundtrack(SoundtrackPlayer& player, const char* fileName);

// The steps of the demo's start-up, in order, as startDemo reports them.
enum class StartStep { DisplayOpen, PipelineReady, SoundtrackOpen };

// Start-up as the demo does it: the display, the pipeline from the embedded shaders, then the
// soundtrack, which it starts playing. after(step) runs after each step that succeeded. Returns
// false, having said why, when the display or the soundtrack cannot be had. The demo's frame is
// 1920x1080; kyla-edit passes its render scale's size.
template <typename AfterStep>
bool startDemo(Pipeline& pipeline, SoundtrackPlayer& player, const char* soundtrackFile, AfterStep&& after,
               FrameSize size = {}) {
  if (!platformOpenDisplay(displayMode)) return false;
  after(StartStep::DisplayOpen);
  setUpPipeline(pipeline, shaderSources, size);
  after(StartStep::PipelineReady);
  if (!openSoundtrack(player, soundtrackFile)) return false;
  after(StartStep::SoundtrackOpen);
  player.play();
  return true;
}

// The demo's policy over the frame driver: frames at the player's position until Escape is down or
// the position read for a frame has reached the soundtrack's end (SoundtrackPlayer::isAtEnd).
// That last frame is still drawn and presented.
void runFrameLoop(Pipeline& pipeline, SoundtrackPlayer& player);

// The whole run, start-up to exit. Exits with status 1 when the display or the soundtrack cannot
// be had, else 0.
[[noreturn]] void runDemo();
