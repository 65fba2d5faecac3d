// The render pipeline: three targets, three fragment-only programs and one frame's three passes.
//
//   pass    program  draws into   unit 1 reads                 unit 2 reads
//   scene   scene    T(k)         T(1-k) previous scene        T2 previous gather
//   gather  gather   T2           T(k)   this frame's scene    T(1-k) previous scene
//   post    post     window       T2     this frame's gather   T(k) this frame's scene
//
// k is the frame's parity. Unit j always holds Tj after the first frame, so the sampler
// uniforms are set to the target numbers themselves. Every pass gets the same ms.
//
// The schedule lives in drawPass alone: the demo, the capture tool and the benchmarks draw
// through it, so none of them can time or capture a pass bound differently.
//
// The frame's size (frame_size.h) is the pipeline's: its targets are made at that size, each pass
// sets the viewport to it, and its programs are built with R set to it.
//
// Every pass can also read the sound textures (sound_textures.h) on units 3 to 6, which the frame
// fills with the music at its time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame_size.h"
#include "platform/gl.h"
#include "shader_sources.h"
#include "sound_textures.h"

inline constexpr int kGatherTarget = 2;

// The uniform locations every pass sets. The shaders declare the same ones with
// layout(location = ...): the frame time in ms, then the two samplers, each set to the texture
// unit it reads (the table's two right-hand columns).
inline constexpr GLint kFrameTimeLocation = 0;
inline constexpr GLint kFirstSamplerLocation = 1;
inline constexpr GLint kSecondSamplerLocation = 2;

struct Pipeline {
  GLuint targets[3] = {};       // T0 and T1: the sceneTarget pair; T2: the gatherTarget
  GLuint framebuffers[3] = {};  // Fj draws into Tj
  GLuint programs[kShaderSourceCount] = {};  // indexed by ShaderSlot
  int parity = 0;
  GLuint postFramebuffer = 0;  // where the post pass draws: 0 is the window
  GLuint frameTarget = 0;      // the post pass's own colour target, when drawIntoOwnFrame made one
  FrameSize size;              // of the targets, the viewport, the own frame and the programs' R
  SoundTextures sound;         // the music at the last frame's time
};

enum class Pass { Scene, Gather, Post };

// Creates the targets at the size, then builds the programs from the sources, indexed by
// ShaderSlot, with R set to the size, and runs the compile check on each in the table's order. A
// source that fails keeps the program it produced. A source without the frame-size line is shown
// in a message box, as a failing one is, and built as it is.
void setUpPipeline(Pipeline& pipeline, const char* const (&sources)[kShaderSourceCount], FrameSize size = {});

// Changes the frame's size: new, empty targets (and own frame, if there is one) of that size,
// parity 0, and the programs rebuilt from the sources for it.
void resizePipelineEmpty(Pipeline& pipeline, const char* const (&sources)[kShaderSourceCount], FrameSize size);

// Changes the frame's size as resizePipelineEmpty does, but carries the targets' content over, each
// scaled to the new size with linear filtering, and keeps the parity: the echo goes on instead of
// starting from black.
void resizePipelineKeepingContent(Pipeline& pipeline, const char* const (&sources)[kShaderSourceCount], FrameSize size);

// Gives the post pass a colour target of the frame's size to draw into in place of the window, for
// frames of another size than the window's; the frame is read back from postFramebuffer.
void drawIntoOwnFrame(Pipeline& pipeline);

// The largest frame the current GL context can draw and read back: the least of its largest
// texture, viewport and renderbuffer, in each direction.
FrameSize largestFrameSize();

// Replaces the targets with new, empty ones and sets the parity to 0: the next frame starts as
// the demo's first does. The programs are kept.
void resetTargets(Pipeline& pipeline);

// Deletes the programs, framebuffers and textures (the own frame's too) and leaves the record empty.
void releasePipeline(Pipeline& pipeline);

// Builds a separable fragment program and checks that it linked. When it did not (a source
// without main() compiles but does not link), deletes it, puts the linker's log into *log when
// log is given, and returns 0.
GLuint buildLinkedProgram(const char* source, std::string* log = nullptr);

// Compiles one fragment source into a throw-away shader. On failure puts the compiler log into
// *log when log is given; otherwise shows it in a message box and waits for it to be dismissed.
// Returns false then.
bool checkShaderCompiles(const char* source, std::string* log = nullptr);

// Draws one pass of the frame with the pipeline's parity: binds its state in the fixed order
// (active unit, framebuffer, texture, program), sets the viewport to the frame's size and the
// three uniforms, and draws the full-screen rectangle.
void drawPass(const Pipeline& p, Pass pass, std::int32_t ms);

// Draws the frame's three passes. readMs is called once, after the scene pass is bound and
// before it draws, and its value goes to all three, and to the sound textures, which are filled
// with the music at that time before the scene pass draws. Returns that value.
std::int32_t drawFrame(Pipeline& p, const std::function<std::int32_t()>& readMs);

// Flips the parity: the frame just drawn becomes the one the next frame reads. The only place the
// parity changes between frames.
void advanceParity(Pipeline& p);

// Presents the window's frame and advances the parity.
void presentFrame(Pipeline& p);
